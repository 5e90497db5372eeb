// prefs.cpp - PrefsStore on SQLite.
//
// Layout: one table prefs(key TEXT PRIMARY KEY, kind INTEGER, ivalue INTEGER, fvalue REAL,
// svalue TEXT) with kind 0 = int, 1 = float, 2 = string. The database uses the rollback
// journal with synchronous=FULL: a commit is durable once Flush returns, and a transaction cut
// short by a crash is rolled back from the hot journal the next time the file is opened.
#include "platform/prefs.h"

#include <sqlite3.h>

#include <cinttypes>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace pelmora {
namespace {

constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;
constexpr int kKindString = 2;

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Runs SQL that returns no rows; on failure fills `error` with the store's file and the reason.
bool Exec(sqlite3* db, const char* sql, const std::string& path, std::string* error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    SetError(error, "prefs " + path + ": " + (message ? message : sqlite3_errmsg(db)));
    sqlite3_free(message);
    return false;
}

// Owns a prepared statement.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

}  // namespace

std::string PrefsStore::Entry::ValueText() const {
    char buffer[32];
    switch (kind) {
        case Kind::Int:
            return std::to_string(i);
        case Kind::Float:
            std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(f));
            return buffer;
        case Kind::String:
            return s;
    }
    return {};
}

std::unique_ptr<PrefsStore> PrefsStore::InMemory() {
    std::unique_ptr<PrefsStore> store(new PrefsStore());
    store->inMemory_ = true;
    return store;
}

std::unique_ptr<PrefsStore> PrefsStore::Open(const std::string& path, std::string* error) {
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
        if (ec) {
            SetError(error, "prefs " + path + ": cannot create folder " + parent.string() + ": " +
                                ec.message());
            return nullptr;
        }
    }

    std::unique_ptr<PrefsStore> store(new PrefsStore());
    store->path_ = path;
    int rc = sqlite3_open_v2(path.c_str(), &store->db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        SetError(error, "prefs " + path + ": cannot open: " +
                            (store->db_ ? sqlite3_errmsg(store->db_) : sqlite3_errstr(rc)));
        return nullptr;  // the destructor closes the handle; nothing is pending
    }
    sqlite3_busy_timeout(store->db_, 2000);
    sqlite3* db = store->db_;
    if (!Exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", path, error) ||
        !Exec(db,
              "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, "
              "ivalue INTEGER, fvalue REAL, svalue TEXT)",
              path, error)) {
        return nullptr;
    }

    Statement select;
    if (sqlite3_prepare_v2(db, "SELECT key, kind, ivalue, fvalue, svalue FROM prefs", -1,
                           &select.stmt, nullptr) != SQLITE_OK) {
        SetError(error, "prefs " + path + ": " + sqlite3_errmsg(db));
        return nullptr;
    }
    while ((rc = sqlite3_step(select.stmt)) == SQLITE_ROW) {
        const unsigned char* keyText = sqlite3_column_text(select.stmt, 0);
        std::string key(keyText ? reinterpret_cast<const char*>(keyText) : "",
                        static_cast<size_t>(sqlite3_column_bytes(select.stmt, 0)));
        int kind = sqlite3_column_int(select.stmt, 1);
        if (kind == kKindInt) {
            sqlite3_int64 value = sqlite3_column_int64(select.stmt, 2);
            if (value < INT_MIN || value > INT_MAX) {
                SetError(error, "prefs " + path + ": key \"" + key + "\": ivalue " +
                                    std::to_string(value) + " is outside the 32-bit range");
                return nullptr;
            }
            store->values_.emplace(std::move(key), static_cast<int>(value));
        } else if (kind == kKindFloat) {
            store->values_.emplace(std::move(key),
                                   static_cast<float>(sqlite3_column_double(select.stmt, 3)));
        } else if (kind == kKindString) {
            const unsigned char* text = sqlite3_column_text(select.stmt, 4);
            std::string value(text ? reinterpret_cast<const char*>(text) : "",
                              static_cast<size_t>(sqlite3_column_bytes(select.stmt, 4)));
            store->values_.emplace(std::move(key), std::move(value));
        } else {
            SetError(error, "prefs " + path + ": key \"" + key + "\": unknown kind " +
                                std::to_string(kind));
            return nullptr;
        }
    }
    if (rc != SQLITE_DONE) {
        SetError(error, "prefs " + path + ": cannot read: " + sqlite3_errmsg(db));
        return nullptr;
    }
    return store;
}

