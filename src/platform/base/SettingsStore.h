#pragma once
// The platform's persistent key-value store (strings and integers under string
// keys), as the game sees it. The SQLite implementation lives in
// platform/store; tests may install an in-memory one. Engine-free.
#include <string>

namespace platform {

class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual std::string GetString(const std::string& key, const std::string& fallback = "") const = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual int GetInt(const std::string& key, int fallback = 0) const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    /// Writes pending changes to disk (the runtime calls it once per frame).
    virtual void Commit() {}

    /// Whether `key` holds an integer rather than a string (false when absent).
    bool HoldsInt(const std::string& key) const {
        // GetString of an integer key gives the fallback, whichever it is.
        return HasKey(key) && GetString(key, "0") == "0" && GetString(key, "1") == "1";
    }

    /// The store the game uses; null until the app (or a test) installs one.
    static ISettingsStore* Current();
    static void SetCurrent(ISettingsStore* store);
};

}  // namespace platform
