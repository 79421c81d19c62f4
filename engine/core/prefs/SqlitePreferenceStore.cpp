#include "engine/core/prefs/SqlitePreferenceStore.h"

#include <sqlite3.h>

#include <array>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

namespace eng {

namespace {

// Kinds stored in the `kind` column.
constexpr int kKindInt = 0;
constexpr int kKindText = 1;
constexpr int kSchemaVersion = 1;
// Short: the only other writer could be a second copy of the game on the same data folder.
constexpr int kBusyTimeoutMs = 200;

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Prepared() const { return rc_ == SQLITE_OK && stmt_ != nullptr; }
    int Step() { return rc_ = sqlite3_step(stmt_); }
    int Rc() const { return rc_; }
    sqlite3_stmt* Get() const { return stmt_; }
    std::string Text(int column) const {
        const auto* text = sqlite3_column_text(stmt_, column);
        return text != nullptr
                   ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
                   : std::string();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

std::string Describe(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (db != nullptr) {
        const char* message = sqlite3_errmsg(db);
        if (message != nullptr && text != message) text += std::string(": ") + message;
    }
    return text;
}

int Primary(int rc) { return rc & 0xff; }

bool IsInUse(int rc) { return Primary(rc) == SQLITE_BUSY || Primary(rc) == SQLITE_LOCKED; }

// Runs a statement that returns no rows we need.
int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // The bound memory outlives the step that follows, so SQLite need not copy it.
    return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

int StepOnce(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc;
}

}  // namespace

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path file, LogFn log)
    : path_(std::move(file)), log_(std::move(log)) {
    Open();
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    if (db_ != nullptr && (unsavedDeleteAll_ || !unsaved_.empty())) RetryUnsaved();
    Close();
}

void SqlitePreferenceStore::Log(const std::string& line) const {
    if (log_) log_(line);
}

void SqlitePreferenceStore::Open() {
    std::error_code ec;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);

    std::string why;
    const OpenResult first = TryOpen(why);
    if (first == OpenResult::Ok) return;
    Close();
    const std::string name = path_.string();
    if (first == OpenResult::InUse) {
        Log("Preferences: " + name + " is in use by another process (" + why +
            "); changes of this run are kept in memory only");
        return;
    }

