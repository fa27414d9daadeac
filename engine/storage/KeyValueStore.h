#pragma once
// The persistent key-value store (integers and strings) on SQLite.
//
// Writes are buffered in memory and committed as one transaction by flush(); a process killed
// between two flushes loses only what was written after the last one. Reads see buffered writes.
// A store file that cannot be opened or is damaged is set aside (renamed, never deleted) with a
// clear log line, and a fresh empty store takes its place, so the game starts from first-run
// defaults instead of crashing.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace eng {

class KeyValueStore {
public:
    KeyValueStore();
    ~KeyValueStore();  // flushes
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Opens or creates the store file (its folder is created too). False when no store could be
    // had at all (the store then keeps working in memory) or when the file refuses a trial write
    // (a read-only file or folder, a `kv` that is not a table): its values are still read, and
    // every flush fails with the reason, so nothing is lost while the caller says so.
    bool open(const std::filesystem::path& file);
    void close();
    bool isOpen() const;
    const std::filesystem::path& file() const;

    bool hasKey(const std::string& key) const;
    // An integer read of a value wider than 32 bits saturates at the range's ends; a real is
    // truncated; decimal text reads as its number. Anything else (other text, a string asked for
    // and an integer stored) gives the default. Each unusable value is logged once.
    int getInt(const std::string& key, int defaultValue = 0) const;
    // The stored number at full width, by the same rules; none when absent or not a number.
    std::optional<std::int64_t> getInt64(const std::string& key) const;
    std::string getString(const std::string& key, const std::string& defaultValue = {}) const;
    void setInt(const std::string& key, int value);
    void setString(const std::string& key, const std::string& value);
    void deleteKey(const std::string& key);
    void deleteAll();

    // Commits every buffered write in one transaction; false (and a log line) on failure, in which
    // case the writes stay buffered for the next flush.
    bool flush();
    bool hasPendingWrites() const;

    // The process-wide store the game's progress lives in.
    static KeyValueStore& shared();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace eng
