#include "platform/store/SqliteSettingsStore.h"

#include <algorithm>

#include <sqlite3.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <mutex>
#include <new>
#include <system_error>

#include "platform/runtime/Log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Why an opened file cannot serve as the store (it is then moved aside).
// Any other failure (no permission, disk error, locked) is not the file's
// fault and is reported as SettingsStoreError instead.
struct Unreadable {
    std::string why;
};

bool IsUnreadableCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR ||
           primary == SQLITE_FORMAT || primary == SQLITE_MISMATCH;
}

[[noreturn]] void Fail(sqlite3* db, int rc, const std::string& what) {
    std::string msg = what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    if (IsUnreadableCode(rc)) throw Unreadable{msg};
    throw SettingsStoreError(msg);
}

std::string UtcTimestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// Steps a prepared statement that returns no rows, then resets it.
int StepOnce(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc;
}

// SQLite's memory from recycled blocks: a commit's statements, records and
// pages are freed and asked for again every time, so after the first commits
// a frame's commit takes nothing from the heap. (Debian's SQLite is built
// without lookaside memory, which would do this per connection.) Blocks up
// to 4 KiB come back by size class; larger requests go to the heap. Each
// block starts with its size, for xSize and xRealloc. SQLite may call from
// any thread that uses it: a mutex guards the lists.
struct SqliteHeap {
    static constexpr std::size_t kHeader = 16;  // keeps the payload 16-byte aligned
    static constexpr std::size_t kGrain = 64;
    static constexpr std::size_t kLargest = 4096;
    struct Free {
        Free* next;
    };
    std::mutex mutex;
    Free* lists[kLargest / kGrain] = {};

    static SqliteHeap& Shared() {
        static SqliteHeap* heap = new SqliteHeap();  // never torn down: SQLite may free late
        return *heap;
    }
    static std::size_t& SizeOf(void* block) { return *static_cast<std::size_t*>(block); }
    static std::size_t Class(std::size_t total) { return (total - 1) / kGrain; }

    void* Take(int n) {
        if (n <= 0) return nullptr;
        const std::size_t total = static_cast<std::size_t>(n) + kHeader;
        void* block = nullptr;
        if (total <= kLargest) {
            const std::size_t cls = Class(total);
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (Free* f = lists[cls]) {
                    lists[cls] = f->next;
                    block = f;
                }
            }
            if (!block) block = std::malloc((cls + 1) * kGrain);
        } else {
            block = std::malloc(total);
        }
        if (!block) return nullptr;
        SizeOf(block) = static_cast<std::size_t>(n);
        return static_cast<char*>(block) + kHeader;
    }
    void Give(void* p) {
        if (!p) return;
        void* block = static_cast<char*>(p) - kHeader;
        const std::size_t total = SizeOf(block) + kHeader;
        if (total > kLargest) {
            std::free(block);
            return;
        }
        const std::size_t cls = Class(total);
        std::lock_guard<std::mutex> lock(mutex);
        lists[cls] = new (block) Free{lists[cls]};
    }
    static int Size(void* p) { return p ? static_cast<int>(SizeOf(static_cast<char*>(p) - kHeader)) : 0; }
};

void InstallSqliteHeap() {
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer keeps watching SQLite's own use of the heap
    static const bool installed = [] {
        static const sqlite3_mem_methods methods = {
            [](int n) { return SqliteHeap::Shared().Take(n); },
            [](void* p) { SqliteHeap::Shared().Give(p); },
            [](void* p, int n) -> void* {
                if (!p) return SqliteHeap::Shared().Take(n);
                if (n <= SqliteHeap::Size(p)) return p;
                void* q = SqliteHeap::Shared().Take(n);
                if (!q) return nullptr;
                std::memcpy(q, p, static_cast<std::size_t>(SqliteHeap::Size(p)));
                SqliteHeap::Shared().Give(p);
                return q;
            },
            [](void* p) { return SqliteHeap::Size(p); },
            [](int n) { return (n + 7) & ~7; },
            [](void*) { return SQLITE_OK; },
            [](void*) {},
            nullptr,
        };
        // Refused (SQLITE_MISUSE) once SQLite has started: it then keeps its own heap.
        return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
    }();
    (void)installed;
#endif
}

// The text stays as it is until StepOnce has reset the statement: SQLite
// need not copy it.
void BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

