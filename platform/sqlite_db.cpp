// sqlite_db.cpp - the SQLite wrapper.
#include "platform/sqlite_db.h"

#include <sqlite3.h>

#include <filesystem>

#include "platform/files.h"

namespace pelmora {

// sqlite3_errmsg describes the connection's most recent call, so build the message before making
// another call on db_.
std::string SqliteDb::Message(const std::string& what) const {
    return path_ + ": " + what + ": " + (db_ ? sqlite3_errmsg(db_) : "no database");
}

std::unique_ptr<SqliteDb> SqliteDb::Open(const std::string& path, std::string* error) {
    std::unique_ptr<SqliteDb> db(new SqliteDb());
    db->path_ = path;
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // An error here is not reported by itself: if the folder is missing afterwards, the open below
    // fails and reports it.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    int rc = sqlite3_open_v2(path.c_str(), &db->db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                             nullptr);
    // SQLite usually hands back a handle even when opening fails, so Message can read the reason
    // from it; the destructor closes it on return.
    if (rc != SQLITE_OK) {
        if (error) *error = db->Message("cannot open");
        return nullptr;
    }
    // A lock held by another connection is waited on for up to 2000 ms before a call gives up as
    // busy.
    sqlite3_busy_timeout(db->db_, 2000);
    // Reading the schema proves the file is a database before anyone relies on it.
    // A throwaway data folder needs no sync and no journal file; a real one syncs every
    // commit behind a journal on disk.
    const bool throwaway = InThrowawayFolder(path);
    std::string sync = throwaway ? "OFF" : "FULL";
    std::string journal = throwaway ? "MEMORY" : "DELETE";
    if (!db->Exec("PRAGMA journal_mode=" + journal + "; PRAGMA synchronous=" + sync +
                      "; SELECT count(*) FROM sqlite_master;",
                  error))
        return nullptr;
    return db;
}

SqliteDb::~SqliteDb() {
    // With close_v2 a statement still alive keeps the underlying connection open until it is
    // finalized. The SqliteDb object itself must still outlive its statements, because Step
    // reports errors through it.
    if (db_) sqlite3_close_v2(db_);
}

bool SqliteDb::Exec(const std::string& sql, std::string* error) {
    char* message = nullptr;
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        if (error) *error = path_ + ": " + (message ? message : sqlite3_errstr(rc));
        // sqlite3_exec allocates the message, so SQLite has to free it; freeing null does nothing.
        sqlite3_free(message);
        return false;
    }
    return true;
}

std::unique_ptr<SqliteDb::Statement> SqliteDb::Prepare(const std::string& sql, std::string* error) {
    sqlite3_stmt* stmt = nullptr;
    // Only the first statement in `sql` is compiled, since the pointer to the remaining text is
    // not asked for.
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        if (error) *error = Message("cannot prepare '" + sql + "'");
        return nullptr;
    }
    return std::unique_ptr<Statement>(new Statement(*this, stmt));
}

SqliteDb::Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

SqliteDb::Statement& SqliteDb::Statement::Bind(int index, int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

SqliteDb::Statement& SqliteDb::Statement::Bind(int index, const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so `value` may be a temporary. The
    // explicit length keeps zero bytes inside it.
    sqlite3_bind_text(stmt_, index, value.c_str(), int(value.size()), SQLITE_TRANSIENT);
    return *this;
}

bool SqliteDb::Statement::Step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    // The first failure is kept; later failing steps do not overwrite it.
    if (rc != SQLITE_DONE && error_.empty()) error_ = db_.Message("step failed");
    return false;
}

int64_t SqliteDb::Statement::Int(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

std::string SqliteDb::Statement::Text(int column) const {
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    // The length is asked for after the text, because reading the text may convert the value and
    // change its size. A NULL column reads as an empty string.
    int n = sqlite3_column_bytes(stmt_, column);
    return text ? std::string(reinterpret_cast<const char*>(text), size_t(n)) : std::string();
}

}  // namespace pelmora
