// The skirmish is one run per seed: two headless runs of 3,000 frames with
// the same seed print the same battle fingerprint (--trace-hash) at every
// frame, and another seed parts from them. The fingerprint covers every
// soldier's position, state and health, the wallet and the stacks.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunArmybase.h"
#include "support/TempFolder.h"

namespace {

/// The trace lines of a headless skirmish run on a fresh data folder.
std::vector<std::string> TraceOf(int seed) {
    testsupport::TempFolder data("armybase-trace");
    const testsupport::RunResult run = testsupport::RunArmybase(
        "--headless --scene Skirmish --frames 3000 --trace-hash 1 --seed " + std::to_string(seed) + " --data-dir " +
        data.Path().string());
    EXPECT_EQ(run.status, 0) << run.output.substr(0, 2000);
    std::vector<std::string> lines;
    std::istringstream in(run.output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("trace ", 0) == 0) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(SkirmishDeterminism, TheSameSeedGivesTheSameHashAtEveryFrame) {
    const std::vector<std::string> first = TraceOf(14);
    const std::vector<std::string> second = TraceOf(14);
    ASSERT_EQ(first.size(), 3000u) << "one line a frame";
    ASSERT_EQ(second.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "the runs part at frame " << i + 1;

    EXPECT_EQ(first.front().rfind("trace frame 1 hash ", 0), 0u) << first.front();
    std::set<std::string> hashes;
    for (const std::string& line : first) hashes.insert(line.substr(line.find(" hash ") + 6, 16));
    EXPECT_GT(hashes.size(), 1000u) << "the hash follows the battle (it stands still only while nobody moves)";
    EXPECT_NE(TraceOf(15), first) << "another seed is another battle";
}
