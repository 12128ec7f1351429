// The stand-in's SQLite database: opened on a file (the desktop run's data directory) or in
// memory (tests), its schema created and brought up to date at open by the numbered
// migrations of Migrations.cpp; the number reached is kept in the database itself
// (`PRAGMA user_version`). A database newer than this program is refused, and so is a file
// that is not a sound database of ours (empty, damaged, or another program's): it is left
// as it is, never replaced by an empty world. A file is opened by one program at a time:
// a lock file beside it is held while it is open. The lock file is opened only as a plain
// file of its own (never through a link), and a refusal names the process holding the
// lock only as the kernel tells it, never by the pid a stale file may hold.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace SQLite {
class Database;
}

namespace standin::world {

class DatabaseError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One migration: the statements that take the schema from `version - 1` to `version`.
struct Migration {
    int version;
    const char* sql;
};

class Database {
  public:
    static constexpr const char* kInMemory = ":memory:";

    // Opens (or creates) the database and migrates it; throws DatabaseError.
    explicit Database(const std::string& path = kInMemory);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    SQLite::Database& sqlite() { return *db_; }
    // The schema version the database is at.
    int version() const;
    const std::string& path() const { return path_; }

    // The schema version this program writes.
    static int latestVersion();

  private:
    // Holds the lock file beside the database; throws when another program holds it.
    void lock();
    // Refuses a file that exists but is no database of ours, or is damaged.
    void checkFile() const;
    void checkIntact() const;
    void migrate();

    std::string path_;
    int lockFd_ = -1;
    std::unique_ptr<SQLite::Database> db_;
};

}  // namespace standin::world
