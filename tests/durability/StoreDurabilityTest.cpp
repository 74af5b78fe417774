// The settings store under the faults a phone's storage deals a game, at each
// moment of one frame's commit.
//
// A child plays the sandbox with the autoplay bot on a data folder of its own
// and reports every frame it finished (and whether that frame's commit went
// through). The fault strikes at one moment of the commit of a frame in the
// middle of a payment, money draining from the wallet into a zone. Then the
// game starts again on the same folder. Every row checks:
//   - the restart finds the last committed frame or the one after (compared
//     with a run without faults, key by key: the game is deterministic);
//   - PRAGMA integrity_check of what the fault left is "ok";
//   - wallet + money paid into zones, as the restarted game shows them, is
//     not below the last committed state;
//   - nothing unreadable was overwritten: such a file is still there, byte
//     for byte, under a name of its own;
//   - a save that failed was said to have failed (at quit, changes that could
//     not be written are reported lost), and never the other way round.
// The table of outcomes is printed at the end.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <random>

#include <nlohmann/json.hpp>

#include "support/PlainUser.h"
#include "DurabilitySupport.h"
#include "FaultVfs.h"
#include "app/autoplay/Autoplay.h"
#include "app/Game.h"
#include "economy/BuyZonePresenter.h"
#include "economy/CurrencyHolder.h"
#include "model/BuyZone.h"
#include "platform/runtime/Log.h"
#include "platform/store/SqliteSettingsStore.h"
#include "support/TempFolder.h"

namespace durability {
namespace {

using Velmor::IdleGame::BuyZonePresenter;
using Velmor::IdleGame::SoftCurrencyHolder;

constexpr const char* kStore = "settings.db";
/// Frames a lasting fault stays before the disk has space (or works) again.
constexpr int kFaultFrames = 120;
/// Frames played after the faulted one before the game quits.
constexpr int kFramesAfter = 300;

// --- what a store holds ----------------------------------------------------------

/// Every key with its value, as "i:<integer>" or "s:<text>".
using Dump = std::map<std::string, std::string>;

struct Zone {
    std::string guid;
    int total = 0;
};

/// What a plain SQLite connection finds in a store file.
struct FoundStore {
    bool readable = false;
    std::string integrity;  ///< what PRAGMA integrity_check said
    std::string error;
    Dump dump;
};

FoundStore ReadStore(const fs::path& file) {
    FoundStore found;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        found.error = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        return found;
    }
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK) {
        while (sqlite3_step(s) == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            found.integrity += found.integrity.empty() ? "" : "; ";
            found.integrity += t ? t : "";
        }
    }
    sqlite3_finalize(s);
    if (found.integrity.empty()) found.integrity = sqlite3_errmsg(db);
    s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value, typeof(value) FROM settings", -1, &s, nullptr) == SQLITE_OK) {
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
            found.dump[k ? k : ""] = (type == "integer" ? "i:" : "s:") + std::string(v ? v : "");
        }
        found.readable = rc == SQLITE_DONE;
        if (!found.readable) found.error = sqlite3_errmsg(db);
    } else {
        found.error = sqlite3_errmsg(db);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return found;
}

/// What the folder's store holds, read from a copy of its files, so the
/// reading leaves the folder exactly as the fault left it for the game.
FoundStore ReadStoreCopy(const fs::path& folder) {
    testsupport::TempFolder copy("armybase-durability-copy");
    for (const auto& [name, bytes] : FolderBytes(folder)) WriteBytes(copy / name, bytes);
    return ReadStore(copy / kStore);
}

int SavedInt(const Dump& dump, const std::string& key, const char* field, int fallback) {
    auto it = dump.find(key);
    if (it == dump.end() || !it->second.starts_with("s:")) return fallback;
    const auto j = nlohmann::json::parse(it->second.substr(2), nullptr, false);
    if (field == std::string("_currentCost")) {
        if (!j.contains("_dynamicCost") || !j["_dynamicCost"].contains("_currentCost")) return fallback;
        return j["_dynamicCost"]["_currentCost"].get<int>();
    }
    return j.contains(field) ? j[field].get<int>() : fallback;
}

