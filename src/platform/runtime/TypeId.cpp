#include "platform/runtime/TypeId.h"

#include <algorithm>
#include <typeindex>
#include <unordered_map>

namespace platform::detail {

namespace {
std::unordered_map<std::type_index, std::uint32_t>& ClassIds() {
    static std::unordered_map<std::type_index, std::uint32_t> ids;
    return ids;
}
}  // namespace

std::uint32_t ComponentClassId(const std::type_info& type) {
    auto& ids = ClassIds();
    auto [it, added] = ids.try_emplace(std::type_index(type), static_cast<std::uint32_t>(ids.size() + 1));
    return it->second;
}

std::uint32_t ComponentClassCount() { return static_cast<std::uint32_t>(ClassIds().size()); }

void CastTable::Record(std::uint32_t classId, std::ptrdiff_t offset) {
    if (classId == 0) return;  // a component never attached: asked anew each time
    if (classId >= offsets.size()) {
        // Room for every class known now, so the table rarely grows again.
        const std::size_t size = std::max<std::size_t>(classId, ComponentClassCount()) + 1;
        offsets.resize(std::max(size, offsets.size() * 2), kUnasked);
    }
    offsets[classId] = offset;
}

std::uint32_t NextTypeSlot() {
    static std::uint32_t next = 0;
    return next++;
}

}  // namespace platform::detail
