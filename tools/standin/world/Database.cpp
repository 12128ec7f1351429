#include "standin/world/Database.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <vector>

namespace standin::world {

// In Migrations.cpp.
const std::vector<Migration>& migrations();

Database::Database(const std::string& path) : path_(path) {
    try {
        db_ =
            std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db_->setBusyTimeout(2000);
        if (path != kInMemory) {
            // A killed process leaves the last committed transaction in place.
            db_->exec("PRAGMA journal_mode = WAL");
            db_->exec("PRAGMA synchronous = NORMAL");
        }
        migrate();
    } catch (const SQLite::Exception& e) {
        throw DatabaseError("cannot open the stand-in database " + path + ": " + e.what());
    }
}

Database::~Database() = default;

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
