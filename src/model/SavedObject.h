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
// before `OnLoad`, so the object keeps its state; the caller decides whether
// to go on with it. Writing the store to disk is the store's business.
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
        const std::string text = platform::ToSavedJson(static_cast<T&>(*this));
        store.SetString(_guid, text);
    }

    /// Reads the stored object, if any, and takes it over through OnLoad.
    void Load() {
        platform::ISettingsStore& store = Store();
        if (!store.HasKey(_guid)) return;
        const std::string text = store.GetString(_guid);
        std::unique_ptr<T> loaded = CreateForLoad();
        platform::FromSavedJson(text, *loaded);
        OnLoad(*loaded);
    }

    /// The settings-store key.
    const std::string& Guid() const { return _guid; }

protected:
    explicit SavedObject(std::string guid) : _guid(std::move(guid)) {}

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
