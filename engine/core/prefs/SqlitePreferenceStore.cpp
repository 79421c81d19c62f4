#include "engine/core/prefs/SqlitePreferenceStore.h"

#include <sqlite3.h>

#include <array>
#include <random>
#include <cctype>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/core/io/DataFile.h"

namespace eng {

namespace {

// Kinds stored in the `kind` column.
constexpr int kKindInt = 0;
constexpr int kKindText = 1;
constexpr int kSchemaVersion = 1;
// Short: the only other writer could be a second copy of the game on the same data folder.
constexpr int kBusyTimeoutMs = 200;
// A row of its own in the table holds the store's id, which ties its write-ahead log to it: the
// id seen through the log must be the one in the main file. Not a key of the game's.
constexpr std::string_view kStoreIdKey = "\x01store";
// A log or the copy of a read-only store read aside is at most this big.
constexpr uintmax_t kMaxCopyBytes = 64u * 1024 * 1024;

std::string NewStoreId() {
    std::random_device random;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 4; ++i) {
        const unsigned bits = random();
        for (int n = 0; n < 8; ++n) id += kHex[(bits >> (n * 4)) & 15u];
    }
    return id;
}

std::string FileUri(const std::filesystem::path& path, const char* query) {
    std::string uri = "file:";
    for (const unsigned char c : path.string()) {
        if (std::isalnum(c) != 0 || c == '/' || c == '.' || c == '-' || c == '_') {
            uri += static_cast<char>(c);
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri + query;
}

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
        return text != nullptr ? std::string(reinterpret_cast<const char*>(text),
                                             static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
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
    if (unsavedDeleteAll_ || !unsaved_.empty()) {
        // A last try for what is still only in memory, whatever the reopen interval.
        if (db_ == nullptr) lastOpenAttempt_ = {};
        if ((db_ != nullptr || Reopen()) && RetryUnsaved()) ReportRecovered();
    }
    Close();
}

void SqlitePreferenceStore::Save() {
    if (!unsavedDeleteAll_ && unsaved_.empty()) return;
    if (db_ == nullptr) lastOpenAttempt_ = {};  // now, whatever the reopen interval
    if ((db_ != nullptr || Reopen()) && RetryUnsaved()) ReportRecovered();
}

void SqlitePreferenceStore::Log(LogKind kind, const std::string& line) const {
    if (log_) log_(kind, line);
}

void SqlitePreferenceStore::Open() {
    std::error_code ec;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    lastOpenAttempt_ = std::chrono::steady_clock::now();

    std::string why;
    Cache rows;
    // A FIFO or device in place of the log or its index would stop SQLite for ever: it goes aside.
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::filesystem::path side = path_.string() + suffix;
        const std::string what = DataFile::NotAFile(side);
        if (what.empty()) continue;
        std::string moveWhy;
        const std::filesystem::path target = DataFile::MoveAside(side, moveWhy);
        if (target.empty()) {
            writeFailing_ = true;
            Log(LogKind::Problem, "Preferences: " + side.string() + " is " + what +
                                      ", not a file, and cannot be moved aside (" + moveWhy +
                                      "); changes of this run are kept in memory only");
            sideFileStuck_ = true;
            return;
        }
        Log(LogKind::SetAside,
            "Preferences: " + side.string() + " was " + what + ", not a file; moved it to " + target.string());
    }
    OpenResult result = IsCutShort(why) ? OpenResult::Damaged : TryOpen(rows, why);
    if (result == OpenResult::ForeignLog) {
        // The log goes aside with its index, and the database is read as its main file has it.
        Close();
        const std::filesystem::path wal = path_.string() + "-wal";
        std::string moveWhy;
        const std::filesystem::path target = DataFile::MoveAside(wal, moveWhy);
        std::error_code ignored;
        if (!target.empty()) std::filesystem::remove(path_.string() + "-shm", ignored);
        rows.clear();
        std::string retryWhy;
        if (target.empty()) {
            result = OpenResult::Unavailable;
            why += "; it cannot be moved aside (" + moveWhy + ")";
        } else if ((result = TryOpen(rows, retryWhy)) == OpenResult::Ok) {
            Log(LogKind::SetAside, "Preferences: the log " + wal.string() + " does not belong to " + path_.string() +
                                       " (" + why + "); moved it to " + target.string() +
                                       " and read the database without it");
        } else {
            why = retryWhy;
        }
    }
    if (result == OpenResult::Unavailable) {
        // Not damage (no write access, a read-only folder, ...): what can be read is still ours.
        Close();
        std::string readWhy;
        if (TryOpenReadOnly(rows, readWhy) == OpenResult::ReadOnly) result = OpenResult::ReadOnly;
    }
    const std::string name = path_.string();
    switch (result) {
        case OpenResult::Ok:
            cache_ = std::move(rows);
            return;
        case OpenResult::ReadOnly:
            Close();
            cache_ = std::move(rows);
            writeFailing_ = true;
            Log(LogKind::Problem, "Preferences: " + name + " can only be read (" + why +
                                      "); changes are kept in memory and saved once it can be written again");
            return;
        case OpenResult::InUse:
            Close();
            writeFailing_ = true;
            Log(LogKind::Problem, "Preferences: " + name + " is in use by another process (" + why +
                                      "); changes are kept in memory and saved once it is free");
            return;
        case OpenResult::Unavailable:
            Close();
            writeFailing_ = true;
            Log(LogKind::Problem, "Preferences: cannot open " + name + " (" + why +
                                      "); changes are kept in memory and saved once it can be opened");
            return;
        case OpenResult::Damaged:
        case OpenResult::ForeignLog:
            break;
    }
    Close();

    // Keep the damaged file for inspection and start afresh; never delete saved data.
    std::filesystem::path target;
    std::string moveError;
    if (!MoveAside(target, moveError)) {
        Log(LogKind::Problem, "Preferences: cannot use " + name + " (" + why + ") and cannot move it aside (" +
                                  moveError + "); changes of this run are kept in memory only");
        writeFailing_ = true;
        return;
    }
    std::string retryWhy;
    const std::string moved = target.empty() ? std::string() : "; moved it to " + target.string();
    rows.clear();
    if (TryOpen(rows, retryWhy) == OpenResult::Ok) {
        Log(LogKind::SetAside,
            "Preferences: cannot use " + name + " (" + why + ")" + moved + "; starting with empty preferences");
        return;
    }
    Close();
    writeFailing_ = true;
    Log(LogKind::Problem, "Preferences: cannot use " + name + " (" + why + ")" + moved +
                              "; a new database failed too (" + retryWhy +
                              "); changes are kept in memory and saved once it can be opened");
}

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::Classify(int rc, std::string& why) const {
    why = Describe(db_, rc);
    if (IsInUse(rc)) return OpenResult::InUse;
    const int primary = Primary(rc);
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT) return OpenResult::Damaged;
    return OpenResult::Unavailable;
}

bool SqlitePreferenceStore::IsCutShort(std::string& why) const {
    // SQLite reads past the end of a cut-off file as zeros, and a file cut inside its last page can
    // pass the integrity check with garbage in its last row. The header knows how long it should be.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path_, ec);
    if (ec || size == 0) return false;  // missing or empty: a new database
    if (size < 100) {
        why = "the file is cut short: " + std::to_string(size) + " bytes, less than a database header";
        return true;
    }
    std::ifstream in(path_, std::ios::binary);
    std::array<unsigned char, 100> header{};
    if (!in.read(reinterpret_cast<char*>(header.data()), static_cast<std::streamsize>(header.size()))) return false;
    static constexpr char kMagic[] = "SQLite format 3";
    if (std::memcmp(header.data(), kMagic, sizeof kMagic) != 0) return false;
    const auto be32 = [&](size_t at) {
        return (uint32_t{header[at]} << 24) | (uint32_t{header[at + 1]} << 16) | (uint32_t{header[at + 2]} << 8) |
               uint32_t{header[at + 3]};
    };
    uint32_t pageSize = (uint32_t{header[16]} << 8) | header[17];
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return false;
    const uint64_t pages = be32(28);
    // The page count is only meaningful when the header says it was written with the last change.
    const bool countValid = be32(92) == be32(24) && pages != 0;
    if (size % pageSize != 0 || (countValid && pages * pageSize > size)) {
        why = "the file is cut short: " + std::to_string(size) + " bytes, not whole pages of " +
              std::to_string(pageSize) +
              (countValid ? " bytes for the " + std::to_string(pages) + " pages its header names" : " bytes");
        return true;
    }
    return false;
}

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::Check(Cache& rows, int& version, bool& tableExists,
                                                               std::string& storeId, std::string& why) {
    rows.clear();
    storeId.clear();
    {
        Statement check(db_, "PRAGMA quick_check");
        if (!check.Prepared()) return Classify(check.Rc(), why);
        if (check.Step() != SQLITE_ROW) return Classify(check.Rc(), why);
        const std::string verdict = check.Text(0);
        if (verdict != "ok") {
            why = "integrity check failed: " + verdict;
            return OpenResult::Damaged;
        }
    }
    {
        Statement userVersion(db_, "PRAGMA user_version");
        if (!userVersion.Prepared()) return Classify(userVersion.Rc(), why);
        if (userVersion.Step() != SQLITE_ROW) return Classify(userVersion.Rc(), why);
        version = sqlite3_column_int(userVersion.Get(), 0);
    }
    if (version != 0 && version != kSchemaVersion) {
        why = "unknown layout version " + std::to_string(version);
        return OpenResult::Damaged;
    }
    {
        // The table must be exactly ours; an older or foreign table with the same name is not.
        struct Column {
            const char* name;
            const char* type;
            int pk;
        };
        constexpr std::array<Column, 4> expected{
            {{"key", "TEXT", 1}, {"kind", "INTEGER", 0}, {"ivalue", "INTEGER", 0}, {"svalue", "TEXT", 0}}};
        Statement info(db_, "PRAGMA table_info(prefs)");
        if (!info.Prepared()) return Classify(info.Rc(), why);
        size_t count = 0;
        while (info.Step() == SQLITE_ROW) {
            if (count >= expected.size() || info.Text(1) != expected[count].name ||
                info.Text(2) != expected[count].type || sqlite3_column_int(info.Get(), 5) != expected[count].pk) {
                why = "unexpected table layout";
                return OpenResult::Damaged;
            }
            ++count;
        }
        if (info.Rc() != SQLITE_DONE) return Classify(info.Rc(), why);
        if (count != 0 && count != expected.size()) {
            why = "unexpected table layout";
            return OpenResult::Damaged;
        }
        tableExists = count != 0;
    }
    if (tableExists && !LoadRows(rows, storeId, why)) {
        const int rc = sqlite3_errcode(db_);
        if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return OpenResult::Damaged;  // a malformed entry
        std::string ignored;
        return Classify(rc, ignored);
    }
    return OpenResult::Ok;
}

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::TryOpen(Cache& rows, std::string& why) {
    if (const std::string what = DataFile::NotAFile(path_); !what.empty()) {
        why = "it is " + what + ", not a file";
        return OpenResult::Damaged;
    }
    if (sideFileStuck_) {
        why = "a log file that is not a file stands beside it";
        return OpenResult::Unavailable;
    }
    const bool logHasCommits = LogHasCommits();
    int rc =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return Classify(rc, why);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // Nothing below may change the file until it has passed every check: a damaged file is kept
    // exactly as found. That includes the checkpoint SQLite would run when closing a WAL database.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // SQLite quietly opens a file it may not write (read-only, immutable) for reading only. Such a
    // connection would also leave a read-only -shm file behind that keeps the database read-only
    // after the file is writable again, so it is read through a connection that makes none.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        Close();
        why = "the file is read-only";
        return TryOpenReadOnly(rows, why);
    }
    int version = 0;
    bool tableExists = false;
    std::string storeId;
    const OpenResult checked = Check(rows, version, tableExists, storeId, why);
    if (logHasCommits && checked != OpenResult::InUse) {
        // The log must be this database's own: what its main file alone says about the store's id
        // must be what is seen through the log.
        Cache mainRows;
        std::string mainId, mainWhy;
        if (ReadWith("?mode=ro&immutable=1", mainRows, mainId, mainWhy) == OpenResult::Ok && !mainId.empty()) {
            if (checked != OpenResult::Ok) {
                why = "the database seen through it is damaged: " + why;
                return OpenResult::ForeignLog;
            }
            if (storeId != mainId) {
                why = storeId.empty() ? "it holds no id of this store" : "it holds the id of another store";
                return OpenResult::ForeignLog;
            }
        }
    }
    if (checked != OpenResult::Ok) return checked;

