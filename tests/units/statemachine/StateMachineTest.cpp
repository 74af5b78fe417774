// The state machine's mechanics on one soldier with three recording states:
//   A lists  AB -> B,  AX -> none,  AC -> C     (first state: A)
//   B lists  BA -> A,  BB -> B (itself)
//   C lists  CA -> A
// Every case runs a script and compares the machine's current state, the live
// states, the states that ticked in one more frame and the full log of hooks
// and events: "A+"/"A-" a state's enable/disable hook, "A>" its Entered, "A<"
// its WasExit, "AB+"/"AB-" a transition's enable/disable hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/World.h"
#include "units/Ally.h"
#include "units/State.h"
#include "units/StateMachine.h"
#include "units/Transition.h"

namespace {

std::vector<std::string> g_log;
std::vector<std::string> g_ticked;

class RecordingState : public State {
public:
    std::string name;
    void OnEnable() override { g_log.push_back(name + "+"); }
    void OnDisable() override { g_log.push_back(name + "-"); }
    void Update() override { g_ticked.push_back(name); }
};

/// A transition the script raises by hand (also while disabled, to show it is ignored).
class ScriptedTransition : public Transition {
public:
    std::string name;
    void Raise() { SetNeedTransit(true); }
    void OnEnable() override {
        Transition::OnEnable();
        g_log.push_back(name + "+");
    }
    void OnDisable() override { g_log.push_back(name + "-"); }
};

struct Case {
    const char* name;
    /// words: "reset" (ActivateBot), "frame", "raise:AB", "enter:A", "exit:C", "mark" (clears the log)
    const char* script;
    const char* current;  ///< "-" for none
    const char* live;     ///< live states in order A, B, C
    const char* ticked;   ///< states whose Update ran in one more frame (machine held still)
    const char* log;      ///< hooks and events after the last "mark"
    const char* raised = "";  ///< transitions whose flag is still up at the end
};

std::string Join(const std::vector<std::string>& v) {
    std::string out;
    for (const auto& s : v) out += (out.empty() ? "" : " ") + s;
    return out;
}

class StateMachineTest : public testing::TestWithParam<Case> {
protected:
    platform::World world;
    Ally* bot = nullptr;
    StateMachine* machine = nullptr;
    std::map<std::string, RecordingState*> states;
    std::map<std::string, ScriptedTransition*> transitions;

    void SetUp() override {
        g_log.clear();
        g_ticked.clear();
        world.BeginBatch();
        platform::GameObject* go = world.CreateObject("Soldier");
        bot = go->AddComponent<Ally>();
        for (const char* n : {"A", "B", "C"}) {
            states[n] = go->AddComponent<RecordingState>();
            states[n]->name = n;
        }
        Wire(go, "A", {{"AB", "B"}, {"AX", ""}, {"AC", "C"}});
        Wire(go, "B", {{"BA", "A"}, {"BB", "B"}});
        Wire(go, "C", {{"CA", "A"}});
        machine = go->AddComponent<StateMachine>();
        machine->SetFirstState(states["A"]);
        world.EndBatch();
    }

    void Wire(platform::GameObject* go, const std::string& state,
              std::vector<std::pair<std::string, std::string>> links) {
        std::vector<platform::Ref<Transition>> list;
        for (const auto& [name, target] : links) {
            auto* t = go->AddComponent<ScriptedTransition>();
            t->name = name;
            if (!target.empty()) t->SetTargetState(states[target]);
            transitions[name] = t;
            list.emplace_back(t);
        }
        states[state]->SetTransitions(std::move(list));
    }

    void Run(const std::string& script) {
        std::istringstream words(script);
        for (std::string w; words >> w;) {
            const std::string arg = w.substr(w.find(':') + 1);
            if (w == "reset") bot->ActivateBot();
            else if (w == "frame") world.Step(1.0f / 60.0f);
            else if (w == "mark") g_log.clear();
            else if (w.starts_with("raise:")) transitions.at(arg)->Raise();
            else if (w.starts_with("enter:")) states.at(arg)->Enter();
            else if (w.starts_with("exit:")) states.at(arg)->Exit();
            else FAIL() << "unknown script word " << w;
        }
    }

