#pragma once
#include <chrono>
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
// Saved data never stops the game. A damaged database (unreadable as a database, failing its integrity
// check, cut short, of a foreign layout, or a FIFO or device in its place) is moved aside untouched (as "<file>.corrupt-<unix time>",
// with its -wal/-shm files) and the store starts empty. A database that can be read but not written (a
// read-only or immutable file, a read-only folder) is read and kept, never moved. A write that fails
// (disk full, read-only file, ...) keeps the value in memory; it is tried again with later writes (a
// closed or read-only database is opened again at most once per reopen interval) and when the store
// closes. A write-ahead log that is not this database's own (the store's id, kept in a row of its own
// in the main file, reads otherwise through the log) is moved aside and the main file read without it.
// A failure is reported once when it starts and once when saving works again; nothing throws
// to the caller.
class SqlitePreferenceStore final : public PreferenceStore {
public:
    // Problem: saving fails from now on (changes wait in memory); Recovered: saving works again;
    // SetAside: a damaged database was moved aside and a fresh one is in use (nothing is failing).
    enum class LogKind { Problem, Recovered, SetAside };
    using LogFn = std::function<void(LogKind kind, const std::string& line)>;

    static constexpr const char* kFileName = "prefs.sqlite3";

    SqlitePreferenceStore(std::filesystem::path file, LogFn log);
    ~SqlitePreferenceStore() override;
    void Save() override;

    const std::filesystem::path& Path() const { return path_; }
    // False while no database is open for writing; changes then wait in memory.
    bool IsPersistent() const { return db_ != nullptr; }
    // How long after a failed attempt a closed or read-only database is tried again (default 1 s).
    void SetReopenInterval(std::chrono::milliseconds interval) { reopenInterval_ = interval; }

protected:
    const PrefValue* DoFind(std::string_view key) const override;
    void DoSet(std::string_view key, PrefValue value) override;
    void DoDelete(std::string_view key) override;
    void DoDeleteAll() override;
    void DoForEach(const Visitor& visitor) const override;

private:
    using Cache = std::map<std::string, PrefValue, std::less<>>;
    // Unavailable: cannot be opened or read for a reason other than damage (permissions, I/O).
    // ForeignLog: the write-ahead log beside the database is not its own.
    enum class OpenResult { Ok, ReadOnly, Damaged, InUse, Unavailable, ForeignLog };

    void Open();
    OpenResult TryOpen(Cache& rows, std::string& why);
    // For a file that can only be read: loads it through a read-only connection, then closes it.
    OpenResult TryOpenReadOnly(Cache& rows, std::string& why);
    // Integrity, layout and rows of the open database.
    OpenResult Check(Cache& rows, int& version, bool& tableExists, std::string& storeId, std::string& why);
    // Checks and loads the database through a read-only connection of its own ("?mode=ro", with
    // "&immutable=1" for the main file alone), leaving the store's connection as it is.
    OpenResult ReadWith(const char* query, Cache& rows, std::string& storeId, std::string& why);
    // Reads the database and its log from a copy in a temporary folder (a read-only folder cannot
    // hold the index SQLite needs to read the log).
    OpenResult ReadCopy(Cache& rows, std::string& storeId, std::string& why);
    // The write-ahead log beside the database holds commits.
    bool LogHasCommits() const;
    OpenResult Classify(int rc, std::string& why) const;
    // True when the file is shorter than its own header says (a cut-off copy or a torn write).
    bool IsCutShort(std::string& why) const;
    bool LoadRows(Cache& rows, std::string& storeId, std::string& why);
    bool Reopen();
    void Close();
    // Renames the database and its side files to a free "<file>.corrupt-<time>[.n]" name.
    bool MoveAside(std::filesystem::path& target, std::string& why) const;

    void Persist(std::string_view key);
    bool WriteKey(std::string_view key);
    bool WriteDeleteAll();
    bool RetryUnsaved();
    void ReportWriteFailure();
    void ReportRecovered();
    void Log(LogKind kind, const std::string& line) const;

    std::filesystem::path path_;
    std::filesystem::path readPath_;  // a copy ReadWith reads instead of path_, while set
    bool sideFileStuck_ = false;      // a log or index beside it is not a file and could not be moved
    LogFn log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsertInt_ = nullptr;
    sqlite3_stmt* upsertText_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;

    Cache cache_;
    // Keys whose current cached state has not reached the disk because a write failed.
    std::set<std::string, std::less<>> unsaved_;
    bool unsavedDeleteAll_ = false;
    bool writeFailing_ = false;
    std::chrono::milliseconds reopenInterval_{1000};
    std::chrono::steady_clock::time_point lastOpenAttempt_;
};

}  // namespace eng
