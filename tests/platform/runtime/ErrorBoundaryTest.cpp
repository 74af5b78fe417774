/*
 * Checks that errors thrown by game code stop at the runtime's edge: they are logged and the frame
 * carries on. The tests step a World that mixes throwing components with Counter components, whose
 * counts show whether the rest still ran. LogCapture hooks into the shared logger so the lines can
 * be read back. One test covers errors from Update, another errors from a routine's wait
 * condition.
 */
#include <gtest/gtest.h>

#include <spdlog/sinks/ringbuffer_sink.h>

#include "platform/base/Errors.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"

using namespace platform;

namespace {

class Faulty : public Component {
public:
    // Throws in each step, so a second step shows whether the component is still called after its
    // first failure.
    void Update() override { throw InvalidOperationError("stackable can't be added"); }
};

class Counter : public Component {
public:
    int updates = 0;
    void Update() override { ++updates; }
};

// Attaches a sink for the last 64 log lines and detaches it on destruction, also when an ASSERT
// leaves the test early. Without that, later tests would go on logging into it.
struct LogCapture {
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
    LogCapture() { LogPtr()->sinks().push_back(sink); }
    ~LogCapture() {
        auto& sinks = LogPtr()->sinks();
        // Compares the shared pointers, so only this capture's sink is removed and the logger's
        // others stay.
        sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
    }
    std::vector<std::string> Lines() { return sink->last_formatted(); }
};

}  // namespace

TEST(ErrorBoundary, ErrorEscapingUpdateIsLoggedWithObjectComponentAndHookAndTheFrameGoesOn) {
    ComponentRegistry::Global().Register<Faulty>("Faulty");
    LogCapture capture;
    World world;
    GameObject* root = world.CreateObject("Base");
    // A child of "Base", so that the logged path has two parts, 'Base/Zone'.
    GameObject* go = world.CreateObject("Zone", root->GetTransform());
    ComponentRegistry::Global().Add(go, "Faulty");
    auto* before = world.CreateObject("Before")->AddComponent<Counter>();
    auto* after = go->AddComponent<Counter>();
    world.Step(1.0f / 60.0f);
    world.Step(1.0f / 60.0f);

    EXPECT_EQ(before->updates, 2);
    EXPECT_EQ(after->updates, 2) << "a component after the faulty one still runs";
    auto lines = capture.Lines();
    // One line for each of the two steps: a component that throws is not switched off, it fails
    // and is logged again in the next frame.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Update of Faulty on 'Base/Zone': stackable can't be added"), std::string::npos) << lines[0];
}

TEST(Errors, CarryTheirMessagesAndParameterNames) {
    EXPECT_STREQ(InvalidOperationError("stackable not in stack").what(), "stackable not in stack");
    ArgumentOutOfRangeError e("index");
    EXPECT_EQ(e.ParamName(), "index");
    EXPECT_NE(std::string(e.what()).find("index"), std::string::npos);
}

namespace {
class ThrowingCondition : public Component {
public:
    Routine Wait() {
        // Throws an int, which does not derive from std::exception, so a handler for that type
        // alone would let it through.
        co_await WaitUntil{[]() -> bool { throw 7; }};
    }
};
}  // namespace

// Unlike a faulty Update, a faulty condition ends its routine, so two steps leave one log line and
// no running routine while the other object is updated twice.
TEST(ErrorBoundary, AConditionThatThrowsAnythingEndsOnlyItsRoutine) {
    LogCapture capture;
    World world;
    auto* c = world.CreateObject("Waiter")->AddComponent<ThrowingCondition>();
    auto* counter = world.CreateObject("Other")->AddComponent<Counter>();
    c->StartRoutine(c->Wait());
    ASSERT_NO_THROW(world.Step(1.0f / 60.0f));
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(world.Routines().Count(), 0u);
    EXPECT_EQ(counter->updates, 2);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_NE(capture.Lines()[0].find("routine condition of"), std::string::npos) << capture.Lines()[0];
}
