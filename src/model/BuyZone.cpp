#include "model/BuyZone.h"

#include <algorithm>

namespace Velmor::IdleGame::Model {

BuyZone::BuyZone(std::int32_t totalCost, std::string guid)
    : SavedObject<BuyZone>(std::move(guid)), _dynamicCost(totalCost) {}

void BuyZone::ReduceCost(std::int32_t value) {
    _dynamicCost.Subtract(value);
    CostUpdated.Raise();
    if (CurrentCost() == 0) Unlocked.Raise(false);
}

// The stored text is read into a blank zone whose remaining price is 0, so
// stored text without `_currentCost` reads as a paid zone, as it always has.
std::unique_ptr<BuyZone> BuyZone::CreateForLoad() const {
    auto blank = std::make_unique<BuyZone>(TotalCost(), Guid());
    blank->_dynamicCost._currentCost = 0;
    return blank;
}

void BuyZone::OnLoad(BuyZone& loaded) {
    // The total stays this zone's own. A stored remainder outside 0..total
    // (an outside edit, or a price the designer lowered since) is kept in
    // range so the zone never asks more than its price nor less than nothing.
    _dynamicCost._currentCost = std::clamp(loaded.CurrentCost(), 0, TotalCost());
    if (CurrentCost() == 0) Unlocked.Raise(true);
}

}  // namespace Velmor::IdleGame::Model
