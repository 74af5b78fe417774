/*
 * Checks what the presentation draws and how its components behave over time, without a window.
 * Most tests share a fixture that joins a world to a presentation and reads the presentation's
 * draw list. Objects are created in the world, their components are switched, changed or played,
 * and the world is stepped in frames of a sixtieth of a second before results are read. Particle
 * tests rely on those fixed frames to predict how many particles were emitted and when they die.
 * Further tests cover mesh names, registration for scene files and components that outlive their
 * presentation.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/present/MeshRenderer.h"
#include "platform/present/ParticleEffect.h"
#include "platform/present/Presentation.h"
#include "platform/present/Register.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/World.h"

using namespace platform;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct SceneFixture : ::testing::Test {
    World world;
    Presentation presentation{world};
    // Refers into the presentation, so it has to be declared after it.
    RenderScene& scene = presentation.Scene();

    bool Listed(MeshRenderer* r) const {
        const auto& list = scene.Renderers();
        return std::find(list.begin(), list.end(), r) != list.end();
    }
    void Run(float seconds) {
        // The small slack absorbs rounding in the summed frame times. Run(0.25f) means 15 frames;
        // without the slack a sum just under 0.25 would add a sixteenth.
        for (float t = 0.0f; t < seconds - 1e-5f; t += kFrame) world.Step(kFrame);
    }
};

// Duration and lifetime are fixed at 0.5 s and 0.3 s, and the waiting times in the tests are
// chosen around these two values.
ParticleEffect* MakeEffect(World& world, bool looping, int burst, float rate) {
    auto* fx = world.CreateObject("Flare")->AddComponent<ParticleEffect>();
    auto& s = fx->Settings();
    s.looping = looping;
    s.burst = burst;
    s.rate = rate;
    s.duration = 0.5f;
    s.lifetime = 0.3f;
    return fx;
}

}  // namespace

TEST_F(SceneFixture, ListsOnlyEnabledRenderersOfActiveObjects) {
    GameObject* wall = world.CreateObject("Wall");
    auto* a = wall->AddComponent<MeshRenderer>();
    GameObject* crate = world.CreateObject("Crate", wall->GetTransform());
    auto* b = crate->AddComponent<MeshRenderer>();
    EXPECT_TRUE(Listed(a));
    EXPECT_TRUE(Listed(b));

    a->SetEnabled(false);
    EXPECT_FALSE(Listed(a));
    EXPECT_TRUE(Listed(b));
    // The crate's own renderer stays enabled throughout; only its parent changes. It must leave
    // the list and return with the parent.
    wall->SetActive(false);
    EXPECT_FALSE(Listed(b)) << "a child of an inactive object is not drawn";
    wall->SetActive(true);
    a->SetEnabled(true);
    EXPECT_TRUE(Listed(a));
    EXPECT_TRUE(Listed(b));

    world.Destroy(crate);
    world.Step(kFrame);
    EXPECT_TRUE(Listed(a));
    // The size catches a stale entry for the destroyed crate, which a lookup of the wall alone
    // would miss.
    EXPECT_EQ(scene.Renderers().size(), 1u);
}

TEST_F(SceneFixture, MaterialSwapsAtRunTimeAndTheMeshSitsAtItsCentreAndSize) {
    Material built({0.8f, 0.7f, 0.5f, 1.0f});
    // The colour's alpha and the opacity multiply: 0.5 * 0.6 gives the draw alpha of 0.3 checked
    // below.
    Material missing({0.8f, 0.7f, 0.5f, 0.5f}, true, 0.6f);
    GameObject* go = world.CreateObject("Sandbag");
    go->GetTransform()->SetLocalPosition({1, 0, 0});
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetMaterial(&built);
    r->SetSize({2, 1, 1});
    r->SetCenter({0, 0.5f, 0});
    EXPECT_EQ(r->GetMaterial(), &built);
    EXPECT_EQ(r->GetMaterial()->DrawAlpha(), 1.0f);
    r->SetMaterial(&missing);
    EXPECT_TRUE(r->GetMaterial()->Transparent());
    EXPECT_NEAR(r->GetMaterial()->DrawAlpha(), 0.3f, 1e-6f);

    // Follows one corner of the unit mesh. In x it is 0.5 * 2 for the size plus 1 for the object's
    // position, so 2; in y 0.5 * 1 plus 0.5 for the centre, so 1; in z just 0.5.
    const glm::vec4 corner = r->MeshToWorld() * glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
    EXPECT_NEAR(corner.x, 2.0f, 1e-5f);
    EXPECT_NEAR(corner.y, 1.0f, 1e-5f);
    EXPECT_NEAR(corner.z, 0.5f, 1e-5f);
}

TEST(PrimitiveMeshes, NamesReadBackAndUnknownNamesAreRefused) {
    for (auto m : {PrimitiveMesh::Box, PrimitiveMesh::Cylinder, PrimitiveMesh::Sphere, PrimitiveMesh::Capsule,
                   PrimitiveMesh::Cone, PrimitiveMesh::Quad})
        EXPECT_EQ(ParsePrimitiveMesh(PrimitiveMeshName(m)), m);
    // Names are case-sensitive: "box" does not match the name of Box.
    EXPECT_FALSE(ParsePrimitiveMesh("box").has_value());
}

TEST(RenderSceneLifetime, ComponentsOutlivingThePresentationDoNotReachIt) {
    World world;
    MeshRenderer* r = nullptr;
    {
        // The inner scope ends the presentation while the world and both components live on.
        Presentation p(world);
        r = world.CreateObject("Crate")->AddComponent<MeshRenderer>();
        world.CreateObject("Smoke")->AddComponent<ParticleEffect>()->Play();
    }
    r->SetEnabled(false);  // would touch a freed scene if it kept a pointer
    // Removing the components afterwards must work without a scene as well.
    world.DestroyAll();
    SUCCEED();
}

TEST_F(SceneFixture, PlayEmitsTheBurstThenTheRateAndStopEndsEmissionButLetsParticlesFinish) {
    ParticleEffect* fx = MakeEffect(world, true, 5, 20.0f);
    EXPECT_FALSE(fx->IsPlaying());
    fx->Play();
    world.Step(kFrame);
    EXPECT_TRUE(fx->IsPlaying());
    // At 20 particles a second one frame earns 20 / 60, a third of a particle, so only the burst
    // of 5 counts so far.
    EXPECT_EQ(fx->EmittedCount(), 5u) << "the burst, and not yet a whole rate particle";
    Run(0.25f);
    // The formula gives 5 + 20 * 0.267 = 10.33, but only whole particles are emitted, so the check
    // allows a difference of 1.
    EXPECT_NEAR(static_cast<double>(fx->EmittedCount()), 5.0 + 20.0 * (0.25 + kFrame), 1.0);
    // About 0.27 s have passed, less than the 0.3 s lifetime, so the burst is still alive and
    // index 0 exists.
    const glm::vec3 first = fx->Particles()[0].position;
    EXPECT_GT(first.y, 0.0f) << "particles fly out along the emitter's up axis";

    fx->Stop();
    EXPECT_FALSE(fx->IsPlaying());
    const auto emitted = fx->EmittedCount();
    world.Step(kFrame);
    EXPECT_EQ(fx->EmittedCount(), emitted);
    EXPECT_GT(fx->ParticleCount(), 0);
    Run(0.35f);
    EXPECT_EQ(fx->ParticleCount(), 0) << "every particle lived out its lifetime";
}

TEST_F(SceneFixture, OneShotEffectStopsPlayingWhenItsCycleEndedAndItsLastParticleDied) {
    ParticleEffect* fx = MakeEffect(world, false, 3, 0.0f);
    fx->Play();
    Run(0.4f);
    // The burst died after 0.3 s, so at 0.4 s only the unfinished cycle keeps the effect playing.
    EXPECT_TRUE(fx->IsPlaying()) << "cycle of 0.5 s still running";
    Run(0.5f);
    EXPECT_FALSE(fx->IsPlaying());
    EXPECT_EQ(fx->EmittedCount(), 3u);
    fx->Play();
    world.Step(kFrame);
    // The count runs on across plays: 3 from the first and 3 from the second.
    EXPECT_EQ(fx->EmittedCount(), 6u) << "it can be played again";
}

TEST_F(SceneFixture, ParticlesNeverExceedTheirMaximumAndDeactivationClearsThem) {
    ParticleEffect* fx = MakeEffect(world, true, 500, 1000.0f);
    fx->Settings().maxParticles = 50;
    // Far longer than the run, so no particle dies and the cap alone holds the number at 50
    // against a burst of 500.
    fx->Settings().lifetime = 5.0f;
    fx->Play();
    Run(0.5f);
    EXPECT_EQ(fx->ParticleCount(), 50);
    fx->GetGameObject()->SetActive(false);
    EXPECT_EQ(fx->ParticleCount(), 0);
    EXPECT_FALSE(fx->IsPlaying());
}

TEST(PresentRegistration, NamesEveryComponentAndAssetTypeForSceneFiles) {
    RegisterPresentComponents();
    RegisterPresentComponents();  // twice is harmless
    for (const char* name : {"Animator", "ParticleEffect", "MeshRenderer"})
        EXPECT_NE(ComponentRegistry::Global().Find(name), nullptr) << name;
    for (const char* name : {"AnimatorController", "Material"})
        EXPECT_TRUE(AssetTypeRegistry::Global().Has(name)) << name;
    auto material = AssetTypeRegistry::Global().Create("Material");
    // The registry hands out a base pointer; the cast proves that the name creates a real
    // Material.
    EXPECT_NE(dynamic_cast<Material*>(material.get()), nullptr);
}
