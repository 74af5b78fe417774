// The README tells the truth: every file and folder it names exists, and the
// example commands of "Other ways to run it" run as written (from the
// repository folder, on a data folder of their own) and print what it says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunArmybase.h"
#include "support/TempFolder.h"

namespace {

// Set at build time, so the tests find the README from whatever folder they are started in.
const std::filesystem::path kSource = ARMYBASE_SOURCE_DIR;

// A README that cannot be opened gives an empty string and no error, so callers have to check for
// text.
std::string Readme() {
    std::ifstream in(kSource / "README.md");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

/// The lines of the first fenced block (```sh or ```) after `heading`.
std::vector<std::string> BlockAfter(const std::string& readme, const std::string& heading, int skip = 0) {
    // `skip` counts complete blocks to pass over after the heading. With skip = 1 the first
    // closing fence lowers it to 0 and drops that block, and the second closing fence returns.
    // Opening fences do not count. The search does not stop at the next heading, so a large skip
    // reaches into later sections.
    std::vector<std::string> block;
    bool seen = false, inside = false;
    for (const std::string& line : LinesOf(readme)) {
        if (!seen) {
            seen = line == heading;
            continue;
        }
        if (line.rfind("```", 0) == 0) {
            if (inside && skip-- == 0) return block;
            inside = !inside;
            block.clear();
            continue;
        }
        if (inside) block.push_back(line);
    }
    // Also reached when the last block has no closing fence: a half-read block is not returned.
    return {};
}

// A comment starts at two spaces and a '#', so a '#' after a single space stays in the command.
// With no comment, find gives npos and substr keeps the whole line.
std::string WithoutComment(const std::string& line) {
    const std::size_t hash = line.find("  #");
    std::string command = line.substr(0, hash);
    while (!command.empty() && command.back() == ' ') command.pop_back();
    return command;
}

TEST(Readme, EveryFileAndFolderItNamesExists) {
    const std::string readme = Readme();
    ASSERT_FALSE(readme.empty());
    const std::regex named("`((src|tests|scripts|assets|bench|cmake|fuzz)/[^`\\s]*)`");
    int checked = 0;
    for (auto it = std::sregex_iterator(readme.begin(), readme.end(), named); it != std::sregex_iterator(); ++it) {
        const std::string path = (*it)[1];
        if (path.find_first_of("<*") != std::string::npos || path.find("…") != std::string::npos) continue;
        EXPECT_TRUE(std::filesystem::exists(kSource / path)) << "the README names '" << path << "'";
        ++checked;
    }
    // Keeps the test from passing on nothing should the pattern stop matching the README's style.
    EXPECT_GT(checked, 5);
}

TEST(Readme, OtherWaysToRunItRunAsWrittenAndPrintWhatItSays) {
    const std::string readme = Readme();
    const std::vector<std::string> commands = BlockAfter(readme, "## Other ways to run it");
    ASSERT_GE(commands.size(), 3u) << "no command block under the heading";
    const std::string binary = "build/release/src/app/armybase ";
    int ran = 0;
    for (const std::string& line : commands) {
        const std::string command = WithoutComment(line);
        // Screenshots need a display; the render tests take them.
        if (command.rfind("xvfb-run", 0) == 0) continue;
        // Fatal, because the substr below cuts off exactly this prefix to leave the arguments.
        ASSERT_EQ(command.rfind(binary, 0), 0u) << "a command the README shows: " << line;
        // A new folder for each command, or the second one could find progress saved by the first
        // and fail the first-line check below.
        testsupport::TempFolder data("armybase-readme");
        // The cd makes relative paths in the command resolve from the repository folder, as they
        // do for a reader.
        const testsupport::RunResult run = testsupport::RunArmybase(
            command.substr(binary.size()) + " --data-dir '" + data.Path().string() + "'", "cd '" + kSource.string() + "' &&");
        EXPECT_EQ(run.status, 0) << command << "\n" << run.output;
        const std::vector<std::string> out = LinesOf(run.output);
        ASSERT_FALSE(out.empty()) << command;
        EXPECT_EQ(out.front(), "data folder " + data.Path().string() + ": no saved progress yet, a new game") << command;
        bool summed = false;
        for (const std::string& l : out) summed = summed || l.rfind("ran ", 0) == 0;
        EXPECT_TRUE(summed) << command << " says nothing of what it ran:\n" << run.output;
        if (command.find("--autoplay") != std::string::npos) {
            EXPECT_EQ(out.back().rfind("autoplay: summary: Sandbox done after ", 0), 0u) << run.output;
            // The sample output the README shows comes from this command.
            for (const std::string& sample : BlockAfter(readme, "## Other ways to run it", 1)) {
                if (sample == "..." || sample.rfind("data folder", 0) == 0) continue;
                // Numbers may differ between the sample and this run, so only the text before the
                // first digit has to match: "ran 3600 frames" is looked for as "ran ". A sample
                // without digits is compared whole.
                const std::string kind = sample.substr(0, sample.find_first_of("0123456789"));
                bool found = false;
                for (const std::string& l : out) found = found || l.rfind(kind, 0) == 0;
                EXPECT_TRUE(found) << "the README shows '" << sample << "', the run printed:\n" << run.output;
            }
        }
        if (command.find("--input-script") != std::string::npos) {
            EXPECT_NE(run.output.find("input: script done"), std::string::npos) << run.output;
        }
        ++ran;
    }
    // The earlier size check counts screenshot commands too; this one counts only those that
    // really ran.
    EXPECT_GE(ran, 3);
}

}  // namespace
