// Every level of the game, headless in the real Game: it loads with no
// warning in the log, bakes its navmesh (the time is printed), and the
// autoplay bot plays it for ten simulated minutes with no error in the log. The battle levels after the tutorial are won within that time
// (the bot presses Next and the following level loads); the time is printed.
#include <gtest/gtest.h>

#include <spdlog/sinks/base_sink.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/autoplay/Autoplay.h"
#include "platform/nav/Navigation.h"
#include "platform/runtime/Log.h"
#include "support/CaseNames.h"
#include "support/TempFolder.h"

namespace {

// What the log receives at warning level and above while it lives.
class Complaints {
public:
    struct Line {
        spdlog::level::level_enum level;
        std::string text;
    };

    Complaints() { platform::LogPtr()->sinks().push_back(sink_); }
    ~Complaints() {
        auto& sinks = platform::LogPtr()->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
    }
    Complaints(const Complaints&) = delete;
    Complaints& operator=(const Complaints&) = delete;
    /// The lines at `least` and above, one a line.
    std::string From(spdlog::level::level_enum least) const {
        std::string all;
        for (const Line& l : sink_->lines)
            if (l.level >= least) all += l.text + "\n";
        return all;
    }

private:
    struct Sink final : spdlog::sinks::base_sink<std::mutex> {
        std::vector<Line> lines;
        void sink_it_(const spdlog::details::log_msg& msg) override {
            if (msg.level >= spdlog::level::warn)
                lines.push_back({msg.level, std::string(msg.payload.data(), msg.payload.size())});
        }
        void flush_() override {}
    };
    std::shared_ptr<Sink> sink_ = std::make_shared<Sink>();
};

struct LevelCase {
    std::string scene;
    bool wonByTheBot;  ///< the bot wins it within the ten minutes
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.scene; }

class LevelPlay : public ::testing::TestWithParam<LevelCase> {};

constexpr int kTenMinutes = 10 * 60 * 60;  // frames at 60 a second

}  // namespace

TEST_P(LevelPlay, LoadsWithoutAWarningBakesItsNavmeshAndPlaysTenMinutesWithoutAnError) {
    const std::string scene = GetParam().scene;
    testsupport::TempFolder data("armybase-levels");
    Complaints log;
    GameOptions options;
    options.dataDir = data.Path();
    options.startScene = scene;
    options.seed = 1;
    options.printSceneLoads = false;
    Game game(options);
    game.Start();
    game.Step();
    EXPECT_EQ(log.From(spdlog::level::warn), "") << scene << " complained as it loaded";

    auto* nav = game.GetWorld().Get<platform::Navigation>();
    const auto t0 = std::chrono::steady_clock::now();
    nav->Bake();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_TRUE(nav->HasNavMesh()) << scene;
    std::printf("%s: navmesh baked in %.1f ms\n", scene.c_str(), ms);

    std::vector<std::string> said;
    Autoplay bot(game, [&](const std::string& line) { said.push_back(line); });
    float wonAt = -1.0f;
    for (int frame = 0; frame < kTenMinutes; ++frame) {
        bot.BeforeFrame();
        game.Step();
        if (wonAt < 0 && game.Scenes().ActiveSceneName() != scene) wonAt = game.GetWorld().GetTime().time;
    }
    // In play the bot's own notes (a panel it found shut, a goal it gave up)
    // are warnings; the game must log no error.
    EXPECT_EQ(log.From(spdlog::level::err), "") << scene << " logged errors in play";
    if (wonAt >= 0) std::printf("%s: won by the autoplay bot after %.1f s simulated\n", scene.c_str(), wonAt);
    if (GetParam().wonByTheBot) {
        std::string story;
        for (const std::string& l : said) story += l + "\n";
        EXPECT_GE(wonAt, 0.0f) << scene << " was not won in ten simulated minutes; the bot said:\n" << story;
    }
}

// Level_1 is the tutorial: the bot plays it, its win is its own tests' business.
INSTANTIATE_TEST_SUITE_P(Levels, LevelPlay,
                         ::testing::Values(LevelCase{"Level_1", false}, LevelCase{"Level_2", true},
                                           LevelCase{"Level_3", true}, LevelCase{"Level_4", true},
                                           LevelCase{"Level_5", true}),
                         [](const auto& p) { return testsupport::CaseName(p.param.scene); });
