/*
 * Keeps the whole table in memory and writes changes back to SQLite in one transaction. open()
 * loads the rows into values, which is all the getters read; the setters go through Impl::write(),
 * which updates values and pending together. flush() commits pending and empties it only on
 * success. A damaged file is renamed and the open is tried once more. There is no locking here, so
 * use from several threads has to be serialised by the callers.
 */
#include "engine/storage/KeyValueStore.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <chrono>
#include <limits>
#include <system_error>

namespace eng {

namespace fs = std::filesystem;

namespace {

using Value = std::variant<int, std::string>;

// The table has no declared type on `value`, so SQLite keeps each value's own kind: an integer
// stays an integer and a string that looks like a number stays a string.
constexpr const char* SCHEMA = "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value)";

// Owns one prepared statement; finalised on every path.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { _rc = sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr); }
    // A failed prepare leaves _stmt null, which sqlite3_finalize accepts as a no-op.
    ~Statement() { sqlite3_finalize(_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return _rc == SQLITE_OK && _stmt; }
    int rc() const { return _rc; }
    sqlite3_stmt* get() const { return _stmt; }

private:
    sqlite3_stmt* _stmt = nullptr;
    int _rc = SQLITE_OK;
};

bool exec(sqlite3* db, const char* sql, std::string* error = nullptr) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    // SQLite may fail without supplying a message, hence the fallback to the code's general text.
    if (rc != SQLITE_OK && error) *error = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    return rc == SQLITE_OK;
}

long long unixTime() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Renames the file (and any journal left beside it, which belongs to the damaged file and must
// not be replayed into the fresh one) to "<name>.damaged-<unix time>[-n]". Never deletes.
bool setAside(const fs::path& file) {
    std::error_code ec;
    std::string base = file.string() + ".damaged-" + std::to_string(unixTime());
    std::string target = base;
    // The counter separates stores set aside within the same second, so an earlier one is not
    // overwritten.
    for (int n = 1; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
    fs::rename(file, target, ec);
    if (ec) {
        Log::errorf("KeyValueStore: cannot move damaged store '{}' aside: {}", file.string(), ec.message());
        return false;
    }
    // These take the renamed store's full name plus their suffix, so SQLite still finds them if
    // the damaged file is opened for recovery.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        fs::path side = file.string() + suffix;
        if (fs::exists(side, ec)) {
            std::error_code ec2;
            fs::rename(side, target + suffix, ec2);
            if (ec2) fs::remove(side, ec2);  // a stray journal would corrupt the fresh store
        }
    }
    Log::errorf("KeyValueStore: store '{}' was damaged; kept as '{}', starting a fresh store", file.string(), target);
    return true;
}

} // namespace

struct KeyValueStore::Impl {
    sqlite3* db = nullptr;
    fs::path file;
    // The current view: committed values with the buffered writes applied.
    std::map<std::string, Value> values;
    // Buffered writes since the last flush; an empty optional is a deletion.
    std::map<std::string, std::optional<Value>> pending;
    // commit() empties the table before it applies pending, so writes made after deleteAll()
    // survive it.
    bool clearAll = false;  // deleteAll() since the last flush

    void closeDb() {
        // The _v2 form lets tryOpen() close while its check statement is still alive; the
        // connection goes away once that statement is finalised. Plain sqlite3_close would refuse
        // with SQLITE_BUSY.
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    // Opens the file and checks it; on failure `damaged` tells whether the file itself is bad
    // (as opposed to, say, a folder we may not write to).
    bool tryOpen(const fs::path& path, bool& damaged, std::string& error) {
        damaged = false;
        // SQLite hardly reads the file at this point, so one that is not a database usually passes
        // here and fails at the check below.
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            // A failed open normally still yields a handle, which holds the message and must be
            // closed. The text is copied before closeDb() invalidates it.
            error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
            damaged = rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
            closeDb();
            return false;
        }
        // Waits up to two seconds for another connection's lock before giving up with SQLITE_BUSY.
        sqlite3_busy_timeout(db, 2000);
        // Keeps result codes to the primary ones, so the comparisons with SQLITE_CORRUPT and
        // SQLITE_NOTADB match.
        sqlite3_extended_result_codes(db, 0);
        // quick_check reads every page, so a truncated or scrambled file shows up here rather
        // than halfway through a later flush.
        {
            Statement check(db, "PRAGMA quick_check");
            if (!check.ok()) {
                error = sqlite3_errmsg(db);
                damaged = check.rc() == SQLITE_NOTADB || check.rc() == SQLITE_CORRUPT;
                closeDb();
                return false;
            }
            std::string first;
            int step;
            // A sound file yields the single row "ok", otherwise each row describes a problem. The
            // first is kept for the log, and stepping goes on to the end so that a late read error
            // is noticed too.
            while ((step = sqlite3_step(check.get())) == SQLITE_ROW) {
                const unsigned char* t = sqlite3_column_text(check.get(), 0);
                if (first.empty() && t) first = reinterpret_cast<const char*>(t);
            }
            if (step != SQLITE_DONE || first != "ok") {
                error = step != SQLITE_DONE ? sqlite3_errmsg(db) : "integrity check: " + first;
                // A step that failed for another reason, such as a lock, does not count as damage,
                // so a healthy file in use elsewhere is not renamed. A check that finished with
                // anything but "ok" does.
                damaged = step != SQLITE_DONE ? (step == SQLITE_NOTADB || step == SQLITE_CORRUPT) : true;
                closeDb();
                return false;
            }
        }
        if (!exec(db, SCHEMA, &error)) {
            damaged = sqlite3_errcode(db) == SQLITE_NOTADB || sqlite3_errcode(db) == SQLITE_CORRUPT;
            closeDb();
            return false;
        }
        if (!load(error)) {
            // Unlike the steps above, any failure to load counts as damage, whatever its code.
            damaged = true;
            closeDb();
            return false;
        }
        return true;
    }

