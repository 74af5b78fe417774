#pragma once
// An RGBA8 picture in memory (a read-back frame) and its PNG file form.
#include <cstdint>
#include <filesystem>
#include <vector>

#include <glm/glm.hpp>

namespace platform {

struct PixelImage {
    int width = 0;
    int height = 0;
    /// width × height × 4 bytes, row 0 at the top (as image files store it).
    std::vector<std::uint8_t> rgba;

    /// Pixel at (x, y) with y counted from the TOP; (0,0,0,0) outside.
    glm::u8vec4 At(int x, int y) const;
    /// Pixel with y counted from the bottom, as screen and UI coordinates are.
    glm::u8vec4 AtBottomUp(int x, int y) const { return At(x, height - 1 - y); }
};

/// Writes `image` as a PNG; false (and a log line) when the file cannot be written.
bool WritePng(const std::filesystem::path& file, const PixelImage& image);

}  // namespace platform
