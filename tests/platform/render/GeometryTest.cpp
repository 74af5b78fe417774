// GL-free parts of the renderer: primitive meshes, batching, text layout.
#include <algorithm>

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/MeshBatches.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/present/Figure.h"
#include "platform/present/Presentation.h"
#include "platform/runtime/World.h"

using namespace platform;

namespace {

// Parameterised on the mesh kind, so the checks run once for each primitive in the EveryPrimitive
// list below; a primitive missing from that list is not tested.
class PrimitiveMeshTest : public ::testing::TestWithParam<PrimitiveMesh> {};

// Works from the vertex and index arrays alone. The first loop gathers the bounding box, the
// second walks the triangles and compares winding with normals.
TEST_P(PrimitiveMeshTest, FillsTheUnitBoxWithOutwardNormals) {
    MeshData m = BuildPrimitiveMesh(GetParam());
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    // The bounds start inside out, so the first vertex replaces both of them.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const MeshVertex& v : m.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
    const bool flat = GetParam() == PrimitiveMesh::Quad;
    // An exact comparison, so the outermost vertices must land on exactly 0.5 and -0.5. A pole
    // computed as 0.49999997 would fail here.
    EXPECT_EQ(lo, glm::vec3(-0.5f, -0.5f, flat ? 0.0f : -0.5f));
    EXPECT_EQ(hi, glm::vec3(0.5f, 0.5f, flat ? 0.0f : 0.5f));
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        // Asserted rather than expected: an index past the end must stop the test before the next
        // lines read the vertex. The size check above keeps t + 2 inside the index array.
        ASSERT_LT(std::max({m.indices[t], m.indices[t + 1], m.indices[t + 2]}), m.vertices.size());
        const glm::vec3& a = m.vertices[m.indices[t]].position;
        const glm::vec3& b = m.vertices[m.indices[t + 1]].position;
        const glm::vec3& c = m.vertices[m.indices[t + 2]].position;
        // The direction follows the winding: a = (0,0,0), b = (1,0,0), c = (0,1,0) gives (0,0,1),
        // and swapping b and c flips it. The length is twice the triangle's area.
        glm::vec3 face = glm::cross(b - a, c - a);
        // A triangle without area has no direction; its dot product would be 0 and fail the strict
        // comparison below.
        if (glm::length(face) < 1e-7f) continue;  // the cone's tip
        // Counter-clockwise seen from outside: the winding agrees with the normals.
        glm::vec3 n = m.vertices[m.indices[t]].normal + m.vertices[m.indices[t + 1]].normal + m.vertices[m.indices[t + 2]].normal;
        // Only the sign matters, so neither the cross product nor the summed normals need
        // normalising.
        EXPECT_GT(glm::dot(face, n), 0.0f) << "triangle " << t / 3;
        // The solids are centred on the origin, so a triangle's centroid, read as a vector, points
        // outwards. The quad lies in the plane z = 0 and has no inside to test.
        if (!flat) {
            EXPECT_GE(glm::dot(n, (a + b + c) / 3.0f), -1e-5f) << "normal points inwards, triangle " << t / 3;
        }
    }
}

// The last argument turns each mesh into a test name, which must be unique and made of letters,
// digits or underscores for gtest.
INSTANTIATE_TEST_SUITE_P(EveryPrimitive, PrimitiveMeshTest,
                         ::testing::Values(PrimitiveMesh::Box, PrimitiveMesh::Cylinder, PrimitiveMesh::Sphere,
                                           PrimitiveMesh::Capsule, PrimitiveMesh::Cone, PrimitiveMesh::Quad),
                         [](const auto& param) { return std::string(PrimitiveMeshName(param.param)); });

class MeshBatchTest : public ::testing::Test {
protected:
    // Creates an object with one renderer and appends that renderer to list_, so the order of Add
    // calls is the input order for BuildMeshBatches. A null material is allowed and gets its own
    // test below.
    MeshRenderer* Add(PrimitiveMesh mesh, const Material* m, glm::vec3 at) {
        GameObject* go = world_.CreateObject("R");
        go->GetTransform()->SetPosition(at);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetMesh(mesh);
        r->SetMaterial(m);
        list_.push_back(r);
        return r;
    }
    World world_;
    // Bare pointers to components of objects in world_, so they are valid only while those objects
    // exist.
    std::vector<MeshRenderer*> list_;
    MeshBatchList out_;
    Material red_{glm::vec4(1, 0, 0, 1)}, blue_{glm::vec4(0, 0, 1, 1)};
    // The last two arguments make it see-through with a draw alpha of 0.5, which replaces the
    // colour's own alpha of 1 in the instance data.
    Material glass_{glm::vec4(0, 1, 1, 1), true, 0.5f};
};

