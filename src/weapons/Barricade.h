#pragma once
// A sandbag wall in front of a trench. Each piece (BarricadePart) is built,
// drawn with its normal material, or missing, drawn see-through so the player
// sees the gap. The builder owns the pieces and turns some of them built or
// missing at a time: built from the front of its list (the highest pieces
// first), lost from the back (the lowest first), never down to no piece at
// all. The barricade ties the builder to its sandbag zone and to the
// projectiles that pass through it.
#include <vector>

#include "platform/base/Event.h"
#include "platform/runtime/Asset.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

namespace platform {
class Collider;
class Material;
class MeshRenderer;
}  // namespace platform

class SandStackZone;
class Bullet;

/// One sandbag piece; all pieces start built.
class BarricadePart : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    /// Finds the piece's renderer, then builds the piece.
    void Awake() override;

    /// Built: normal material.
    void Activate();
    /// Missing: see-through material.
    void Deactivate();
    bool IsActive() const { return _isActive; }

private:
    void Show(const platform::Material* material);

    platform::AssetRef<platform::Material> _defaultMaterial;      ///< look of a built piece
    platform::AssetRef<platform::Material> _transparentMaterial;  ///< look of a missing piece
    platform::Ref<platform::MeshRenderer> _meshRenderer;
    bool _isActive = false;
};

/// Owns the pieces and builds or crashes them a few at a time.
class BarricadeBuilder : public platform::Component {
public:
    /// Raised after every Build and after every Crash that changed something.
    platform::Event<> Changed;

    void Reflect(platform::FieldVisitor& v) override;
    /// Orders the pieces by height, highest first (ties keep their order).
    void Awake() override;

    /// Builds up to `count` missing pieces from the front of the list; raises
    /// Changed even when nothing was missing.
    void Build(int count);
    /// Makes `count` built pieces missing from the back of the list, skipping
    /// missing ones. Does nothing at all (no Changed) when `count` would take
    /// every built piece, so at least one always stays.
    void Crash(int count);

    int TotalCount() const { return static_cast<int>(_parts.size()); }
    int ActiveCount() const;
    int InactiveCount() const { return TotalCount() - ActiveCount(); }
    /// Share of built pieces, 0 … 1; 0 for a builder without pieces.
    float Percent() const;

    /// The pieces in build order (highest first).
    const std::vector<platform::Ref<BarricadePart>>& Parts() const { return _parts; }

private:
    std::vector<platform::Ref<BarricadePart>> _parts;
};

/// The barricade's tuning and its links: delivered sandbags build it, an
/// enemy projectile passing through it loses damage and crashes one piece
/// (the friendly soldiers behind it shoot out through it unhindered).
class Barricade : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    /// A projectile entering the barricade's trigger volume.
    void OnTriggerEnter(platform::Collider& other) override;

    /// Sandbag delivered: builds five pieces while the wall is not whole.
    void OnCollected();
    /// The wall changed: the sandbag zone takes sandbags only while it is not whole.
    void OnChanged();
    /// An enemy projectile loses damage (`_damageMultiplier` × Percent), then a piece falls.
    void OnEnter(Bullet* bullet);

private:
    float _damageMultiplier = 1.0f;  ///< factor for projectiles passing through, 0 … 1
    platform::Ref<BarricadeBuilder> _builder;
    int _health = 3;  ///< kept for scene data; not read
    platform::Ref<SandStackZone> _stackZone;
    platform::Ref<platform::Collider> _trigger;  ///< the volume projectiles pass through
    int _hitsCount = 0;                          ///< not used
};
