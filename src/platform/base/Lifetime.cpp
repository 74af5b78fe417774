/*
 * Issues and retires handle slots in one shared table, reusing the most recently freed slot before
 * growing it.
 */
#include "platform/base/Lifetime.h"

namespace platform {

namespace detail {
constinit HandleSlots g_handleSlots{};
}  // namespace detail

Handle HandleTable::Acquire() {
    detail::HandleSlots& t = detail::g_handleSlots;
    if (t.generations.empty()) t.generations.push_back(0);  // slot 0 is "none"
    ++t.live;
    if (!t.freeList.empty()) {
        const std::uint32_t index = t.freeList.back();
        t.freeList.pop_back();
        return Handle{index, t.generations[index]};
    }
    t.generations.push_back(1);
    return Handle{static_cast<std::uint32_t>(t.generations.size() - 1), 1};
}

void HandleTable::Release(Handle h) {
    detail::HandleSlots& t = detail::g_handleSlots;
    // A stale or "none" handle stops here, so releasing twice cannot list a slot twice. A slot
    // issued at generation 1 is next issued at 2.
    if (!Alive(h)) return;
    ++t.generations[h.index];
    t.freeList.push_back(h.index);
    --t.live;
}

std::uint32_t HandleTable::LiveCount() { return detail::g_handleSlots.live; }

}  // namespace platform