fs::path WithSuffix(const fs::path& file, const std::string& suffix) {
    fs::path p = file;
    p += suffix;
    return p;
}

// Whether a WAL journal starts with a header SQLite reads: its magic number,
// format version, a page size it accepts and the header's checksum. Without
// one SQLite takes the journal for empty and writes over it.
bool IsReadableWalHeader(const fs::path& wal) {
    std::array<unsigned char, 32> h{};
    std::ifstream in(wal, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(h.data()), h.size())) return false;
    auto big = [&](int at) {
        return std::uint32_t{h[at]} << 24 | std::uint32_t{h[at + 1]} << 16 | std::uint32_t{h[at + 2]} << 8 | h[at + 3];
    };
    auto little = [&](int at) {
        return std::uint32_t{h[at + 3]} << 24 | std::uint32_t{h[at + 2]} << 16 | std::uint32_t{h[at + 1]} << 8 | h[at];
    };
    const std::uint32_t magic = big(0), pageSize = big(8);
    if ((magic & ~1u) != 0x377f0682u || big(4) != 3007000u) return false;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return false;
    // The checksum reads the header as 32-bit words, big-endian when the magic's low bit says so.
    const bool bigEndian = (magic & 1u) != 0;
    std::uint32_t s0 = 0, s1 = 0;
    for (int at = 0; at < 24; at += 8) {
        s0 += (bigEndian ? big(at) : little(at)) + s1;
        s1 += (bigEndian ? big(at + 4) : little(at + 4)) + s0;
    }
    return s0 == big(24) && s1 == big(28);
}

}  // namespace

SqliteSettingsStore::SqliteSettingsStore(const fs::path& dataFolder) : path_(dataFolder / kFileName) {
    std::error_code ec;
    fs::create_directories(dataFolder, ec);
    if (ec) throw SettingsStoreError("cannot create data folder '" + dataFolder.string() + "': " + ec.message());
    MoveAsideUnreadableJournal();
    if (TryOpen()) return;
    MoveAside();
    if (!TryOpen()) throw SettingsStoreError("cannot create a settings store at '" + path_.string() + "'");
}

SqliteSettingsStore::~SqliteSettingsStore() {
    // Quitting without the app's final Commit must not lose the last frame.
    Commit();
    // A quit that could not save must not pass for one that did.
    if (PendingCount() > 0)
        Log().error("settings store: {} unsaved change{} lost: cannot write '{}': {}", PendingCount(),
                    PendingCount() == 1 ? "" : "s", path_.string(), lastError_);
    CloseDb();
}

// --- reads and writes (memory only) -----------------------------------------

bool SqliteSettingsStore::HasKey(const std::string& key) const { return values_.contains(key); }

std::string SqliteSettingsStore::GetString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const auto* s = std::get_if<std::string>(&it->second);
    return s ? *s : fallback;
}

int SqliteSettingsStore::GetInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const auto* i = std::get_if<std::int32_t>(&it->second);
    return i ? *i : fallback;
}

void SqliteSettingsStore::SetString(const std::string& key, const std::string& value) {
    auto [it, inserted] = values_.try_emplace(key, value);
    if (!inserted) {
        if (const auto* s = std::get_if<std::string>(&it->second); s && *s == value) return;
        it->second = value;
    }
    Mark(key);
}

void SqliteSettingsStore::SetInt(const std::string& key, int value) {
    auto [it, inserted] = values_.try_emplace(key, value);
    if (!inserted) {
        if (const auto* i = std::get_if<std::int32_t>(&it->second); i && *i == value) return;
        it->second = value;
    }
    Mark(key);
}

void SqliteSettingsStore::DeleteKey(const std::string& key) {
    if (values_.erase(key) > 0) Mark(key);
}

void SqliteSettingsStore::DeleteAll() {
    values_.clear();
    dirtyCount_ = 0;
    clearAll_ = true;
}

void SqliteSettingsStore::Mark(const std::string& key) {
    for (std::size_t i = 0; i < dirtyCount_; ++i)
        if (dirty_[i] == key) return;
    if (dirtyCount_ == dirty_.size()) dirty_.emplace_back();
    dirty_[dirtyCount_++].assign(key);
}

// --- commit ---------------------------------------------------------------

