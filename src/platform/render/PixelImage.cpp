/*
 * Reads single pixels with a bounds check and saves a picture as PNG through stb, whose
 * implementation is compiled privately into this translation unit.
 */
#include "platform/render/PixelImage.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#if __has_include(<stb/stb_image_write.h>)
#include <stb/stb_image_write.h>
#else
#include <stb_image_write.h>
#endif

#include "platform/runtime/Log.h"

namespace platform {

glm::u8vec4 PixelImage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    // Widened before multiplying to avoid int overflow; at width 10, pixel (2, 1) starts at byte
    // 48.
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

bool WritePng(const std::filesystem::path& file, const PixelImage& image) {
    if (image.width <= 0 || image.height <= 0) {
        Log().error("screenshot '{}' not written: empty image", file.string());
        return false;
    }
    if (file.has_parent_path()) {
        // The error_code overload does not throw; if the folder is still absent, the write below
        // fails and logs it.
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    int ok = stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4);
    if (!ok) Log().error("screenshot '{}' cannot be written", file.string());
    return ok != 0;
}

}  // namespace platform
