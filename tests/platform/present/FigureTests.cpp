// Multi-part figures, headless: one material swap for every part, restored
// per part, and parts hidden and shown by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/data/AssetCache.h"
#include "platform/data/SceneBuilder.h"
#include "platform/present/Figure.h"
#include "platform/present/Material.h"
#include "platform/present/MeshRenderer.h"
#include "platform/present/Presentation.h"
#include "platform/present/Register.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/World.h"

using namespace platform;

namespace {

// A soldier's model: body, head and helmet, a weapon of two meshes, and a
// spare magazine the scene keeps switched off.
struct FigureFixture : ::testing::Test {
    // Members initialise in the order they are declared, so the world must come first: the
    // presentation and every object below are built from it. Destruction runs the other way, so
    // the world goes last.
    World world;
    Presentation presentation{world};
    Material olive{glm::vec4(0.3f, 0.4f, 0.2f, 1)}, skin{glm::vec4(0.9f, 0.7f, 0.6f, 1)};
    Material steel{glm::vec4(0.4f, 0.4f, 0.45f, 1)}, dying{glm::vec4(1, 1, 1, 1), true, 0.5f};
    GameObject* model = world.CreateObject("Model");
    // The default initialisers call Part() while the fixture is still being constructed. That
    // works because Part() uses only the world, and the materials whose addresses it gets are
    // declared above.
    MeshRenderer* body = Part("Body", model, &olive);
    MeshRenderer* head = Part("Head", model, &skin);
    // The helmet hangs under the head, not the model, so a change to "Head" by name covers two
    // meshes.
    MeshRenderer* helmet = Part("Helmet", head->GetGameObject(), &olive);
    GameObject* weapon = world.CreateObject("Weapon", model->GetTransform());
    MeshRenderer* barrel = Part("Barrel", weapon, &steel);
    // A part with no material of its own, so that restoring must also be able to give back null.
    MeshRenderer* stock = Part("Stock", weapon, nullptr);
    MeshRenderer* spare = Part("Spare", model, &steel);
    Figure* figure = nullptr;

