/*
 * Bakes a font into a coverage atlas in the constructor, then measures and places UTF-8 text from
 * the glyph metrics kept there, without reading the font file again. Measuring and layout both
 * split the text at newlines, decode each line codepoint by codepoint and look every codepoint up
 * in the same tables, so a block takes the size it was measured at. Metrics stay in bake pixels
 * and are scaled by font size over bake size on use. The methods after construction are const and
 * write only to the caller's output.
 */
#include "platform/render/FontAtlas.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#if __has_include(<stb/stb_truetype.h>)
#include <stb/stb_truetype.h>
#else
#include <stb_truetype.h>
#endif

#include "platform/base/Errors.h"

namespace platform {
namespace {

constexpr std::uint32_t kFirst = 0x20, kLast = 0xFF;
constexpr std::uint32_t kBullet = 0x2022, kEllipsis = 0x2026;

std::vector<unsigned char> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DataError("font file '" + file.string() + "' cannot be read");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// Needs `i` below the text's size, since the lead byte is read unchecked. Each call moves `i` on
// by at least one byte, which is what ends the callers' loops. Example: E2 80 A2 has two
// continuation bytes, the lead keeps 2, then (2 << 6) | 0 = 0x80 and (0x80 << 6) | 0x22 = 0x2022.
std::uint32_t NextCodepoint(std::string_view s, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i++);
    if (b < 0x80) return b;
    int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    // A stray continuation byte, or a sequence cut off by the end of the text, uses up only its
    // lead byte.
    if (extra < 0 || i + static_cast<std::size_t>(extra) > s.size()) return '?';
    std::uint32_t cp = b & (0x3Fu >> extra);
    for (int k = 0; k < extra; ++k) {
        unsigned char c = byte(i);
        // `i` stays on the offending byte, so the next call reads it as the start of a character
        // and valid text after a broken sequence survives.
        if ((c & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (c & 0x3Fu);
        ++i;
    }
    return cp;
}

FontAtlas::FontAtlas(const std::filesystem::path& fontFile, float bakeSize) : bakeSize_(bakeSize) {
    std::vector<unsigned char> ttf = ReadFile(fontFile);
    // stb_truetype trusts its input: only hand it files that carry a font signature.
    const int offset = ttf.size() >= 12 && stbtt__isfont(ttf.data()) ? 0
                       : ttf.size() >= 12 && std::equal(ttf.begin(), ttf.begin() + 4, "ttcf")
                           ? stbtt_GetFontOffsetForIndex(ttf.data(), 0)
                           : -1;
    stbtt_fontinfo info;
    // For a collection the offset is that of its first font, matching the font index 0 passed to
    // the packer below.
    if (offset < 0 || static_cast<std::size_t>(offset) >= ttf.size() || !stbtt_InitFont(&info, ttf.data(), offset))
        throw DataError("font file '" + fontFile.string() + "' is not a TrueType font");

    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // stb's pixel height is ascent − descent, matching the font-size rule in the header.
    float scale = stbtt_ScaleForPixelHeight(&info, bakeSize);
    ascent_ = ascent * scale;
    descent_ = descent * scale;
    lineGap_ = gap * scale;

    width_ = 1024;
    height_ = 512;
    pixels_.assign(static_cast<std::size_t>(width_ * height_), 0);
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, pixels_.data(), width_, height_, 0, 2, nullptr))
        throw DataError("font atlas cannot be created");
    // 2× horizontal oversampling keeps small captions crisp when scaled down.
    stbtt_PackSetOversampling(&pack, 2, 1);
    std::vector<stbtt_packedchar> latin(kLast - kFirst + 1);
    stbtt_packedchar extra[2];
    stbtt_pack_range ranges[3] = {};
    // A null codepoint array tells stb the range is consecutive from its first codepoint. The
    // packer writes through these raw pointers, so `latin` and `extra` must keep their storage
    // until it has run.
    ranges[0] = {bakeSize, static_cast<int>(kFirst), nullptr, static_cast<int>(latin.size()), latin.data(), 0, 0};
    ranges[1] = {bakeSize, static_cast<int>(kBullet), nullptr, 1, &extra[0], 0, 0};
    ranges[2] = {bakeSize, static_cast<int>(kEllipsis), nullptr, 1, &extra[1], 0, 0};
    int packed = stbtt_PackFontRanges(&pack, ttf.data(), 0, ranges, 3);
    stbtt_PackEnd(&pack);
    // The result is zero when even one glyph finds no room, so a font is accepted whole or not at
    // all.
    if (!packed) throw DataError("font '" + fontFile.string() + "' does not fit its atlas");

