#pragma once

#include "ArchiveRun.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace tq {

struct DataSet;

// Where an archive lives: a SQLite file (a path, or sqlite:PATH) or a
// PostgreSQL database (postgresql://user[:password]@host[:port]/db).
struct ArchiveLocation {
    enum class Engine { SQLite, PostgreSQL };
    Engine engine = Engine::SQLite;
    QString path; // SQLite
    QString host, user, password, database;
    int port = 5432;

    // False with a sentence saying what is wrong with url.
    static bool parse(const QString& url, ArchiveLocation& out, QString& error);
    // For messages: the file, or the URL without its password.
    QString displayName() const;
};

// The recording archive: every run downloaded or opened, kept once. A run is
// the same run when its start (to the second), interval, flags and readings
// are; arriving again it is counted as seen again, not stored twice. Every
// call returns false (and lastError() says why) when the database fails;
// nothing here throws or opens a window.
class Archive {
  public:
    static constexpr int kSchemaVersion = 2;

    // Opens the archive, creating an empty SQLite file (and its folder) or
    // the tables when missing and bringing an older schema up to date. A
    // file that is not an archive, a damaged one, one from a newer program
    // or a server that does not answer gives null and a sentence naming it;
    // nothing is written to it then.
    static std::unique_ptr<Archive> open(const QString& url, QString& error);
    // The same, building the schema only up to version upTo (tests of the
    // migrations start from an older archive this way).
    static std::unique_ptr<Archive> openAtVersion(const QString& url, int upTo, QString& error);
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    const ArchiveLocation& location() const { return m_location; }
    QString lastError() const { return m_error; }
    int schemaVersion() const { return m_version; }

    // Where the runs came from: the logger model (0 unknown), its firmware
    // when read, and the file or "download".
    struct Origin {
        int model = 0;
        QString firmware;
        QString source;
    };
    struct Added {
        qint64 id = 0;
        bool seenAgain = false;
    };
    // All runs of one download or file in one transaction: every one is in
    // the archive afterwards, or (false) none of them changed anything.
    // afterRun, when given, hears how many runs are written so far (not yet
    // committed).
    bool addRuns(const std::vector<RunReadings>& runs, const Origin& origin, std::vector<Added>& added,
                 const std::function<void(int)>& afterRun = {});

    // Every run not deleted, by start; no readings are read.
    bool list(std::vector<ArchivedRun>& runs);
    // One run, deleted or not; false when there is none with this id.
    bool find(qint64 id, ArchivedRun& run);
    // Its readings, checked against the stored count (a damaged row is
    // refused, as is one naming a logger model this program does not know).
    bool readings(qint64 id, RunReadings& run);
    bool setNameAndNote(qint64 id, const QString& name, const QString& note);
    // Hidden from the list and from the erase count, until undone or purged.
    bool setDeleted(qint64 id, bool deleted);
    // A deleted run gone for good (with its sightings); false for a run not deleted.
    bool purge(qint64 id);

    // Recomputes the SHA-256 of every run's readings; runs whose readings
    // no longer match (or cannot be read) are named in changed.
    struct Verified {
        int checked = 0;
        std::vector<std::pair<qint64, QString>> changed; // id, what is wrong
    };
    bool verify(Verified& result);

    // The run, not deleted, with this start (to the second), interval, flags
    // and count whose readings give exactly these values; false when none.
    bool findRun(const DataSet& set, const float* values, ArchivedRun& run);

    // How many of these data sets (from a logger's directory) are in the
    // archive, matched by start to the second, interval, flags and count.
    bool countArchived(const std::vector<DataSet>& sets, int& archived);

  private:
    Archive() = default;
    static std::unique_ptr<Archive> openUpTo(const QString& url, int upTo, QString& error);
    bool connect();
    bool migrate(int upTo);
    bool runMigrations(int upTo);
    bool exec(const QString& sql);
    bool begin();
    bool commit();
    void rollback();
    bool fail(const QString& what, const QString& detail);
    bool addRun(const RunReadings& run, const Origin& origin, const QString& now, Added& added);
    bool sqlite() const { return m_location.engine == ArchiveLocation::Engine::SQLite; }

    ArchiveLocation m_location;
    QString m_connection;
    QString m_error;
    int m_version = 0;
};

} // namespace tq