    void SetUp() override {
        // Switched off before the figure is added, so the figure meets this part already disabled.
        spare->SetEnabled(false);
        // Added last, when all six parts exist. The tests then read parts from it without calling
        // GatherParts() themselves.
        figure = model->AddComponent<Figure>();
    }
    MeshRenderer* Part(const char* name, GameObject* parent, const Material* m) {
        auto* r = world.CreateObject(name, parent->GetTransform())->AddComponent<MeshRenderer>();
        r->SetMaterial(m);
        return r;
    }
    // Looks the renderer up in the scene's draw list rather than reading its own flag, so it also
    // notices a mesh that vanishes because its object is inactive.
    bool Drawn(MeshRenderer* r) {
        const auto& list = presentation.Scene().Renderers();
        return std::find(list.begin(), list.end(), r) != list.end();
    }
    // Includes the disabled spare, so tests that expect drawn parts spell out a shorter list
    // instead.
    std::vector<MeshRenderer*> All() const { return {body, head, helmet, barrel, stock, spare}; }
};

TEST_F(FigureFixture, GathersEveryRendererBelowItsObject) {
    std::vector<MeshRenderer*> parts;
    for (int i = 0; i < figure->PartCount(); ++i) parts.push_back(figure->Part(i));
    std::vector<MeshRenderer*> expected = All();
    // Both lists are sorted by address because only the set of parts matters here, not their
    // order.
    std::sort(parts.begin(), parts.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(parts, expected);
    EXPECT_EQ(figure->FindPart("Helmet"), helmet);
    // The weapon object has no renderer itself, so the name yields a mesh below it: the barrel,
    // which was created before the stock.
    EXPECT_EQ(figure->FindPart("Weapon"), barrel);
    EXPECT_EQ(figure->FindPart("Boots"), nullptr);
}

TEST_F(FigureFixture, MaterialSwapReachesEveryPartAndRestoreGivesEachItsOwn) {
    figure->SetMaterial(&dying);
    // Covers the disabled spare and the stock without a material too, so neither state exempts a
    // part from the swap.
    for (MeshRenderer* r : All()) EXPECT_EQ(r->GetMaterial(), &dying) << r->GetGameObject()->Name();
    EXPECT_TRUE(figure->MaterialSwapped());

    figure->SetMaterial(&skin);  // a second swap keeps the parts' own materials
    figure->RestoreMaterials();
    EXPECT_EQ(body->GetMaterial(), &olive);
    EXPECT_EQ(head->GetMaterial(), &skin);
    EXPECT_EQ(helmet->GetMaterial(), &olive);
    EXPECT_EQ(barrel->GetMaterial(), &steel);
    // Null was the stock's own material, and it must come back as null, not stay at the swapped
    // one.
    EXPECT_EQ(stock->GetMaterial(), nullptr);
    EXPECT_FALSE(figure->MaterialSwapped());

    // The own material is the one a part has at the swap, not at creation.
    body->SetMaterial(&steel);
    // The first restore has ended the first swap, so this one must record steel for the body.
    // Keeping the olive from before would fail the next check.
    figure->SetMaterial(&dying);
    figure->RestoreMaterials();
    EXPECT_EQ(body->GetMaterial(), &steel);
    figure->RestoreMaterials();  // nothing swapped: nothing changes
    EXPECT_EQ(body->GetMaterial(), &steel);
}

TEST_F(FigureFixture, HidingAPartByNameHidesEveryMeshBelowIt) {
    // The result counts the meshes reached: barrel and stock.
    EXPECT_EQ(figure->SetPartVisible("Weapon", false), 2);
    EXPECT_FALSE(Drawn(barrel));
    EXPECT_FALSE(Drawn(stock));
    EXPECT_TRUE(Drawn(body));
    EXPECT_FALSE(figure->IsPartVisible("Weapon"));
    EXPECT_TRUE(figure->IsPartVisible("Body"));

    // "Head" reaches the helmet on it too.
    EXPECT_EQ(figure->SetPartVisible("Head", false), 2);
    EXPECT_FALSE(Drawn(helmet));
    // An unknown name is no error. It matches nothing and returns 0.
    EXPECT_EQ(figure->SetPartVisible("Boots", false), 0);

    figure->ShowAllParts();
    // The spare is left out, because it was disabled in SetUp() and not by the figure.
    for (MeshRenderer* r : {body, head, helmet, barrel, stock}) EXPECT_TRUE(Drawn(r)) << r->GetGameObject()->Name();
    EXPECT_TRUE(figure->IsPartVisible("Weapon"));
}

TEST_F(FigureFixture, APartTheSceneKeepsOffStaysOff) {
    figure->SetVisible(false);
    for (MeshRenderer* r : All()) EXPECT_FALSE(Drawn(r));
    figure->SetVisible(true);
    // Hiding and showing the whole figure must not enable a part that was already off.
    EXPECT_FALSE(spare->Enabled());
    EXPECT_FALSE(figure->IsPartVisible("Spare"));
    // The spare counts as matched, hence 1, although it stays disabled. The count therefore does
    // not tell how many parts became visible.
    EXPECT_EQ(figure->SetPartVisible("Spare", true), 1);
    EXPECT_FALSE(spare->Enabled()) << "the figure only shows what it hid";
}

TEST_F(FigureFixture, DeathAndReuseOfAPooledBody) {
    // Dies: the whole figure in the dying material, the weapon hidden; the
    // object is switched off while in that state.
    figure->SetMaterial(&dying);
    figure->SetPartVisible("Weapon", false);
    // Deactivation comes while the swap and the hidden weapon are both pending, so the figure has
    // to keep what it needs for undoing them until the object is active again.
    model->SetActive(false);
    for (MeshRenderer* r : All()) EXPECT_FALSE(Drawn(r));

    // Reused: switched on and restored, it comes back whole.
    model->SetActive(true);
    figure->RestoreMaterials();
    figure->ShowAllParts();
    // Barrel and stock are in the list, so the weapon hidden at death must be drawn again as well.
    for (MeshRenderer* r : {body, head, helmet, barrel, stock}) {
        EXPECT_TRUE(Drawn(r)) << r->GetGameObject()->Name();
        EXPECT_NE(r->GetMaterial(), &dying);
    }
    EXPECT_EQ(head->GetMaterial(), &skin);
}

TEST_F(FigureFixture, ADestroyedPartIsSkipped) {
    world.Destroy(helmet->GetGameObject());
    world.Step(1.0f / 60.0f);
    // Index 2 was the helmet, after body and head. Its slot stays and reads as null, so callers
    // that loop over PartCount() must expect null parts.
    EXPECT_EQ(figure->Part(2), nullptr);
    // The swap, the lookup by name and the restore all run with the dead slot still in the list.
    figure->SetMaterial(&dying);
    EXPECT_EQ(figure->SetPartVisible("Helmet", false), 0);
    figure->RestoreMaterials();
    EXPECT_EQ(head->GetMaterial(), &skin);
    figure->GatherParts();
    // Gathering again drops the dead slot: of six parts body, head, barrel, stock and spare
    // remain.
    EXPECT_EQ(figure->PartCount(), 5);
}

TEST(FigureData, SceneListsTheParts) {
    // The scene names its components by type, so the types are registered before the scene is
    // built.
    RegisterPresentComponents();
    World world;
    Presentation presentation(world);
    AssetCache assets(std::filesystem::temp_directory_path());
    // "_parts" lists only the body and the gun. The ring is a child with a mesh too, but is left
    // out on purpose, to show that a written list is not widened by gathering.
    const Json doc = Json::parse(R"({"objects": [
        {"name": "Soldier", "components": [{"type": "Figure", "fields": {"_parts": [{"ref": "Soldier/Body"}, {"ref": "Soldier/Gun"}]}}],
         "children": [{"name": "Body", "components": [{"type": "MeshRenderer", "fields": {"_mesh": "Capsule"}}]},
                      {"name": "Gun", "components": [{"type": "MeshRenderer", "fields": {"_mesh": "Box"}}]},
                      {"name": "Ring", "components": [{"type": "MeshRenderer", "fields": {"_mesh": "Cylinder"}}]}]}]})");
    world.BeginBatch();
    SceneBuilder(world, assets).BuildScene(doc, "scenes/Test.json", nullptr);
    world.EndBatch();
    auto* figure = world.FindObject("Soldier")->GetComponent<Figure>();
    // An assert, because the checks below mean nothing if the figure has gathered all three
    // children.
    ASSERT_EQ(figure->PartCount(), 2);
    Material dying;
    figure->SetMaterial(&dying);
    EXPECT_EQ(world.FindObject("Gun")->GetComponent<MeshRenderer>()->GetMaterial(), &dying);
    // The scene gives the ring no material, so null shows that the swap passed it by.
    EXPECT_EQ(world.FindObject("Ring")->GetComponent<MeshRenderer>()->GetMaterial(), nullptr) << "not a part";
}

}  // namespace
