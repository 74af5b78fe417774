#include "weapons/Barricade.h"

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/present/Material.h"
#include "platform/present/MeshRenderer.h"
#include "platform/runtime/GameObject.h"
#include "stacks/StackZones.h"
#include "weapons/Bullet.h"

// --- piece --------------------------------------------------------------------

void BarricadePart::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_defaultMaterial", _defaultMaterial);
    platform::Field(v, "_transparentMaterial", _transparentMaterial);
}

void BarricadePart::Awake() {
    _meshRenderer = platform::Ref<platform::MeshRenderer>(GetComponent<platform::MeshRenderer>());
    Activate();
}

void BarricadePart::Activate() {
    Show(_defaultMaterial.Get());
    _isActive = true;
}

void BarricadePart::Deactivate() {
    Show(_transparentMaterial.Get());
    _isActive = false;
}

void BarricadePart::Show(const platform::Material* material) {
    if (platform::MeshRenderer* r = _meshRenderer.Get()) r->SetMaterial(material);
}

// --- builder ------------------------------------------------------------------

void BarricadeBuilder::Reflect(platform::FieldVisitor& v) { platform::Field(v, "_parts", _parts); }

void BarricadeBuilder::Awake() {
    // A part that is missing from the scene sorts last and is skipped later.
    auto height = [](const platform::Ref<BarricadePart>& p) {
        return p ? p->GetTransform()->Position().y : -1e30f;
    };
    std::stable_sort(_parts.begin(), _parts.end(),
                     [&](const auto& a, const auto& b) { return height(a) > height(b); });
}

int BarricadeBuilder::ActiveCount() const {
    return static_cast<int>(std::count_if(_parts.begin(), _parts.end(), [](const auto& p) { return p && p->IsActive(); }));
}

float BarricadeBuilder::Percent() const {
    // An empty wall has nothing built; 0/0 would be NaN and poison the damage.
    if (_parts.empty()) return 0.0f;
    return static_cast<float>(ActiveCount()) / static_cast<float>(TotalCount());
}

void BarricadeBuilder::Build(int count) {
    for (const auto& ref : _parts) {
        if (count <= 0) break;
        BarricadePart* part = ref.Get();
        if (!part || part->IsActive()) continue;
        part->Activate();
        --count;
    }
    Changed.Raise();
}

void BarricadeBuilder::Crash(int count) {
    if (count >= ActiveCount()) return;  // the last built pieces always stay
    for (auto it = _parts.rbegin(); it != _parts.rend() && count > 0; ++it) {
        BarricadePart* part = it->Get();
        if (!part || !part->IsActive()) continue;
        part->Deactivate();
        --count;
    }
    Changed.Raise();
}

// --- barricade ----------------------------------------------------------------

void Barricade::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_damageMultiplier", _damageMultiplier);
    platform::Field(v, "_builder", _builder);
    platform::Field(v, "_health", _health);
    platform::Field(v, "_stackZone", _stackZone);
    platform::Field(v, "_trigger", _trigger);
}

void Barricade::OnEnable() {
    if (_stackZone) _stackZone->Collected.Add<&Barricade::OnCollected>(this);
    if (_builder) _builder->Changed.Add<&Barricade::OnChanged>(this);
    // The wall starts whole: the zone must not swallow sandbags it cannot use.
    OnChanged();
}

void Barricade::OnDisable() {
    if (_stackZone) _stackZone->Collected.Remove<&Barricade::OnCollected>(this);
    if (_builder) _builder->Changed.Remove<&Barricade::OnChanged>(this);
}

void Barricade::OnCollected() {
    if (_builder && _builder->Percent() < 1.0f) _builder->Build(5);
}

void Barricade::OnChanged() {
    if (!_stackZone) return;
    // A wall without pieces has nothing to build either.
    const bool whole = !_builder || _builder->TotalCount() == 0 || _builder->Percent() >= 1.0f;
    if (whole) _stackZone->Stop();
    else _stackZone->Continue();
}

void Barricade::OnTriggerEnter(platform::Collider& other) {
    if (Bullet* bullet = other.GetGameObject()->GetComponent<Bullet>()) OnEnter(bullet);
}

void Barricade::OnEnter(Bullet* bullet) {
    // A wall without pieces is no obstacle. The wall shields a friendly
    // trench: the soldiers behind it shoot out through it, and their own
    // shots must neither knock it down nor lose their damage.
    if (!_builder || _builder->TotalCount() == 0 || bullet->Type != AmmoType::Enemy) return;
    bullet->ReduceDamageByObstacle(_damageMultiplier * _builder->Percent());
    _builder->Crash(1);
}
