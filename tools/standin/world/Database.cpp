#include "standin/world/Database.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace standin::world {

// In Migrations.cpp.
const std::vector<Migration>& migrations();

Database::Database(const std::string& path) : path_(path) {
    const bool onFile = path != kInMemory;
    if (onFile) {
        lock();
        checkFile();
    }
    try {
        db_ =
            std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db_->setBusyTimeout(2000);
        if (onFile) {
            checkIntact();
            // A killed process leaves the last committed transaction in place.
            db_->exec("PRAGMA journal_mode = WAL");
            db_->exec("PRAGMA synchronous = NORMAL");
        }
        migrate();
    } catch (const SQLite::Exception& e) {
        throw DatabaseError("cannot open the stand-in database " + path + ": " + e.what() +
                            " (it is left as it is: move it away to start an empty world)");
    }
}

Database::~Database() {
    db_.reset();
    if (lockFd_ >= 0) ::close(lockFd_);
}

void Database::lock() {
    const std::string lockPath = path_ + ".lock";
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0) {
        throw DatabaseError("cannot open the lock file " + lockPath + ": " + std::strerror(errno));
    }
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) {
        const std::string pid = std::to_string(::getpid()) + "\n";
        if (::ftruncate(lockFd_, 0) == 0 && ::write(lockFd_, pid.data(), pid.size()) < 0) {
            // The pid is only a hint for whoever reads the file.
        }
        return;
    }
    const int why = errno;
    char holder[32] = {};
    const ssize_t n = ::pread(lockFd_, holder, sizeof holder - 1, 0);
    ::close(lockFd_);
    lockFd_ = -1;
    if (why != EWOULDBLOCK) {
        throw DatabaseError("cannot lock " + lockPath + ": " + std::strerror(why));
    }
    std::string pid(holder, n > 0 ? static_cast<std::size_t>(n) : 0);
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    throw DatabaseError("the stand-in database " + path_ + " is in use by another stand-in" +
                        (pid.empty() ? std::string() : " (process " + pid + ")") +
                        "; stop it or choose another data folder");
}

void Database::checkFile() const {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) return;  // a new world
    if (std::filesystem::file_size(path_, ec) == 0 && !ec) {
        throw DatabaseError("the stand-in database " + path_ +
                            " is an empty file, not a database; it is left as it is: move it "
                            "away to start an empty world");
    }
}

void Database::checkIntact() const {
    SQLite::Statement check(*db_, "PRAGMA quick_check");
    std::string problems;
    while (check.executeStep()) {
        const std::string line = check.getColumn(0).getString();
        if (line == "ok") continue;
        if (!problems.empty()) problems += "; ";
        problems += line;
    }
    if (!problems.empty()) {
        throw DatabaseError("the stand-in database " + path_ +
                            " is damaged and is left as it is (" + problems +
                            "); move it away to start an empty world");
    }
    const bool hasTables =
        db_->execAndGet("SELECT count(*) FROM sqlite_master WHERE type = 'table'").getInt() > 0;
    if (version() == 0 && hasTables) {
        throw DatabaseError("the file " + path_ +
                            " is a database of another program; it is left as it is");
    }
}

int Database::version() const {
    return db_->execAndGet("PRAGMA user_version").getInt();
}

int Database::latestVersion() {
    return migrations().empty() ? 0 : migrations().back().version;
}

void Database::migrate() {
    const int current = version();
    if (current > latestVersion()) {
        throw DatabaseError("the database " + path_ + " has schema version " +
                            std::to_string(current) + ", newer than this program's " +
                            std::to_string(latestVersion()));
    }
    for (const Migration& m : migrations()) {
        if (m.version <= current) continue;
        SQLite::Transaction tx(*db_);
        db_->exec(m.sql);
        db_->exec("PRAGMA user_version = " + std::to_string(m.version));
        tx.commit();
    }
}

}  // namespace standin::world
