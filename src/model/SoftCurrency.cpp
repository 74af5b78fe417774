/*
 * Only supplies Currency with its save key and adds no state.
 */
#include "model/SoftCurrency.h"

namespace Velmor::IdleGame::Model {

SoftCurrency::SoftCurrency() : Currency(SaveKey) {}

}  // namespace Velmor::IdleGame::Model
