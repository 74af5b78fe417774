#pragma once
// A model object that keeps itself as JSON text in the settings store.
//
// `T` is the derived class itself (`class Currency : public SavedObject<Currency>`):
// `Save` writes the fields that `T::Reflect` visits under the object's key,
// and `Load` reads the stored text into a fresh T, then hands it to `OnLoad`
// to take over what it needs. The key is never part of the text.
//
// `Load` of a missing key does nothing (a fresh install keeps the constructed
// state). Text that does not read as a T throws `platform::SavedJsonError`
// before `OnLoad` (so does an integer stored under the key), so the object
// keeps its state; the caller decides whether to go on with it, and can keep
// the unreadable value beside it with `KeepUnreadable`. Writing the store to
// disk is the store's business.
#include <memory>
#include <string>

#include "platform/base/Errors.h"
#include "platform/base/SavedJson.h"
#include "platform/base/SettingsStore.h"

namespace Velmor::IdleGame::Model {

template <class T>
class SavedObject {
public:
    virtual ~SavedObject() = default;
    SavedObject(const SavedObject&) = delete;
    SavedObject& operator=(const SavedObject&) = delete;

    /// Stores the object's JSON under its key (the store's set-string).
    void Save() {
        platform::ISettingsStore& store = Store();  // checks the codec too, before it is used
        std::string& text = platform::SavedJsonScratch();
        platform::ToSavedJson(static_cast<T&>(*this), text);
        store.SetString(_guid, text);
    }

    /// Reads the stored object, if any, and takes it over through OnLoad.
    void Load() {
        platform::ISettingsStore& store = Store();
        if (!store.HasKey(_guid)) return;
        if (store.HoldsInt(_guid))
            throw platform::SavedJsonError("'" + _guid + "' holds the integer " + std::to_string(store.GetInt(_guid)) +
                                           ", not saved JSON text");
        const std::string text = store.GetString(_guid);
        std::unique_ptr<T> loaded = CreateForLoad();
        platform::FromSavedJson(text, *loaded);
        OnLoad(*loaded);
    }

    /// Copies the value stored under the key, as it is, to `<key>.unreadable`
    /// (`<key>.unreadable-2`, -3 ... when that key holds something else), so
    /// that a value Load could not read outlives the next Save. Returns the
    /// key of the copy; empty when nothing is stored.
    std::string KeepUnreadable() {
        platform::ISettingsStore& store = Store();
        if (!store.HasKey(_guid)) return {};
        const bool isInt = store.HoldsInt(_guid);
        for (int n = 1;; ++n) {
            std::string copy = _guid + ".unreadable" + (n > 1 ? "-" + std::to_string(n) : std::string());
            const bool same = store.HasKey(copy) && store.HoldsInt(copy) == isInt &&
                              (isInt ? store.GetInt(copy) == store.GetInt(_guid)
                                     : store.GetString(copy) == store.GetString(_guid));
            if (same) return copy;
            if (store.HasKey(copy)) continue;
            if (isInt) store.SetInt(copy, store.GetInt(_guid));
            else store.SetString(copy, store.GetString(_guid));
            return copy;
        }
    }

    /// The settings-store key.
    const std::string& Guid() const { return _guid; }

protected:
    explicit SavedObject(std::string guid) : _guid(std::move(guid)) {
        platform::SavedJsonScratch();  // made now, as the scene loads, not at the first save
    }

    /// A new T in its constructed state, for Load to read the stored text into.
    virtual std::unique_ptr<T> CreateForLoad() const = 0;
    /// Takes over the state of an object just read from the store.
    virtual void OnLoad(T& loadedObject) = 0;

private:
    static platform::ISettingsStore& Store() {
        platform::ISettingsStore* store = platform::ISettingsStore::Current();
        if (!store) throw platform::InvalidOperationError("no settings store is installed");
        if (!platform::ISavedJsonCodec::Current())
            throw platform::InvalidOperationError("no saved JSON codec is installed");
        return *store;
    }

    const std::string _guid;  // never written into the JSON (not visited)
};

}  // namespace Velmor::IdleGame::Model
