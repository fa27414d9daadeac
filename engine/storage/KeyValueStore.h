#pragma once
// The persistent key-value store (integers and strings) on SQLite.
//
// Writes are buffered in memory and committed as one transaction by flush(); a process killed
// between two flushes loses only what was written after the last one. Reads see buffered writes.
// A store file that cannot be opened or is damaged is set aside (renamed, never deleted) with a
// clear log line, and a fresh empty store takes its place, so the game starts from first-run
// defaults instead of crashing.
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

    // Opens or creates the store file (its folder is created too). False only when no store
    // could be had at all; the store then keeps working in memory.
    bool open(const std::filesystem::path& file);
    void close();
    bool isOpen() const;
    const std::filesystem::path& file() const;

    bool hasKey(const std::string& key) const;
    // A key that holds the other kind (a string read as an int) gives the default.
    int getInt(const std::string& key, int defaultValue = 0) const;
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
