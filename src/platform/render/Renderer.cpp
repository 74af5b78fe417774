/*
 * Draws one frame with OpenGL ES 3.0 in a fixed order: floor, opaque then see-through meshes,
 * particles, and last the UI. The constructor compiles the shaders and builds the vertex arrays,
 * buffers and glyph atlas, so it needs a current GL context, as do Render and ReadPixels. Render
 * resets the counters and sets a baseline of depth test on, depth writes on and blending off; a
 * pass that changes this restores it before returning, because the next pass relies on it. The
 * passes after the floor gather their data on the CPU in reused scratch members, then upload it
 * whole.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <GLES3/gl3.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/present/ParticleEffect.h"
#include "platform/present/RenderScene.h"
#include "platform/render/GlProgram.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/Shaders.h"
#include "platform/runtime/World.h"
#include "platform/ui/Image.h"

namespace platform {
namespace {

constexpr int kInstanceFloats = 20;  // mat4 + colour
constexpr int kParticleFloats = 8;   // centre, size, colour
constexpr int kUiFloats = 16;        // position 3, uv 2, local 2, colour 4, params 4, mode 1
// Shape and fill modes reach at most 3 + 4 * 2 = 11 in AppendUiItem, so 16 cannot be mistaken for
// one of them.
constexpr float kGlyphMode = 16.0f;

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
};

// A null or unknown sprite name falls back to 0. Results must stay below 4, because AppendUiItem
// adds the fill kind to them in steps of 4.
float ShapeOf(const std::string* sprite) {
    if (!sprite) return 0.0f;
    if (*sprite == "Circle") return 1.0f;
    if (*sprite == "Ring") return 2.0f;
    if (*sprite == "Skull") return 3.0f;
    return 0.0f;
}

}  // namespace

struct Renderer::Gl {
    GlProgram mesh, floor, particle, ui;
    std::array<GpuMesh, kPrimitiveMeshCount> meshes{};
    GLuint instanceVbo = 0;
    GLuint quadVbo = 0;  // unit corners −0.5 … 0.5, two triangles
    GLuint floorVao = 0, particleVao = 0, particleVbo = 0;
    GLuint uiVao = 0, uiVbo = 0;
    GLuint atlas = 0;

    // Needs the GL context to be current still. Names that are 0 are ignored by the glDelete
    // calls, so this also works when the constructor throws on a shader error before any buffer
    // exists.
    ~Gl() {
        for (auto& m : meshes) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
        GLuint buffers[] = {instanceVbo, quadVbo, particleVbo, uiVbo};
        glDeleteBuffers(4, buffers);
        GLuint arrays[] = {floorVao, particleVao, uiVao};
        glDeleteVertexArrays(3, arrays);
        glDeleteTextures(1, &atlas);
    }
};

namespace {

// Records one mesh in its own vertex array: attributes 0 and 1 come from the static vertex buffer,
// 2 to 6 from the shared instance buffer. The latter are only enabled here; PointInstances must
// give them their pointers before a draw.
void UploadMesh(GpuMesh& gpu, const MeshData& data, GLuint instanceVbo) {
    glGenVertexArrays(1, &gpu.vao);
    glBindVertexArray(gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glGenBuffers(1, &gpu.ibo);
    // The index buffer binding is stored in the vertex array, so it has to happen while that array
    // is bound, and the array is unbound at the end to keep later bindings out of it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    gpu.indexCount = static_cast<GLsizei>(data.indices.size());
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // A mat4 takes four attribute slots, so the model matrix fills 2 to 5 and the colour is 6.
    // Divisor 1 advances them once per instance, not per vertex.
    for (GLuint a = 2; a <= 6; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
}

/// Points the per-instance attributes of the bound VAO at instance `first`
/// (ES 3.0 has no base-instance draws).
void PointInstances(int first) {
    // One instance is 80 bytes. For `first` = 3 the base is 240, and the colour (a = 4) starts at
    // 240 + 64 = 304. glVertexAttribPointer captures the buffer bound to GL_ARRAY_BUFFER, so the
    // instance buffer must be bound by the caller.
    const GLsizei stride = kInstanceFloats * sizeof(float);
    const auto base = static_cast<std::size_t>(first) * stride;
    for (GLuint a = 0; a < 5; ++a)
        glVertexAttribPointer(2 + a, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + a * 4 * sizeof(float)));
}

// Describes tightly packed float attributes of the bound vertex array and array buffer. Offsets
// add up in list order, so entries must be listed as they lie in memory: in the UI layout,
// location 3 follows 3 + 2 + 2 floats and starts at byte 28.
void SetFloatAttributes(std::initializer_list<std::pair<GLuint, GLint>> layout, GLsizei strideFloats) {
    std::size_t offset = 0;
    for (auto [location, size] : layout) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, strideFloats * static_cast<GLsizei>(sizeof(float)),
                              reinterpret_cast<const void*>(offset * sizeof(float)));
        offset += static_cast<std::size_t>(size);
    }
}

}  // namespace

Renderer::Renderer(const std::filesystem::path& fontFile) : font_(fontFile), gl_(std::make_unique<Gl>()) {
    Gl& g = *gl_;
    g.mesh = GlProgram("mesh", shaders::kMeshVertex, shaders::kMeshFragment);
    g.floor = GlProgram("floor", shaders::kFloorVertex, shaders::kFloorFragment);
    g.particle = GlProgram("particle", shaders::kParticleVertex, shaders::kParticleFragment);
    g.ui = GlProgram("ui", shaders::kUiVertex, shaders::kUiFragment);

    // Created before the meshes, since UploadMesh binds it for each of them. The loop index
    // doubles as the PrimitiveMesh value and DrawMeshes looks meshes up by the same cast, so the
    // enum has to run from 0 without gaps.
    glGenBuffers(1, &g.instanceVbo);
    for (int m = 0; m < kPrimitiveMeshCount; ++m)
        UploadMesh(g.meshes[static_cast<std::size_t>(m)], BuildPrimitiveMesh(static_cast<PrimitiveMesh>(m)), g.instanceVbo);

    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glGenBuffers(1, &g.quadVbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.quadVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);

    glGenVertexArrays(1, &g.floorVao);
    glBindVertexArray(g.floorVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.quadVbo);
    SetFloatAttributes({{0, 2}}, 2);

    glGenVertexArrays(1, &g.particleVao);
    glBindVertexArray(g.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.quadVbo);
    SetFloatAttributes({{0, 2}}, 2);
    glGenBuffers(1, &g.particleVbo);
    // The attribute pointers remember the buffer's name, not its storage. DrawParticles can
    // therefore give the buffer new contents of another size each frame without describing the
    // layout again; the UI buffer works the same way.
    glBindBuffer(GL_ARRAY_BUFFER, g.particleVbo);
    SetFloatAttributes({{1, 4}, {2, 4}}, kParticleFloats);
    // Centre with size and colour advance once per particle, while the corner in attribute 0 keeps
    // divisor 0 and advances per vertex.
    glVertexAttribDivisor(1, 1);
    glVertexAttribDivisor(2, 1);

    glGenVertexArrays(1, &g.uiVao);
    glBindVertexArray(g.uiVao);
    glGenBuffers(1, &g.uiVbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.uiVbo);
    SetFloatAttributes({{0, 3}, {1, 2}, {2, 2}, {3, 4}, {4, 4}, {5, 1}}, kUiFloats);
    glBindVertexArray(0);

    glGenTextures(1, &g.atlas);
    glBindTexture(GL_TEXTURE_2D, g.atlas);
    // Single-byte rows are uploaded without padding; under the default alignment of 4, a width
    // that is not a multiple of 4 would be read with skewed rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_.Width(), font_.Height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 font_.Pixels().data());
    // Has to follow the upload of level 0, from which the smaller levels are made; the minifying
    // filter below samples them.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Defaulted here, where Gl is a complete type, as the unique_ptr needs for deleting it.
Renderer::~Renderer() = default;

void Renderer::Render(World& world, const RenderView& view) {
    stats_ = {};
    glViewport(0, 0, view.viewport.x, view.viewport.y);
    glDisable(GL_CULL_FACE);  // quads are two-sided; closed meshes are cheap enough without culling
    // The game's cameras see x to the right while looking along +z, a mirror
    // of OpenGL's convention; a mirrored view turns counter-clockwise faces
    // clockwise on screen, which gl_FrontFacing (two-sided lighting) must know.
    glFrontFace(glm::determinant(glm::mat3(view.view)) < 0.0f ? GL_CW : GL_CCW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // glClear obeys the depth mask, so depth writes must be on before the clear or old depth
    // values would stay.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Keep the framebuffer's alpha at 1 under blending so read-backs are opaque.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const glm::vec4& c = settings_.clearColor;
    glClearColor(c.r, c.g, c.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (settings_.drawFloor) DrawFloor(view);
    DrawMeshes(world, view);
    DrawParticles(world, view);
    DrawUi(world, view);
    glBindVertexArray(0);
}

// The floor faces straight up, so its diffuse term is just the y of the direction to the light,
// and one brightness computed here serves the whole plane. With ambient 0.4 and toLight.y 0.5 it
// is 0.4 + 0.6 * 0.5 = 0.7; a light from below leaves the ambient 0.4.
void Renderer::DrawFloor(const RenderView& view) {
    glm::vec3 toLight = -glm::normalize(settings_.lightDirection);
    float light = settings_.ambient + (1.0f - settings_.ambient) * std::max(toLight.y, 0.0f);
    glm::vec4 floor(glm::vec3(settings_.floorColor) * light, 1.0f);
    glm::vec4 grid(glm::vec3(settings_.gridColor) * light, 1.0f);
    gl_->floor.Use();
    glUniformMatrix4fv(gl_->floor.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(view.ViewProjection()));
    // The plane is centred under the eye in x and z, so it moves along with the camera.
    glUniform3f(gl_->floor.Uniform("uCentre"), view.eye.x, settings_.floorHeight, view.eye.z);
    glUniform1f(gl_->floor.Uniform("uExtent"), settings_.floorExtent);
    glUniform4fv(gl_->floor.Uniform("uFloorColor"), 1, glm::value_ptr(floor));
    glUniform4fv(gl_->floor.Uniform("uGridColor"), 1, glm::value_ptr(grid));
    // Keeps a zero or negative spacing from reaching the shader.
    glUniform1f(gl_->floor.Uniform("uSpacing"), std::max(settings_.gridSpacing, 1e-3f));
    glBindVertexArray(gl_->floorVao);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++stats_.drawCalls;
}

void Renderer::DrawMeshes(World& world, const RenderView& view) {
    RenderScene* scene = RenderScene::Find(world);
    if (!scene) return;
    BuildMeshBatches(scene->Renderers(), view.eye, batches_);
    if (batches_.batches.empty()) return;

    glBindBuffer(GL_ARRAY_BUFFER, gl_->instanceVbo);
    // One upload holds the instances of all batches; each draw below picks out its own range.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batches_.instances.size() * sizeof(MeshInstance)),
                 batches_.instances.data(), GL_STREAM_DRAW);
    // PointInstances computes offsets from the float count, so a field added to MeshInstance must
    // be matched there and in kInstanceFloats.
    static_assert(sizeof(MeshInstance) == kInstanceFloats * sizeof(float));

    gl_->mesh.Use();
    glUniformMatrix4fv(gl_->mesh.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(view.ViewProjection()));
    glm::vec3 toLight = -glm::normalize(settings_.lightDirection);
    glUniform3fv(gl_->mesh.Uniform("uToLight"), 1, glm::value_ptr(toLight));
    glUniform1f(gl_->mesh.Uniform("uAmbient"), settings_.ambient);

    bool blending = false;
    for (const MeshBatch& b : batches_.batches) {
        // See-through batches come last in the list, so this switch happens at most once and holds
        // for the rest of the loop.
        if (b.transparent && !blending) {
            blending = true;
            glEnable(GL_BLEND);
            glDepthMask(GL_FALSE);  // see-through surfaces do not hide what is drawn after them
        }
        const GpuMesh& m = gl_->meshes[static_cast<std::size_t>(b.mesh)];
        glBindVertexArray(m.vao);
        // Binding a vertex array does not change GL_ARRAY_BUFFER, and PointInstances records
        // whatever is bound there.
        glBindBuffer(GL_ARRAY_BUFFER, gl_->instanceVbo);
        PointInstances(b.first);
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr, b.count);
        ++stats_.drawCalls;
        ++stats_.meshBatches;
        stats_.meshInstances += b.count;
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// Collects the visible particles of all effects, sorts small (distance, index) keys instead of the
// full records, then copies the records in sorted order into the upload buffer and draws them as
// instances of one quad.
void Renderer::DrawParticles(World& world, const RenderView& view) {
    RenderScene* scene = RenderScene::Find(world);
    if (!scene) return;
    particleScratch_.clear();
    particleOrder_.clear();
    for (const ParticleEffect* effect : scene->ParticleEffects()) {
        for (const Particle& p : effect->Particles()) {
            if (p.color.a <= 0.0f || p.size <= 0.0f) continue;
            glm::vec3 d = p.position - view.eye;
            // The index is taken before the particle's floats are appended: with 16 floats present
            // it is 16 / 8 = 2, the slot that the insert then fills. Squared distance sorts like
            // distance and saves the root.
            particleOrder_.push_back({glm::dot(d, d), static_cast<std::uint32_t>(particleScratch_.size() / kParticleFloats)});
            particleScratch_.insert(particleScratch_.end(), {p.position.x, p.position.y, p.position.z, p.size,
                                                             p.color.r, p.color.g, p.color.b, p.color.a});
        }
    }
    if (particleOrder_.empty()) return;
    // Farthest first, as blending needs. std::sort is not stable, so the index breaks ties and
    // equally distant particles keep their order.
    std::sort(particleOrder_.begin(), particleOrder_.end(), [](const ParticleSort& a, const ParticleSort& b) {
        return a.depth != b.depth ? a.depth > b.depth : a.index < b.index;
    });
    particleData_.resize(particleScratch_.size());
    for (std::size_t i = 0; i < particleOrder_.size(); ++i)
        std::memcpy(&particleData_[i * kParticleFloats], &particleScratch_[particleOrder_[i].index * kParticleFloats],
                    kParticleFloats * sizeof(float));

    gl_->particle.Use();
    glUniformMatrix4fv(gl_->particle.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(view.ViewProjection()));
    glUniform3fv(gl_->particle.Uniform("uRight"), 1, glm::value_ptr(view.Right()));
    glUniform3fv(gl_->particle.Uniform("uUp"), 1, glm::value_ptr(view.Up()));
    glBindVertexArray(gl_->particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, gl_->particleVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleData_.size() * sizeof(float)), particleData_.data(),
                 GL_STREAM_DRAW);
    // The depth test stays on, so opaque meshes still hide particles, but particles write no depth
    // and so cannot cut holes into each other.
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(particleOrder_.size()));
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    ++stats_.drawCalls;
    stats_.particles = static_cast<int>(particleOrder_.size());
}

// Appends six complete vertices, 96 floats, for one quad. Colour, params and mode are repeated on
// each vertex, so they stay constant over the quad and differently styled items can share one draw
// call. The z of 0 is replaced later for world canvases.
void Renderer::AppendQuad(const UiRect& rect, glm::vec2 uvMin, glm::vec2 uvMax, const glm::vec4& color,
                          const glm::vec4& params, float mode) {
    const glm::vec2 lo = rect.min, hi = rect.Max();
    // Corners: position, uv (uvMin is the top-left), local 0 … 1 with y up.
    const float corners[4][6] = {
        {lo.x, lo.y, uvMin.x, uvMax.y, 0.0f, 0.0f},
        {hi.x, lo.y, uvMax.x, uvMax.y, 1.0f, 0.0f},
        {hi.x, hi.y, uvMax.x, uvMin.y, 1.0f, 1.0f},
        {lo.x, hi.y, uvMin.x, uvMin.y, 0.0f, 1.0f},
    };
    for (int k : {0, 1, 2, 0, 2, 3}) {
        const float* v = corners[k];
        uiVertices_.insert(uiVertices_.end(), {v[0], v[1], 0.0f, v[2], v[3], v[4], v[5], color.r, color.g, color.b,
                                               color.a, params.x, params.y, params.z, params.w, mode});
    }
    ++stats_.uiQuads;
}

// Turns one draw item into quads: one per glyph for text, otherwise a single quad whose shape and
// fill are packed into `mode`. Invisible items add nothing.
void Renderer::AppendUiItem(const UiDrawItem& item) {
    if (item.color.a <= 0.0f) return;
    if (item.kind == UiDrawItem::Kind::Text) {
        if (!item.text || item.text->empty()) return;
        glyphs_.clear();
        font_.Layout(*item.text, item.fontSize, item.rect, item.alignment, glyphs_);
        for (const GlyphQuad& g : glyphs_)
            AppendQuad({g.min, g.max - g.min}, g.uvMin, g.uvMax, item.color, glm::vec4(0.0f), kGlyphMode);
        return;
    }
    // Also guards the divisions by the rect size below.
    if (item.rect.size.x <= 0.0f || item.rect.size.y <= 0.0f) return;
    float shape = ShapeOf(item.sprite);
    glm::vec4 params(0.0f);
    float fill = 0.0f;
    if (item.filled) {
        const auto* image = ComponentCast<const Image>(item.graphic);
        if (image && image->Method() == FillMethod::Radial360) {
            fill = 2.0f;
            params = {item.fill.startAngle, item.fill.sweep, 0.0f, 0.0f};
        } else {
            fill = 1.0f;
            // The filled part is expressed in the same 0 … 1 local space that AppendQuad gives the
            // corners: in a 200 wide rect starting at x = 100, a fill from 100 to 150 becomes 0 to
            // 0.25.
            glm::vec2 lo = (item.fill.rect.min - item.rect.min) / item.rect.size;
            glm::vec2 hi = (item.fill.rect.Max() - item.rect.min) / item.rect.size;
            params = {lo.x, lo.y, hi.x, hi.y};
        }
    }
    // The sum keeps both values apart: a Ring (2) with a radial fill (2) gives 2 + 4 * 2 = 10. The
    // uvs are zero because only glyph quads pass atlas coordinates.
    AppendQuad(item.rect, glm::vec2(0.0f), glm::vec2(0.0f), item.color, params, shape + 4.0f * fill);
}

void Renderer::DrawUi(World& world, const RenderView& view) {
    UiSystem* ui = world.Get<UiSystem>();
    if (!ui) return;
    // Set first, so the draw list is built for this frame's viewport.
    ui->SetScreenSize(glm::vec2(view.viewport));
    ui->BuildDrawList(uiDraw_);
    uiVertices_.clear();

    // World canvases first, farthest first, moved into world space on the CPU
    // so all of them share one draw call; then every screen canvas in order.
    std::vector<const UiCanvasDraw*>& order = uiOrder_;
    // Holds pointers into uiDraw_, so that vector must not change until both loops over the
    // canvases are done.
    order.clear();
    for (const auto& d : uiDraw_)
        if (d.worldSpace) order.push_back(&d);
    // Compares canvas origins, the translation column. There is no tie-break, so the stable sort
    // is what keeps equally distant canvases in list order.
    std::stable_sort(order.begin(), order.end(), [&](const UiCanvasDraw* a, const UiCanvasDraw* b) {
        glm::vec3 da = glm::vec3(a->canvasToWorld[3]) - view.eye, db = glm::vec3(b->canvasToWorld[3]) - view.eye;
        return glm::dot(da, da) > glm::dot(db, db);
    });
    for (const UiCanvasDraw* d : order) {
        std::size_t start = uiVertices_.size();
        for (const UiDrawItem& item : d->items) AppendUiItem(item);
        // Steps through this canvas's vertices only, starting where it began to append. The w of
        // the result is dropped, so canvasToWorld has to be affine.
        for (std::size_t v = start; v < uiVertices_.size(); v += kUiFloats) {
            glm::vec4 p = d->canvasToWorld * glm::vec4(uiVertices_[v], uiVertices_[v + 1], 0.0f, 1.0f);
            uiVertices_[v] = p.x;
            uiVertices_[v + 1] = p.y;
            uiVertices_[v + 2] = p.z;
        }
    }
    // Taken between the two loops, this count marks where world vertices end and screen vertices
    // begin in the shared buffer; two world quads give 192 / 16 = 12.
    const auto worldVertexCount = static_cast<GLsizei>(uiVertices_.size() / kUiFloats);
    for (const auto& d : uiDraw_)
        if (!d.worldSpace)
            for (const UiDrawItem& item : d.items) AppendUiItem(item);
    const auto totalVertexCount = static_cast<GLsizei>(uiVertices_.size() / kUiFloats);
    if (totalVertexCount == 0) return;

    gl_->ui.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gl_->atlas);
    glUniform1i(gl_->ui.Uniform("uAtlas"), 0);
    glBindVertexArray(gl_->uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, gl_->uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices_.size() * sizeof(float)), uiVertices_.data(),
                 GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    const GLint matrix = gl_->ui.Uniform("uMatrix");
    // World canvases are drawn with the depth test on, so opaque meshes in front of them hide
    // them.
    if (worldVertexCount > 0) {
        glUniformMatrix4fv(matrix, 1, GL_FALSE, glm::value_ptr(view.ViewProjection()));
        glDrawArrays(GL_TRIANGLES, 0, worldVertexCount);
        ++stats_.drawCalls;
    }
    if (totalVertexCount > worldVertexCount) {
        // Screen canvases lie on top of the scene whatever its depth, and their order alone
        // decides what covers what. The projection maps pixels with the origin at the bottom left,
        // matching the y-up rects.
        glDisable(GL_DEPTH_TEST);
        glm::mat4 ortho = glm::ortho(0.0f, static_cast<float>(view.viewport.x), 0.0f, static_cast<float>(view.viewport.y));
        glUniformMatrix4fv(matrix, 1, GL_FALSE, glm::value_ptr(ortho));
        glDrawArrays(GL_TRIANGLES, worldVertexCount, totalVertexCount - worldVertexCount);
        ++stats_.drawCalls;
        glEnable(GL_DEPTH_TEST);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Copies the lower left `size` pixels of the framebuffer bound for reading, so call it after
// Render and before that picture is replaced. Negative sizes count as 0, and an empty size returns
// without touching GL.
PixelImage Renderer::ReadPixels(glm::ivec2 size) const {
    PixelImage image;
    image.width = std::max(size.x, 0);
    image.height = std::max(size.y, 0);
    image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    if (image.rgba.empty()) return image;
    std::vector<std::uint8_t> bottomUp(image.rgba.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    // GL delivers the bottom row first, while PixelImage keeps the top row first: with height 4,
    // row 0 is copied from row 3.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(&image.rgba[static_cast<std::size_t>(y) * row],
                    &bottomUp[static_cast<std::size_t>(image.height - 1 - y) * row], row);
    // Forces full opacity, whatever alpha the framebuffer held.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

}  // namespace platform
