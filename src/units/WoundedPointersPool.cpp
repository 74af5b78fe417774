/*
 * Makes its pointers up front and lends them by scanning for one whose object is off, so that flag
 * is the only record of who is free. TryGetObject doesn't set it: the borrower switches the object
 * on, or the next call finds the same pointer again.
 */
#include "units/WoundedPointersPool.h"

#include <string>

#include "platform/base/Errors.h"
#include "platform/data/Template.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/World.h"
#include "units/WoundedPointer.h"

void WoundedPointersPool::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_pointerTemplate", _pointerTemplate);
    platform::Field(v, "_pointersCount", _pointersCount);
    // A negative count would turn into a huge size in Awake's cast for `reserve`.
    if (_pointersCount < 0)
        throw platform::FieldValueError("_pointersCount", std::to_string(_pointersCount) + " pointers (expected ≥ 0)");
}

void WoundedPointersPool::Awake() {
    // A pool of zero needs no template, so this comes before the check that throws.
    if (_pointersCount == 0) return;
    const platform::Template* tpl = _pointerTemplate.Get();
    if (!tpl)
        throw platform::DataError(GetGameObject()->Path() + ": WoundedPointersPool._pointerTemplate is not set");
    _woundedPointers.reserve(static_cast<std::size_t>(_pointersCount));
    for (int i = 0; i < _pointersCount; ++i) {
        platform::GameObject* copy = platform::Instantiate(GetWorld(), *tpl, GetTransform());
        auto* pointer = copy->GetComponent<WoundedPointer>();
        if (!pointer) {
            GetWorld().Destroy(copy);
            throw platform::DataError(GetGameObject()->Path() + ": WoundedPointersPool._pointerTemplate '" +
                                      tpl->RootName() + "' has no WoundedPointer on its root");
        }
        _woundedPointers.emplace_back(pointer);
        copy->SetActive(false);
    }
}

// Free means switched off by its own flag: a busy pointer stays busy even
// while the overlay above it is switched off.
bool WoundedPointersPool::TryGetObject(WoundedPointer*& result) const {
    for (const auto& ref : _woundedPointers) {
        WoundedPointer* pointer = ref.Get();
        // With the first pointer on, the second destroyed and the third off, the third is lent.
        if (pointer && !pointer->GetGameObject()->ActiveSelf()) {
            result = pointer;
            return true;
        }
    }
    // Clears whatever the caller's variable held before.
    result = nullptr;
    return false;
}
