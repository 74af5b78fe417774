#include "app/InputScript.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/base/Errors.h"
#include "platform/camera/Camera.h"
#include "platform/runtime/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UiSystem.h"

namespace {

using Json = nlohmann::json;

[[noreturn]] void Fail(const std::string& source, std::size_t step, const std::string& what) {
    throw platform::DataError(source + ": step " + std::to_string(step) + ": " + what);
}

float Seconds(const Json& v, const std::string& source, std::size_t i) {
    if (!v.is_number() || v.get<double>() < 0.0) Fail(source, i, "\"seconds\" must be a number ≥ 0");
    return v.get<float>();
}

// Screen position (pixels, y up) of the centre of `object`'s UI rectangle.
bool ScreenCentreOf(platform::World& world, const platform::GameObject* object, glm::vec2& out) {
    auto* ui = world.Get<platform::UiSystem>();
    if (!ui) return false;
    std::vector<platform::UiElement> elements;
    for (platform::Canvas* canvas : ui->Canvases()) {
        elements.clear();
        canvas->Layout(elements);
        for (const platform::UiElement& e : elements) {
            if (e.object != object) continue;
            const glm::vec2 centre = e.rect.Center();
            if (!canvas->IsWorldSpace()) {
                out = centre;
                return true;
            }
            platform::Camera* camera = platform::Camera::Main(world);
            if (!camera) return false;
            const glm::vec3 worldPoint = canvas->CanvasToWorld() * glm::vec4(centre, 0.0f, 1.0f);
            out = glm::vec2(camera->WorldToScreen(worldPoint));
            return true;
        }
    }
    return false;
}

}  // namespace

InputScript InputScript::Parse(const std::string& text, const std::string& source) {
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::parse_error& e) {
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
            step.direction = glm::clamp(glm::vec2(d[0].get<float>(), d[1].get<float>()), -1.0f, 1.0f);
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

void InputScript::BeforeFrame(platform::World& world, float frameTime) {
    remaining_ -= frameTime;
    while (remaining_ <= 0.0f && next_ < steps_.size()) {
        const Step& step = steps_[next_++];
        Begin(world, step);
        remaining_ += step.seconds;
        if (step.seconds > 0.0f) break;
    }
}

void InputScript::ReleasePointer(platform::World& world) {
    if (!pointerDown_) return;
    if (auto* events = world.Get<platform::EventSystem>()) events->PointerUp(pressPoint_);
    pointerDown_ = false;
}

void InputScript::Begin(platform::World& world, const Step& step) {
    auto* events = world.Get<platform::EventSystem>();
    if (!events) throw platform::DataError("input script: the world has no UI event system");
    switch (step.kind) {
        case Step::Kind::Press: {
            auto joysticks = world.FindComponents<platform::Joystick>();
            if (joysticks.empty()) throw platform::DataError("input script: no active joystick to press");
            platform::Joystick* joystick = joysticks.front();
            if (!pointerDown_) {
                if (!ScreenCentreOf(world, joystick->GetGameObject(), pressPoint_))
                    throw platform::DataError("input script: the joystick is not on a canvas");
                events->PointerDown(pressPoint_);
                pointerDown_ = true;
            }
            // Screen pixels per canvas unit, from the joystick's canvas scale.
            const platform::Canvas* canvas = joystick->GetComponentInParent<platform::Canvas>();
            const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
            events->PointerMove(pressPoint_ + step.direction * joystick->HandleRadius() * scale);
            break;
        }
        case Step::Kind::Release: ReleasePointer(world); break;
        case Step::Kind::Click: {
            platform::GameObject* target = world.FindObject(step.target);
            glm::vec2 at;
            if (!target || !ScreenCentreOf(world, target, at))
                throw platform::DataError("input script: no button object named '" + step.target + "' on screen");
            events->Click(at, 1);
            break;
        }
        case Step::Kind::Wait: break;
    }
}
