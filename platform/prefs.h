// prefs.h - the persistent key-value store of the game.
//
// Holds 32-bit ints, 32-bit floats and strings under case-sensitive key names. Every key is
// loaded into memory when the store opens; reads and writes touch only that copy, so a write
// is visible to the next read at once. Changes reach the disk only on Flush(), which writes
// every changed or deleted key in one SQLite transaction: after a crash or power cut the store
// reopens with the values of the last completed flush, never a mix of two.
//
// A flush that fails (a full disk, an I/O error) keeps every change in memory and pending: the
// next Flush, or RetryFailedSave on the engine's timer, writes them again, and saveFailing()
// stays true until one succeeds. The first failure of a run of them is an error line in the
// log given by SetLog.
//
// A damaged file (not a database, truncated, failing its integrity check, 0 bytes, rows the
// game cannot read) is moved aside as "prefs.db.broken-<UTC time>" and the store is restored
// from the last-known-good copy "prefs.db.good" that KeepGoodCopy writes after a good start;
// without a usable copy the store starts empty. Either way the log says what happened.
//
// Dependencies: SQLite (in prefs.cpp only).
// Limitations: single-threaded; one writer process per file at a time.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

namespace pelmora {

class Log;

class PrefsStore {
  public:
    /// One stored key with its value, as listed by Entries().
    struct Entry {
        enum class Kind { Int, Float, String };
        std::string key;
        Kind kind = Kind::Int;
        int i = 0;       ///< the value when kind is Int, else 0
        float f = 0.0f;  ///< the value when kind is Float, else 0
        std::string s;   ///< the value when kind is String, else empty
        /// The value as text: ints in decimal, floats with 9 significant digits (round-trips),
        /// strings as they are.
        std::string ValueText() const;
    };

    /// Suffix of the last-known-good copy beside the store file.
    static constexpr const char* kGoodSuffix = ".good";
    /// Suffix (before a UTC time stamp) of a damaged store file moved aside.
    static constexpr const char* kBrokenSuffix = ".broken-";

    /// Opens or creates the store at `path` (parent folders are created) and loads every key.
    /// A damaged file is moved aside and the store recovered (see the top of this file), with
    /// error lines in `log` when given. Returns null and fills `error` (naming the file) when
    /// the file cannot be opened at all (permissions, a folder in the way, locked) or a damaged
    /// file cannot be moved aside; such a file is left as it is.
    static std::unique_ptr<PrefsStore> Open(const std::string& path, std::string* error,
                                            Log* log = nullptr);
    /// A store without a file, for tests: Flush succeeds and writes nothing.
    static std::unique_ptr<PrefsStore> InMemory();

    /// Flushes pending changes (errors are dropped: the app is going away).
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    /// The int under `key`; 0 when absent or when the key holds a float or string.
    int GetInt(std::string_view key) const { return GetInt(key, 0); }
    /// The int under `key`; `fallback` when absent or when the key holds a float or string.
    int GetInt(std::string_view key, int fallback) const;
    /// Stores an int under `key`, replacing any value of any kind.
    void SetInt(std::string_view key, int value);

    /// The float under `key`; 0 when absent or when the key holds an int or string.
    float GetFloat(std::string_view key) const { return GetFloat(key, 0.0f); }
    /// The float under `key`; `fallback` when absent or when the key holds an int or string.
    float GetFloat(std::string_view key, float fallback) const;
    /// Stores a float under `key`, replacing any value of any kind.
    void SetFloat(std::string_view key, float value);

    /// The string under `key`; empty when absent or when the key holds an int or float.
    std::string GetString(std::string_view key) const { return GetString(key, {}); }
    /// The string under `key`; `fallback` when absent or when the key holds an int or float.
    std::string GetString(std::string_view key, std::string_view fallback) const;
    /// Stores a string under `key`, replacing any value of any kind.
    void SetString(std::string_view key, std::string value);

    /// True when `key` holds a value of any kind.
    bool HasKey(std::string_view key) const;
    /// Removes `key` (no effect when absent).
    void DeleteKey(std::string_view key);
    /// Removes every key.
    void DeleteAll();

    /// Every key with its value, sorted by key (byte order).
    std::vector<Entry> Entries() const;

    /// Writes every change since the last flush in one transaction. Does no I/O when nothing
    /// changed. On failure nothing is written, the changes stay pending, saveFailing() turns
    /// true and `error` says why.
    bool Flush(std::string* error = nullptr);

    /// True from a failed flush until a later one succeeds: the changes since then exist only
    /// in memory.
    bool saveFailing() const { return saveFailing_; }
    /// Why the last flush failed; empty while saves succeed.
    const std::string& lastSaveError() const { return lastSaveError_; }
    /// Flushes again when the last flush failed; true when nothing is left unsaved.
    bool RetryFailedSave();

    /// Where failures and recoveries are logged (null: nowhere). The log must outlive the store.
    void SetLog(Log* log) { log_ = log; }

    /// Writes the flushed contents to the last-known-good copy beside the file (a temporary
    /// copy renamed over the old one, so a failure leaves the previous copy intact). False with
    /// `error` on failure; true and no I/O for an in-memory store.
    bool KeepGoodCopy(std::string* error = nullptr);

    /// Test hook that acts as if the process died now: closes the file without flushing and
    /// drops pending changes from the flush list. Later Flush calls fail; reads keep working.
    void AbandonWithoutFlush();

    /// The file behind the store; empty for an in-memory store.
    const std::string& Path() const { return path_; }

  private:
    using Value = std::variant<int, float, std::string>;

    PrefsStore() = default;
    void Set(std::string_view key, Value value);
    bool WritePending(std::string* error);
    // Opens and loads `path` as it is; on failure `damaged` tells a damaged file from one
    // that cannot be opened at all.
    static std::unique_ptr<PrefsStore> OpenFile(const std::string& path, bool* damaged,
                                                std::string* error);

    std::string path_;
    sqlite3* db_ = nullptr;
    bool inMemory_ = false;
    bool abandoned_ = false;
    std::map<std::string, Value, std::less<>> values_;
    std::set<std::string, std::less<>> dirty_;  // changed or deleted since the last flush
    bool clearAll_ = false;                     // DeleteAll since the last flush
    bool saveFailing_ = false;
    int failedFlushes_ = 0;  // failed flushes since the last successful one
    std::string lastSaveError_;
    Log* log_ = nullptr;
};

}  // namespace pelmora
