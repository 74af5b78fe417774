/*
 * Keeps the list of registered canvases and turns it into draw items. BuildDrawList has the
 * canvases sorted, lets each lay out its elements into a shared scratch list, and makes an item of
 * each enabled image or text found there. Items point to the graphics and their strings instead of
 * copying them, so a draw list must not be read after those are destroyed.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/runtime/GameObject.h"
#include "platform/ui/Graphic.h"

namespace platform {

UiSystem::~UiSystem() {
    // Clears each canvas's link back here, which would otherwise point to a destroyed service.
    for (Canvas* c : canvases_) c->_registeredWith = nullptr;
}

void UiSystem::AddCanvas(Canvas* canvas) {
    // A canvas listed twice would be laid out and drawn twice.
    if (std::find(canvases_.begin(), canvases_.end(), canvas) != canvases_.end()) return;
    canvases_.push_back(canvas);
}

void UiSystem::RemoveCanvas(Canvas* canvas) { std::erase(canvases_, canvas); }

const std::vector<Canvas*>& UiSystem::Canvases() {
    // Sorting orders may change at run time, so keep the order fresh: an
    // insertion sort of an almost sorted handful of canvases, stable and in
    // place (std::stable_sort takes a buffer from the heap on every call).
    auto before = [](const Canvas* a, const Canvas* b) {
        // World canvases go first whatever their sorting order: screen 5, world 9, screen 1
        // becomes world 9, screen 1, screen 5. Both comparisons are strict, so equal canvases are
        // not swapped.
        if (a->IsWorldSpace() != b->IsWorldSpace()) return a->IsWorldSpace();
        return a->SortingOrder() < b->SortingOrder();
    };
    for (std::size_t i = 1; i < canvases_.size(); ++i)
        for (std::size_t j = i; j > 0 && before(canvases_[j], canvases_[j - 1]); --j) std::swap(canvases_[j], canvases_[j - 1]);
    return canvases_;
}

namespace {

void AppendItems(const UiElement& e, std::vector<UiDrawItem>& items) {
    for (const auto& c : e.object->Components()) {
        auto* g = ComponentCast<Graphic>(c.get());
        if (!g || !g->Enabled()) continue;
        UiDrawItem item;
        item.graphic = g;
        item.rect = e.rect;
        item.color = g->Color();
        // Changes only the item's copy: a graphic alpha of 0.8 under a group alpha of 0.5 draws at
        // 0.4, and the graphic keeps 0.8.
        item.color.a *= e.alpha;
        if (auto* img = ComponentCast<const Image>(g)) {
            item.kind = UiDrawItem::Kind::Image;
            item.filled = img->Type() == ImageType::Filled;
            item.fill = img->ComputeFill(e.rect);
            item.sprite = &img->Sprite();
        } else if (auto* txt = ComponentCast<const Text>(g)) {
            item.kind = UiDrawItem::Kind::Text;
            item.text = &txt->GetText();
            // Text follows the vertical scale alone: size 36 at scale y 2 becomes 72.
            item.fontSize = txt->FontSize() * e.scale.y;
            item.alignment = txt->Alignment();
        } else {
            // A graphic that is neither image nor text has no item kind, so it is left out of the
            // list.
            continue;
        }
        items.push_back(item);
    }
}

}  // namespace

void UiSystem::BuildDrawList(std::vector<UiCanvasDraw>& out) {
    const auto& canvases = Canvases();
    // Entries that remain keep the capacity of their item lists, which is why these are cleared
    // below instead of replaced.
    out.resize(canvases.size());
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        const Canvas* canvas = canvases[i];
        UiCanvasDraw& d = out[i];
        d.canvas = canvas;
        d.worldSpace = canvas->IsWorldSpace();
        d.sortingOrder = canvas->SortingOrder();
        d.canvasToWorld = d.worldSpace ? canvas->CanvasToWorld() : glm::mat4(1.0f);
        d.items.clear();
        // One scratch list serves all canvases, so it is emptied first; leftover elements would be
        // drawn again on the next canvas.
        scratch_.clear();
        canvas->Layout(scratch_);
        // Items keep the layout's element order, and within an element its component order, which
        // decides what ends up on top.
        for (const UiElement& e : scratch_) AppendItems(e, d.items);
    }
}

}  // namespace platform
