#pragma once
// Runs the armybase binary of this build with arguments and collects what it
// printed (stdout and stderr) and its exit status, for command-line tests.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

struct RunResult {
    int status = -1;      ///< exit code, or -1 when it did not exit normally
    std::string output;   ///< stdout and stderr together
};

/// `wrapper` goes before the binary (`setpriv ...` to run it as another user).
inline RunResult RunArmybase(const std::string& args, const std::string& wrapper = "") {
    const std::string cmd =
        (wrapper.empty() ? "" : wrapper + " ") + std::string(ARMYBASE_BINARY_DIR) + "/src/app/armybase " + args + " 2>&1";
    RunResult run;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 512> buf{};
    while (std::fgets(buf.data(), buf.size(), pipe)) run.output += buf.data();
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

/// The lines of a run's output that `pattern` (a regular expression) finds something in.
inline std::vector<std::string> Matching(const std::string& output, const std::string& pattern) {
    std::vector<std::string> lines;
    const std::regex re(pattern);
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, re)) lines.push_back(line);
    return lines;
}

}  // namespace testsupport