    bool load(std::string& error) {
        Statement q(db, "SELECT key, value FROM kv");
        if (!q.ok()) {
            error = sqlite3_errmsg(db);
            return false;
        }
        // Filled apart from values, so a read that breaks off halfway leaves the current view
        // untouched.
        std::map<std::string, Value> loaded;
        int step;
        while ((step = sqlite3_step(q.get())) == SQLITE_ROW) {
            const unsigned char* k = sqlite3_column_text(q.get(), 0);
            if (!k) continue;
            // Taking the byte count keeps keys with embedded zero bytes whole. It is asked for
            // after the text, because fetching the text may convert the column.
            std::string key(reinterpret_cast<const char*>(k), static_cast<size_t>(sqlite3_column_bytes(q.get(), 0)));
            switch (sqlite3_column_type(q.get(), 1)) {
            case SQLITE_INTEGER: {
                sqlite3_int64 v = sqlite3_column_int64(q.get(), 1);
                // Wrapped into 32 bits the value would be some other number; its default is safer.
                if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                    Log::warningf("KeyValueStore: key '{}' holds {}, beyond 32 bits; it reads as its default", key,
                                  static_cast<long long>(v));
                    // Leaves only the switch: the key stays out of loaded, so hasKey() is false,
                    // while its row remains in the table. 3000000000 is such a value.
                    break;
                }
                loaded[key] = static_cast<int>(v);
                break;
            }
            case SQLITE_TEXT: {
                const unsigned char* t = sqlite3_column_text(q.get(), 1);
                loaded[key] = std::string(t ? reinterpret_cast<const char*>(t) : "",
                                          static_cast<size_t>(sqlite3_column_bytes(q.get(), 1)));
                break;
            }
            // Reals, blobs and NULL end up here.
            default:
                Log::warningf("KeyValueStore: ignoring key '{}' with a value of an unknown kind", key);
                break;
            }
        }
        if (step != SQLITE_DONE) {
            error = sqlite3_errmsg(db);
            return false;
        }
        values = std::move(loaded);
        return true;
    }

    void write(const std::string& key, std::optional<Value> v) {
        // The copy into values has to come before v is moved into pending. Writing a key twice
        // leaves one pending entry with the later value.
        if (v) values[key] = *v;
        else values.erase(key);
        pending[key] = std::move(v);
    }

    bool commit(std::string& error) {
        // Takes the write lock at once, so a competing writer is met here and not halfway through
        // the changes.
        if (!exec(db, "BEGIN IMMEDIATE", &error)) return false;
        bool ok = true;
        if (clearAll) ok = exec(db, "DELETE FROM kv", &error);
        if (ok) {
            // Both statements live in this block, so they are finalised before COMMIT or ROLLBACK
            // runs.
            Statement put(db, "INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)");
            Statement del(db, "DELETE FROM kv WHERE key = ?1");
            if (!put.ok() || !del.ok()) {
                error = sqlite3_errmsg(db);
                ok = false;
            }
            for (auto it = pending.begin(); ok && it != pending.end(); ++it) {
                const std::string& key = it->first;
                sqlite3_stmt* s = it->second ? put.get() : del.get();
                // A statement that has been stepped must be reset before it accepts new bindings.
                sqlite3_reset(s);
                sqlite3_clear_bindings(s);
                sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
                if (it->second) {
                    if (auto* i = std::get_if<int>(&*it->second)) sqlite3_bind_int(s, 2, *i);
                    else {
                        const std::string& str = std::get<std::string>(*it->second);
                        sqlite3_bind_text(s, 2, str.data(), static_cast<int>(str.size()), SQLITE_TRANSIENT);
                    }
                }
                if (sqlite3_step(s) != SQLITE_DONE) {
                    error = sqlite3_errmsg(db);
                    ok = false;
                }
            }
        }
        if (ok && !exec(db, "COMMIT", &error)) ok = false;
        if (!ok) {
            // A failed COMMIT can leave the transaction open, and the next BEGIN would then fail.
            // The rollback's own error is kept apart so that the first cause is reported.
            std::string ignored;
            exec(db, "ROLLBACK", &ignored);
        }
        return ok;
    }
};

