/*
 * Holds the in-memory and SQLite preference stores to one shared contract, then puts the SQLite
 * store through killed processes, damaged files, foreign logs, read-only folders and a full disk.
 * A typical case prepares files in a TempDir, opens a store with a log sink, checks values and log
 * lines, and opens the files again to see what reached the disk. The number of log lines matters
 * as much as the values, since a lasting problem is to be reported once. Cases that drop
 * privileges, limit file sizes or might hang run in a forked child, which hands its findings back
 * as text.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/prefs/MemoryPreferenceStore.h"
#include "engine/core/prefs/SqlitePreferenceStore.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own and deletes it with everything in it, including logs and
// copies set aside. Declare it before the stores that use it, so that they are closed before the
// folder goes.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
        // mkdtemp writes the unique name over the X's, so it needs a buffer of its own that it may
        // change.
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() {
        // The overload with an error code keeps a failed clean-up from throwing out of a
        // destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }
    fs::path Db() const { return path_ / SqlitePreferenceStore::kFileName; }

private:
    fs::path path_;
};

// Takes the size first and reads that many bytes, so the file must not be changing meanwhile.
// Callers read it while no store has it open.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<size_t>(fs::file_size(file)), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Lists the main database files that were set aside, leaving out a log or index kept beside them.
// The order is whatever the directory gives, so callers count or sort.
std::vector<fs::path> CorruptCopies(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("prefs.sqlite3.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// An ASSERT here ends this helper but not the test that called it; the failure is still recorded.
void RunSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// --- Behaviour every store shares --------------------------------------------------------------

struct StoreKind {
    const char* name;
    // Receives the test's folder so that a store with a file has somewhere to put it; the memory
    // store ignores it.
    std::function<std::unique_ptr<PreferenceStore>(const TempDir&)> make;
};

class PreferenceStoreContract : public ::testing::TestWithParam<StoreKind> {
protected:
    // Must stay above store_: members are built in order and destroyed in reverse, so the folder
    // exists when the store is made and outlives it.
    TempDir dir_;
    std::unique_ptr<PreferenceStore> store_ = GetParam().make(dir_);
};

TEST_P(PreferenceStoreContract, ReadsWritesAndDeletes) {
    PreferenceStore& s = *store_;
    EXPECT_EQ(s.GetInt("Coins", 7), 7);
    EXPECT_EQ(s.GetString("PetFollow", "false"), "false");
    EXPECT_FALSE(s.HasKey("Coins"));

    s.SetInt("Coins", -42);
    s.SetString("PetFollow", "true");
    // The largest 32-bit int, to show that the top of the range comes back unchanged.
    s.SetInt("Big", 2147483647);
    EXPECT_EQ(s.GetInt("Coins", 0), -42);
    EXPECT_EQ(s.GetString("PetFollow", ""), "true");
    EXPECT_EQ(s.GetInt("Big", 0), 2147483647);

    // A key holds one kind; reading it as the other gives the default.
    EXPECT_EQ(s.GetString("Coins", "none"), "none");
    EXPECT_EQ(s.GetInt("PetFollow", 5), 5);
    // Writing the other kind replaces the old value and its kind, so the key then reads as text
    // and its former number is gone.
    s.SetString("Coins", "text now");
    EXPECT_EQ(s.GetInt("Coins", 1), 1);
    EXPECT_EQ(s.GetString("Coins", ""), "text now");

    s.DeleteKey("Coins");
    // Deleting a key that was not there must pass quietly.
    s.DeleteKey("NeverThere");
    EXPECT_FALSE(s.HasKey("Coins"));
    EXPECT_TRUE(s.HasKey("PetFollow"));
    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("PetFollow"));
    EXPECT_FALSE(s.HasKey("Big"));
}

TEST_P(PreferenceStoreContract, UnicodeEmptyAndSortedIteration) {
    PreferenceStore& s = *store_;
    s.SetString("名前", "ブライド 👰");
    s.SetString("empty", "");
    // The empty string is a key like any other.
    s.SetInt("", 3);
    s.SetInt("b", 2);
    s.SetInt("a", 1);
    EXPECT_EQ(s.GetString("名前", ""), "ブライド 👰");
    // A stored empty string counts as a value, so the default "x" must not come back.
    EXPECT_EQ(s.GetString("empty", "x"), "");
    EXPECT_EQ(s.GetInt("", 0), 3);

    std::vector<std::string> keys;
    s.ForEach([&](const std::string& key, const PrefValue&) { keys.push_back(key); });
    // Keys come in byte order whatever the order of writing: the empty key first, then ASCII, then
    // the Japanese key, whose first UTF-8 byte is above all ASCII.
    EXPECT_EQ(keys, (std::vector<std::string>{"", "a", "b", "empty", "名前"}));
}

TEST_P(PreferenceStoreContract, ObserverSeesEveryWrite) {
    std::vector<std::pair<std::string, PrefValue>> seen;
    // The key arrives as a view, so it is copied into a string that can be compared after the
    // call.
    store_->SetWriteObserver([&](std::string_view key, const PrefValue& v) { seen.emplace_back(key, v); });
    store_->SetInt("Vibration", 0);
    store_->SetString("PetFollow", "true");
    store_->SetInt("Vibration", 1);
    store_->DeleteKey("Vibration");
    const std::vector<std::pair<std::string, PrefValue>> expected{
        {"Vibration", PrefValue(0)}, {"PetFollow", PrefValue("true")}, {"Vibration", PrefValue(1)}};
    // Four calls but three entries: a second write to the same key is reported again, a deletion
    // is not.
    EXPECT_EQ(seen, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, PreferenceStoreContract,
    ::testing::Values(StoreKind{"Memory", [](const TempDir&) { return std::make_unique<MemoryPreferenceStore>(); }},
                      StoreKind{"Sqlite",
                                [](const TempDir& d) {
                                    return std::make_unique<SqlitePreferenceStore>(
                                        d.Db(), [](SqlitePreferenceStore::LogKind, const std::string& line) {
                                            // Makes any log line fail the test, since ordinary use
                                            // of a fresh file has nothing to report.
                                            ADD_FAILURE() << "unexpected log: " << line;
                                        });
                                }}),
    [](const ::testing::TestParamInfo<StoreKind>& p) { return std::string(p.param.name); });

// --- SQLite file behaviour ---------------------------------------------------------------------

struct LogLines {
    std::vector<std::string> lines;
    // The returned function points back at this object, so the log must be declared before the
    // store that uses it and must not be moved.
    SqlitePreferenceStore::LogFn Sink() {
        return [this](SqlitePreferenceStore::LogKind, const std::string& line) { lines.push_back(line); };
    }
};

TEST(SqlitePreferenceStoreTest, ReopeningKeepsEveryChange) {
    TempDir dir;
    LogLines log;
    {
        // The inner scopes close each store before the next one opens the file, so what the later
        // ones read came from disk and not from memory.
        SqlitePreferenceStore s(dir.Db(), log.Sink());
        EXPECT_TRUE(s.IsPersistent());
        s.SetInt("Coins", 10);
        s.SetInt("Coins", 11);
        s.SetString("PetFollow", "true");
        s.SetInt("Gone", 1);
        s.DeleteKey("Gone");
    }
    {
        SqlitePreferenceStore s(dir.Db(), log.Sink());
        EXPECT_EQ(s.GetInt("Coins", 0), 11);
        EXPECT_EQ(s.GetString("PetFollow", ""), "true");
        EXPECT_FALSE(s.HasKey("Gone"));
        // Clearing and then writing in the same session checks that the order survives: Coins must
        // be gone and After present at the third opening.
        s.DeleteAll();
        s.SetInt("After", 5);
    }
    SqlitePreferenceStore s(dir.Db(), log.Sink());
    EXPECT_FALSE(s.HasKey("Coins"));
    EXPECT_EQ(s.GetInt("After", 0), 5);
    EXPECT_TRUE(log.lines.empty());
}

TEST(SqlitePreferenceStoreTest, KilledProcessLosesNoCompletedWrite) {
    TempDir dir;
    constexpr int kKeys = 200;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SqlitePreferenceStore s(dir.Db(), nullptr);
        for (int i = 0; i < kKeys; ++i) s.SetInt("key" + std::to_string(i), i * 3);
        s.SetString("last", "written");
        raise(SIGKILL);  // no destructor, no checkpoint, no close
        // Reached only if the signal did not kill the process; the parent then sees an ordinary
        // exit and fails on WIFSIGNALED.
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    LogLines log;
    SqlitePreferenceStore s(dir.Db(), log.Sink());
    // The default -1 cannot be a written value, as these are 0, 3, 6 and so on. With a default of
    // 0 the loss of key0 would go unnoticed.
    for (int i = 0; i < kKeys; ++i) ASSERT_EQ(s.GetInt("key" + std::to_string(i), -1), i * 3) << i;
    EXPECT_EQ(s.GetString("last", ""), "written");
    EXPECT_TRUE(log.lines.empty());
}

struct Damage {
    const char* name;
    // Must leave a file at db, because the test reads its bytes right afterwards.
    std::function<void(const fs::path& db)> apply;
};

class SqliteDamagedFile : public ::testing::TestWithParam<Damage> {};

TEST_P(SqliteDamagedFile, IsMovedAsideAndTheGameStartsEmpty) {
    TempDir dir;
    std::vector<std::string> damagedBytes;
    for (int round = 0; round < 2; ++round) {  // twice within a second: the second copy must not clobber the first
        // Clears the store of the previous round together with its log and index, so the new
        // damage is not mixed with old commits. The copy set aside has another name and stays.
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(dir.Db().string() + suffix);
        GetParam().apply(dir.Db());
        // Read before the store opens, since opening moves the file away.
        damagedBytes.push_back(ReadFile(dir.Db()));
        LogLines log;
        SqlitePreferenceStore s(dir.Db(), log.Sink());
        EXPECT_TRUE(s.IsPersistent());
        // Some of the damaged files do hold a Coins row, so this also shows that nothing is
        // salvaged from them.
        EXPECT_FALSE(s.HasKey("Coins"));
        EXPECT_EQ(log.lines.size(), 1u);
        s.SetInt("Fresh", 1);
    }
    std::vector<std::string> keptBytes;
    for (const auto& copy : CorruptCopies(dir.Path())) keptBytes.push_back(ReadFile(copy));
    // Neither list says which round a copy belongs to, so both are sorted before they are
    // compared. Where the two rounds make the same bytes, two copies are still required.
    std::sort(damagedBytes.begin(), damagedBytes.end());
    std::sort(keptBytes.begin(), keptBytes.end());
    EXPECT_EQ(keptBytes.size(), 2u);
    EXPECT_TRUE(keptBytes == damagedBytes) << "the damaged files must be kept byte for byte";

    LogLines log;
    SqlitePreferenceStore s(dir.Db(), log.Sink());
    EXPECT_EQ(s.GetInt("Fresh", 0), 1);
    EXPECT_TRUE(log.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SqliteDamagedFile,
    ::testing::Values(
        Damage{"GarbageBytes",
               [](const fs::path& db) {
                   std::string junk(8192, '\0');
                   // A fixed pattern, the same in each run: the first bytes are 7, 138 and 13,
                   // since 2 * 131 + 7 is 269, or 13 in one byte.
                   for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>((i * 131u + 7u) & 0xffu);
                   WriteFile(db, junk);
               }},
        Damage{"ForeignTable",
               [](const fs::path& db) {
                   // A sound SQLite file whose prefs table has other columns, so the damage shows
                   // only when the layout is looked at.
                   RunSql(db, "CREATE TABLE prefs(name TEXT, value BLOB); INSERT INTO prefs VALUES('Coins', x'00');");
               }},
        Damage{"UnknownKind",
               [](const fs::path& db) {
                   // Here only the row is wrong, with a kind of 9. The test expects the whole file
                   // to be set aside for it, not just the row skipped.
                   RunSql(db,
                          "PRAGMA user_version=1; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT "
                          "NULL, ivalue INTEGER, svalue TEXT); INSERT INTO prefs VALUES('Coins', 9, 1, NULL);");
               }},
        Damage{"LastByteCutOff",
               [](const fs::path& db) {
                   {
                       // The store has to be closed before the cut, so that its changes are in the
                       // main file and no open connection writes to it afterwards.
                       SqlitePreferenceStore s(db, {});
                       for (int i = 0; i < 50; ++i) s.SetString("Key" + std::to_string(i), "value");
                       s.SetInt("Coins", 5);
                   }
                   // One byte less means the file is no longer a whole number of pages, though
                   // nearly all its content is intact.
                   fs::resize_file(db, fs::file_size(db) - 1);
               }},
        Damage{"OneByte", [](const fs::path& db) { WriteFile(db, "S"); }},
        Damage{"TruncatedDatabase",
               [](const fs::path& db) {
                   RunSql(db,
                          "CREATE TABLE filler(x TEXT); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n "
                          "WHERE i < 2000) INSERT INTO filler SELECT hex(randomblob(100)) FROM n;");
                   // The 2000 rows of 200 characters come to some 400 KB, so the half that remains
                   // still starts with a valid header but lacks many of the pages it refers to.
                   fs::resize_file(db, fs::file_size(db) / 2);
               }}),
    [](const ::testing::TestParamInfo<Damage>& p) { return std::string(p.param.name); });

TEST(SqlitePreferenceStoreTest, FailedWritesStayReadableAndAreSavedLater) {
    TempDir dir;
    LogLines log;
    // Held by pointer so that the test can close it at a chosen moment, before the file is opened
    // again.
    auto store = std::make_unique<SqlitePreferenceStore>(dir.Db(), log.Sink());
    store->SetInt("Before", 1);

    // Another connection holds the write lock, so the store's writes fail after its busy wait.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dir.Db().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Three changes fail in a row, two writes and a deletion, and together they may add only one
    // log line.
    store->SetInt("Coins", 30);
    store->SetString("PetFollow", "true");
    store->DeleteKey("Before");
    EXPECT_EQ(store->GetInt("Coins", 0), 30);
    EXPECT_EQ(log.lines.size(), 1u);
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    // The first write after the lock is gone must also carry the three that failed. The reopened
    // store below proves it, including that Before stays deleted.
    store->SetInt("After", 2);
    ASSERT_EQ(log.lines.size(), 2u) << "saving again is reported once";
    EXPECT_NE(log.lines[1].find("works again"), std::string::npos) << log.lines[1];
    store.reset();
    SqlitePreferenceStore reopened(dir.Db(), log.Sink());
    EXPECT_EQ(reopened.GetInt("Coins", 0), 30);
    EXPECT_EQ(reopened.GetString("PetFollow", ""), "true");
    EXPECT_FALSE(reopened.HasKey("Before"));
    EXPECT_EQ(reopened.GetInt("After", 0), 2);
    EXPECT_EQ(log.lines.size(), 2u);
}

// --- Files the game may read but not write, and disks that fill up ---------------------------------
// Each case runs in a child process: one without root's power over permissions (root ignores a
// read-only file), or with a file size limit that must not leak into other tests.

constexpr uid_t kNobody = 65534;

// Runs `body` in a child; returns what it reports ("" when every check held).
std::string InChild(bool unprivileged, const std::function<std::string()>& body) {
    // The child has its own copy of memory, so a failed EXPECT there would not reach this test
    // run. Its findings come back through a pipe as text instead.
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        std::string report;
        // The group goes first, because once the user id is dropped the process may no longer
        // change its group. When the tests do not run as root there is nothing to drop.
        if (unprivileged && geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
            report = "cannot drop root";
        if (report.empty()) report = body();
        if (write(fds[1], report.data(), report.size()) < 0) _exit(2);
        // _exit skips destructors and exit handlers. A normal exit could run clean-up that belongs
        // to the parent as well.
        _exit(0);
    }
    // The parent must close its own writing end, or the read below would never see the end of the
    // data and would wait for good.
    close(fds[1]);
    std::string report;
    char buf[512];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) report.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Covers a child that died before it could report, for instance by a signal: the empty text
    // gains this note and the caller's comparison with "" fails.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += " (child ended abnormally)";
    return report;
}

// Keeps the kind beside the text, for tests that tell a problem from a recovery or a file set
// aside. It must outlive the store that holds its sink.
struct KindLog {
    std::vector<std::pair<SqlitePreferenceStore::LogKind, std::string>> lines;
    SqlitePreferenceStore::LogFn Sink() {
        return [this](SqlitePreferenceStore::LogKind kind, const std::string& line) { lines.emplace_back(kind, line); };
    }
};

// The store is closed on return, so callers can change permissions or swap files while no
// connection is open.
void Seed(const TempDir& dir) {
    SqlitePreferenceStore s(dir.Db(), {});
    s.SetInt("Coins", 120);
    s.SetString("PP", "1");
}

TEST(SqlitePreferenceStoreTest, AReadOnlyFolderIsReadAndKeptNeverDropped) {
    TempDir dir;
    Seed(dir);
    fs::permissions(dir.Db(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Read and enter but not write: the database can be opened, yet no log or index can be created
    // beside it.
    fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const std::string report = InChild(true, [&]() -> std::string {
        KindLog log;
        SqlitePreferenceStore s(dir.Db(), log.Sink());
        if (s.GetInt("Coins", 0) != 120 || s.GetString("PP") != "1") return "saved values were not read";
        if (log.lines.size() != 1 || log.lines[0].second.find("can only be read") == std::string::npos)
            return "expected one line saying it can only be read";
        // This change cannot reach the disk. It must still be readable in this session and add no
        // second line, as the problem was reported at opening.
        s.SetInt("Coins", 130);
        if (s.GetInt("Coins", 0) != 130) return "a change is not kept in memory";
        if (log.lines.size() != 1) return "a failure already reported was reported again";
        return "";
    });
    // Write permission has to return before the folder's contents can be deleted at the end of the
    // test.
    fs::permissions(dir.Path(), fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(report, "");
    EXPECT_TRUE(CorruptCopies(dir.Path()).empty()) << "a readable database is not damaged";
    SqlitePreferenceStore s(dir.Db(), {});
    // Still the seeded 120: the child's 130 lived only in its memory.
    EXPECT_EQ(s.GetInt("Coins", 0), 120);
}

TEST(SqlitePreferenceStoreTest, AReadOnlyFileIsReportedAndSavedOnceWritableAgain) {
    TempDir dir;
    Seed(dir);
    // The child owns folder and file, as a player owns their data folder.
    if (geteuid() == 0) {
        // Only root can give files away, and only then does the child change user. Without this
        // the child could not add write permission to the file later.
        ASSERT_EQ(chown(dir.Path().c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(chown(dir.Db().c_str(), kNobody, kNobody), 0);
    }
    fs::permissions(dir.Db(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string report = InChild(true, [&]() -> std::string {
        KindLog log;
        auto s = std::make_unique<SqlitePreferenceStore>(dir.Db(), log.Sink());
        // With no waiting time between attempts, the next write may try the file again at once and
        // the test needs no sleep.
        s->SetReopenInterval(std::chrono::milliseconds(0));
        if (s->GetInt("Coins", 0) != 120) return "saved values were not read";
        if (log.lines.size() != 1 || log.lines[0].first != SqlitePreferenceStore::LogKind::Problem)
            return "expected one problem line at open";
        s->SetInt("Coins", 50);
        if (log.lines.size() != 1) return "reported twice";
        fs::permissions(dir.Db(), fs::perms::owner_write, fs::perm_options::add);
        // Writing an unrelated key is what brings the store to try again. The Coins value of 50
        // that failed earlier must be saved along with it.
        s->SetInt("Gems", 7);
        if (log.lines.size() != 2 || log.lines[1].first != SqlitePreferenceStore::LogKind::Recovered)
            return "the recovery was not reported";
        s.reset();
        SqlitePreferenceStore again(dir.Db(), log.Sink());
        if (again.GetInt("Coins", 0) != 50 || again.GetInt("Gems", 0) != 7) return "changes were not saved later";
        return "";
    });
    EXPECT_EQ(report, "");
}

TEST(SqlitePreferenceStoreTest, AFullDiskIsReportedOnceAndTheChangesSavedWhenThereIsRoomAgain) {
    TempDir dir;
    Seed(dir);
    const std::string report = InChild(false, [&]() -> std::string {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead of killing us
        KindLog log;
        // Opened before the limit is set, so the failure strikes a store that is already working.
        auto s = std::make_unique<SqlitePreferenceStore>(dir.Db(), log.Sink());
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // Lowers only the soft limit and keeps the hard one, so that the process may raise it
        // again later. Writes past the first 1024 bytes of a file now fail.
        const rlimit full{1024, limit.rlim_max};
        setrlimit(RLIMIT_FSIZE, &full);
        s->SetInt("Coins", 60);
        s->SetInt("Level", 3);
        if (s->GetInt("Coins", 0) != 60 || s->GetInt("Level", 0) != 3) return "changes not kept in memory";
        if (log.lines.size() != 1 || log.lines[0].second.find("cannot save") == std::string::npos)
            return "expected one line saying it cannot save";
        setrlimit(RLIMIT_FSIZE, &limit);
        // The first write with room again must save Coins and Level too, and report the recovery
        // once.
        s->SetInt("Gems", 1);
        if (log.lines.size() != 2 || log.lines[1].first != SqlitePreferenceStore::LogKind::Recovered)
            return "the recovery was not reported";
        s.reset();
        SqlitePreferenceStore again(dir.Db(), {});
        if (again.GetInt("Coins", 0) != 60 || again.GetInt("Level", 0) != 3 || again.GetInt("Gems", 0) != 1)
            return "changes were not saved later";
        return "";
    });
    EXPECT_EQ(report, "");
}

// --- Files that are not files, and logs that are not the store's own --------------------------------

// A store written by a process that was killed: its last commits are in the log beside it.
void SeedKilled(const fs::path& db, const std::function<void(SqlitePreferenceStore&)>& write) {
    const pid_t child = fork();
    if (child == 0) {
        SqlitePreferenceStore s(db, nullptr);
        write(s);
        // Killing the process skips the store's destructor, so its commits stay in the log and are
        // not folded into the main file.
        raise(SIGKILL);
        _exit(3);
    }
    int status = 0;
    // Waiting ensures that the child is gone, and its locks with it, before the caller touches the
    // files.
    waitpid(child, &status, 0);
}

std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    return found;
}

// A FIFO, a device or a folder where the store or its log should be never stops the game: it is
// moved aside with a line saying what it was, and the game goes on (with what the main file held
// when only the log or its index was wrong).
TEST(SqlitePreferenceStoreTest, WhatIsNotAFileIsMovedAsideWithoutWaitingOnIt) {
    struct Case {
        const char* name;
        const char* suffix;  // which of the store's files is replaced
        std::function<void(const fs::path&)> make;
        // True where only the log or index is replaced: the main file is whole, so Coins must read
        // 120. Otherwise the store starts empty and Coins reads the default 0.
        bool keepsValues;
        const char* said;
    };
    // These would trap a store that simply opened and read them: opening a FIFO for reading waits
    // for a writer, and /dev/zero never comes to an end. The device stands behind a symbolic link,
    // so the type has to be judged by what the link leads to.
    const Case cases[] = {
        {"FIFO as the store", "", [](const fs::path& p) { mkfifo(p.c_str(), 0644); }, false, "a FIFO, not a file"},
        {"device as the store", "", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, false,
         "a device, not a file"},
        {"folder as the store", "", [](const fs::path& p) { fs::create_directory(p); }, false, "a folder, not a file"},
        {"FIFO as the log", "-wal", [](const fs::path& p) { mkfifo(p.c_str(), 0644); }, true, "was a FIFO, not a file"},
        {"FIFO as the index", "-shm", [](const fs::path& p) { mkfifo(p.c_str(), 0644); }, true,
         "was a FIFO, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Seed(dir);
        const fs::path target = dir.Db().string() + c.suffix;
        // Does nothing when the log or index is already absent, and clears the name so that the
        // replacement can be made.
        fs::remove_all(target);
        c.make(target);
        // In a child: a store that waits on a FIFO would hang the suite, so the child gets 10 s.
        const std::string report = InChild(false, [&]() -> std::string {
            // The alarm's default action kills the child, which InChild turns into a failing
            // report.
            alarm(10);
            LogLines log;
            SqlitePreferenceStore s(dir.Db(), log.Sink());
            if (!s.IsPersistent()) return "the store does not save";
            if (s.GetInt("Coins", 0) != (c.keepsValues ? 120 : 0))
                return "unexpected Coins " + std::to_string(s.GetInt("Coins", 0));
            if (log.lines.size() != 1 || log.lines[0].find(c.said) == std::string::npos)
                return "expected one line saying \"" + std::string(c.said) + "\", got " +
                       std::to_string(log.lines.size());
            s.SetInt("Fresh", 1);
            return "";
        });
        EXPECT_EQ(report, "");
        // The name set aside includes the suffix, so a FIFO in place of the log becomes
        // "prefs.sqlite3-wal.corrupt-" and some ending.
        EXPECT_EQ(FilesStartingWith(dir.Path(), SqlitePreferenceStore::kFileName + std::string(c.suffix) + ".corrupt-")
                      .size(),
                  1u)
            << "what stood there is kept beside the store";
        // Opened in the parent after the child has ended, to show that the value was saved to a
        // real file and not just held in memory.
        SqlitePreferenceStore again(dir.Db(), {});
        EXPECT_EQ(again.GetInt("Fresh", 0), 1);
    }
}

// The log beside the store must be the store's own: the id the store keeps in its main file is
// checked through the log at open. Another store's log, or another database's, goes aside and
// the store reads what its main file holds; the store's own log (a killed run) is read as ever.
TEST(SqlitePreferenceStoreTest, ALogOfAnotherDatabaseIsMovedAsideAndTheStoreKept) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& foreignDb)> make;  // leaves a log with commits beside foreignDb
    };
    const Case cases[] = {
        {"another store",
         [](const fs::path& db) {
             // 999 differs from our own 120 and Theirs exists nowhere else, so either one turning
             // up would show that the foreign log had been read.
             SeedKilled(db, [](SqlitePreferenceStore& s) {
                 s.SetInt("Coins", 999);
                 s.SetInt("Theirs", 1);
             });
         }},
        {"another database",
         [](const fs::path& db) {
             sqlite3* other = nullptr;
             sqlite3_open(db.c_str(), &other);
             sqlite3_exec(other,
                          "PRAGMA journal_mode=WAL; CREATE TABLE notes(x TEXT); INSERT INTO notes VALUES('theirs');",
                          nullptr, nullptr, nullptr);
             // Its log is taken while it is open, before a close would fold it into its file.
             fs::copy_file(db.string() + "-wal", db.string() + "-wal.kept");
             // Closing the last connection folds the log into the database and removes it, so the
             // copy waits under another name and takes the log's name only afterwards.
             sqlite3_close(other);
             fs::rename(db.string() + "-wal.kept", db.string() + "-wal");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir ours, theirs;
        SeedKilled(ours.Db(), [](SqlitePreferenceStore& s) { s.SetInt("Coins", 120); });
        c.make(theirs.Db());
        // An SQLite log starts with a 32-byte header, so anything longer has content after it. An
        // empty log would prove nothing here.
        ASSERT_GT(fs::file_size(theirs.Db().string() + "-wal"), 32u);
        // The index describes the log that is about to be replaced, so it must go for the new log
        // to be looked at afresh.
        fs::remove(ours.Db().string() + "-shm");
        fs::copy_file(theirs.Db().string() + "-wal", ours.Db().string() + "-wal", fs::copy_options::overwrite_existing);
        // Noted before the store opens, for the comparison with the copy it sets aside.
        const std::string foreignLog = ReadFile(ours.Db().string() + "-wal");

        KindLog log;
        {
            SqlitePreferenceStore s(ours.Db(), log.Sink());
            EXPECT_TRUE(s.IsPersistent());
            EXPECT_FALSE(s.HasKey("Theirs"));
            EXPECT_EQ(s.GetInt("Coins", 0), 0)
                << "our own log (Coins 120) was overwritten; the main file holds none, and the foreign 999 is not read";
            // Shows that the store still saves after moving the log away; the last opening below
            // must find 121.
            s.SetInt("Coins", 121);
        }
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].first, SqlitePreferenceStore::LogKind::SetAside);
        EXPECT_NE(log.lines[0].second.find("does not belong to"), std::string::npos) << log.lines[0].second;
        const auto kept = FilesStartingWith(ours.Path(), "prefs.sqlite3-wal.corrupt-");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(ReadFile(kept[0]), foreignLog) << "the foreign log is kept byte for byte";
        EXPECT_TRUE(CorruptCopies(ours.Path()).empty()) << "the store itself is not set aside";
        SqlitePreferenceStore again(ours.Db(), {});
        EXPECT_EQ(again.GetInt("Coins", 0), 121);
    }
}

// A read-only folder that holds a log with commits and no index: SQLite cannot make the index
// there, so the store reads both files from a copy and shows the newer state, and says so.
TEST(SqlitePreferenceStoreTest, AReadOnlyFolderWithALogShowsItsNewerChanges) {
    TempDir dir;
    Seed(dir);
    // The clean close in Seed left 120 in the main file, while 130 exists only in the log. The
    // value read therefore tells which of the two states was shown.
    SeedKilled(dir.Db(), [](SqlitePreferenceStore& s) { s.SetInt("Coins", 130); });
    ASSERT_GT(fs::file_size(dir.Db().string() + "-wal"), 32u);
    // Without the index SQLite would have to create one, which the folder's permissions set next
    // forbid to the child.
    fs::remove(dir.Db().string() + "-shm");
    fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const std::string report = InChild(true, [&]() -> std::string {
        KindLog log;
        SqlitePreferenceStore s(dir.Db(), log.Sink());
        if (s.GetInt("Coins", 0) != 130)
            return "the older state was shown: Coins " + std::to_string(s.GetInt("Coins", 0));
        if (log.lines.size() != 1 || log.lines[0].second.find("read from a copy") == std::string::npos)
            return "expected one line saying the log was read from a copy";
        return "";
    });
    fs::permissions(dir.Path(), fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(report, "");
    EXPECT_FALSE(fs::exists(dir.Db().string() + "-shm")) << "nothing was made in the read-only folder";
    // The folder is writable again, so this opening can use the log in place. Reading 130 shows
    // that the child left it as it was.
    SqlitePreferenceStore s(dir.Db(), {});
    EXPECT_EQ(s.GetInt("Coins", 0), 130) << "and the log is still there for a writable run";
}

}  // namespace
}  // namespace eng
