// The files the game appends to (analytics.jsonl, the --record input
// recording), under the same faults as the settings store, at each moment of
// one appended entry. A child appends entries 1, 2, 3 ... and the fault
// strikes at entry kFaulted; a lasting one ends after kFaultEntries entries
// and the child appends on. Then a restart appends entries 101..103 (to the
// files a later run appends to). Every row checks:
//   - every entry before the faulted one is read back, in order, once;
//   - every entry written after the fault ended (by a writer that goes on
//     after a failure), and every entry of the restart, is read back: a cut
//     entry never swallows the next one;
//   - at most one entry is unreadable (the cut one);
//   - the restart only appended: what the faulted run left is still the
//     file's beginning, byte for byte (garbage put there included).
// The table of outcomes is printed at the end.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <random>

#include "AppendFaults.h"
#include "DurabilitySupport.h"
#include "app/replay/Recording.h"
#include "platform/analytics/JsonLinesAnalytics.h"
#include "platform/base/Errors.h"
#include "support/TempFolder.h"

namespace durability {
namespace {

constexpr int kEntries = 12;      // entries of the faulted run
constexpr int kFaulted = 6;       // the entry the fault strikes
constexpr int kFaultEntries = 3;  // entries a lasting fault stays for
constexpr int kRestartFirst = 101, kRestartEntries = 3;

/// A file the game appends to: how to open a writer on a folder, append
/// entry n, finish, and read back the entries that are whole.
struct AppendedFile {
    const char* name;
    /// A later run appends to the file (analytics); else it starts it anew.
    bool reopenAppends;
    /// After a failed write the writer tries the next entry (analytics); else
    /// it stops writing for the rest of the run, so nothing follows a torn end.
    bool writesOnAfterAFault;
    std::function<std::shared_ptr<void>(const fs::path& file)> open;
    std::function<void(void* writer, int n)> append;
    std::function<void(void* writer, int entries)> finish;
    std::function<std::vector<int>(const fs::path& file, int& unreadable)> read;
};

AppendedFile Analytics() {
    using platform::JsonLinesAnalytics;
    return {JsonLinesAnalytics::kFileName,
            true,
            true,
            [](const fs::path& file) { return std::make_shared<JsonLinesAnalytics>(file.parent_path()); },
            [](void* writer, int n) {
                static_cast<JsonLinesAnalytics*>(writer)->LevelStart(std::to_string(n), true, "", "");
            },
            [](void*, int) {},
            [](const fs::path& file, int& unreadable) {
                std::vector<int> entries;
                for (const auto& e : platform::ReadAnalyticsFile(file, &unreadable)) entries.push_back(std::stoi(e.levelId));
                return entries;
            }};
}

// The input recording of `--record FILE`; entry n is frame n and a scene
// mark after it (which sends its chunk to disk at once).
AppendedFile InputRecording() {
    using replay::RecordingWriter;
    return {"run.abrec",
            false,
            false,
            [](const fs::path& file) {
                replay::Header header;
                header.seed = 1;
                header.startScene = "Level_1";
                return std::make_shared<RecordingWriter>(file.string(), header);
            },
            [](void* writer, int n) {
                // A frame stepped, then the scene mark that sends its chunk to disk.
                replay::Frame frame;
                frame.frameTime = 1.0f / 60.0f;
                static_cast<RecordingWriter*>(writer)->AddFrame(frame);
                static_cast<RecordingWriter*>(writer)->AddScene({static_cast<std::uint64_t>(n), "Level_1"});
            },
            [](void* writer, int entries) { static_cast<RecordingWriter*>(writer)->Finish(static_cast<std::uint64_t>(entries)); },
            [](const fs::path& file, int& unreadable) {
                std::vector<int> entries;
                try {
                    const replay::Recording recording = replay::LoadRecording(file.string());
                    unreadable = recording.cutShort.empty() ? 0 : 1;
                    for (const auto& mark : recording.scenes) entries.push_back(static_cast<int>(mark.frame));
                } catch (const platform::DataError& e) {
                    ADD_FAILURE() << e.what();
                    unreadable = 99;  // no recording at all
                }
                return entries;
            }};
}

// Every file the game appends to.
std::vector<AppendedFile> AppendedFiles() { return {Analytics(), InputRecording()}; }

struct Row {
    Fault fault;
    Moment moment;
    bool garbage = false;  // after a kill, the file is replaced by garbage
};

std::string RowName(const Row& row) {
    if (row.garbage) return "garbage file";
    std::string name = FaultName(row.fault);
    if (row.fault == Fault::DiskFull || row.fault == Fault::WriteError)
        name += " for " + std::to_string(kFaultEntries) + " entries";
    return name;
}

void AppendWithFault(const AppendedFile& file, const fs::path& path, const Row& row, int fd) {
    std::shared_ptr<void> writer = file.open(path);
    int struckAt = 0;
    for (int n = 1; n <= kEntries; ++n) {
        if (n == kFaulted) AppendFaults::Arm(file.name, row.fault, row.moment);
        if (struckAt > 0 && n == struckAt + kFaultEntries) AppendFaults::Clear();
        file.append(writer.get(), n);
        if (struckAt == 0 && AppendFaults::Struck()) struckAt = n;
        Send(fd, n);
    }
    file.finish(writer.get(), kEntries);
    AppendFaults::Clear();
}

std::string Join(const std::vector<int>& entries) {
    std::string text;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Runs of consecutive entries as "1-5".
        std::size_t j = i;
        while (j + 1 < entries.size() && entries[j + 1] == entries[j] + 1) ++j;
        if (!text.empty()) text += ",";
        text += std::to_string(entries[i]);
        if (j > i) text += "-" + std::to_string(entries[j]);
        i = j;
    }
    return text.empty() ? "none" : text;
}

TEST(AppendDurability, EveryFaultAtEveryMomentOfALineKeepsEveryEarlierLineReadable) {
    std::vector<Row> rows;
    for (Fault f : {Fault::Kill, Fault::DiskFull, Fault::WriteError, Fault::ReadOnly})
        for (Moment m : {Moment::Before, Moment::During, Moment::After}) rows.push_back({f, m});
    for (Moment m : {Moment::Before, Moment::During, Moment::After}) rows.push_back({Fault::Kill, m, true});

    TextTable table({"file", "fault", "moment", "the faulted run", "entries read back", "cut entries", "earlier bytes kept",
                     "row"});
    int failed = 0;
    for (const AppendedFile& file : AppendedFiles()) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(file.name) + ": " + RowName(row) + " " + MomentName(row.moment));
            testsupport::TempFolder dir("armybase-append");
            const fs::path folder = dir / "data";
            fs::create_directories(folder);
            const fs::path path = folder / file.name;
            bool ok = true;
            auto check = [&](bool good, const std::string& what) {
                if (!good) {
                    ADD_FAILURE() << what;
                    ok = false;
                }
            };