void SqliteSettingsStore::Commit() {
    if (!clearAll_ && dirtyCount_ == 0) return;
    if (WriteChanges()) {
        dirtyCount_ = 0;
        clearAll_ = false;
        if (lastCommitFailed_) Log().info("settings store: writing to '{}' works again", path_.string());
        lastCommitFailed_ = false;
        return;
    }
    // Keep the changes pending; warn once per run of failures, not every frame.
    lastError_ = sqlite3_errmsg(db_);
    if (!lastCommitFailed_) Log().warn("settings store: cannot write '{}': {}; will retry", path_.string(), lastError_);
    lastCommitFailed_ = true;
}

bool SqliteSettingsStore::WriteChanges() {
    if (StepOnce(begin_) != SQLITE_DONE) return false;
    bool ok = !clearAll_ || StepOnce(clear_) == SQLITE_DONE;
    for (std::size_t d = 0; ok && d < dirtyCount_; ++d) {
        const std::string& key = dirty_[d];
        auto it = values_.find(key);
        if (it == values_.end()) {
            BindText(delete_, 1, key);
            ok = StepOnce(delete_) == SQLITE_DONE;
            continue;
        }
        BindText(upsert_, 1, key);
        if (const auto* i = std::get_if<std::int32_t>(&it->second))
            sqlite3_bind_int(upsert_, 2, *i);
        else
            BindText(upsert_, 2, std::get<std::string>(it->second));
        ok = StepOnce(upsert_) == SQLITE_DONE;
    }
    if (ok && StepOnce(commit_) == SQLITE_DONE) return true;
    if (!sqlite3_get_autocommit(db_)) StepOnce(rollback_);
    return false;
}

int SqliteSettingsStore::OnCommit(void* self) {
    ++static_cast<SqliteSettingsStore*>(self)->transactions_;
    return 0;  // let the commit go ahead
}

// --- opening --------------------------------------------------------------

bool SqliteSettingsStore::TryOpen() {
    InstallSqliteHeap();
    try {
        int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) Fail(db_, rc, "cannot open '" + path_.string() + "'");
        // SQLite quietly opens a file it may not write read-only; every commit
        // would then fail and the game would play on saving nothing.
        if (sqlite3_db_readonly(db_, "main") == 1)
            throw SettingsStoreError("settings store '" + path_.string() +
                                     "' is read-only, so no progress could be saved; make the file writable "
                                     "(chmod u+w) or use another data folder");
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, 2000);
        sqlite3_commit_hook(db_, &SqliteSettingsStore::OnCommit, this);
        // Checks that only read come first: a file found unreadable is moved
        // aside exactly as it was.
        Exec("PRAGMA quick_check");
        if (HasSettingsTable()) Exec("SELECT key, value FROM settings LIMIT 0");
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=NORMAL");
        Exec("CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value)");
        Prepare();
        LoadAll();
        transactions_ = 0;
        return true;
    } catch (const Unreadable& e) {
        Log().warn("settings store: '{}' is not a readable settings database ({})", path_.string(), e.why);
        KeepFilesAsFound();
        CloseDb();
        values_.clear();
        return false;
    } catch (...) {
        KeepFilesAsFound();
        CloseDb();
        throw;
    }
}

// Runs a statement without parameters; rows it returns are checked only by
// quick_check, whose single row must read "ok".
void SqliteSettingsStore::Exec(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) Fail(db_, rc, sql);
    const bool check = std::string_view(sql).starts_with("PRAGMA quick_check");
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (check) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            if (!text || std::string_view(text) != "ok") {
                std::string why = text ? text : "integrity check failed";
                sqlite3_finalize(stmt);
                throw Unreadable{why};
            }
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) Fail(db_, rc, sql);
}

bool SqliteSettingsStore::HasSettingsTable() {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'settings'", -1,
                                &stmt, nullptr);
    if (rc != SQLITE_OK) Fail(db_, rc, "reading the schema");
    rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail(db_, rc, "reading the schema");
    return rc == SQLITE_ROW;
}

void SqliteSettingsStore::Prepare() {
    auto prep = [this](const char* sql, sqlite3_stmt*& out) {
        const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &out, nullptr);
        if (rc != SQLITE_OK) Fail(db_, rc, sql);
    };
    prep("INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
         upsert_);
    prep("DELETE FROM settings WHERE key = ?1", delete_);
    prep("DELETE FROM settings", clear_);
    prep("BEGIN IMMEDIATE", begin_);
    prep("COMMIT", commit_);
    prep("ROLLBACK", rollback_);
}

