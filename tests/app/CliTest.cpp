// The armybase binary: data errors exit non-zero with the message.
#include <gtest/gtest.h>

#include "support/RunArmybase.h"
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

using testsupport::RunArmybase;
using testsupport::RunResult;

class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per test and process: CTest runs the cases in parallel.
        dir_ = std::filesystem::temp_directory_path() /
               ("armybase_cli_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "assets" / "scenes");
        Write("assets/scenes/scenes.json", R"(["Broken", "Empty"])");
        Write("assets/scenes/Broken.json", R"({"objects": [{"name": "Gate", "components": [{"type": "NoSuchThing"}]}]})");
        Write("assets/scenes/Empty.json", R"({"objects": []})");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void Write(const std::string& path, const std::string& text) { std::ofstream(dir_ / path) << text; }
    std::string Args(const std::string& more) const {
        return "--headless --assets " + (dir_ / "assets").string() + " --data-dir " + (dir_ / "data").string() + " " +
               more;
    }
    std::filesystem::path dir_;
};

TEST_F(CliTest, BrokenSceneExitsNonZeroWithTheMessage) {
    const RunResult run = RunArmybase(Args("--scene Broken --frames 3"));
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("scenes/Broken.json: object 'Gate': unknown component type 'NoSuchThing'"),
              std::string::npos)
        << run.output;
}

TEST_F(CliTest, GoodSceneRunsTheFramesAndReportsTheLoad) {
    const RunResult run = RunArmybase(Args("--scene Empty --frames 3 --seed 7"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("scene Empty loaded (build index 1)"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("ran 3 frames"), std::string::npos) << run.output;
}

TEST_F(CliTest, BadArgumentsExitNonZero) {
    for (const char* args : {"--frames -1", "--frames many", "--scene ../x", "--no-such-option"}) {
        const RunResult run = RunArmybase(Args(args));
        EXPECT_NE(run.status, 0) << args << ": " << run.output;
        EXPECT_FALSE(run.output.empty()) << args;
    }
}

// A store the game may read but not write would lose every change: the game
// refuses to start and says which file and what to do. Root writes any file,
// so the game runs as nobody then.
TEST_F(CliTest, AReadOnlyStoreRefusesToStartNamingTheFile) {
    const std::filesystem::path data = dir_ / "data";
    ASSERT_EQ(RunArmybase(Args("--scene Empty --frames 1")).status, 0);
    std::filesystem::permissions(data, std::filesystem::perms::all);
    std::filesystem::permissions(data / "settings.db", std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::group_read |
                                                           std::filesystem::perms::others_read);
    const std::string asNobody = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
    const RunResult run = RunArmybase(Args("--scene Empty --frames 3"), asNobody);
    EXPECT_NE(run.status, 0) << run.output;
    EXPECT_NE(run.output.find((data / "settings.db").string() + "' is read-only"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("writable"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("ran 3 frames"), std::string::npos) << "it must not play on saving nothing";
}

}  // namespace
