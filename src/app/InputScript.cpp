/*
 * Plays back a list of timed input steps written in JSON. Load reads a file and passes it to
 * Parse, which checks the steps and throws a DataError naming the source at the first bad one.
 * BeforeFrame, called once per frame, counts down remaining_ and starts the steps that are due
 * through Begin, which drives the joystick and buttons with finger_. Problems that depend on the
 * running scene, such as a missing button, therefore surface during play and not while parsing.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/base/Errors.h"
#include "platform/runtime/World.h"
#include "platform/ui/EventSystem.h"

namespace {

using Json = nlohmann::json;

// The step number is the index in the list and starts at 0, whereas the lines printed by
// BeforeFrame count from 1.
[[noreturn]] void Fail(const std::string& source, std::size_t step, const std::string& what) {
    throw platform::DataError(source + ": step " + std::to_string(step) + ": " + what);
}

float Seconds(const Json& v, const std::string& source, std::size_t i) {
    // A day of game time is far more than any script needs, and keeps the
    // value well inside what a float holds.
    if (!v.is_number() || !(v.get<double>() >= 0.0 && v.get<double>() <= 86400.0))
        Fail(source, i, "\"seconds\" must be a number from 0 to 86400");
    return static_cast<float>(v.get<double>());
}

}  // namespace

// The first key found in the order press, release, click, wait decides the kind, and other keys
// are ignored: {"press": [1, 0], "wait": 2} is a press of 0 seconds. An empty list is a valid
// script that does nothing.
InputScript InputScript::Parse(const std::string& text, const std::string& source) {
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::exception& e) {  // parse errors and numbers beyond any double
        throw platform::DataError(source + ": not JSON: " + e.what());
    }
    if (!doc.is_array()) throw platform::DataError(source + ": an input script is a list of steps");
    InputScript script;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const Json& s = doc[i];
        if (!s.is_object()) Fail(source, i, "a step is an object");
        Step step;
        if (s.contains("press")) {
            const Json& d = s["press"];
            if (!d.is_array() || d.size() != 2 || !d[0].is_number() || !d[1].is_number())
                Fail(source, i, "\"press\" takes a direction [x, y]");
            step.kind = Step::Kind::Press;
            // Clamped as a double before narrowing, so 1e300 becomes 1 and does not overflow a
            // float. Each axis is limited separately, so [1, 1] stays a diagonal longer than 1.
            auto axis = [](const Json& a) { return static_cast<float>(std::clamp(a.get<double>(), -1.0, 1.0)); };
            step.direction = glm::vec2(axis(d[0]), axis(d[1]));
            step.seconds = s.contains("seconds") ? Seconds(s["seconds"], source, i) : 0.0f;
        } else if (s.contains("release")) {
            step.kind = Step::Kind::Release;
        } else if (s.contains("click")) {
            if (!s["click"].is_string()) Fail(source, i, "\"click\" takes the name of an object");
            step.kind = Step::Kind::Click;
            step.target = s["click"].get<std::string>();
        } else if (s.contains("wait")) {
            step.kind = Step::Kind::Wait;
            step.seconds = Seconds(s["wait"], source, i);
        } else {
            Fail(source, i, "expected one of \"press\", \"release\", \"click\", \"wait\"");
        }
        script.steps_.push_back(step);
    }
    return script;
}

InputScript InputScript::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw platform::DataError(file.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

// Time overshot by a frame is carried over, so a long script does not drift: with 0.01 s left and
// a frame of 0.02 s, remaining_ falls to -0.01, and a wait of 0.5 s then leaves 0.49. Steps
// without a duration run in the same frame as the step after them.
void InputScript::BeforeFrame(platform::World& world, float frameTime) {
    remaining_ -= frameTime;
    while (remaining_ <= 0.0f && next_ < steps_.size()) {
        const Step& step = steps_[next_++];
        if (output_) {
            char line[96];
            std::snprintf(line, sizeof line, "input: step %zu of %zu at %.2f s: ", next_, steps_.size(),
                          static_cast<double>(world.GetTime().time));
            // Printed before the step begins, so when Begin throws, the last line names the step
            // that failed.
            output_(line + Describe(step));
        }
        Begin(world, step);
        remaining_ += step.seconds;
        // Ends the loop even if the step is shorter than the overshoot and remaining_ is still
        // negative; a timed step thus gets at least one frame.
        if (step.seconds > 0.0f) break;
    }
}

std::string InputScript::Describe(const Step& step) {
    char text[96];
    switch (step.kind) {
        case Step::Kind::Press:
            std::snprintf(text, sizeof text, "press [%.2f, %.2f] for %.2f s", static_cast<double>(step.direction.x),
                          static_cast<double>(step.direction.y), static_cast<double>(step.seconds));
            return text;
        case Step::Kind::Release: return "release";
        // Built as a string because a target name has no length limit and could be cut off in the
        // buffer.
        case Step::Kind::Click: return "click '" + step.target + "'";
        case Step::Kind::Wait:
            std::snprintf(text, sizeof text, "wait %.2f s", static_cast<double>(step.seconds));
            return text;
    }
    return "?";
}

void InputScript::ReleasePointer(platform::World& world) { finger_.Release(world); }

// Starts a step but does not end it. When the seconds of a press run out, nothing here lifts the
// finger; a release step does that.
void InputScript::Begin(platform::World& world, const Step& step) {
    auto* events = world.Get<platform::EventSystem>();
    if (!events) throw platform::DataError("input script: the world has no UI event system");
    switch (step.kind) {
        case Step::Kind::Press:
            switch (finger_.Push(world, step.direction)) {
                case JoystickDriver::Result::NoJoystick:
                    throw platform::DataError("input script: no active joystick to press");
                case JoystickDriver::Result::NotOnCanvas:
                    throw platform::DataError("input script: the joystick is not on a canvas");
                default: break;
            }
            break;
        case Step::Kind::Release: ReleasePointer(world); break;
        case Step::Kind::Click: {
            platform::GameObject* target = world.FindObject(step.target);
            // The null test comes first, so Click is not called without a target.
            if (!target || finger_.Click(world, target) != JoystickDriver::Result::Done)
                throw platform::DataError("input script: no button object named '" + step.target + "' on screen");
            break;
        }
        case Step::Kind::Wait: break;
    }
}
