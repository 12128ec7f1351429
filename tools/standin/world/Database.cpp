#include "standin/world/Database.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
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

namespace {

// The process holding a whole-file lock (flock) on the file of `st`, as the kernel lists it
// in /proc/locks; nothing when the list cannot tell (no such list, another namespace).
std::optional<pid_t> flockHolder(const struct stat& st) {
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        // "1: FLOCK  ADVISORY  WRITE 4242 08:01:131077 0 EOF"; "1: -> FLOCK ..." waits.
        std::istringstream in(line);
        std::string number, kind, mode, access, file;
        long pid = 0;
        if (!(in >> number >> kind) || kind != "FLOCK") continue;
        if (!(in >> mode >> access >> pid >> file)) continue;
        unsigned devMajor = 0, devMinor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(file.c_str(), "%x:%x:%llu", &devMajor, &devMinor, &inode) != 3) continue;
        if (devMajor == major(st.st_dev) && devMinor == minor(st.st_dev) && inode == st.st_ino &&
            pid > 0) {
            return static_cast<pid_t>(pid);
        }
    }
    return std::nullopt;
}

// The program name of a process ("" when it cannot be read).
std::string processName(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

// Who holds the lock, in words. A process is named only when the kernel says it holds the
// lock: the pid in the file may be stale and be another process's by now. The holder is a
// stand-in when it wrote its own pid into the file, as a stand-in does once it holds it.
std::string holderOf(const struct stat& st, const std::string& filePid) {
    const auto pid = flockHolder(st);
    if (!pid) return "another program";
    const std::string id = std::to_string(*pid);
    if (filePid == id) return "another stand-in (process " + id + ")";
    const std::string name = processName(*pid);
    return "another program (process " + id + (name.empty() ? "" : ", " + name) + ")";
}

// The pid a lock file holds ("" for none).
std::string pidIn(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    std::string pid(text, n > 0 ? static_cast<std::size_t>(n) : 0);
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    return pid;
}

// Opens the lock file as a plain file of its own, never through a link: the target of a
// link put in its place would be overwritten.
int openLockFile(const std::string& lockPath, struct stat& st) {
    const int fd =
        ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        const int why = errno;
        throw DatabaseError(why == ELOOP ? "the lock file " + lockPath +
                                               " is a symbolic link; the stand-in does not "
                                               "write through it: remove it"
                                         : "cannot open the lock file " + lockPath + ": " +
                                               std::strerror(why));
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        ::close(fd);
        throw DatabaseError("the lock file " + lockPath +
                            " is not a plain file of its own (a link or a device); the "
                            "stand-in does not write to it: remove it");
    }
    return fd;
}

}  // namespace

void Database::lock() {
    const std::string lockPath = path_ + ".lock";
    struct stat st {};
    lockFd_ = openLockFile(lockPath, st);
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) {
        const std::string pid = std::to_string(::getpid()) + "\n";
        if (::ftruncate(lockFd_, 0) == 0 && ::write(lockFd_, pid.data(), pid.size()) < 0) {
            // The pid is only a hint for whoever reads the file.
        }
        return;
    }
    const int why = errno;
    const std::string filePid = pidIn(lockFd_);
    ::close(lockFd_);
    lockFd_ = -1;
    if (why != EWOULDBLOCK) {
        throw DatabaseError("cannot lock " + lockPath + ": " + std::strerror(why));
    }
    throw DatabaseError("the stand-in database " + path_ + " is in use by " +
                        holderOf(st, filePid) + "; stop it or choose another data folder");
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
