#pragma once
// The settings store on disk: strings and integers under string keys, kept in
// an SQLite database `settings.db` in the data folder.
//
// - Every value lives in memory (loaded when the store opens); reads never
//   touch the disk, writes change memory at once and mark the key.
// - `Commit()` writes every marked key in ONE transaction, so a value set many
//   times in a frame is written once and a kill at any moment leaves the last
//   committed state (WAL journal; synchronous=NORMAL: a killed process loses
//   nothing committed, a power cut may lose the last few frames, never
//   consistency).
// - Keys and values are bound as statement parameters; no SQL is ever built
//   from them.
// - A file that is not a readable store is moved aside as
//   `settings.db.corrupt-<UTC timestamp>` with its journal, exactly as found
//   (kept for inspection; not even folded together on close), a warning is
//   logged, and the store starts empty.
// - A journal (`settings.db-wal`) SQLite could not read (no valid WAL header:
//   garbage, zeros) would be ignored and then overwritten by the next commit;
//   it is moved aside as `settings.db-wal.corrupt-<UTC timestamp>` first, and
//   the store opens with what settings.db holds.
// - Changes that still cannot be written when the store closes (a disk that
//   stayed full) are logged as lost, naming the file and the reason.
// - A file the game may read but not write is refused at open
//   (SettingsStoreError naming the file), never played on without saving.
// - A key holds either a string or an integer; setting one kind replaces the
//   other. GetString of an integer key (and GetInt of a string key) returns
//   the fallback.
//
// Inspect it with `sqlite3 settings.db 'SELECT key, value FROM settings'`.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "platform/base/SettingsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

/// The store could not be opened or created at all (folder not writable,
/// file read-only ...).
class SettingsStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SqliteSettingsStore final : public ISettingsStore {
public:
    /// A stored value: an integer or a string.
    using Value = std::variant<std::int32_t, std::string>;

    /// File name of the database inside the data folder.
    static constexpr const char* kFileName = "settings.db";

    /// Opens (or creates) `<dataFolder>/settings.db`, creating the folder when
    /// missing. Throws SettingsStoreError when no usable database can be made.
    explicit SqliteSettingsStore(const std::filesystem::path& dataFolder);
    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    bool HasKey(const std::string& key) const override;
    std::string GetString(const std::string& key, const std::string& fallback = "") const override;
    void SetString(const std::string& key, const std::string& value) override;
    int GetInt(const std::string& key, int fallback = 0) const override;
    void SetInt(const std::string& key, int value) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    /// Writes every change since the last commit in one transaction; does
    /// nothing (and touches no file) when nothing changed. A failed write is
    /// logged and kept pending, so the next commit tries again.
    void Commit() override;

    /// Moves `<dataFolder>/settings.db` aside, with its journal, as
    /// `settings.db.<label>-<UTC timestamp>` (never deleted), so that the next
    /// open starts an empty store: a new game. Returns the path it has now;
    /// empty when there was no store. Throws SettingsStoreError when it
    /// cannot be moved. Not while a store is open on the folder.
    static std::filesystem::path SetAside(const std::filesystem::path& dataFolder, const std::string& label);

    /// Keys the store holds.
    std::size_t KeyCount() const { return values_.size(); }
    /// Keys changed since the last successful commit.
    std::size_t PendingCount() const { return dirtyCount_ + (clearAll_ ? 1 : 0); }
    /// Transactions SQLite has committed on this connection (diagnostics).
    std::uint64_t TransactionsCommitted() const { return transactions_; }
    const std::filesystem::path& FilePath() const { return path_; }
    /// Where a corrupt file was moved at open; empty when none was.
    const std::filesystem::path& MovedAsidePath() const { return movedAside_; }
    /// Where an unreadable journal was moved at open; empty when none was.
    const std::filesystem::path& MovedAsideJournalPath() const { return movedAsideJournal_; }

    /// Every key with its value, sorted by key (a run's starting progress,
    /// for a recording of it).
    std::vector<std::pair<std::string, Value>> Entries() const;

private:
    bool TryOpen();
    void MoveAside();
    void MoveAsideUnreadableJournal();
    static std::filesystem::path MoveFiles(const std::filesystem::path& file, const std::string& label);
    void KeepFilesAsFound();
    void CloseDb();
    bool HasSettingsTable();
    void Prepare();
    void LoadAll();
    bool WriteChanges();
    void Exec(const char* sql);
    void Mark(const std::string& key);
    static int OnCommit(void* self);

    std::filesystem::path path_;
    std::filesystem::path movedAside_;
    std::filesystem::path movedAsideJournal_;
    std::string lastError_;  // why the last commit failed
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    std::unordered_map<std::string, Value> values_;
    // Keys changed since the last commit: the first dirtyCount_ entries. The
    // strings beyond stay for later commits (their storage kept: a frame's
    // commit allocates nothing once the keys have been seen).
    std::vector<std::string> dirty_;
    std::size_t dirtyCount_ = 0;
    bool clearAll_ = false;
    bool lastCommitFailed_ = false;
    std::uint64_t transactions_ = 0;
};

}  // namespace platform
