#pragma once
// The player's money, stored under "SoftCurrency".
#include "model/Currency.h"

namespace Velmor::IdleGame::Model {

class SoftCurrency : public Currency {
public:
    static constexpr const char* SaveKey = "SoftCurrency";

    SoftCurrency();
};

}  // namespace Velmor::IdleGame::Model