std::vector<std::pair<std::string, SqliteSettingsStore::Value>> SqliteSettingsStore::Entries() const {
    std::vector<std::pair<std::string, Value>> entries(values_.begin(), values_.end());
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return entries;
}

void SqliteSettingsStore::LoadAll() {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM settings", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) Fail(db_, rc, "reading settings");
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* k = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
        std::string key(k ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        switch (sqlite3_column_type(stmt, 1)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 v = sqlite3_column_int64(stmt, 1);
                if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
                    Log().warn("settings store: ignoring key '{}': integer {} is out of range", key, v);
                    break;
                }
                values_[key] = static_cast<std::int32_t>(v);
                break;
            }
            case SQLITE_TEXT: {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
                values_[key] = std::string(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1)));
                break;
            }
            default:
                // Only an outside edit can put other kinds here; the game never reads them.
                Log().warn("settings store: ignoring key '{}': value is neither text nor integer", key);
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) Fail(db_, rc, "reading settings");
}

void SqliteSettingsStore::MoveAsideUnreadableJournal() {
    const fs::path wal = WithSuffix(path_, "-wal");
    std::error_code ec;
    if (!fs::exists(wal, ec) || fs::file_size(wal, ec) == 0 || ec || IsReadableWalHeader(wal)) return;
    fs::path target = WithSuffix(wal, ".corrupt-" + UtcTimestamp());
    for (int n = 2; fs::exists(target); ++n) target = WithSuffix(wal, ".corrupt-" + UtcTimestamp() + "-" + std::to_string(n));
    // Not moved, SQLite would write over it: better not to open at all.
    fs::rename(wal, target, ec);
    if (ec) throw SettingsStoreError("cannot move unreadable journal '" + wal.string() + "' aside: " + ec.message());
    fs::remove(WithSuffix(path_, "-shm"), ec);  // its index describes the journal that is gone
    movedAsideJournal_ = target;
    Log().warn("settings store: journal '{}' is unreadable; moved it to '{}' and opened '{}' without the changes "
               "it may have held",
               wal.string(), target.string(), path_.string());
}

void SqliteSettingsStore::MoveAside() {
    movedAside_ = MoveFiles(path_, "corrupt");
    Log().warn("settings store: moved unreadable '{}' to '{}'; starting with empty settings", path_.string(),
               movedAside_.string());
}

fs::path SqliteSettingsStore::SetAside(const fs::path& dataFolder, const std::string& label) {
    const fs::path file = dataFolder / kFileName;
    std::error_code ec;
    if (!fs::exists(file, ec)) return {};
    const fs::path target = MoveFiles(file, label);
    Log().debug("settings store: set '{}' aside as '{}'", file.string(), target.string());
    return target;
}

// Renames `file` to `<file>.<label>-<timestamp>` (a free name), its journal
// with it, and drops the shared-memory index (SQLite rebuilds it from the
// journal), so nothing of the old file is replayed into a new database and
// the moved one still opens with every committed change.
fs::path SqliteSettingsStore::MoveFiles(const fs::path& file, const std::string& label) {
    fs::path target = file;
    target += "." + label + "-" + UtcTimestamp();
    for (int n = 2; fs::exists(target); ++n) {
        target = file;
        target += "." + label + "-" + UtcTimestamp() + "-" + std::to_string(n);
    }
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) throw SettingsStoreError("cannot move settings '" + file.string() + "' aside: " + ec.message());
    fs::path wal = file, movedWal = target;
    wal += "-wal";
    movedWal += "-wal";
    if (fs::exists(wal)) fs::rename(wal, movedWal, ec);
    fs::path shm = file;
    shm += "-shm";
    fs::remove(shm, ec);
    return target;
}

// Closing the last connection folds the journal into the file (a
// checkpoint) and deletes it: a file that failed to open is left as found.
void SqliteSettingsStore::KeepFilesAsFound() {
    if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

void SqliteSettingsStore::CloseDb() {
    for (sqlite3_stmt** s : {&upsert_, &delete_, &clear_, &begin_, &commit_, &rollback_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

}  // namespace platform
