#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/core/prefs/PreferenceStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

// The saved state on disk: one SQLite database file with a table of keys. Every value also sits in
// an in-memory copy, so reads never touch the disk, and every write is committed before it returns.
//
// Saved data never stops the game. A database that cannot be opened, fails its integrity check or has
// a foreign layout is moved aside untouched (as "<file>.corrupt-<unix time>", with its -wal/-shm files)
// and the store starts empty; a write that fails later (disk full, ...) keeps the value in memory and
// is retried with the next write. Each such event is reported as one line to the log sink; nothing
// throws to the caller.
class SqlitePreferenceStore final : public PreferenceStore {
public:
    using LogFn = std::function<void(const std::string& line)>;

    static constexpr const char* kFileName = "prefs.sqlite3";

    SqlitePreferenceStore(std::filesystem::path file, LogFn log);
    ~SqlitePreferenceStore() override;

    const std::filesystem::path& Path() const { return path_; }
    // False when no database could be opened at all; values then last only for this run.
    bool IsPersistent() const { return db_ != nullptr; }

protected:
    const PrefValue* DoFind(std::string_view key) const override;
    void DoSet(std::string_view key, PrefValue value) override;
    void DoDelete(std::string_view key) override;
    void DoDeleteAll() override;
    void DoForEach(const Visitor& visitor) const override;

private:
    enum class OpenResult { Ok, Damaged, InUse };

    void Open();
    OpenResult TryOpen(std::string& why);
    bool LoadRows(std::string& why);
    void Close();
    // Renames the database and its side files to a free "<file>.corrupt-<time>[.n]" name.
    bool MoveAside(std::filesystem::path& target, std::string& why) const;

    void Persist(std::string_view key);
    bool WriteKey(std::string_view key);
    bool WriteDeleteAll();
    bool RetryUnsaved();
    void ReportWriteFailure();
    void Log(const std::string& line) const;

    std::filesystem::path path_;
    LogFn log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsertInt_ = nullptr;
    sqlite3_stmt* upsertText_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;

    std::map<std::string, PrefValue, std::less<>> cache_;
    // Keys whose current cached state has not reached the disk because a write failed.
    std::set<std::string, std::less<>> unsaved_;
    bool unsavedDeleteAll_ = false;
    bool writeFailing_ = false;
};

}  // namespace eng
