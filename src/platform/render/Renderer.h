#pragma once
// The forward renderer of windowed mode. It draws what the presentation and
// UI models of a World hold, in this order:
//   1. clear, the floor (a flat colour with a grid) just below y = 0
//   2. opaque mesh renderers, instanced: one draw call per mesh × material
//   3. see-through mesh renderers, back to front, alpha blended
//   4. particles, as camera-facing quads, back to front, in one draw call
//   5. world-space canvases (depth tested, so walls hide labels behind them)
//   6. screen canvases on top, bottom to top
// Lighting: one directional light plus a little ambient. UI images honour
// fill (horizontal, vertical, radial: cut in the fragment shader), canvas
// group alpha, and the built-in sprites "Circle", "Ring" and "Skull"; any other
// sprite name draws a plain rectangle. Texts use the font atlas.
//
// Needs a current OpenGL ES 3.0 context for its whole life (Window gives one).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/FontAtlas.h"
#include "platform/render/MeshBatches.h"
#include "platform/render/PixelImage.h"
#include "platform/render/RenderView.h"
#include "platform/ui/UiSystem.h"

namespace platform {

class World;

struct RendererSettings {
    glm::vec4 clearColor{0.62f, 0.78f, 0.90f, 1.0f};  ///< sky, RGBA 0 … 1
    bool drawFloor = true;
    glm::vec4 floorColor{0.58f, 0.63f, 0.47f, 1.0f};
    glm::vec4 gridColor{0.50f, 0.55f, 0.40f, 1.0f};
    float gridSpacing = 1.0f;       ///< world units between grid lines, > 0
    float floorHeight = -0.01f;     ///< world y; just below 0 so ground meshes at 0 win
    float floorExtent = 150.0f;     ///< world units from the camera to the floor's edge
    /// Direction the light travels (from the sun towards the ground), world.
    glm::vec3 lightDirection{-0.35f, -1.0f, 0.45f};
    float ambient = 0.38f;          ///< 0 … 1, light that reaches faces turned away
};

/// What the last frame cost.
struct FrameStats {
    int drawCalls = 0;      ///< glDraw* calls
    int meshInstances = 0;  ///< mesh renderers drawn
    int meshBatches = 0;
    int particles = 0;
    int uiQuads = 0;        ///< image and glyph quads
};

class Renderer {
public:
    /// Creates the GL resources; DataError when the font or a shader fails.
    explicit Renderer(const std::filesystem::path& fontFile = ARMYBASE_DEFAULT_FONT);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Draws one frame of `world` into the current framebuffer.
    void Render(World& world, const RenderView& view);

    RendererSettings& Settings() { return settings_; }
    const FrameStats& Stats() const { return stats_; }
    /// Draw calls of the last frame.
    int DrawCalls() const { return stats_.drawCalls; }
    const FontAtlas& Font() const { return font_; }

    /// The framebuffer's pixels (opaque: alpha forced to 255), row 0 at the top.
    PixelImage ReadPixels(glm::ivec2 size) const;

private:
    struct Gl;
    void DrawFloor(const RenderView& view);
    void DrawMeshes(World& world, const RenderView& view);
    void DrawParticles(World& world, const RenderView& view);
    void DrawUi(World& world, const RenderView& view);
    void AppendUiItem(const UiDrawItem& item);
    void AppendQuad(const UiRect& rect, glm::vec2 uvMin, glm::vec2 uvMax, const glm::vec4& color,
                    const glm::vec4& params, float mode);

    RendererSettings settings_;
    FrameStats stats_;
    FontAtlas font_;
    std::unique_ptr<Gl> gl_;

    // Per-frame scratch, reused so a steady frame does not allocate.
    MeshBatchList batches_;
    std::vector<float> particleData_;
    std::vector<UiCanvasDraw> uiDraw_;
    std::vector<float> uiVertices_;
    std::vector<GlyphQuad> glyphs_;
    struct ParticleSort {
        float depth;
        std::uint32_t index;
    };
    std::vector<ParticleSort> particleOrder_;
    std::vector<float> particleScratch_;
    std::vector<const UiCanvasDraw*> uiOrder_;
};

}  // namespace platform
