#pragma once
// Designer lists read by index (waves, lines, price lists, stage displays).
// A list shorter than the game's counter asks for is broken data: `At` reports
// it as the game's IndexOutOfRangeError naming the list and the index, never
// as a read past the end.
//
//     const Wave& wave = platform::At(_waves, _waveIndex, "_waves");
//     platform::At(_stageDisplays, stage, "_stageDisplays")->Show();
//
// Works with anything that has std::size and operator[] (std::vector,
// std::array, std::span, C arrays); signed indices below 0 are refused as well.
// Standard library only, so model code may use it.
#include <concepts>
#include <cstddef>
#include <iterator>
#include <string_view>

#include "platform/base/Errors.h"

namespace platform {

/// list[index], or IndexOutOfRangeError naming `listName` and `index`.
template <class List, std::integral Index>
decltype(auto) At(List& list, Index index, std::string_view listName) {
    const std::size_t count = std::size(list);
    bool inside = true;
    if constexpr (std::is_signed_v<Index>) inside = index >= 0;
    if (!inside || static_cast<std::size_t>(index) >= count)
        throw IndexOutOfRangeError(std::string(listName), static_cast<long long>(index), count);
    return list[static_cast<std::size_t>(index)];
}

}  // namespace platform
