/*
 * Treats a set of mesh renderers as one: swaps their materials, hides and shows them, and undoes
 * both. Parts() builds the working list on first need and the other methods go through it, so they
 * work before Awake too. Each entry keeps what the undo needs: its own material and whether the
 * figure hid it. Dropping the list loses that, so GatherParts undoes both first.
 */
#include "platform/present/Figure.h"

#include "platform/present/MeshRenderer.h"
#include "platform/runtime/GameObject.h"

namespace platform {

void Figure::Reflect(FieldVisitor& v) { Field(v, "_parts", _parts); }

void Figure::Awake() { Parts(); }

void Figure::PrepareStorage() {
    if (gathered_) return;
    // Gathering and then clearing leaves the vector its capacity; with gathered_ false again, the
    // next Parts() call fills it anew.
    Parts();
    parts_.clear();
    gathered_ = false;
}

// The parts' materials and enabled flags are the renderers' designer values,
// which the pool has put back already.
void Figure::ResetForReuse() {
    parts_.clear();
    gathered_ = false;
    swapped_ = false;
}

std::vector<Figure::PartState>& Figure::Parts() const {
    if (gathered_) return parts_;
    gathered_ = true;
    parts_.clear();
    auto add = [this](MeshRenderer* r) {
        // Null entries are skipped, so part indices count only the renderers that were found.
        if (r) parts_.push_back(PartState{Ref<MeshRenderer>(r), nullptr, false});
    };
    if (_parts.empty()) {
        GetGameObject()->GetComponentsInChildren<MeshRenderer>(found_, true);
        for (MeshRenderer* r : found_) add(r);
    } else {
        for (const Ref<MeshRenderer>& r : _parts) add(r.Get());
    }
    return parts_;
}

void Figure::GatherParts() {
    RestoreMaterials();
    ShowAllParts();
    gathered_ = false;
    Parts();
}

void Figure::SetMaterial(const Material* material) {
    for (PartState& p : Parts()) {
        MeshRenderer* r = p.renderer.Get();
        if (!r) continue;
        // Only the first swap records the own material. With own A, setting B and then C must
        // still restore A; recording again would keep B.
        if (!swapped_) p.own = r->GetMaterial();
        r->SetMaterial(material);
    }
    swapped_ = true;
}

void Figure::RestoreMaterials() {
    if (!swapped_) return;
    for (PartState& p : Parts())
        if (MeshRenderer* r = p.renderer.Get()) r->SetMaterial(p.own);
    swapped_ = false;
}

int Figure::SetPartVisible(std::string_view name, bool visible) {
    int reached = 0;
    for (PartState& p : Parts()) {
        MeshRenderer* r = p.renderer.Get();
        if (!r || !Named(*r, name)) continue;
        Show(p, visible);
        ++reached;
    }
    return reached;
}

void Figure::SetVisible(bool visible) {
    for (PartState& p : Parts()) Show(p, visible);
}

bool Figure::IsPartVisible(std::string_view name) const {
    bool found = false;
    for (const PartState& p : Parts()) {
        const MeshRenderer* r = p.renderer.Get();
        if (!r || !Named(*r, name)) continue;
        // One switched-off renderer settles it; no match at all also gives false.
        if (!r->Enabled()) return false;
        found = true;
    }
    return found;
}

int Figure::PartCount() const { return static_cast<int>(Parts().size()); }

MeshRenderer* Figure::Part(int i) const {
    const auto& parts = Parts();
    return (i >= 0 && i < static_cast<int>(parts.size())) ? parts[static_cast<std::size_t>(i)].renderer.Get() : nullptr;
}

MeshRenderer* Figure::FindPart(std::string_view name) const {
    for (const PartState& p : Parts())
        if (MeshRenderer* r = p.renderer.Get(); r && Named(*r, name)) return r;
    return nullptr;
}

// Climbs from the part and stops at the figure's object, whose own name counts too, so the
// figure's name reaches every part below it. A listed part outside the figure is checked up to its
// topmost ancestor.
bool Figure::Named(const MeshRenderer& part, std::string_view name) const {
    const Transform* root = GetTransform();
    for (const Transform* t = part.GetTransform(); t; t = t->Parent()) {
        if (t->GetGameObject()->Name() == name) return true;
        if (t == root) break;
    }
    return false;
}

// Only what the figure itself switched off is switched on again, so a part
// that the scene keeps off stays off.
void Figure::Show(PartState& part, bool visible) {
    MeshRenderer* r = part.renderer.Get();
    if (!r) return;
    if (!visible && r->Enabled()) {
        r->SetEnabled(false);
        part.hidden = true;
    } else if (visible && part.hidden) {
        r->SetEnabled(true);
        part.hidden = false;
    }
}

}  // namespace platform
