#pragma once
// Figure component: the mesh renderers that together show one character (a
// soldier's body, head, helmet and weapon), handled as one.
//
//     figure->SetMaterial(dying);          // every part in the dying material
//     figure->SetPartVisible("Weapon", false);
//     ...
//     figure->RestoreMaterials();          // each part back to its own material
//     figure->ShowAllParts();              // what the figure hid is shown again
//
// Parts: the renderers listed in "_parts", or, when that list is empty, every
// MeshRenderer on the figure's object and its descendants (inactive ones
// included), gathered on Awake; `GatherParts` gathers again after parts were
// added or removed in code. A part is named by its object: `SetPartVisible("Weapon")`
// reaches every part whose object, or an ancestor of it up to the figure's
// object, is named "Weapon", so a weapon of several meshes goes as one.
//
// Hiding switches a part's renderer off (its enabled flag), so the render
// scene no longer lists it; a renderer switched off by design stays off when
// the figure shows its parts again. Everything here is model state: it works
// headless, and the renderer draws whatever the parts hold.
#include <string_view>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Reusable.h"

namespace platform {

class Material;
class MeshRenderer;

class Figure final : public Component, public Reusable {
public:
    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    /// A pooled copy's next life gathers its parts afresh (on the same room).
    void ResetForReuse() override;
    /// Gathers the parts once ahead and forgets them, keeping the room: Awake
    /// gathers them again without the heap.
    void PrepareStorage() override;

    /// Every part shows `material` (null: the plain default). The parts' own
    /// materials are remembered on the first swap, for RestoreMaterials.
    void SetMaterial(const Material* material);
    /// Each part back to the material it had before the first SetMaterial
    /// since the last restore; nothing happens when none was swapped.
    void RestoreMaterials();
    /// True between a SetMaterial and the next RestoreMaterials.
    bool MaterialSwapped() const { return swapped_; }

    /// Shows or hides the parts named `name` (see the header comment);
    /// returns how many renderers that reached (0: no such part).
    int SetPartVisible(std::string_view name, bool visible);
    /// Shows or hides every part.
    void SetVisible(bool visible);
    /// Shows every part the figure hid.
    void ShowAllParts() { SetVisible(true); }
    /// True when there is a part named `name` and every renderer of it is on.
    bool IsPartVisible(std::string_view name) const;

    /// The parts that still exist, in gathering order.
    int PartCount() const;
    /// Part `i` (0 ≤ i < PartCount()), or null once its renderer was destroyed.
    MeshRenderer* Part(int i) const;
    /// First part named `name`, or null.
    MeshRenderer* FindPart(std::string_view name) const;
    /// Gathers the parts again (designer list or descendants); what the figure
    /// had swapped or hidden is restored first.
    void GatherParts();

private:
    struct PartState {
        Ref<MeshRenderer> renderer;
        const Material* own = nullptr;  // its material before the swap (assets outlive scenes)
        bool hidden = false;            // switched off by the figure
    };
    /// Parts are gathered on first use when that comes before Awake.
    std::vector<PartState>& Parts() const;
    bool Named(const MeshRenderer& part, std::string_view name) const;
    static void Show(PartState& part, bool visible);

    std::vector<Ref<MeshRenderer>> _parts;  ///< designer list; empty = every renderer below
    mutable std::vector<PartState> parts_;
    mutable std::vector<MeshRenderer*> found_;  // scratch of the gathering, storage kept
    mutable bool gathered_ = false;
    bool swapped_ = false;
};

}  // namespace platform