/// Wallet + money paid into zones, as a store holds them.
int Ledger(const Dump& dump, const std::vector<Zone>& zones) {
    int sum = SavedInt(dump, "SoftCurrency", "_value", 0);
    for (const Zone& z : zones) sum += z.total - SavedInt(dump, z.guid, "_currentCost", z.total);
    return sum;
}

// --- the game ----------------------------------------------------------------------

GameOptions Options(const fs::path& dataDir) {
    GameOptions options;
    options.dataDir = dataDir;
    options.startScene = "Sandbox";
    options.seed = 1;
    options.printSceneLoads = false;
    return options;
}

/// The game and its bot, for as many frames as asked; the bot goes first.
class Session {
public:
    explicit Session(const fs::path& dataDir) : game_(std::make_unique<Game>(Options(dataDir))) {
        game_->Start();
        bot_ = std::make_unique<Autoplay>(*game_, [](const std::string&) {});
    }
    ~Session() { Quit(); }
    void Frame() {
        bot_->BeforeFrame();
        game_->Step();
    }
    /// Quits as the app does: every object saves, the store commits and
    /// closes. False when the game said its progress could not be saved.
    bool Quit() {
        bot_.reset();
        const bool saved = !game_ || game_->Quit();
        game_.reset();
        return saved;
    }
    Game& GetGame() { return *game_; }
    platform::SqliteSettingsStore& Store() {
        return dynamic_cast<platform::SqliteSettingsStore&>(*platform::ISettingsStore::Current());
    }

private:
    std::unique_ptr<Game> game_;
    std::unique_ptr<Autoplay> bot_;
};

/// Warnings and errors the game logged while it lives.
class Warnings {
public:
    Warnings() {
        sink_->set_level(spdlog::level::warn);
        platform::LogPtr()->sinks().push_back(sink_);
    }
    ~Warnings() {
        auto& sinks = platform::LogPtr()->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
    }
    bool Contains(const std::string& part) const {
        for (const std::string& line : sink_->last_formatted())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_ = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
};

/// Frames of the first session, which quits cleanly: its progress is in
/// settings.db itself (the quit folds the journal in) when the faulted
/// session starts, as on a phone that has been played before.
constexpr int kFirstSession = 300;

void CopyFolder(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const auto& [name, bytes] : FolderBytes(from)) WriteBytes(to / name, bytes);
}

/// A run without faults from the first session's folder: the store after
/// every frame that committed.
struct Probe {
    std::vector<Zone> zones;
    Dump firstSession;            ///< what the first session left
    std::map<int, Dump> byFrame;  ///< frame -> store after its commit (0: the first session's)
    Dump atQuit;                  ///< after quitting at quitFrame
    int faultFrame = 0;
    int quitFrame = 0;

    const Dump& At(int frame) const {
        auto it = byFrame.upper_bound(frame);
        return std::prev(it)->second;
    }
};