// Boxes alternate between 25 blue and 25 red, with 50 red spheres mixed in, so equal renderers are
// not neighbours in the input. Three mesh and material pairs give three batches: 25 + 25 + 50 =
// 100 instances.
TEST_F(MeshBatchTest, OpaqueRenderersGroupByMeshAndMaterial) {
    for (int i = 0; i < 50; ++i) {
        Add(PrimitiveMesh::Box, i % 2 ? &red_ : &blue_, {0, 0, static_cast<float>(i)});
        Add(PrimitiveMesh::Sphere, &red_, {1, 0, static_cast<float>(i)});
    }
    BuildMeshBatches(list_, glm::vec3(0), out_);
    ASSERT_EQ(out_.batches.size(), 3u);
    int total = 0;
    for (const MeshBatch& b : out_.batches) {
        EXPECT_FALSE(b.transparent);
        total += b.count;
    }
    EXPECT_EQ(total, 100);
    EXPECT_EQ(out_.instances.size(), 100u);
}

// The eye is at the origin and the objects lie along z, so z is the distance. Blending needs the
// far surfaces drawn before the near ones.
TEST_F(MeshBatchTest, SeeThroughRenderersComeLastFarthestFirst) {
    Add(PrimitiveMesh::Box, &glass_, {0, 0, 2});
    Add(PrimitiveMesh::Box, &red_, {0, 0, 1});
    Add(PrimitiveMesh::Box, &glass_, {0, 0, 9});
    Add(PrimitiveMesh::Sphere, &glass_, {0, 0, 5});
    BuildMeshBatches(list_, glm::vec3(0), out_);
    // The two glass boxes share mesh and material but cannot share a batch, because the sphere at
    // 5 must be drawn between the boxes at 9 and 2. With the red box that makes four.
    ASSERT_EQ(out_.batches.size(), 4u);
    EXPECT_FALSE(out_.batches[0].transparent);
    std::vector<float> depths;
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_TRUE(out_.batches[i].transparent);
        // A batch's first is an index into the shared instance array. Column 3 of the model matrix
        // holds the translation, so its z is the position given to Add.
        depths.push_back(out_.instances[static_cast<std::size_t>(out_.batches[i].first)].model[3].z);
    }
    EXPECT_EQ(depths, (std::vector<float>{9, 5, 2}));
    EXPECT_FLOAT_EQ(out_.instances[1].color.a, 0.5f);  // the material's draw alpha
}

// A draw alpha of 0 removes the renderer from the output altogether, so the one remaining instance
// is the box that has no material.
TEST_F(MeshBatchTest, InvisibleMaterialsAndDefaultMaterialsAreHandled) {
    Material gone(glm::vec4(1, 1, 1, 1), true, 0.0f);
    Add(PrimitiveMesh::Box, &gone, {0, 0, 0});
    Add(PrimitiveMesh::Box, nullptr, {0, 0, 1});
    BuildMeshBatches(list_, glm::vec3(0), out_);
    ASSERT_EQ(out_.batches.size(), 1u);
    EXPECT_EQ(out_.instances[0].color, glm::vec4(1.0f));  // no material: plain white
}

// What the renderer draws of a figure is what the render scene lists: every
// part the figure shows, in the material it holds.
TEST(FigureBatches, AFigureDrawsItsShownPartsInTheSwapMaterialAndThenInTheirOwn) {
    World world;
    Presentation presentation(world);
    Material olive(glm::vec4(0.3f, 0.4f, 0.2f, 1)), dying(glm::vec4(1, 1, 1, 1), true, 0.5f);
    GameObject* model = world.CreateObject("Model");
    for (const char* part : {"Body", "Head", "Helmet", "Weapon"}) {
        auto* r = world.CreateObject(part, model->GetTransform())->AddComponent<MeshRenderer>();
        r->SetMaterial(&olive);
    }
    auto* figure = model->AddComponent<Figure>();
    figure->SetMaterial(&dying);
    figure->SetPartVisible("Weapon", false);

    MeshBatchList out;
    BuildMeshBatches(presentation.Scene().Renderers(), glm::vec3(0, 0, -10), out);
    // Four parts less the hidden weapon. Instances are counted here, not batches, because
    // see-through parts may be split over several batches.
    ASSERT_EQ(out.instances.size(), 3u);
    for (const MeshBatch& b : out.batches) {
        EXPECT_EQ(b.material, &dying);
        EXPECT_TRUE(b.transparent);
    }
    figure->RestoreMaterials();
    figure->ShowAllParts();
    // The same list is filled a second time; a single batch below is possible only if the earlier
    // contents are replaced.
    BuildMeshBatches(presentation.Scene().Renderers(), glm::vec3(0, 0, -10), out);
    ASSERT_EQ(out.batches.size(), 1u);
    EXPECT_EQ(out.batches[0].material, &olive);
    // No part sets a mesh, so all four share the default one and, back in olive, fit in one opaque
    // batch.
    EXPECT_EQ(out.batches[0].count, 4);
}