PrefsStore::~PrefsStore() {
    Flush();
    if (db_) sqlite3_close_v2(db_);
}

int PrefsStore::GetInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : fallback;
}

float PrefsStore::GetFloat(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const float* value = std::get_if<float>(&it->second);
    return value ? *value : fallback;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string(fallback);
}

void PrefsStore::SetInt(std::string_view key, int value) {
    Set(key, value);
}
void PrefsStore::SetFloat(std::string_view key, float value) {
    Set(key, value);
}
void PrefsStore::SetString(std::string_view key, std::string value) {
    Set(key, std::move(value));
}

void PrefsStore::Set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

bool PrefsStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void PrefsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void PrefsStore::DeleteAll() {
    values_.clear();
    dirty_.clear();
    clearAll_ = true;
}

std::vector<PrefsStore::Entry> PrefsStore::Entries() const {
    std::vector<Entry> entries;
    entries.reserve(values_.size());
    for (const auto& [key, value] : values_) {
        Entry entry;
        entry.key = key;
        if (const int* i = std::get_if<int>(&value)) {
            entry.kind = Entry::Kind::Int;
            entry.i = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            entry.kind = Entry::Kind::Float;
            entry.f = *f;
        } else {
            entry.kind = Entry::Kind::String;
            entry.s = std::get<std::string>(value);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool PrefsStore::Flush(std::string* error) {
    if (abandoned_) {
        SetError(error, "prefs " + path_ + ": the store was closed without flushing");
        return false;
    }
    if (dirty_.empty() && !clearAll_) return true;
    if (inMemory_) {
        dirty_.clear();
        clearAll_ = false;
        return true;
    }

    // BEGIN IMMEDIATE takes the write lock up front, so the transaction cannot fail half way
    // for lack of a lock.
    if (!Exec(db_, "BEGIN IMMEDIATE", path_, error)) return false;
    auto fail = [&](const std::string& what) {
        SetError(error, "prefs " + path_ + ": " + what + ": " + sqlite3_errmsg(db_));
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    if (clearAll_ && sqlite3_exec(db_, "DELETE FROM prefs", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("cannot clear");

    Statement upsert, remove;
    if (sqlite3_prepare_v2(db_,
                           "INSERT OR REPLACE INTO prefs(key, kind, ivalue, fvalue, svalue) "
                           "VALUES(?1, ?2, ?3, ?4, ?5)",
                           -1, &upsert.stmt, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &remove.stmt, nullptr) !=
            SQLITE_OK) {
        return fail("cannot prepare");
    }

    for (const std::string& key : dirty_) {
        auto it = values_.find(key);
        sqlite3_stmt* stmt = it == values_.end() ? remove.stmt : upsert.stmt;
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (it != values_.end()) {
            const Value& value = it->second;
            if (const int* i = std::get_if<int>(&value)) {
                sqlite3_bind_int(stmt, 2, kKindInt);
                sqlite3_bind_int(stmt, 3, *i);
            } else if (const float* f = std::get_if<float>(&value)) {
                sqlite3_bind_int(stmt, 2, kKindFloat);
                sqlite3_bind_double(stmt, 4, static_cast<double>(*f));
            } else {
                const std::string& s = std::get<std::string>(value);
                sqlite3_bind_int(stmt, 2, kKindString);
                sqlite3_bind_text(stmt, 5, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
            }
        }
        if (sqlite3_step(stmt) != SQLITE_DONE) return fail("cannot write key \"" + key + "\"");
    }

    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("cannot commit");
    dirty_.clear();
    clearAll_ = false;
    return true;
}

void PrefsStore::AbandonWithoutFlush() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    dirty_.clear();
    clearAll_ = false;
    abandoned_ = !inMemory_;
}

}  // namespace pelmora
