// Sound on the command line: a window opens the sound device unless --mute
// is given, a headless run never does, and --sound-log writes the cues heard.
// SDL's "disk" audio driver stands in for a sound card: opening the device
// creates its output file, so the file tells whether a device was opened.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/RunArmybase.h"

namespace {

class SoundCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("armybase_sound_cli_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path Device() const { return dir_ / "device.raw"; }
    /// The binary with SDL's disk audio driver writing to Device(); `prefix` runs before it (xvfb-run).
    testsupport::RunResult Run(const std::string& prefix, const std::string& args) const {
        const std::string env = "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + Device().string() + " ";
        const std::string binary = std::string(ARMYBASE_BINARY_DIR) + "/src/app/armybase";
        testsupport::RunResult run;
        FILE* pipe = popen((env + prefix + binary + " --scene Sandbox --data-dir " + (dir_ / "data").string() + " " +
                            args + " 2>&1")
                               .c_str(),
                           "r");
        if (!pipe) return run;
        char buf[512];
        while (std::fgets(buf, sizeof buf, pipe)) run.output += buf;
        const int raw = pclose(pipe);
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return run;
    }
    static bool HaveXvfbRun() { return std::filesystem::exists("/usr/bin/xvfb-run"); }

    std::filesystem::path dir_;
};

TEST_F(SoundCliTest, AWindowOpensTheSoundDeviceAndMuteOpensNone) {
    if (!HaveXvfbRun()) GTEST_SKIP() << "no /usr/bin/xvfb-run";
    // Mesa's drivers and D-Bus keep a few allocations until exit, which the leak
    // checker of sanitizer builds would report against any windowed run.
    const std::string xvfb = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 540x960x24' ";
    auto muted = Run(xvfb, "--mute --frames 20");
    ASSERT_EQ(muted.status, 0) << muted.output;
    EXPECT_FALSE(std::filesystem::exists(Device())) << "--mute opened a sound device";

    auto heard = Run(xvfb, "--frames 20");
    ASSERT_EQ(heard.status, 0) << heard.output;
    EXPECT_TRUE(std::filesystem::exists(Device())) << "the window opened no sound device, so the test proves nothing";
}

TEST_F(SoundCliTest, AHeadlessRunOpensNoDeviceAndLogsTheCuesWithTheirFrames) {
    const std::string script = std::string(ARMYBASE_SOURCE_DIR) + "/tests/flow/sandbox/scripts/road.json";
    auto run = Run("", "--headless --frames 400 --input-script " + script + " --sound-log " + (dir_ / "cues.txt").string());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(std::filesystem::exists(Device()));
    std::ifstream in(dir_ / "cues.txt");
    std::stringstream cues;
    cues << in.rdbuf();
    EXPECT_EQ(cues.str().rfind("frame 1 music Base fade 1\n", 0), 0u) << cues.str();
    EXPECT_NE(cues.str().find(" effect CoinTaken pitch "), std::string::npos) << cues.str();
    EXPECT_NE(cues.str().find(" effect ZoneUnlocked pitch "), std::string::npos) << cues.str();
}

}  // namespace