    // Keep the damaged file for inspection and start afresh; never delete saved data.
    std::filesystem::path target;
    std::string moveError;
    if (!MoveAside(target, moveError)) {
        Log("Preferences: cannot use " + name + " (" + why + ") and cannot move it aside (" + moveError +
            "); changes of this run are kept in memory only");
        return;
    }
    std::string retryWhy;
    const std::string moved = target.empty() ? std::string() : "; moved it to " + target.string();
    if (TryOpen(retryWhy) == OpenResult::Ok) {
        Log("Preferences: cannot use " + name + " (" + why + ")" + moved + "; starting with empty preferences");
        return;
    }
    Close();
    Log("Preferences: cannot use " + name + " (" + why + ")" + moved + "; a new database failed too (" + retryWhy +
        "); changes of this run are kept in memory only");
}

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::TryOpen(std::string& why) {
    cache_.clear();
    const auto classify = [&](int rc) {
        why = Describe(db_, rc);
        return IsInUse(rc) ? OpenResult::InUse : OpenResult::Damaged;
    };

    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) return classify(rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // Nothing below may change the file until it has passed every check: a damaged file is kept
    // exactly as found. That includes the checkpoint SQLite would run when closing a WAL database.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    {
        Statement check(db_, "PRAGMA quick_check");
        if (!check.Prepared()) return classify(check.Rc());
        if (check.Step() != SQLITE_ROW) return classify(check.Rc());
        const std::string verdict = check.Text(0);
        if (verdict != "ok") {
            why = "integrity check failed: " + verdict;
            return OpenResult::Damaged;
        }
    }

    int version = 0;
    {
        Statement userVersion(db_, "PRAGMA user_version");
        if (!userVersion.Prepared()) return classify(userVersion.Rc());
        if (userVersion.Step() != SQLITE_ROW) return classify(userVersion.Rc());
        version = sqlite3_column_int(userVersion.Get(), 0);
    }
    if (version != 0 && version != kSchemaVersion) {
        why = "unknown layout version " + std::to_string(version);
        return OpenResult::Damaged;
    }

    bool tableExists = false;
    {
        // The table must be exactly ours; an older or foreign table with the same name is not.
        struct Column { const char* name; const char* type; int pk; };
        constexpr std::array<Column, 4> expected{{{"key", "TEXT", 1}, {"kind", "INTEGER", 0},
                                                   {"ivalue", "INTEGER", 0}, {"svalue", "TEXT", 0}}};
        Statement info(db_, "PRAGMA table_info(prefs)");
        if (!info.Prepared()) return classify(info.Rc());
        size_t count = 0;
        while (info.Step() == SQLITE_ROW) {
            if (count >= expected.size() || info.Text(1) != expected[count].name ||
                info.Text(2) != expected[count].type || sqlite3_column_int(info.Get(), 5) != expected[count].pk) {
                why = "unexpected table layout";
                return OpenResult::Damaged;
            }
            ++count;
        }
        if (info.Rc() != SQLITE_DONE) return classify(info.Rc());
        if (count != 0 && count != expected.size()) {
            why = "unexpected table layout";
            return OpenResult::Damaged;
        }
        tableExists = count != 0;
    }
    if (tableExists && !LoadRows(why)) {
        return IsInUse(sqlite3_errcode(db_)) ? OpenResult::InUse : OpenResult::Damaged;
    }

    // WAL with synchronous=NORMAL: a commit has been written into the log file (the OS page cache)
    // before it returns, so a killed or crashed game process loses no completed write, and the next
    // open replays the log. Only a power cut or OS crash can drop the last few commits, and even that
    // leaves a consistent database. It costs no fsync per write, which keeps writes cheap.
    if ((rc = Exec(db_, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return classify(rc);
    if ((rc = Exec(db_, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return classify(rc);
    if (!tableExists) {
        rc = Exec(db_,
                  "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
                  "ivalue INTEGER, svalue TEXT) WITHOUT ROWID");
        if (rc != SQLITE_OK) return classify(rc);
    }
    const std::string setVersion = "PRAGMA user_version=" + std::to_string(kSchemaVersion);
    if (version == 0 && (rc = Exec(db_, setVersion.c_str())) != SQLITE_OK) return classify(rc);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    const auto prepare = [&](const char* sql, sqlite3_stmt*& stmt) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    };
    if ((rc = prepare("INSERT OR REPLACE INTO prefs(key, kind, ivalue, svalue) VALUES(?1, 0, ?2, NULL)", upsertInt_)) !=
            SQLITE_OK ||
        (rc = prepare("INSERT OR REPLACE INTO prefs(key, kind, ivalue, svalue) VALUES(?1, 1, NULL, ?2)", upsertText_)) !=
            SQLITE_OK ||
        (rc = prepare("DELETE FROM prefs WHERE key = ?1", delete_)) != SQLITE_OK ||
        (rc = prepare("DELETE FROM prefs", deleteAll_)) != SQLITE_OK) {
        return classify(rc);
    }
    return OpenResult::Ok;
}

bool SqlitePreferenceStore::LoadRows(std::string& why) {
    Statement rows(db_, "SELECT key, kind, ivalue, svalue FROM prefs");
    if (!rows.Prepared()) {
        why = Describe(db_, rows.Rc());
        return false;
    }
    sqlite3_stmt* stmt = rows.Get();
    while (rows.Step() == SQLITE_ROW) {
        const int kind = sqlite3_column_int(stmt, 1);
        const bool goodKey = sqlite3_column_type(stmt, 0) == SQLITE_TEXT;
        if (goodKey && kind == kKindInt && sqlite3_column_type(stmt, 2) == SQLITE_INTEGER) {
            const sqlite3_int64 value = sqlite3_column_int64(stmt, 2);
            if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()) {
                cache_.emplace(rows.Text(0), PrefValue(static_cast<int32_t>(value)));
                continue;
            }
        } else if (goodKey && kind == kKindText && sqlite3_column_type(stmt, 3) == SQLITE_TEXT) {
            cache_.emplace(rows.Text(0), PrefValue(rows.Text(3)));
            continue;
        }
        why = "malformed entry";
        cache_.clear();
        return false;
    }
    if (rows.Rc() != SQLITE_DONE) {
        why = Describe(db_, rows.Rc());
        cache_.clear();
        return false;
    }
    return true;
}

void SqlitePreferenceStore::Close() {
    for (sqlite3_stmt** stmt : {&upsertInt_, &upsertText_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_ != nullptr) sqlite3_close(db_);
    db_ = nullptr;
}

bool SqlitePreferenceStore::MoveAside(std::filesystem::path& target, std::string& why) const {
    namespace fs = std::filesystem;
    const std::array<std::string, 3> suffixes{"", "-wal", "-shm"};
    const std::string base = path_.string() + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));

    std::error_code ec;
    std::string chosen;
    for (int n = 0; n < 1000 && chosen.empty(); ++n) {
        const std::string candidate = n == 0 ? base : base + "." + std::to_string(n);
        bool free = true;
        for (const auto& suffix : suffixes) free = free && !fs::exists(candidate + suffix, ec);
        if (free) chosen = candidate;
    }
    if (chosen.empty()) {
        why = "no free name next to it";
        return false;
    }
    bool movedAny = false;
    for (const auto& suffix : suffixes) {
        const fs::path from = path_.string() + suffix;
        if (!fs::exists(fs::symlink_status(from, ec))) continue;
        fs::rename(from, chosen + suffix, ec);
        if (ec) {
            why = ec.message();
            return false;
        }
        movedAny = true;
    }
    target = movedAny ? fs::path(chosen) : fs::path();
    return true;
}

const PrefValue* SqlitePreferenceStore::DoFind(std::string_view key) const {
    const auto it = cache_.find(key);
    return it != cache_.end() ? &it->second : nullptr;
}

void SqlitePreferenceStore::DoSet(std::string_view key, PrefValue value) {
    const auto it = cache_.find(key);
    if (it != cache_.end()) {
        it->second = std::move(value);
    } else {
        cache_.emplace(std::string(key), std::move(value));
    }
    Persist(key);
}

void SqlitePreferenceStore::DoDelete(std::string_view key) {
    const auto it = cache_.find(key);
    if (it == cache_.end()) return;
    cache_.erase(it);
    Persist(key);
}

void SqlitePreferenceStore::DoDeleteAll() {
    cache_.clear();
    unsaved_.clear();
    if (db_ == nullptr) return;
    if (unsavedDeleteAll_ || !WriteDeleteAll()) {
        unsavedDeleteAll_ = true;
        ReportWriteFailure();
        return;
    }
    writeFailing_ = false;
}

void SqlitePreferenceStore::DoForEach(const Visitor& visitor) const {
    for (const auto& [key, value] : cache_) visitor(key, value);
}

void SqlitePreferenceStore::Persist(std::string_view key) {
    if (db_ == nullptr) return;
    const bool backlog = unsavedDeleteAll_ || !unsaved_.empty();
    if ((backlog && !RetryUnsaved()) || !WriteKey(key)) {
        if (unsaved_.find(key) == unsaved_.end()) unsaved_.emplace(key);
        ReportWriteFailure();
        return;
    }
    if (const auto it = unsaved_.find(key); it != unsaved_.end()) unsaved_.erase(it);
    writeFailing_ = false;
}

bool SqlitePreferenceStore::WriteKey(std::string_view key) {
    const auto it = cache_.find(key);
    int rc = SQLITE_OK;
    if (it == cache_.end()) {
        BindText(delete_, 1, key);
        rc = StepOnce(delete_);
    } else if (const auto* number = std::get_if<int32_t>(&it->second)) {
        BindText(upsertInt_, 1, key);
        sqlite3_bind_int(upsertInt_, 2, *number);
        rc = StepOnce(upsertInt_);
    } else {
        BindText(upsertText_, 1, key);
        BindText(upsertText_, 2, std::get<std::string>(it->second));
        rc = StepOnce(upsertText_);
    }
    return rc == SQLITE_DONE;
}

bool SqlitePreferenceStore::WriteDeleteAll() { return StepOnce(deleteAll_) == SQLITE_DONE; }

bool SqlitePreferenceStore::RetryUnsaved() {
    if (unsavedDeleteAll_) {
        if (!WriteDeleteAll()) return false;
        unsavedDeleteAll_ = false;
        // The disk is empty now: everything set since the failed clear must be written again.
        for (const auto& entry : cache_) unsaved_.insert(entry.first);
    }
    while (!unsaved_.empty()) {
        const auto it = unsaved_.begin();
        if (!WriteKey(*it)) return false;
        unsaved_.erase(it);
    }
    return true;
}

void SqlitePreferenceStore::ReportWriteFailure() {
    if (writeFailing_) return;  // one line per run of failures, not one per write
    writeFailing_ = true;
    Log("Preferences: cannot save to " + path_.string() + " (" + Describe(db_, sqlite3_errcode(db_)) +
        "); changes are kept in memory and saved with the next change that succeeds");
}

}  // namespace eng
