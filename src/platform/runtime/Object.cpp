#include "platform/runtime/Object.h"

#include <vector>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"

namespace platform {
namespace {

struct Table {
    std::vector<std::uint32_t> generations{0};  // slot 0 is reserved for "none"
    std::vector<std::uint32_t> freeList;
    std::uint32_t live = 0;
};

Table& table() {
    static Table t;
    return t;
}

}  // namespace

Handle HandleTable::Acquire() {
    Table& t = table();
    ++t.live;
    if (!t.freeList.empty()) {
        std::uint32_t index = t.freeList.back();
        t.freeList.pop_back();
        return Handle{index, t.generations[index]};
    }
    t.generations.push_back(1);
    return Handle{static_cast<std::uint32_t>(t.generations.size() - 1), 1};
}

void HandleTable::Release(Handle h) {
    Table& t = table();
    if (h.index == 0 || h.index >= t.generations.size() || t.generations[h.index] != h.generation) return;
    ++t.generations[h.index];
    t.freeList.push_back(h.index);
    --t.live;
}

bool HandleTable::Alive(Handle h) {
    const Table& t = table();
    return h.index != 0 && h.index < t.generations.size() && t.generations[h.index] == h.generation;
}

std::uint32_t HandleTable::LiveCount() { return table().live; }

Handle HandleOf(const Transform* t) { return t ? t->GetGameObject()->GetHandle() : Handle{}; }

}  // namespace platform
