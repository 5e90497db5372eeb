// sqlite_db.h - a small SQLite wrapper: open a database file, run statements, bind and read
// whole numbers and texts.
//
// Errors come back as false / nullptr with a message that names the file; nothing throws.
//
// Dependencies: SQLite (in sqlite_db.cpp only).
// Limitations: single-threaded; statements are used and dropped by one caller.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace pelmora {

class SqliteDb {
  public:
    /// One prepared statement. Bind indices start at 1, column indices at 0.
    class Statement {
      public:
        ~Statement();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        Statement& Bind(int index, int64_t value);
        Statement& Bind(int index, const std::string& value);
        /// Advances to the next row: true on a row, false when done or on error (see ok()).
        bool Step();
        /// False once a step failed; `error` then says why.
        bool ok() const { return error_.empty(); }
        const std::string& error() const { return error_; }
        int64_t Int(int column) const;
        std::string Text(int column) const;

      private:
        friend class SqliteDb;
        Statement(SqliteDb& db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
        SqliteDb& db_;
        sqlite3_stmt* stmt_;
        std::string error_;
    };

    /// Opens or creates the database at `path` (parent folders are created). nullptr and
    /// `error` when it cannot be opened or is not a database.
    static std::unique_ptr<SqliteDb> Open(const std::string& path, std::string* error);
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    /// Runs one or more statements without results.
    bool Exec(const std::string& sql, std::string* error = nullptr);
    /// Prepares one statement; nullptr and `error` when it does not compile.
    std::unique_ptr<Statement> Prepare(const std::string& sql, std::string* error = nullptr);
    const std::string& path() const { return path_; }

  private:
    SqliteDb() = default;
    std::string Message(const std::string& what) const;

    sqlite3* db_ = nullptr;
    std::string path_;
};

}  // namespace pelmora
