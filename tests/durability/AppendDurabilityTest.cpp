// The files the game appends to, under the same faults as the settings store,
// at each moment of one appended line. A child appends entries 1, 2, 3 ... and
// the fault strikes at entry kFaulted; a lasting one ends after kFaultEntries
// entries and the child appends on. Then a restart appends entries
// 101..103. Every row checks:
//   - every entry before the faulted one is read back, in order, once;
//   - every entry written after the fault ended, and every entry of the
//     restart, is read back: a cut line never swallows the next one;
//   - at most one line is unreadable (the cut one);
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
#include "platform/analytics/JsonLinesAnalytics.h"
#include "support/TempFolder.h"

namespace durability {
namespace {

constexpr int kEntries = 12;      // entries of the faulted run
constexpr int kFaulted = 6;       // the entry the fault strikes
constexpr int kFaultEntries = 3;  // entries a lasting fault stays for
constexpr int kRestartFirst = 101, kRestartEntries = 3;

/// A file the game appends to: how to open a writer on a folder, append
/// entry n, and read back the entries that are whole.
struct AppendedFile {
    const char* name;
    std::function<std::shared_ptr<void>(const fs::path& folder)> open;
    std::function<void(void* writer, int n)> append;
    std::function<std::vector<int>(const fs::path& file, int& unreadable)> read;
};

AppendedFile Analytics() {
    using platform::JsonLinesAnalytics;
    return {JsonLinesAnalytics::kFileName,
            [](const fs::path& folder) { return std::make_shared<JsonLinesAnalytics>(folder); },
            [](void* writer, int n) {
                static_cast<JsonLinesAnalytics*>(writer)->LevelStart(std::to_string(n), true, "", "");
            },
            [](const fs::path& file, int& unreadable) {
                std::vector<int> entries;
                for (const auto& e : platform::ReadAnalyticsFile(file, &unreadable)) entries.push_back(std::stoi(e.levelId));
                return entries;
            }};
}

// Every file the game appends to. (A record of input, once the game writes
// one, joins here.)
std::vector<AppendedFile> AppendedFiles() { return {Analytics()}; }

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

void AppendWithFault(const AppendedFile& file, const fs::path& folder, const Row& row, int fd) {
    std::shared_ptr<void> writer = file.open(folder);
    int struckAt = 0;
    for (int n = 1; n <= kEntries; ++n) {
        if (n == kFaulted) AppendFaults::Arm(file.name, row.fault, row.moment);
        if (struckAt > 0 && n == struckAt + kFaultEntries) AppendFaults::Clear();
        file.append(writer.get(), n);
        if (struckAt == 0 && AppendFaults::Struck()) struckAt = n;
        Send(fd, n);
    }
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

    TextTable table({"file", "fault", "moment", "the faulted run", "entries read back", "cut lines", "earlier bytes kept",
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
            const int status = RunChild<int>([&](int fd) { AppendWithFault(file, folder, row, fd); }, done);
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
                std::shared_ptr<void> writer = file.open(folder);
                for (int n = kRestartFirst; n < kRestartFirst + kRestartEntries; ++n) file.append(writer.get(), n);
            };
            std::string readOnlyNote;
            if (row.fault == Fault::ReadOnly) {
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
            if (row.fault != Fault::Kill)
                for (int n = lasting ? kFaulted + kFaultEntries : kFaulted + 1; n <= kEntries; ++n) must.push_back(n);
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
              << kRestartFirst + kRestartEntries - 1 << ".\n"
              << table.Text() << std::flush;
    EXPECT_EQ(failed, 0);
}

}  // namespace
}  // namespace durability
