#pragma once
// The fixed set of wounded-soldier pointers, made once when the pool is
// created (children of the pool's object, switched off) and lent out from
// then on: a pointer whose object is off is free, one that is on is busy.
// Nothing is created or destroyed while playing; when every pointer is busy,
// further wounded soldiers are simply not pointed at.
#include <vector>

#include "platform/runtime/Asset.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

namespace platform {
class Template;
}

class WoundedPointer;

class WoundedPointersPool : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;

    /// The first free pointer in creation order; false when all are busy.
    bool TryGetObject(WoundedPointer*& result) const;

    /// Every pointer made, in creation order (null once destroyed).
    const std::vector<platform::Ref<WoundedPointer>>& Pointers() const { return _woundedPointers; }

private:
    platform::AssetRef<platform::Template> _pointerTemplate;  ///< a WoundedPointer on its root
    int _pointersCount = 0;  ///< pointers made, ≥ 0: how many soldiers can be pointed at at once
    std::vector<platform::Ref<WoundedPointer>> _woundedPointers;
};