// gtest runs SetUpTestSuite once per suite, so FontTest and FontAlignTest each build one atlas and
// share it among their own tests. A test that changed the atlas would affect the ones after it.
class FontTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { font_ = new FontAtlas(ARMYBASE_DEFAULT_FONT); }
    static void TearDownTestSuite() { delete font_; }
    static FontAtlas* font_;
};
FontAtlas* FontTest::font_ = nullptr;

TEST_F(FontTest, TextGrowsWithItsLengthSizeAndLines) {
    glm::vec2 one = font_->Measure("Wave", 36);
    EXPECT_GT(font_->Measure("Wave 12", 36).x, one.x);
    // Width scales with the font size; half a unit of slack allows for rounding.
    EXPECT_NEAR(font_->Measure("Wave", 72).x, 2 * one.x, 0.5f);
    EXPECT_FLOAT_EQ(one.y, 36.0f);
    // The first line counts as the font size itself and a further line adds LineHeight, so two
    // lines are not simply 2 * 36.
    EXPECT_FLOAT_EQ(font_->Measure("Wave\nWave", 36).y, 36.0f + font_->LineHeight(36));
}

struct AlignCase {
    const char* name;
    TextAlignment alignment;
    glm::vec2 expectedCentre;  // of the glyphs' box, as a fraction of the rect
};

class FontAlignTest : public FontTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(FontAlignTest, GlyphsSitWhereTheAlignmentPutsThem) {
    // The rect spans x 100 to 500 and y 200 to 300, with y upwards: the upper left case expects a
    // centre at 0.8 of the height, which is y = 280.
    UiRect rect{{100, 200}, {400, 100}};
    std::vector<GlyphQuad> quads;
    font_->Layout("HHHH", 40, rect, GetParam().alignment, quads);
    ASSERT_EQ(quads.size(), 4u);
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const GlyphQuad& q : quads) {
        lo = glm::min(lo, q.min);
        hi = glm::max(hi, q.max);
        EXPECT_LT(q.uvMin.y, q.uvMax.y);  // atlas rows run downwards
    }
    // Turns the glyphs' box into a fraction of the rect. A box from (100, 260) to (196, 300) has
    // its centre at (148, 280); less rect.min that is (48, 80), and divided by (400, 100) it is
    // (0.12, 0.8).
    glm::vec2 centre = ((lo + hi) * 0.5f - rect.min) / rect.size;
    // The tolerances are wide because the exact place depends on the font's own glyph metrics; the
    // two checks after these keep the text inside the rect vertically, give or take one unit.
    EXPECT_NEAR(centre.x, GetParam().expectedCentre.x, 0.12f);
    EXPECT_NEAR(centre.y, GetParam().expectedCentre.y, 0.2f);
    EXPECT_GE(lo.y, rect.min.y - 1);
    EXPECT_LE(hi.y, rect.Max().y + 1);
}

INSTANTIATE_TEST_SUITE_P(Corners, FontAlignTest,
                         ::testing::Values(AlignCase{"MiddleCenter", TextAlignment::MiddleCenter, {0.5f, 0.5f}},
                                           AlignCase{"UpperLeft", TextAlignment::UpperLeft, {0.12f, 0.8f}},
                                           AlignCase{"LowerRight", TextAlignment::LowerRight, {0.88f, 0.2f}}),
                         [](const auto& p) { return std::string(p.param.name); });

// Two quads with the same uvMin show the same glyph of the atlas, so comparing uvMin with that of
// a real question mark tells whether the fallback was used.
TEST_F(FontTest, UnknownAndMalformedCharactersDrawAsQuestionMarks) {
    std::vector<GlyphQuad> question, unknown, broken;
    UiRect rect{{0, 0}, {200, 50}};
    font_->Layout("?", 30, rect, TextAlignment::UpperLeft, question);
    font_->Layout("\xE4\xB8\xAD", 30, rect, TextAlignment::UpperLeft, unknown);  // a CJK character
    font_->Layout("\xC3", 30, rect, TextAlignment::UpperLeft, broken);          // cut-off UTF-8
    // One quad per character, not per byte: the three bytes of the unknown character must not
    // become three question marks.
    ASSERT_EQ(unknown.size(), 1u);
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(unknown[0].uvMin, question[0].uvMin);
    EXPECT_EQ(broken[0].uvMin, question[0].uvMin);
    std::vector<GlyphQuad> latin;
    font_->Layout("\xC3\xA9", 30, rect, TextAlignment::UpperLeft, latin);  // é is in the atlas
    ASSERT_EQ(latin.size(), 1u);
    EXPECT_NE(latin[0].uvMin, question[0].uvMin);
}

TEST(FontFileTest, MissingOrBrokenFontIsADataError) {
    EXPECT_THROW(FontAtlas("/nonexistent/font.ttf"), DataError);
    // The first path cannot be opened; this one names a scene file, which is not a font. Both must
    // throw from the constructor, so no half-built atlas is left to use.
    EXPECT_THROW(FontAtlas(std::string(ARMYBASE_SOURCE_DIR) + "/assets/scenes/Gallery.json"), DataError);
}

}  // namespace
