/*
 * Looks up the pointer's own components once and switches its two images as a pair, skipping
 * whichever reference is empty.
 */
#include "units/WoundedPointer.h"

#include "platform/runtime/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

void WoundedPointer::Reflect(platform::FieldVisitor& v) { platform::Field(v, "_filledCircle", _filledCircle); }

void WoundedPointer::Awake() {
    _pointer = GetComponent<platform::RectTransform>();
    _skull = GetComponent<platform::Image>();
    // Must follow the lookups: DisablePointer reaches the skull through `_skull`, which is empty
    // until then.
    DisablePointer();
}

// Both images switch together because the indicator checks only the skull's enabled flag before
// calling this or DisablePointer.
void WoundedPointer::EnablePointer() {
    if (platform::Image* skull = _skull.Get()) skull->SetEnabled(true);
    if (platform::Image* circle = _filledCircle.Get()) circle->SetEnabled(true);
}

void WoundedPointer::DisablePointer() {
    if (platform::Image* skull = _skull.Get()) skull->SetEnabled(false);
    if (platform::Image* circle = _filledCircle.Get()) circle->SetEnabled(false);
}

void WoundedPointer::ChangeAlpha(float value) {
    if (platform::Image* circle = _filledCircle.Get()) circle->SetFillAmount(value);
}

platform::RectTransform* WoundedPointer::Pointer() const { return _pointer.Get(); }

platform::Image* WoundedPointer::PointerImage() const { return _skull.Get(); }
