// The process-wide slots of the engine-free service interfaces.
#include "platform/base/SavedJson.h"
#include "platform/base/SettingsStore.h"

namespace platform {
namespace {
ISettingsStore* g_store = nullptr;
const ISavedJsonCodec* g_codec = nullptr;
}  // namespace

ISettingsStore* ISettingsStore::Current() { return g_store; }
void ISettingsStore::SetCurrent(ISettingsStore* store) { g_store = store; }
const ISavedJsonCodec* ISavedJsonCodec::Current() { return g_codec; }
void ISavedJsonCodec::SetCurrent(const ISavedJsonCodec* codec) { g_codec = codec; }

std::string& SavedJsonScratch() {
    // Room for any record the game keeps (the largest, an upgrade's prices,
    // is some 100 characters); a longer one grows it once.
    thread_local std::string text = [] {
        std::string s;
        s.reserve(512);
        return s;
    }();
    return text;
}

}  // namespace platform