// Plays until a frame whose commit moves money from the wallet into a zone
// (past the first ten seconds), then on to the quit frame; a second run quits
// there, for the state a clean quit leaves.
Probe MakeProbe(const fs::path& firstSession) {
    Probe probe;
    probe.firstSession = ReadStore(firstSession / kStore).dump;
    {
        testsupport::TempFolder dir("armybase-durability-probe");
        CopyFolder(firstSession, dir.Path());
        Session run(dir.Path());
        for (BuyZonePresenter* zone : run.GetGame().GetWorld().FindComponents<BuyZonePresenter>(true))
            probe.zones.push_back({zone->GUID(), zone->TotalCost()});
        probe.byFrame[0] = ReadStore(dir / kStore).dump;
        std::uint64_t seen = FaultVfs::TransactionsEnded();
        for (int frame = 1; frame <= 60 * 150 && (probe.faultFrame == 0 || frame <= probe.quitFrame); ++frame) {
            run.Frame();
            if (FaultVfs::TransactionsEnded() == seen) continue;
            seen = FaultVfs::TransactionsEnded();
            const Dump dump = ReadStore(dir / kStore).dump;
            const Dump& before = probe.byFrame.rbegin()->second;
            auto changed = [&](const std::string& key) {
                auto a = dump.find(key), b = before.find(key);
                return (a == dump.end()) != (b == before.end()) || (a != dump.end() && a->second != b->second);
            };
            const bool intoZone = std::any_of(probe.zones.begin(), probe.zones.end(),
                                              [&](const Zone& z) { return changed(z.guid); });
            if (probe.faultFrame == 0 && frame > 600 && changed("SoftCurrency") && intoZone) {
                probe.faultFrame = frame;
                probe.quitFrame = frame + kFramesAfter;
            }
            probe.byFrame[frame] = dump;
        }
    }
    {
        testsupport::TempFolder dir("armybase-durability-probe");
        CopyFolder(firstSession, dir.Path());
        {
            Session run(dir.Path());
            for (int frame = 1; frame <= probe.quitFrame; ++frame) run.Frame();
        }
        probe.atQuit = ReadStore(dir / kStore).dump;
    }
    return probe;
}

// --- the rows ----------------------------------------------------------------------

enum class Span { Once, Clears, Lasts };           // how long an I/O fault stays
enum class Garbage { None, StoreFile, WalFile };   // replaced between runs, after a kill

struct Row {
    Fault fault;
    Moment moment;
    Span span = Span::Once;
    Garbage garbage = Garbage::None;
};

std::string RowName(const Row& row) {
    std::string name;
    if (row.garbage == Garbage::StoreFile) name = "garbage settings.db";
    else if (row.garbage == Garbage::WalFile) name = "garbage settings.db-wal";
    else name = FaultName(row.fault);
    if (row.span == Span::Clears) name += " for 2 s";
    if (row.span == Span::Lasts) name += " past quit";
    return name;
}

/// A child's report: after each frame (frame > 0), and after the quit (frame 0).
struct Report {
    int frame = 0;
    int flags = 0;
};
constexpr int kSaved = 1;        // after a frame: nothing pending in the store
constexpr int kSaidLost = 2;     // at quit: the game said changes were lost
constexpr int kSaidCannot = 4;   // at quit: the game warned it cannot write
constexpr int kQuitFailed = 8;   // at quit: Game::Quit said the progress was not saved

void PlayWithFault(const fs::path& dataDir, const Row& row, const Probe& probe, int fd) {
    Warnings warnings;
    Session run(dataDir);
    int struckAt = 0;
    for (int frame = 1; frame <= probe.quitFrame; ++frame) {
        if (frame == probe.faultFrame) FaultVfs::Arm(row.fault, row.moment);
        if (row.span == Span::Clears && struckAt > 0 && frame == struckAt + kFaultFrames) FaultVfs::Clear();
        run.Frame();
        if (struckAt == 0 && FaultVfs::Struck()) struckAt = frame;
        Send(fd, Report{frame, run.Store().PendingCount() == 0 ? kSaved : 0});
    }
    const bool saved = run.Quit();
    const int flags = (warnings.Contains("lost: cannot write") ? kSaidLost : 0) |
                      (warnings.Contains("; will retry") ? kSaidCannot : 0) | (saved ? 0 : kQuitFailed);
    Send(fd, Report{0, flags});
}