KeyValueStore::KeyValueStore() : _impl(std::make_unique<Impl>()) {}

KeyValueStore::~KeyValueStore() { close(); }

bool KeyValueStore::open(const fs::path& file) {
    // Paths are compared as written, so another spelling of the same file counts as a switch and
    // reloads it.
    if (_impl->db && file == _impl->file) return true;
    // Switching files: the old one gets its writes, then nothing of it carries over. Writes made
    // while no file was open are kept and land in the new file at the next flush.
    if (_impl->db) close();
    _impl->file = file;

    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    // An existing folder is not an error. Returning here comes before pending is touched, so
    // buffered writes stay in place.
    if (ec) {
        Log::errorf("KeyValueStore: cannot create folder for '{}': {}; progress is kept in memory only",
                    file.string(), ec.message());
        return false;
    }

    // Writes made before the store was opened outlive the load and are committed at the next flush.
    auto early = std::move(_impl->pending);
    bool earlyClear = _impl->clearAll;
    // A moved-from map has no guaranteed content, so it is emptied explicitly before the replay
    // below.
    _impl->pending.clear();

    bool damaged = false;
    std::string error;
    bool ok = _impl->tryOpen(file, damaged, error);
    if (!ok) {
        bool exists = fs::exists(file, ec);
        Log::errorf("KeyValueStore: cannot open store '{}': {}", file.string(), error);
        // Only a damaged file is moved and only once; with the name free again, SQLite creates an
        // empty store there. A file that is locked or not permitted stays where it is.
        if (exists && damaged && setAside(file)) ok = _impl->tryOpen(file, damaged, error);
        if (!ok) {
            Log::errorf("KeyValueStore: no store file at '{}' ({}); progress is kept in memory only", file.string(),
                        error);
            _impl->values.clear();
        }
    }

    // A deleteAll() from before the open hides the rows just loaded. After deleteAll() and
    // setInt("a", 1), opening a file that holds b = 2 shows only a, and the next flush removes b.
    if (earlyClear) {
        _impl->values.clear();
        _impl->clearAll = true;
    }
    // Loading replaced values, so the early writes are put back on top, even when no file could be
    // opened.
    for (auto& [key, v] : early) _impl->write(key, std::move(v));
    return ok;
}

void KeyValueStore::close() {
    // With no file open the buffered writes are kept, so a later open() can still pick them up.
    if (!_impl->db) return;
    if (hasPendingWrites()) flush();
    _impl->closeDb();
    _impl->values.clear();
    _impl->pending.clear();
    _impl->clearAll = false;
}

bool KeyValueStore::isOpen() const { return _impl->db != nullptr; }
const fs::path& KeyValueStore::file() const { return _impl->file; }

bool KeyValueStore::hasKey(const std::string& key) const { return _impl->values.count(key) != 0; }

int KeyValueStore::getInt(const std::string& key, int defaultValue) const {
    auto it = _impl->values.find(key);
    if (it == _impl->values.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    // A value of the other kind is not converted: the text "7" gives defaultValue here.
    return v ? *v : defaultValue;
}

std::string KeyValueStore::getString(const std::string& key, const std::string& defaultValue) const {
    auto it = _impl->values.find(key);
    if (it == _impl->values.end()) return defaultValue;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

void KeyValueStore::setInt(const std::string& key, int value) { _impl->write(key, Value(value)); }
void KeyValueStore::setString(const std::string& key, const std::string& value) { _impl->write(key, Value(value)); }
void KeyValueStore::deleteKey(const std::string& key) {
    // Deleting an unknown key buffers nothing, so it does not cause a flush by itself.
    if (_impl->values.count(key) || _impl->pending.count(key)) _impl->write(key, std::nullopt);
}
void KeyValueStore::deleteAll() {
    _impl->values.clear();
    // Earlier writes would be wiped by the table's clearing anyway, so they are dropped.
    _impl->pending.clear();
    _impl->clearAll = true;
}

bool KeyValueStore::flush() {
    if (!hasPendingWrites()) return true;
    if (!_impl->db) {
        Log::warningf("KeyValueStore: flush with no store file open; {} writes stay in memory", _impl->pending.size());
        return false;
    }
    std::string error;
    // Entries hold final values and a failed commit is rolled back, so repeating the flush gives
    // the same result.
    if (!_impl->commit(error)) {
        Log::errorf("KeyValueStore: flush to '{}' failed: {}; the writes stay buffered", _impl->file.string(), error);
        return false;
    }
    _impl->pending.clear();
    _impl->clearAll = false;
    return true;
}

bool KeyValueStore::hasPendingWrites() const { return _impl->clearAll || !_impl->pending.empty(); }

KeyValueStore& KeyValueStore::shared() {
    // Created on the first call and destroyed at normal process exit, when the destructor closes
    // the store.
    static KeyValueStore store;
    return store;
}

} // namespace eng
