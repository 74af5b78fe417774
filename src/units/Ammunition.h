#pragma once
// A soldier's magazine counter. The weapon spends a round per shot after
// asking CheckAmmo; reloading refills it to the magazine size.
#include "platform/runtime/Component.h"

class Ammunition : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override { _lastbulletCount = _bulletCount; }

    /// True while rounds are left.
    bool CheckAmmo() const { return _lastbulletCount > 0; }
    /// One round less; no lower bound (callers ask CheckAmmo first).
    void SpendBullet() { --_lastbulletCount; }
    /// A full magazine again.
    void ReloadAmmo() { _lastbulletCount = _bulletCount; }
    /// The magazine size, not the rounds left.
    int BulletCount() const { return _bulletCount; }
    /// rounds left
    int LastBulletCount() const { return _lastbulletCount; }

private:
    int _bulletCount = 0;      ///< rounds per magazine, ≥ 0
    int _lastbulletCount = 0;  ///< rounds left
};