    std::string Current() const {
        State* s = machine->CurrentState();
        return s ? static_cast<RecordingState*>(s)->name : "-";
    }
    std::string Live() {
        std::vector<std::string> live;
        for (const char* n : {"A", "B", "C"})
            if (states[n]->Enabled()) live.emplace_back(n);
        return Join(live);
    }
    std::string Raised() {
        std::vector<std::string> up;
        for (const auto& [name, t] : transitions)
            if (t->NeedTransit()) up.push_back(name);
        return Join(up);
    }
};

}  // namespace

TEST_P(StateMachineTest, Case) {
    const Case& c = GetParam();
    // Entered and WasExit go to the log too; attached after creation, so the
    // WasExit of every state's creation exit is not in it.
    for (auto& [n, s] : states) {
        s->Entered.Add(this, [name = n] { g_log.push_back(name + ">"); });
        s->WasExit.Add(this, [name = n] { g_log.push_back(name + "<"); });
    }
    Run(c.script);
    EXPECT_EQ(Current(), c.current);
    EXPECT_EQ(Live(), c.live);
    EXPECT_EQ(Join(g_log), c.log);
    EXPECT_EQ(Raised(), c.raised);
    // One more frame with the machine held still shows which states do their
    // per-frame work now.
    machine->SetEnabled(false);
    g_ticked.clear();
    world.Step(1.0f / 60.0f);
    std::sort(g_ticked.begin(), g_ticked.end());
    EXPECT_EQ(Join(g_ticked), c.ticked) << "states whose Update ran in one more frame";
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, StateMachineTest,
    testing::Values(
        Case{"CreationLeavesEveryStateAndTransitionDormant", "frame", "-", "", "", ""},
        Case{"BeforeTheFirstResetNothingSwitchesWhateverIsRaised", "raise:AB raise:CA frame frame", "-", "", "", "",
             "AB CA"},
        Case{"ResetEntersTheFirstStateHooksThenTransitionsThenEntered", "reset", "A", "A", "A",
             "A+ AB+ AX+ AC+ A>"},
        Case{"EarlierTransitionWinsAndTheOtherFlagDiesWithTheExit", "reset raise:AC raise:AB mark frame frame", "B",
             "B", "B", "AB- AX- AC- A- A< B+ BA+ BB+ B>"},
        Case{"RaisedFlagWithoutTargetConsumesTheFrameAndHidesLaterFlags", "reset raise:AX raise:AC mark frame", "A",
             "A", "A", "", "AC"},
        Case{"TheHiddenFlagIsPickedTheFrameAfter", "reset raise:AX raise:AC frame mark frame", "C", "C", "C",
             "AB- AX- AC- A- A< C+ CA+ C>"},
        Case{"EnterOnALiveStateRunsNoHookAndRaisesNoEntered", "reset mark enter:A", "A", "A", "A", ""},
        Case{"ResetWhoseFirstStateIsLiveOnlyChangesTheCurrentState", "reset mark reset", "A", "A", "A", ""},
        Case{"ExitOnADormantStateRaisesOnlyWasExit", "reset mark exit:C", "A", "A", "A", "C<"},
        Case{"ResetLeavesTheFormerStateLiveAndTickingBesideTheFirst", "reset raise:AB frame mark reset", "A", "A B",
             "A B", "A+ AB+ AX+ AC+ A>"},
        Case{"ReEnabledTransitionStartsWithItsFlagDown", "reset raise:AB frame raise:AB raise:BA frame mark frame",
             "A", "A", "A", ""},
        Case{"SelfTransitionRunsTheWholeExitAndEntry", "reset raise:AB frame raise:BB mark frame", "B", "B", "B",
             "BA- BB- B- B< B+ BA+ BB+ B>"}),
    [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });
