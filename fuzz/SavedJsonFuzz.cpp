// Fuzz target: saved JSON read into each stored record (the wallet, a buy
// zone's remaining price, an upgradable value). A text that reads must write
// back to a text that reads to the same record (the round trip is stable); a
// text that does not read is a SavedJsonError that left the record unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "economy/UpgradableData.h"
#include "model/BuyZone.h"
#include "model/SoftCurrency.h"
#include "platform/base/Errors.h"
#include "platform/base/SavedJson.h"
#include "platform/store/JsonSavedCodec.h"

namespace {

template <class T>
void RoundTrip(const std::string& text, T& record) {
    const std::string before = platform::ToSavedJson(record);
    try {
        platform::FromSavedJson(text, record);
    } catch (const platform::SavedJsonError&) {
        if (platform::ToSavedJson(record) != before) std::abort();  // a failed read changed the record
        return;
    }
    const std::string once = platform::ToSavedJson(record);
    platform::FromSavedJson(once, record);  // what we write must read again
    if (platform::ToSavedJson(record) != once) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static platform::JsonSavedCodec codec;
    platform::ISavedJsonCodec::SetCurrent(&codec);
    const std::string text(reinterpret_cast<const char*>(data), size);
    Velmor::IdleGame::Model::SoftCurrency wallet;
    RoundTrip(text, wallet);
    Velmor::IdleGame::Model::BuyZone zone(150, "fuzz-zone");
    RoundTrip(text, zone);
    UpgradableData upgrade(1.0f, 3, {10, 20, 30}, 5, 0.5f);
    RoundTrip(text, upgrade);
    return 0;
}
