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

}  // namespace platform
