/*
 * Turns the tuning fields into starting records for the upgrade stations, either as new objects
 * (the GetNew methods) or inside a record the caller already owns (the Make methods). Both ways
 * pass on the same five values and leave out the level, so a change to one way must be made in the
 * other. Barrack records come from the asset's four records, the player's from plain numbers.
 * Reflect ends with Check, which builds its records the same way and throws at the first problem.
 */
#include "economy/BarcakDataBase.h"

#include <algorithm>
#include <string>

#include "platform/base/Errors.h"

namespace {

// A copy at level 1: made with the constructor, so the asset's own level
// (which a designer may have left at anything) never leaks into play.
UpgradableData Fresh(const UpgradableData& t) {
    return UpgradableData(t.Value(), t.MaxLevel(), t.Cost(), t.DeltaCost(), t.DeltaValue());
}

}  // namespace

void BarcakDataBase::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_barackSniper", _barackSniper);
    platform::Field(v, "_barackMachineGun", _barackMachineGun);
    platform::Field(v, "_barackGranade", _barackGranade);
    platform::Field(v, "_barackSpeed", _barackSpeed);
    platform::Field(v, "_startPlayerSpeed", _startPlayerSpeed);
    platform::Field(v, "_startPlayerCapacity", _startPlayerCapacity);
    platform::Field(v, "_deltaPlayerSpeed", _deltaPlayerSpeed);
    platform::Field(v, "_deltaPlayerCapacity", _deltaPlayerCapacity);
    platform::Field(v, "_maxPlayerSpeedLevel", _maxPlayerSpeedLevel);
    platform::Field(v, "_maxPlayerCapacityLevel", _maxPlayerCapacityLevel);
    platform::Field(v, "_startPlayerCost", _startPlayerCost);
    platform::Field(v, "_deltaPlayerCost", _deltaPlayerCost);
    // Comes last because the checks compare fields with each other: a price list can be judged
    // only once its maximum level is known.
    Check();
}

// The records as the stations will build them are checked, so a rule that
// holds here holds for every record a station starts from.
void BarcakDataBase::Check() const {
    // An asset without a path is reported by its type name, so the message still says where to
    // look.
    const std::string asset = Path().empty() ? std::string("BarcakDataBase") : Path();
    auto fail = [&](const char* field, const std::string& problem) {
        throw platform::DataError(asset + ": field '" + field + "': " + problem);
    };
    const std::pair<const char*, UpgradableData> records[] = {
        {"_barackSniper", Fresh(_barackSniper)},
        {"_barackMachineGun", Fresh(_barackMachineGun)},
        {"_barackGranade", Fresh(_barackGranade)},
        {"_barackSpeed", Fresh(_barackSpeed)},
    };
    for (const auto& [field, record] : records)
        if (std::string problem = record.Problem(); !problem.empty()) fail(field, problem);
    // Tested before the player records are built, so a bad maximum is reported under its own
    // field; whatever is found after this is put down to the price list.
    if (_maxPlayerSpeedLevel < 1) fail("_maxPlayerSpeedLevel", "below 1");
    if (_maxPlayerCapacityLevel < 1) fail("_maxPlayerCapacityLevel", "below 1");
    // One list serves both player stats, so it must cover the longer one.
    for (const UpgradableData& record : {GetNewPlayerSpeedData(), GetNewPlayerCapacityData()})
        if (std::string problem = record.Problem(); !problem.empty()) fail("_startPlayerCost", problem);
}

namespace {

// The in-place counterpart of Fresh: the same five values in the same order, written into an
// existing record.
void Restart(const UpgradableData& t, UpgradableData& into) {
    into.Restart(t.Value(), t.MaxLevel(), t.Cost(), t.DeltaCost(), t.DeltaValue());
}

}  // namespace

void BarcakDataBase::MakeSpeedData(UpgradableData& into) const { Restart(_barackSpeed, into); }

bool BarcakDataBase::MakeCapacityData(TroopsType type, UpgradableData& into) const {
    const UpgradableData* t = CapacityTemplate(type);
    if (!t) return false;
    Restart(*t, into);
    return true;
}

void BarcakDataBase::MakePlayerSpeedData(UpgradableData& into) const {
    into.Restart(_startPlayerSpeed, _maxPlayerSpeedLevel, _startPlayerCost, _deltaPlayerCost, _deltaPlayerSpeed);
}

// Capacity and its step are whole numbers in the asset but floats in the record; a float holds
// whole numbers exactly up to 16,777,216.
void BarcakDataBase::MakePlayerCapacityData(UpgradableData& into) const {
    into.Restart(static_cast<float>(_startPlayerCapacity), _maxPlayerCapacityLevel, _startPlayerCost,
                 _deltaPlayerCost, static_cast<float>(_deltaPlayerCapacity));
}

// Covers the five lists that records are made from; the shared player list counts once. Lists of
// 10, 10, 8, 12 and 15 prices give 15. A new record's list must be added here, or the room made
// ahead could be too small for it.
std::size_t BarcakDataBase::LongestPriceList() const {
    return std::max({_barackSniper.Cost().size(), _barackMachineGun.Cost().size(), _barackGranade.Cost().size(),
                     _barackSpeed.Cost().size(), _startPlayerCost.size()});
}

UpgradableData BarcakDataBase::GetNewSpeedData() const { return Fresh(_barackSpeed); }

// Must name the same types as CapacityTemplate returns a record for; being static, it can answer
// without a loaded asset.
bool BarcakDataBase::HasCapacityData(TroopsType type) {
    return type == TroopsType::Infantry || type == TroopsType::HeavyInfantry || type == TroopsType::Grenadier;
}

// The field names do not follow the troops types: Infantry takes the machine gun record and
// HeavyInfantry the sniper one. There is no default case, so a compiler can warn when a new type
// is not handled; such a value gets null.
const UpgradableData* BarcakDataBase::CapacityTemplate(TroopsType type) const {
    switch (type) {
        case TroopsType::Infantry: return &_barackMachineGun;
        case TroopsType::HeavyInfantry: return &_barackSniper;
        case TroopsType::Grenadier: return &_barackGranade;
        case TroopsType::Prereload:
        case TroopsType::Reload: break;
    }
    return nullptr;
}

std::optional<UpgradableData> BarcakDataBase::GetNewCapacityData(TroopsType type) const {
    const UpgradableData* t = CapacityTemplate(type);
    if (!t) return std::nullopt;
    return Fresh(*t);
}

UpgradableData BarcakDataBase::GetNewPlayerSpeedData() const {
    return UpgradableData(_startPlayerSpeed, _maxPlayerSpeedLevel, _startPlayerCost, _deltaPlayerCost,
                          _deltaPlayerSpeed);
}

UpgradableData BarcakDataBase::GetNewPlayerCapacityData() const {
    return UpgradableData(static_cast<float>(_startPlayerCapacity), _maxPlayerCapacityLevel, _startPlayerCost,
                          _deltaPlayerCost, static_cast<float>(_deltaPlayerCapacity));
}