std::string GarbageBytes(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(std::max<std::size_t>(size, 4096), '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    return bytes;
}

/// What the restarted game found and showed.
struct Restart {
    bool started = false;
    std::string said;  ///< its progress line, or why it refused
    int ledger = 0;    ///< wallet + paid into zones in the live scene
};

Restart RestartGame(const fs::path& dataDir, const std::vector<Zone>& zones) {
    Restart r;
    Session run(dataDir);
    r.started = true;
    r.said = run.GetGame().ProgressLine();
    run.Frame();
    platform::World& world = run.GetGame().GetWorld();
    auto* player = world.FindObject("Player");
    if (auto* wallet = player ? player->GetComponent<SoftCurrencyHolder>() : nullptr) r.ledger = wallet->Value();
    for (BuyZonePresenter* zone : world.FindComponents<BuyZonePresenter>(true))
        for (const Zone& z : zones)
            if (z.guid == zone->GUID()) r.ledger += zone->TotalCost() - zone->Model()->CurrentCost();
    return r;
}

/// The restart of a folder whose store was made read-only: as a plain user,
/// it must refuse, say why, and leave every file as it was.
std::string RestartRefused(const fs::path& dataDir, bool& refused) {
    fs::permissions(dataDir.parent_path(), fs::perms::all);
    fs::permissions(dataDir, fs::perms::all);
    std::string said;
    const int code = AsPlainUser(
        [&](std::string& text) {
            try {
                Game game(Options(dataDir));
                text = game.ProgressLine();
                return 0;
            } catch (const platform::SettingsStoreError& e) {
                text = e.what();
                return 3;
            } catch (const std::exception& e) {
                text = e.what();
                return 4;
            }
        },
        said);
    refused = code == 3 && said.find("read-only") != std::string::npos;
    return said;
}

/// The file the store was moved aside to, found by its name's start.
std::optional<fs::path> MovedAside(const fs::path& dataDir, const std::string& prefix, const std::string& suffix) {
    for (const auto& entry : fs::directory_iterator(dataDir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && name.ends_with(suffix)) {
            if (suffix.empty() && name.ends_with("-wal")) continue;
            return entry.path();
        }
    }
    return std::nullopt;
}

/// A state the restart may find, and what it is called in the table.
struct Candidate {
    std::string label;
    const Dump* dump;
};

std::string Which(const Dump& found, const std::vector<Candidate>& candidates) {
    for (const Candidate& c : candidates)
        if (*c.dump == found) return c.label;
    return "";
}

class StoreDurability : public ::testing::Test {
protected:
    static void SetUpTestSuite() { FaultVfs::Install(); }
};

std::vector<Row> TableRows() {
    std::vector<Row> rows;
    const Moment moments[] = {Moment::Before, Moment::During, Moment::After};
    for (Moment m : moments) rows.push_back({Fault::Kill, m});
    for (Fault f : {Fault::DiskFull, Fault::WriteError})
        for (Span span : {Span::Clears, Span::Lasts})
            for (Moment m : moments) rows.push_back({f, m, span});
    for (Moment m : moments) rows.push_back({Fault::ReadOnly, m});
    for (Garbage g : {Garbage::StoreFile, Garbage::WalFile})
        for (Moment m : moments) rows.push_back({Fault::Kill, m, Span::Once, g});
    return rows;
}

TEST_F(StoreDurability, EveryFaultAtEveryMomentOfACommitKeepsTheLastCommittedFrame) {
    if (!testsupport::PlainUserCanReach(std::filesystem::temp_directory_path()))
        GTEST_SKIP() << "uid 65534 cannot reach the test folder (a private folder above it), so a read-only file cannot be shown to a plain user here";
    testsupport::TempFolder first("armybase-durability-first");
    {
        Session run(first.Path());
        for (int frame = 0; frame < kFirstSession; ++frame) run.Frame();
    }
    ASSERT_FALSE(fs::exists(first / "settings.db-wal")) << "the clean quit folds the journal into settings.db";
    const Probe probe = MakeProbe(first.Path());
    ASSERT_GT(probe.faultFrame, 0) << "the bot never paid into a zone";
    ASSERT_NE(probe.At(probe.faultFrame - 1), probe.At(probe.faultFrame));

    TextTable table({"fault", "moment", "the faulted run", "the restart found", "integrity", "wallet+paid",
                     "unreadable kept", "the game said", "row"});
    int failed = 0;
    unsigned seed = 1;
    for (const Row& row : TableRows()) {
        SCOPED_TRACE(RowName(row) + " " + MomentName(row.moment));
        testsupport::TempFolder dir("armybase-durability");
        const fs::path data = dir / "data";
        CopyFolder(first.Path(), data);

        std::vector<Report> reports;
        const int status = RunChild<Report>([&](int fd) { PlayWithFault(data, row, probe, fd); }, reports);
        int lastFrame = 0, lastSaved = 0, quitFlags = -1;
        for (const Report& r : reports) {
            if (r.frame == 0) {
                quitFlags = r.flags;
            } else {
                lastFrame = r.frame;
                if (r.flags & kSaved) lastSaved = r.frame;
            }
        }
        const bool quit = quitFlags >= 0;
        bool ok = true;
        auto check = [&](bool good, const std::string& what) {
            if (!good) {
                ADD_FAILURE() << what;
                ok = false;
            }
        };
        check(row.fault == Fault::Kill ? HowItEnded(status) == "SIGKILL" : HowItEnded(status) == "exit 0" && quit,
              "the faulted run ended by " + HowItEnded(status));

        // What the restart may find: the last committed state or the one
        // after; a garbage journal leaves what settings.db holds, the first
        // session's quit; a garbage settings.db leaves nothing readable.
        std::vector<Candidate> candidates;
        const Dump* committed = nullptr;
        const std::string after = std::to_string(std::max(lastSaved, lastFrame) + 1);
        if (row.garbage == Garbage::WalFile) {
            committed = &probe.firstSession;
            candidates.push_back({"settings.db alone (the first session)", committed});
        } else if (quit && row.span != Span::Lasts) {
            committed = &probe.atQuit;
            candidates.push_back({"the quit (frame " + std::to_string(probe.quitFrame) + ")", committed});
        } else {
            committed = &probe.At(lastSaved);
            candidates.push_back({"last committed (frame " + std::to_string(lastSaved) + ")", committed});
            candidates.push_back({"the one after (frame " + after + ")", &probe.At(std::max(lastSaved, lastFrame) + 1)});
        }
        const int committedLedger = Ledger(*committed, probe.zones);

        // Between runs: a file replaced by garbage of its size.
        std::string garbage;
        const fs::path garbageFile = data / (row.garbage == Garbage::WalFile ? "settings.db-wal" : kStore);
        if (row.garbage != Garbage::None) {
            check(fs::exists(garbageFile), garbageFile.filename().string() + " is not there to be spoilt");
            std::error_code ec;
            garbage = GarbageBytes(fs::exists(garbageFile) ? fs::file_size(garbageFile, ec) : 0, seed++);
            WriteBytes(garbageFile, garbage);
        }
        const auto left = FolderBytes(data);
        const FoundStore found = ReadStoreCopy(data);

        std::string foundCell, ledgerCell, keptCell = "-", saidCell;
        if (row.fault == Fault::ReadOnly) {
            bool refused = false;
            const std::string said = RestartRefused(data, refused);
            check(refused, "a read-only store was not refused: " + said);
            check(FolderBytes(data) == left, "the refused restart changed the files");
            saidCell = refused ? "refused: read-only; made writable: " : "NOT refused; ";
            for (const auto& entry : fs::directory_iterator(data))
                fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
        }
        if (row.garbage == Garbage::StoreFile) {
            foundCell = found.readable ? "readable?!" : "nothing readable";
            check(!found.readable, "garbage read as a store");
        } else {
            foundCell = Which(found.dump, candidates);
            check(found.readable, "the store is unreadable: " + found.error);
            check(found.integrity == "ok", "integrity_check: " + found.integrity);
            check(!foundCell.empty(), "the restart found none of: " + candidates.front().label +
                                          (candidates.size() > 1 ? ", " + candidates.back().label : ""));
            if (foundCell.empty()) foundCell = "NONE of them";
        }

        const Restart restart = RestartGame(data, probe.zones);
        saidCell += restart.said.substr(restart.said.find(": ") + 2);
        if (row.garbage == Garbage::StoreFile) {
            ledgerCell = std::to_string(restart.ledger) + " (new game)";
            check(restart.said.find("unreadable and is kept as") != std::string::npos, "the new game was not explained");
        } else {
            ledgerCell = std::to_string(restart.ledger) + " >= " + std::to_string(committedLedger);
            check(restart.ledger >= committedLedger, "wallet + paid fell below the committed state");
            check(restart.ledger == Ledger(found.dump, probe.zones), "the game shows other money than it stored");
        }

        // Nothing unreadable overwritten: garbage is kept byte for byte.
        if (row.garbage != Garbage::None) {
            const bool wal = row.garbage == Garbage::WalFile;
            const auto kept = MovedAside(data, wal ? "settings.db-wal.corrupt-" : "settings.db.corrupt-", "");
            const bool same = kept && ReadBytes(*kept) == garbage;
            keptCell = same ? "yes, " + kept->filename().string().substr(0, wal ? 23 : 19) + "*" : "NO";
            if (!same)
                for (const auto& [name, bytes] : FolderBytes(data))
                    std::cout << "  " << name << " " << bytes.size() << " bytes" << (bytes == garbage ? " (the garbage)" : "")
                              << (left.contains(name) && left.at(name) == bytes ? " (as left)" : "") << "\n";
            check(same, "the garbage was not kept as it was");
            if (wal) check(restart.said.find("journal was unreadable") != std::string::npos, "the lost journal was not told");
            if (!wal && left.contains("settings.db-wal")) {
                const auto keptWal = MovedAside(data, "settings.db.corrupt-", "-wal");
                check(keptWal && ReadBytes(*keptWal) == left.at("settings.db-wal"), "its journal was not kept with it");
                if (keptWal) keptCell += " with its -wal";
            }
        }
        const FoundStore afterRestart = ReadStore(data / kStore);
        check(afterRestart.integrity == "ok", "after the restart, integrity_check: " + afterRestart.integrity);

        // Said what happened: a quit that lost changes says so, one that saved all does not.
        if (quit) {
            const bool lost = row.span == Span::Lasts;
            check(((quitFlags & kSaidLost) != 0) == lost,
                  lost ? "the quit lost changes without saying so" : "the quit said changes were lost");
            check(((quitFlags & kQuitFailed) != 0) == lost, lost ? "Game::Quit took a failed save for a success"
                                                                  : "Game::Quit said a good save failed");
            if (row.fault == Fault::DiskFull || row.fault == Fault::WriteError)
                check(quitFlags & kSaidCannot, "the failing writes were not reported");
            saidCell = std::string(quitFlags & kSaidCannot ? "cannot write, will retry; " : "") +
                       (quitFlags & kSaidLost ? "at quit: unsaved changes lost; " : "") + "restart: " + saidCell;
        }

        table.Add({RowName(row), MomentName(row.moment), HowItEnded(status) + " after frame " + std::to_string(lastFrame),
                   foundCell, found.readable ? found.integrity : "-", ledgerCell, keptCell, saidCell,
                   ok ? "pass" : "FAIL"});
        if (!ok) ++failed;
    }
    std::cout << "\nDurability of the settings store: the sandbox played by the autoplay bot, " << kFirstSession
              << " frames and a clean quit, then a second run; its fault strikes at frame " << probe.faultFrame
              << " (mid-payment), a lasting one for " << kFaultFrames << " frames or past the quit at frame "
              << probe.quitFrame << ".\n"
              << table.Text() << std::flush;
    EXPECT_EQ(failed, 0);
}

}  // namespace
}  // namespace durability
