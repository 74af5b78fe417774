#pragma once
// For components whose objects may live more than once: a pooled template
// copy (platform/data/TemplatePool.h) goes back to its pool when destroyed and
// is taken again later. The pool puts back the template's designer values and
// runs the whole lifecycle again, but member initialisers run only when the
// C++ object is built, for the first life. A component with run-time members
// that a life changes and that neither the template nor its Awake sets
// implements this interface and gives them their starting values here.
//
// A copy the pool makes ahead, while a level loads, is asked once for
// PrepareStorage: it takes from the heap what its first life would (tables,
// lists), so that the first life, in the battle, takes nothing. It registers
// with no system and changes nothing a life could see.
//
//     class Shell : public platform::Component, public platform::Reusable {
//         void ResetForReuse() override { _exploded = false; }
//         bool _exploded = false;
//     };

namespace platform {

class Reusable {
public:
    virtual ~Reusable() = default;
    /// Called on a copy taken from its pool again, before its Awake (the
    /// object is inactive; no hook of the previous life runs any more).
    virtual void ResetForReuse() = 0;
    /// Called once on a copy made ahead of use (inactive, never awoken):
    /// makes the storage its first Awake and OnEnable would allocate, and
    /// nothing else. Nothing by default.
    virtual void PrepareStorage() {}
};

}  // namespace platform
