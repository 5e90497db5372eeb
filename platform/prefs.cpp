// prefs.cpp - PrefsStore on SQLite.
//
// Layout: one table prefs(key TEXT PRIMARY KEY, kind INTEGER, ivalue INTEGER, fvalue REAL,
// svalue TEXT) with kind 0 = int, 1 = float, 2 = string. The database uses the rollback
// journal with synchronous=FULL: a commit is durable once Flush returns, and a transaction cut
// short by a crash is rolled back from the hot journal the next time the file is opened.
//
// Recovery: a file that SQLite calls not a database or corrupt, that fails PRAGMA quick_check,
// that is 0 bytes long or that holds a row the store cannot read is damaged. It is renamed
// aside together with its journal (a hot journal must never be played back onto a restored
// file), and the good copy is copied into its place.
#include "platform/prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/save_faults.h"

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

// True when the last failure on `db` means the file's contents are damaged.
bool IsDamage(sqlite3* db) {
    int rc = sqlite3_extended_errcode(db) & 0xff;
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

void LogError(Log* log, const std::string& text) {
    if (log) log->Error(text);
}
void LogInfo(Log* log, const std::string& text) {
    if (log) log->Info(text);
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// Renames with the save fault hook in front, errno set on failure.
bool RenameFile(const std::string& from, const std::string& to) {
    if (SaveFaults::ShouldFail(SaveOp::Rename)) {
        errno = EIO;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// "FULL" for a real data folder; a throwaway one needs no sync at all.
const char* SyncMode(const std::string& path) {
    return InThrowawayFolder(path) ? "PRAGMA synchronous=OFF" : "PRAGMA synchronous=FULL";
}

// A rollback journal on disk for a real data folder (a crash mid-commit rolls back on the
// next open); a throwaway folder never outlives the run, so its journal stays in memory.
const char* JournalMode(const std::string& path) {
    return InThrowawayFolder(path) ? "PRAGMA journal_mode=MEMORY" : "PRAGMA journal_mode=DELETE";
}

void SyncFolderOf(const std::string& path) {
    if (InThrowawayFolder(path)) return;
    std::string folder = std::filesystem::path(path).parent_path().string();
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// "20240305-142536": the UTC time now, for the names of files moved aside.
std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::gmtime_r(&now, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &tm);
    return buffer;
}

// Renames `path` (and its rollback journal, if any) to path + `suffix` + a time stamp, made
// unique with "-2", "-3"... Fills `aside` with the new name.
bool MoveAside(const std::string& path, const std::string& suffix, std::string* aside,
               std::string* error) {
    std::string base = path + suffix + UtcStamp();
    std::string target = base;
    for (int n = 2; Exists(target) || Exists(target + "-journal"); ++n)
        target = base + "-" + std::to_string(n);
    if (::rename(path.c_str(), target.c_str()) != 0) {
        SetError(error, std::strerror(errno));
        return false;
    }
    if (Exists(path + "-journal") &&
        ::rename((path + "-journal").c_str(), (target + "-journal").c_str()) != 0) {
        // The damaged file is already aside; a journal left behind would be played back onto
        // whatever takes its place, so it goes too.
        ::unlink((path + "-journal").c_str());
    }
    SyncFolderOf(path);
    *aside = target;
    return true;
}

// Copies `from` over `to` through a synced temporary file and a rename.
bool CopyFile(const std::string& from, const std::string& to, std::string* error) {
    std::ifstream in(from, std::ios::binary);
    if (!in) {
        SetError(error, "cannot read " + from + ": " + std::strerror(errno));
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string text = bytes.str();
    std::string temp = to + ".restore.tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetError(error, "cannot create " + temp + ": " + std::strerror(errno));
        return false;
    }
    size_t done = 0;
    bool ok = true;
    while (ok && done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += size_t(n);
    }
    ok = ok && (InThrowawayFolder(to) || ::fsync(fd) == 0);
    int e = errno;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), to.c_str()) != 0) {
        if (ok) e = errno;
        ::unlink(temp.c_str());
        SetError(error, "cannot write " + to + ": " + std::strerror(e));
        return false;
    }
    SyncFolderOf(to);
    return true;
}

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

std::unique_ptr<PrefsStore> PrefsStore::Open(const std::string& path, std::string* error,
                                             Log* log) {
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
    const std::string good = path + kGoodSuffix;
    std::string why;

    // A store file that vanished while its good copy stayed is progress lost, not a new
    // player: bring the copy back (a damaged copy is handled below like any damaged file).
    if (!Exists(path) && !Exists(path + "-journal") && Exists(good)) {
        if (CopyFile(good, path, &why))
            LogError(log,
                     "prefs " + path + ": the store file was missing; restored it from " + good);
        else
            LogError(log, "prefs " + path + ": the store file is missing and the good copy " +
                              "cannot be restored: " + why);
    }

    bool damaged = false;
    auto store = OpenFile(path, &damaged, &why);
    if (store || !damaged) {
        if (!store) SetError(error, why);
        if (store) store->log_ = log;
        return store;
    }

    std::string aside, moveError;
    if (!MoveAside(path, kBrokenSuffix, &aside, &moveError)) {
        SetError(error, why + "; the damaged file cannot be moved aside: " + moveError);
        return nullptr;
    }
    LogError(log, why + "; moved the damaged file to " + aside);

    if (Exists(good)) {
        std::string goodWhy;
        if (CopyFile(good, path, &goodWhy)) {
            bool goodDamaged = false;
            store = OpenFile(path, &goodDamaged, &goodWhy);
            if (store) {
                LogInfo(log, "prefs " + path + ": restored the stored keys from " + good);
                store->log_ = log;
                return store;
            }
            ::unlink(path.c_str());
            ::unlink((path + "-journal").c_str());
        }
        std::string goodAside;
        if (MoveAside(good, kBrokenSuffix, &goodAside, &moveError))
            LogError(log, "prefs " + path + ": the good copy cannot be used (" + goodWhy +
                              "); moved it to " + goodAside);
        else
            LogError(log, "prefs " + path + ": the good copy cannot be used: " + goodWhy);
    }

    store = OpenFile(path, &damaged, &why);
    if (!store) {
        SetError(error, why);
        return nullptr;
    }
    LogError(log, "prefs " + path + ": no usable good copy; starting with an empty store");
    store->log_ = log;
    return store;
}

std::unique_ptr<PrefsStore> PrefsStore::OpenFile(const std::string& path, bool* damaged,
                                                 std::string* error) {
    *damaged = false;
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0 &&
        !ec) {
        // SQLite would take an empty file for a new database; a store that was ever opened
        // holds at least its table, so this is a store that lost its contents.
        *damaged = true;
        SetError(error, "prefs " + path + ": the store file is empty (0 bytes)");
        return nullptr;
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
    auto failed = [&]() -> std::unique_ptr<PrefsStore> {
        *damaged = IsDamage(db);
        return nullptr;
    };
    if (!Exec(db, JournalMode(path), path, error) || !Exec(db, SyncMode(path), path, error))
        return failed();

    // quick_check walks every page of the tree: damage that a plain read of the table might
    // step around is found here, before a good copy could be taken of it.
    {
        Statement check;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check.stmt, nullptr) != SQLITE_OK) {
            SetError(error, "prefs " + path + ": " + sqlite3_errmsg(db));
            return failed();
        }
        rc = sqlite3_step(check.stmt);
        if (rc != SQLITE_ROW) {
            SetError(error, "prefs " + path + ": cannot check: " + sqlite3_errmsg(db));
            return failed();
        }
        const unsigned char* verdict = sqlite3_column_text(check.stmt, 0);
        std::string text = verdict ? reinterpret_cast<const char*>(verdict) : "";
        if (text != "ok") {
            SetError(error, "prefs " + path + ": the store is damaged: " + text);
            *damaged = true;
            return nullptr;
        }
    }

    if (!Exec(db,
              "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, "
              "ivalue INTEGER, fvalue REAL, svalue TEXT)",
              path, error)) {
        return failed();
    }

    Statement select;
    if (sqlite3_prepare_v2(db, "SELECT key, kind, ivalue, fvalue, svalue FROM prefs", -1,
                           &select.stmt, nullptr) != SQLITE_OK) {
        SetError(error, "prefs " + path + ": " + sqlite3_errmsg(db));
        return failed();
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
                *damaged = true;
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
            *damaged = true;
            return nullptr;
        }
    }
    if (rc != SQLITE_DONE) {
        SetError(error, "prefs " + path + ": cannot read: " + sqlite3_errmsg(db));
        return failed();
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
    std::string why;
    if (WritePending(&why)) {
        if (saveFailing_)
            LogInfo(log_, "prefs " + path_ + ": the stored keys are saved again (after " +
                              std::to_string(failedFlushes_) + " failed attempts)");
        saveFailing_ = false;
        failedFlushes_ = 0;
        lastSaveError_.clear();
        return true;
    }
    // Whatever the transaction did is undone; the changes stay pending in memory.
    if (db_ && !sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (!saveFailing_) LogError(log_, why + " (progress is kept in memory and saving is retried)");
    saveFailing_ = true;
    ++failedFlushes_;
    lastSaveError_ = why;
    SetError(error, why);
    return false;
}

bool PrefsStore::RetryFailedSave() {
    return !saveFailing_ || Flush();
}

bool PrefsStore::WritePending(std::string* error) {
    // BEGIN IMMEDIATE takes the write lock up front, so the transaction cannot fail half way
    // for lack of a lock.
    if (!Exec(db_, "BEGIN IMMEDIATE", path_, error)) return false;
    auto fail = [&](const std::string& what) {
        SetError(error, "prefs " + path_ + ": " + what + ": " + sqlite3_errmsg(db_));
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

bool PrefsStore::KeepGoodCopy(std::string* error) {
    if (inMemory_) return true;
    if (!db_) {
        SetError(error, "prefs " + path_ + ": the store is closed");
        return false;
    }
    const std::string good = path_ + kGoodSuffix;
    const std::string temp = good + ".tmp";
    ::unlink(temp.c_str());
    ::unlink((temp + "-journal").c_str());
    sqlite3* copy = nullptr;
    std::string why;
    int rc =
        sqlite3_open_v2(temp.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_exec(copy, JournalMode(temp), nullptr, nullptr, nullptr);
        sqlite3_exec(copy, SyncMode(temp), nullptr, nullptr, nullptr);
        if (sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db_, "main")) {
            rc = sqlite3_backup_step(backup, -1);
            int finish = sqlite3_backup_finish(backup);
            if (rc == SQLITE_DONE) rc = finish;
        } else {
            rc = sqlite3_errcode(copy);
        }
        if (rc != SQLITE_OK) why = sqlite3_errmsg(copy);
    } else {
        why = copy ? sqlite3_errmsg(copy) : sqlite3_errstr(rc);
    }
    if (copy && sqlite3_close(copy) != SQLITE_OK && rc == SQLITE_OK) {
        rc = SQLITE_ERROR;
        why = "cannot close the copy";
    }
    if (rc == SQLITE_OK && !RenameFile(temp, good)) {
        rc = SQLITE_ERROR;
        why = std::string("cannot rename it into place: ") + std::strerror(errno);
    }
    if (rc != SQLITE_OK) {
        ::unlink(temp.c_str());
        ::unlink((temp + "-journal").c_str());
        SetError(error, "prefs " + path_ + ": cannot keep a good copy in " + good + ": " + why);
        return false;
    }
    SyncFolderOf(good);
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
