/*
 * Turns each overridden hook into a string such as "a1.Awake", made of the component's id, a dot
 * and the hook's name, so tests can check order by position and repetition by count.
 */
#pragma once
// A component that records the hooks it receives, in order, into a shared log.
#include <string>
#include <vector>

#include "platform/runtime/World.h"

namespace testing_support {

struct HookLog {
    std::vector<std::string> entries;
    void Add(const std::string& who, const char* hook) { entries.push_back(who + "." + hook); }
    // Gives the position of the first match, or -1, which compares as earlier than any real entry.
    int IndexOf(const std::string& entry) const {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == entry) return static_cast<int>(i);
        return -1;
    }
    int Count(const std::string& entry) const {
        int n = 0;
        for (const auto& e : entries) n += (e == entry);
        return n;
    }
};

class Recorder : public platform::Component {
public:
    Recorder(HookLog* log, std::string id) : log_(log), id_(std::move(id)) {}
    void Awake() override { log_->Add(id_, "Awake"); }
    void OnEnable() override { log_->Add(id_, "OnEnable"); }
    void Start() override { log_->Add(id_, "Start"); }
    void Update() override { log_->Add(id_, "Update"); }
    void LateUpdate() override { log_->Add(id_, "LateUpdate"); }
    void FixedUpdate() override { log_->Add(id_, "FixedUpdate"); }
    void OnDisable() override { log_->Add(id_, "OnDisable"); }
    void OnDestroy() override { log_->Add(id_, "OnDestroy"); }

private:
    // Not owned; the log must outlive the component, whose teardown hooks write to it.
    HookLog* log_;
    std::string id_;
};

}  // namespace testing_support
