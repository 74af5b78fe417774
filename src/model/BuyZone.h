#pragma once
// The remaining price of one pay-to-unlock zone, kept in the settings store
// under the zone's guid: `{"_dynamicCost":{"_currentCost":40}}`.
// (The component that shows and charges a zone lives in economy/.)
#include <cstdint>
#include <memory>
#include <string>

#include "model/DynamicCost.h"
#include "model/SavedObject.h"
#include "platform/base/Event.h"
#include "platform/base/Reflect.h"

namespace Velmor::IdleGame::Model {

class BuyZone : public SavedObject<BuyZone> {
public:
    /// `totalCost` > 0, else ArgumentOutOfRangeError "totalCost".
    BuyZone(std::int32_t totalCost, std::string guid);

    /// The remaining price changed (ReduceCost; not Load).
    platform::Event<> CostUpdated;
    /// The price is paid: onLoad is false when it was just paid off, true
    /// when a loaded zone turned out to be paid already.
    platform::Event<bool> Unlocked;

    /// money, > 0
    std::int32_t TotalCost() const { return _dynamicCost.TotalCost(); }
    /// money, from TotalCost down to 0
    std::int32_t CurrentCost() const { return _dynamicCost.CurrentCost(); }

    /// Pays `value` off the remaining price (never below 0), raises
    /// CostUpdated, then Unlocked(false) whenever the price is now 0.
    void ReduceCost(std::int32_t value);

    void Reflect(platform::FieldVisitor& v) { platform::Field(v, "_dynamicCost", _dynamicCost); }

protected:
    std::unique_ptr<BuyZone> CreateForLoad() const override;
    void OnLoad(BuyZone& loaded) override;

private:
    DynamicCost _dynamicCost;
};

}  // namespace Velmor::IdleGame::Model
