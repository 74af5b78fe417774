#pragma once
// Text from a TrueType font: the glyphs of Latin-1 (U+0020 … U+00FF, plus
// U+2022 • and U+2026 …) are rasterised once with stb_truetype into one
// 8-bit coverage atlas, and text is laid out into glyph quads. Codepoints
// the atlas lacks are drawn as '?'. GL-free: the renderer uploads Pixels().
//
// Layout units: a font size is the height from the lowest descender to the
// highest ascender, in whatever units the caller draws in (screen pixels,
// canvas units). Lines are stacked downwards by LineHeight. Coordinates in
// the returned quads have y up (UI convention).
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace platform {

struct GlyphQuad {
    glm::vec2 min, max;      ///< corners in layout units, y up
    glm::vec2 uvMin, uvMax;  ///< atlas coordinates; uvMin is the glyph's top-left
};

class FontAtlas {
public:
    /// Loads and rasterises the font; DataError when the file is missing or
    /// not a font. `bakeSize` is the glyph height in atlas pixels.
    explicit FontAtlas(const std::filesystem::path& fontFile, float bakeSize = 48.0f);

    int Width() const { return width_; }
    int Height() const { return height_; }
    /// Width() × Height() coverage bytes, row 0 at the top.
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

    /// Line advance at `fontSize`.
    float LineHeight(float fontSize) const;
    /// Width and height of the text's box (every line) at `fontSize`.
    glm::vec2 Measure(std::string_view utf8, float fontSize) const;
    /// Appends the glyph quads of `utf8` placed inside `rect` with `alignment`.
    /// Text wider than the rect overflows it (as captions do), it is not cut.
    void Layout(std::string_view utf8, float fontSize, const UiRect& rect, TextAlignment alignment,
                std::vector<GlyphQuad>& out) const;

private:
    struct Glyph {
        std::uint16_t x0, y0, x1, y1;  // atlas box
        float xoff, yoff, xoff2, yoff2;  // placement from the pen, bake pixels, y down
        float advance;                 // bake pixels
    };
    const Glyph& GlyphOf(std::uint32_t codepoint) const;
    float LineWidth(std::string_view line, float scale) const;

    float bakeSize_;
    float ascent_ = 0.0f, descent_ = 0.0f, lineGap_ = 0.0f;  // bake pixels (descent < 0)
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::vector<Glyph> latin_;  // U+0020 … U+00FF
    Glyph bullet_{}, ellipsis_{};
};

/// Next codepoint of UTF-8 text at `i` (advanced); malformed bytes read as '?'.
std::uint32_t NextCodepoint(std::string_view utf8, std::size_t& i);

}  // namespace platform
