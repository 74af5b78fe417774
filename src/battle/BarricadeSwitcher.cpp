/*
 * Switches groups of scene objects and plays particle effects when a capture point raises
 * Finished. Start hooks each record to the point it names, the event then calls Switch on that
 * record directly, and OnDestroy unhooks the records. The switcher itself takes no part between
 * those two calls.
 */
#include "battle/BarricadeSwitcher.h"

#include "battle/TranchCapture.h"
#include "platform/present/ParticleEffect.h"
#include "platform/runtime/GameObject.h"

namespace {

void SetAllActive(const std::vector<platform::Ref<platform::GameObject>>& objects, bool active) {
    for (const auto& o : objects)
        if (platform::GameObject* go = o.Get()) go->SetActive(active);
}

void PlayAll(const std::vector<platform::Ref<platform::ParticleEffect>>& effects) {
    for (const auto& e : effects)
        if (platform::ParticleEffect* effect = e.Get()) effect->Play();
}

}  // namespace

void Switchables::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_openedElement", _openedElement);
    platform::Field(v, "_openedEffects", _openedEffects);
    platform::Field(v, "_closedEnelement", _closedEnelement);
    platform::Field(v, "_closedEffects", _closedEffects);
    platform::Field(v, "_tranchCapture", _tranchCapture);
}

void Switchables::Init() {
    TranchCapture* capture = _tranchCapture.Get();
    // The flag keeps a second Init from adding the handler twice; with no capture point it stays
    // false, so Release has nothing to undo.
    if (!capture || _listening) return;
    // The event gets the address of this record, so the vector holding it must not grow or be
    // reordered until Release has run.
    capture->Finished.Add<&Switchables::Switch>(this);
    _listening = true;
}

void Switchables::Release() {
    if (!_listening) return;
    _listening = false;
    if (TranchCapture* capture = _tranchCapture.Get()) capture->Finished.Remove<&Switchables::Switch>(this);
}

void Switchables::Switch() {
    SetAllActive(_openedElement, true);
    PlayAll(_openedEffects);
    SetAllActive(_closedEnelement, false);
    PlayAll(_closedEffects);
}

void BarricadeSwitcher::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_barricades", _barricades);
    platform::Field(v, "_openEffect", _openEffect);
    platform::Field(v, "_closeEffect", _closeEffect);
}

void BarricadeSwitcher::Start() {
    for (Switchables& s : _barricades) s.Init();
}

// The records live inside this component: a capture point that outlives it
// must not call into them.
void BarricadeSwitcher::OnDestroy() {
    for (Switchables& s : _barricades) s.Release();
}