            std::vector<int> done;
            if (row.garbage && !file.reopenAppends) continue;  // a new run starts the file anew
            const int status = RunChild<int>([&](int fd) { AppendWithFault(file, path, row, fd); }, done);
            check(HowItEnded(status) == (row.fault == Fault::Kill ? "SIGKILL" : "exit 0"),
                  "the writer ended by " + HowItEnded(status));
            std::string garbage;
            if (row.garbage) {
                std::mt19937 rng(7);
                garbage.resize(700);
                for (char& c : garbage) c = static_cast<char>('!' + rng() % 90);  // one unreadable line, no newline
                WriteBytes(path, garbage);
            }
            const std::string left = ReadBytes(path);

            // The restart; a read-only file is one to someone who is not root.
            auto restart = [&] {
                if (!file.reopenAppends) return;
                std::shared_ptr<void> writer = file.open(path);
                for (int n = kRestartFirst; n < kRestartFirst + kRestartEntries; ++n) file.append(writer.get(), n);
                file.finish(writer.get(), kRestartEntries);
            };
            std::string readOnlyNote;
            if (row.fault == Fault::ReadOnly && file.reopenAppends) {
                fs::permissions(dir.Path(), fs::perms::all);
                fs::permissions(folder, fs::perms::all);
                std::string said;
                const int code = AsPlainUser(
                    [&](std::string&) {
                        restart();
                        return 0;
                    },
                    said);
                check(code == 0, "the restart on a read-only file failed: exit " + std::to_string(code));
                check(ReadBytes(path) == left, "the restart wrote to a read-only file");
                readOnlyNote = "; a plain user's restart drops its entries";
                fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
            }
            restart();

            int unreadable = -1;
            const std::vector<int> entries = file.read(path, unreadable);
            const std::string after = ReadBytes(path);
            const bool prefixKept = after.compare(0, left.size(), left) == 0;
            check(prefixKept, "the restart changed what was there");

            // What must be read back: all before the fault (unless garbage
            // replaced them), all once the fault is over, all of the restart.
            std::vector<int> must;
            if (!row.garbage)
                for (int n = 1; n < kFaulted; ++n) must.push_back(n);
            const bool lasting = row.fault == Fault::DiskFull || row.fault == Fault::WriteError;
            const bool goesOn = row.fault == Fault::ReadOnly || (lasting && file.writesOnAfterAFault);
            if (goesOn)
                for (int n = lasting ? kFaulted + kFaultEntries : kFaulted + 1; n <= kEntries; ++n) must.push_back(n);
            if (file.reopenAppends)
                for (int n = kRestartFirst; n < kRestartFirst + kRestartEntries; ++n) must.push_back(n);
            std::vector<int> kept;  // the entries read back that must be, in file order
            for (int n : entries)
                if (std::find(must.begin(), must.end(), n) != must.end()) kept.push_back(n);
            check(kept == must, "read back " + Join(entries) + ", wanted " + Join(must) + " among them in order");
            check(std::is_sorted(entries.begin(), entries.end()) &&
                      std::adjacent_find(entries.begin(), entries.end()) == entries.end(),
                  "entries out of order or twice: " + Join(entries));
            check(unreadable <= 1, std::to_string(unreadable) + " unreadable lines");

            table.Add({file.name, RowName(row), MomentName(row.moment),
                       HowItEnded(status) + " after entry " + std::to_string(done.empty() ? 0 : done.back()),
                       Join(entries), std::to_string(unreadable),
                       (prefixKept ? (row.garbage ? "yes, the garbage too" : "yes") : "NO") + readOnlyNote,
                       ok ? "pass" : "FAIL"});
            if (!ok) ++failed;
        }
    }
    std::cout << "\nDurability of the appended files: entries 1-" << kEntries << " with the fault at entry " << kFaulted
              << " (a lasting one for " << kFaultEntries << " entries), then a restart appends " << kRestartFirst << "-"
              << kRestartFirst + kRestartEntries - 1
              << " to the files a later run appends to (a new recording starts its file anew).\n"
              << table.Text() << std::flush;
    EXPECT_EQ(failed, 0);
}

}  // namespace
}  // namespace durability
