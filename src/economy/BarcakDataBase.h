#pragma once
// The upgrade tuning asset (assets/settings/BarcakDataBase.json): the
// starting records of every upgrade station. Barracks take one capacity
// record by the kind of troops they train and the one speed record; the
// player's two records are built from plain numbers and share one price list.
//
// The asset is never changed at run time: every getter hands out a new
// record at level 1 (whatever level the asset's record holds), and each
// station works on its own copies.
//
// Checked when read: every price list has an entry for each level of its
// record (the top level's entry is shown, though never paid), no price is
// negative and every maximum level is at least 1. A file that breaks this is
// a DataError naming the asset and the field, so the level does not load
// instead of failing at the first upgrade.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "economy/UpgradableData.h"
#include "platform/runtime/Asset.h"
#include "units/UnitTypes.h"

class BarcakDataBase : public platform::Asset {
public:
    /// Where the project keeps its one instance (under assets/).
    static constexpr const char* AssetPath = "settings/BarcakDataBase.json";

    void Reflect(platform::FieldVisitor& v) override;

    /// A new barrack speed record (seconds between spawns) from `_barackSpeed`.
    UpgradableData GetNewSpeedData() const;
    /// A new barrack capacity record (soldiers per squad) for barracks of
    /// `type`; none for Prereload and Reload, which have no record.
    std::optional<UpgradableData> GetNewCapacityData(TroopsType type) const;
    /// A new player walking-speed record (world units per second).
    UpgradableData GetNewPlayerSpeedData() const;
    /// A new player carrying-capacity record (items).
    UpgradableData GetNewPlayerCapacityData() const;

    /// The same records as the getters above, made in `into` (which keeps its
    /// price list's storage). False, and `into` untouched, for a troops type
    /// without a capacity record.
    void MakeSpeedData(UpgradableData& into) const;
    bool MakeCapacityData(TroopsType type, UpgradableData& into) const;
    void MakePlayerSpeedData(UpgradableData& into) const;
    void MakePlayerCapacityData(UpgradableData& into) const;
    /// The most prices any record's list holds (room a station makes ahead).
    std::size_t LongestPriceList() const;

    /// Whether barracks of `type` have a capacity record.
    static bool HasCapacityData(TroopsType type);

private:
    const UpgradableData* CapacityTemplate(TroopsType type) const;
    void Check() const;

    UpgradableData _barackSniper;      ///< capacity of HeavyInfantry barracks
    UpgradableData _barackMachineGun;  ///< capacity of Infantry barracks
    UpgradableData _barackGranade;     ///< capacity of Grenadier barracks
    UpgradableData _barackSpeed;       ///< seconds between spawns, every barrack
    float _startPlayerSpeed = 0.0f;    ///< world units per second
    std::int32_t _startPlayerCapacity = 0;  ///< items
    float _deltaPlayerSpeed = 0.0f;         ///< world units per second per level
    std::int32_t _deltaPlayerCapacity = 0;  ///< items per level
    std::int32_t _maxPlayerSpeedLevel = 1;
    std::int32_t _maxPlayerCapacityLevel = 1;
    std::vector<std::int32_t> _startPlayerCost;  ///< money per level, both player stats
    std::int32_t _deltaPlayerCost = 0;           ///< copied into the player records' DeltaCost
};