    auto convert = [](const stbtt_packedchar& p) {
        return Glyph{p.x0, p.y0, p.x1, p.y1, p.xoff, p.yoff, p.xoff2, p.yoff2, p.xadvance};
    };
    latin_.reserve(latin.size());
    for (const auto& p : latin) latin_.push_back(convert(p));
    bullet_ = convert(extra[0]);
    ellipsis_ = convert(extra[1]);
}

// Relies on `latin_` holding the whole range in codepoint order: '?' is 0x3F, so it sits at index
// 31. Control characters below U+0020 also end up there.
const FontAtlas::Glyph& FontAtlas::GlyphOf(std::uint32_t cp) const {
    if (cp >= kFirst && cp <= kLast) return latin_[cp - kFirst];
    if (cp == kBullet) return bullet_;
    if (cp == kEllipsis) return ellipsis_;
    return latin_['?' - kFirst];
}

// Ascent minus descent equals the bake size, so this comes to the font size plus the scaled line
// gap.
float FontAtlas::LineHeight(float fontSize) const {
    return (ascent_ - descent_ + lineGap_) * (fontSize / bakeSize_);
}

float FontAtlas::LineWidth(std::string_view line, float scale) const {
    float w = 0.0f;
    for (std::size_t i = 0; i < line.size();) w += GlyphOf(NextCodepoint(line, i)).advance * scale;
    return w;
}

glm::vec2 FontAtlas::Measure(std::string_view utf8, float fontSize) const {
    float scale = fontSize / bakeSize_;
    float width = 0.0f;
    int lines = 0;
    // The `<=` counts the empty line after a trailing newline: "a\n" gives two lines, and empty
    // text gives one.
    for (std::size_t start = 0; start <= utf8.size(); ++lines) {
        std::size_t end = utf8.find('\n', start);
        if (end == std::string_view::npos) end = utf8.size();
        width = std::max(width, LineWidth(utf8.substr(start, end - start), scale));
        start = end + 1;
    }
    float height = fontSize + static_cast<float>(lines - 1) * LineHeight(fontSize);
    return {width, height};
}

void FontAtlas::Layout(std::string_view utf8, float fontSize, const UiRect& rect, TextAlignment alignment,
                       std::vector<GlyphQuad>& out) const {
    if (fontSize <= 0.0f || utf8.empty()) return;
    const float scale = fontSize / bakeSize_;
    const glm::vec2 box = Measure(utf8, fontSize);
    const int a = static_cast<int>(alignment);
    // Depends on the alignment values running row by row, three to a row: 5 gives column 2, row 1,
    // which is right and middle.
    const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    // Top of the text block, y up.
    float top = row == 0 ? rect.Max().y : row == 1 ? rect.min.y + (rect.size.y + box.y) * 0.5f : rect.min.y + box.y;
    float baseline = top - ascent_ * scale;
    const float invW = 1.0f / static_cast<float>(width_), invH = 1.0f / static_cast<float>(height_);

    for (std::size_t start = 0; start <= utf8.size();) {
        std::size_t end = utf8.find('\n', start);
        if (end == std::string_view::npos) end = utf8.size();
        std::string_view line = utf8.substr(start, end - start);
        float width = LineWidth(line, scale);
        float pen = column == 0 ? rect.min.x : column == 1 ? rect.min.x + (rect.size.x - width) * 0.5f : rect.Max().x - width;
        for (std::size_t i = 0; i < line.size();) {
            const Glyph& g = GlyphOf(NextCodepoint(line, i));
            if (g.x1 > g.x0) {
                GlyphQuad q;
                // stb offsets run y down, so the glyph's bottom (yoff2) becomes the quad's lower
                // edge. Size comes from the offsets, not the atlas box, which is twice as wide
                // because of the oversampling.
                q.min = {pen + g.xoff * scale, baseline - g.yoff2 * scale};
                q.max = {pen + g.xoff2 * scale, baseline - g.yoff * scale};
                q.uvMin = {g.x0 * invW, g.y0 * invH};
                q.uvMax = {g.x1 * invW, g.y1 * invH};
                out.push_back(q);
            }
            // Advances even when no quad was added, keeping the pen in step with LineWidth.
            pen += g.advance * scale;
        }
        baseline -= LineHeight(fontSize);
        start = end + 1;
    }
}

}  // namespace platform