    // WAL with synchronous=NORMAL: a commit has been written into the log file (the OS page cache)
    // before it returns, so a killed or crashed game process loses no completed write, and the next
    // open replays the log. Only a power cut or OS crash can drop the last few commits, and even that
    // leaves a consistent database. It costs no fsync per write, which keeps writes cheap.
    if ((rc = Exec(db_, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return Classify(rc, why);
    if ((rc = Exec(db_, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return Classify(rc, why);
    if (!tableExists) {
        rc = Exec(db_,
                  "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
                  "ivalue INTEGER, svalue TEXT) WITHOUT ROWID");
        if (rc != SQLITE_OK) return Classify(rc, why);
    }
    const std::string setVersion = "PRAGMA user_version=" + std::to_string(kSchemaVersion);
    if (version == 0 && (rc = Exec(db_, setVersion.c_str())) != SQLITE_OK) return Classify(rc, why);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    const auto prepare = [&](const char* sql, sqlite3_stmt*& stmt) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    };
    if ((rc = prepare("INSERT OR REPLACE INTO prefs(key, kind, ivalue, svalue) VALUES(?1, 0, ?2, NULL)", upsertInt_)) !=
            SQLITE_OK ||
        (rc = prepare("INSERT OR REPLACE INTO prefs(key, kind, ivalue, svalue) VALUES(?1, 1, NULL, ?2)",
                      upsertText_)) != SQLITE_OK ||
        (rc = prepare("DELETE FROM prefs WHERE key = ?1", delete_)) != SQLITE_OK ||
        (rc = prepare("DELETE FROM prefs WHERE key <> ?1", deleteAll_)) != SQLITE_OK) {
        return Classify(rc, why);
    }
    if (storeId.empty()) {
        // A new store (or one from before ids) gets its id, and the main file takes it at once.
        const std::string id = NewStoreId();
        BindText(upsertText_, 1, kStoreIdKey);
        BindText(upsertText_, 2, id);
        if ((rc = StepOnce(upsertText_)) != SQLITE_DONE) return Classify(rc, why);
    }
    // The main file holds everything from here on (the log of a killed run included), so the next
    // open can tell this store's log from another's.
    if (storeId.empty() || logHasCommits) Exec(db_, "PRAGMA wal_checkpoint(TRUNCATE)");
    return OpenResult::Ok;
}

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::ReadWith(const char* query, Cache& rows, std::string& storeId,
                                                                  std::string& why) {
    // A connection of its own; the store's own (if open) is left as it is.
    sqlite3* const own = db_;
    db_ = nullptr;
    OpenResult result = OpenResult::Unavailable;
    const std::string name = FileUri(readPath_.empty() ? path_ : readPath_, query);
    const int rc =
        sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        int version = 0;
        bool tableExists = false;
        result = Check(rows, version, tableExists, storeId, why);
    } else {
        why = Describe(db_, rc);
    }
    if (db_ != nullptr) sqlite3_close(db_);
    db_ = own;
    return result;
}

bool SqlitePreferenceStore::LogHasCommits() const {
    std::error_code ec;
    const std::filesystem::path wal = path_.string() + "-wal";
    const auto size = std::filesystem::file_size(wal, ec);
    return !ec && size > 32;  // more than its header
}

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::TryOpenReadOnly(Cache& rows, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(path_, ec)) {
        why = "no database file";
        return OpenResult::Unavailable;
    }
    if (const std::string what = DataFile::NotAFile(path_); !what.empty()) {
        why = "it is " + what + ", not a file";
        return OpenResult::Damaged;
    }
    // Opened as immutable, SQLite reads the main file alone and makes no -shm index (which a
    // read-only folder could not hold anyway). That is all of it after a clean exit, which empties
    // the log.
    std::string mainId, mainWhy;
    Cache mainRows;
    const OpenResult main = ReadWith("?mode=ro&immutable=1", mainRows, mainId, mainWhy);
    if (main == OpenResult::Damaged || main == OpenResult::InUse) {
        if (why.empty()) why = mainWhy;
        return main;
    }
    if (!LogHasCommits()) {
        if (main != OpenResult::Ok) {
            if (why.empty()) why = mainWhy;
            return main;
        }
        rows = std::move(mainRows);
        if (why.empty()) why = "the file is read-only";
        return OpenResult::ReadOnly;
    }
    // A log with commits holds newer changes. SQLite reads it through its index, which it cannot
    // make in a read-only folder; then the two files are read from a copy in a folder of our own.
    Cache logRows;
    std::string logId, logWhy, note;
    OpenResult throughLog = ReadWith("?mode=ro", logRows, logId, logWhy);
    if (throughLog != OpenResult::Ok) {
        throughLog = ReadCopy(logRows, logId, logWhy);
        note = throughLog == OpenResult::Ok ? "; the newer changes in its log were read from a copy"
                                            : "; its log holds newer changes that cannot be read here (" + logWhy +
                                                  "), so the state of its main file is shown";
    }
    if (throughLog == OpenResult::Ok && main == OpenResult::Ok && !mainId.empty() && logId != mainId) {
        throughLog = OpenResult::ForeignLog;
        note = "; its log belongs to another store and was left out";
    }
    if (why.empty()) why = "the file is read-only";
    why += note;
    if (throughLog == OpenResult::Ok) {
        rows = std::move(logRows);
        return OpenResult::ReadOnly;
    }
    if (main != OpenResult::Ok) {
        why = mainWhy;
        return main;
    }
    rows = std::move(mainRows);
    return OpenResult::ReadOnly;
}

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::ReadCopy(Cache& rows, std::string& storeId, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path wal = path_.string() + "-wal";
    const auto dbSize = fs::file_size(path_, ec);
    const auto walSize = ec ? 0 : fs::file_size(wal, ec);
    if (ec || dbSize + walSize > kMaxCopyBytes || !DataFile::NotAFile(wal).empty()) {
        why = ec ? ec.message() : std::string("too big to copy");
        return OpenResult::Unavailable;
    }
    std::string folder = (fs::temp_directory_path(ec) / "aisle-prefs-XXXXXX").string();
    if (ec || ::mkdtemp(folder.data()) == nullptr) {
        why = "no folder for a copy";
        return OpenResult::Unavailable;
    }
    const fs::path copy = fs::path(folder) / path_.filename();
    OpenResult result = OpenResult::Unavailable;
    if (fs::copy_file(path_, copy, ec) && fs::copy_file(wal, copy.string() + "-wal", ec)) {
        readPath_ = copy;
        result = ReadWith("?mode=ro", rows, storeId, why);
        readPath_.clear();
    } else {
        why = ec.message();
    }
    fs::remove_all(folder, ec);
    return result;
}

bool SqlitePreferenceStore::LoadRows(Cache& rows, std::string& storeId, std::string& why) {
    Statement query(db_, "SELECT key, kind, ivalue, svalue FROM prefs");
    if (!query.Prepared()) {
        why = Describe(db_, query.Rc());
        return false;
    }
    sqlite3_stmt* stmt = query.Get();
    while (query.Step() == SQLITE_ROW) {
        const int kind = sqlite3_column_int(stmt, 1);
        const bool goodKey = sqlite3_column_type(stmt, 0) == SQLITE_TEXT;
        if (goodKey && kind == kKindInt && sqlite3_column_type(stmt, 2) == SQLITE_INTEGER) {
            const sqlite3_int64 value = sqlite3_column_int64(stmt, 2);
            if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()) {
                rows.emplace(query.Text(0), PrefValue(static_cast<int32_t>(value)));
                continue;
            }
        } else if (goodKey && kind == kKindText && sqlite3_column_type(stmt, 3) == SQLITE_TEXT) {
            std::string key = query.Text(0);
            if (key == kStoreIdKey) storeId = query.Text(3);
            else rows.emplace(std::move(key), PrefValue(query.Text(3)));
            continue;
        }
        why = "malformed entry";
        rows.clear();
        return false;
    }
    if (query.Rc() != SQLITE_DONE) {
        why = Describe(db_, query.Rc());
        rows.clear();
        return false;
    }
    return true;
}

bool SqlitePreferenceStore::Reopen() {
    const auto now = std::chrono::steady_clock::now();
    if (lastOpenAttempt_ != std::chrono::steady_clock::time_point{} && now - lastOpenAttempt_ < reopenInterval_)
        return false;
    lastOpenAttempt_ = now;
    std::string why;
    Cache onDisk;
    if (IsCutShort(why) || TryOpen(onDisk, why) != OpenResult::Ok) {
        Close();
        return false;
    }
    // What this run holds wins: the keys it changed are written by the retry that follows.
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
    if (db_ == nullptr && !Reopen()) {
        unsavedDeleteAll_ = true;
        ReportWriteFailure();
        return;
    }
    if (unsavedDeleteAll_ || !WriteDeleteAll()) {
        unsavedDeleteAll_ = true;
        ReportWriteFailure();
        return;
    }
    ReportRecovered();
}

void SqlitePreferenceStore::DoForEach(const Visitor& visitor) const {
    for (const auto& [key, value] : cache_) visitor(key, value);
}

void SqlitePreferenceStore::Persist(std::string_view key) {
    const bool opened = db_ != nullptr || Reopen();
    const bool backlog = unsavedDeleteAll_ || !unsaved_.empty();
    if (!opened || (backlog && !RetryUnsaved()) || !WriteKey(key)) {
        if (unsaved_.find(key) == unsaved_.end()) unsaved_.emplace(key);
        ReportWriteFailure();
        return;
    }
    if (const auto it = unsaved_.find(key); it != unsaved_.end()) unsaved_.erase(it);
    ReportRecovered();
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

bool SqlitePreferenceStore::WriteDeleteAll() {
    BindText(deleteAll_, 1, kStoreIdKey);  // the store's id stays
    return StepOnce(deleteAll_) == SQLITE_DONE;
}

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
    const std::string why =
        db_ != nullptr ? Describe(db_, sqlite3_errcode(db_)) : std::string("the database is closed");
    Log(LogKind::Problem, "Preferences: cannot save to " + path_.string() + " (" + why +
                              "); changes are kept in memory and saved with a later change");
}

void SqlitePreferenceStore::ReportRecovered() {
    if (!writeFailing_) return;
    writeFailing_ = false;
    Log(LogKind::Recovered, "Preferences: saving to " + path_.string() + " works again; every change is saved");
}

}  // namespace eng
