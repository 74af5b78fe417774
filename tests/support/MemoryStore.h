/*
 * Keeps string and int settings in one map and stands as the current store from construction to
 * destruction. The constructor remembers the store that was current before it and the destructor
 * puts that one back, so stores that overlap must go in the reverse order of their making.
 */
#pragma once
// An in-memory settings store, installed as the current one for a test's
// lifetime together with the saved-JSON codec.
#include <map>
#include <string>
#include <variant>

#include "platform/base/SettingsStore.h"
#include "platform/store/InstallStore.h"

class MemoryStore final : public platform::ISettingsStore {
public:
    MemoryStore() {
        previous_ = Current();
        SetCurrent(this);
        platform::InstallSavedJsonCodec();
    }
    ~MemoryStore() override { SetCurrent(previous_); }

    bool HasKey(const std::string& key) const override { return values_.contains(key); }
    std::string GetString(const std::string& key, const std::string& fallback = "") const override {
        auto it = values_.find(key);
        const auto* s = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
        return s ? *s : fallback;
    }
    void SetString(const std::string& key, const std::string& value) override { values_[key] = value; }
    int GetInt(const std::string& key, int fallback = 0) const override {
        auto it = values_.find(key);
        const auto* i = it == values_.end() ? nullptr : std::get_if<int>(&it->second);
        return i ? *i : fallback;
    }
    void SetInt(const std::string& key, int value) override { values_[key] = value; }
    void DeleteKey(const std::string& key) override { values_.erase(key); }
    void DeleteAll() override { values_.clear(); }

    std::size_t Count() const { return values_.size(); }

private:
    // One slot per key, whatever the type: after SetInt("a", 1), GetString("a") finds an int and
    // returns its fallback, while HasKey("a") is true. A later SetString("a", ...) replaces the
    // int.
    std::map<std::string, std::variant<int, std::string>> values_;
    ISettingsStore* previous_ = nullptr;
};
