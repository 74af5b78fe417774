// Collision layers and projectile owners: which pairs Bullet's broadphase
// lets meet, read from the layer matrix asset and from scene data.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "ContactLog.h"
#include "platform/base/Errors.h"
#include "platform/data/AssetCache.h"
#include "platform/data/JsonFieldReader.h"
#include "platform/physics/CollisionLayers.h"
#include "platform/physics/Register.h"

namespace physics_test {
namespace {

using platform::CollisionLayers;
using platform::GameObject;

// Moves its object along its forward axis every physics step (a small-calibre bullet).
class SelfMovingBullet : public platform::Component {
public:
    explicit SelfMovingBullet(float speed) : speed_(speed) {}
    void FixedUpdate() override {
        platform::Transform* t = GetTransform();
        // Moves by writing the transform, without a Rigidbody. At speed 150 that is a jump of 3
        // units in a step, the distance between two soldiers in the firing line.
        t->SetPosition(t->Position() + t->Forward() * speed_ * GetTime().deltaTime);
    }

private:
    float speed_;
};

// Picks in Fire whether the bullet gets a Rigidbody or a SelfMovingBullet; tests run both because
// each takes a different way through the physics.
enum class Drive { Velocity, Transform };

// A firing line along +z: the shooter at z = 0, a friend at z = 3, two
// enemies at z = 6 and z = 9, the bullet starting at the shooter's centre.
class LayerTest : public PhysicsTest {
protected:
    // Pairs not set here stay apart unless Default is one of them, so bullets ignore Grass and
    // each other until a test says otherwise.
    static CollisionLayers Matrix(bool bulletsHitOwnSide) {
        CollisionLayers m({"Default", "Ground", "Wall", "Grass", "FriendSoldier", "EnemySoldier", "FriendBullet"});
        m.SetInteract("FriendBullet", "EnemySoldier");
        m.SetInteract("FriendBullet", "Wall");
        // The flag is written either way, so false states the pair as apart instead of leaving it
        // to the starting value.
        m.SetInteract("FriendBullet", "FriendSoldier", bulletsHitOwnSide);
        return m;
    }
    // The capsule is centred at 0.9 and 1.8 high, so it stands on y = 0 and the bullet's line at y
    // = 1 runs through it. Each soldier gets a recorder, so a contact shows in the log from its
    // side too.
    GameObject* Soldier(const std::string& name, float z, const char* layer) {
        GameObject* go = Object(name, {0, 0.9f, z});
        auto* c = go->AddComponent<platform::CapsuleCollider>();
        c->SetRadius(0.4f);
        c->SetHeight(1.8f);
        c->SetLayer(layer);
        Record(go);
        return go;
    }
    // At z = 0 the bullet starts inside the shooter's capsule. Only the latest bullet is tracked:
    // bulletLog is overwritten by each call, and Fly and FirstHit need a call to this first.
    GameObject* Fire(Drive drive, float speed, GameObject* owner, float z = 0.0f) {
        GameObject* bullet = Object("bullet", {0, 1.0f, z});
        Sphere(bullet, 0.05f)->SetLayer("FriendBullet");
        bulletLog = Record(bullet);
        if (drive == Drive::Velocity) {
            auto* body = bullet->AddComponent<platform::Rigidbody>();
            body->SetUseGravity(false);
            body->SetVelocity({0, 0, speed});
        } else {
            bullet->AddComponent<SelfMovingBullet>(speed);
        }
        // The owner is set before the bullet's first step, since the overlap with the shooter
        // exists from the start and would be reported in that step.
        if (owner) platform::SetCollisionOwner(*bullet, owner);
        return bullet;
    }
    /// Steps until the bullet hit something or flew 14 units.
    void Fly(float speed) {
        // At speed 150 a step covers 3 units: 14 / 3 rounds up to 5, plus two spare makes 7 steps.
        // The farthest soldier stands at z = 9, well within reach.
        const int steps = static_cast<int>(std::ceil(14.0f / (speed * kStep))) + 2;
        for (int i = 0; i < steps && bulletLog->collisions.empty(); ++i) Step();
    }
    // Answers "nothing" when no hit came, so a miss fails the comparison with a readable text
    // instead of indexing an empty list. Trigger enters are not hits here.
    std::string FirstHit() const {
        return bulletLog->collisions.empty() ? "nothing" : bulletLog->collisions[0].GetGameObject()->Name();
    }

    ContactRecorder* bulletLog = nullptr;
};

struct ShotCase {
    const char* name;
    Drive drive;
    float speed;             // world units per second
    bool ownerSet;           // the bullet knows its shooter
    bool bulletsHitOwnSide;  // the matrix lets friendly bullets meet friendly soldiers
    const char* firstHit;
};

// Runs the whole firing line for one shot: shooter, friend and two enemies, 3 units apart.
class ShotTest : public LayerTest, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(ShotTest, BulletFromInsideItsShooterHitsTheFirstSoldierItMayMeet) {
    const ShotCase c = GetParam();
    physics.SetLayers(Matrix(c.bulletsHitOwnSide));
    GameObject* shooter = Soldier("shooter", 0, "FriendSoldier");
    Soldier("friend", 3, "FriendSoldier");
    Soldier("enemy1", 6, "EnemySoldier");
    Soldier("enemy2", 9, "EnemySoldier");
    // Brings the soldiers into the simulation before the shot; the log is then emptied, so what it
    // holds afterwards comes from the bullet's flight.
    Step();
    log.clear();

    Fire(c.drive, c.speed, c.ownerSet ? shooter : nullptr);
    Fly(c.speed);

    EXPECT_EQ(FirstHit(), c.firstHit);
    // Fly stops after the step with the first hit, so a second entry would mean two hits in one
    // step. At speed 150 a step is as long as the gap between two soldiers, which makes that
    // possible if the bullet did not end at the first.
    EXPECT_EQ(bulletLog->collisions.size(), 1u);
    if (c.ownerSet) {
        // Looks for the name anywhere in the line, which covers both "bullet hit shooter" and
        // "shooter hit bullet".
        for (const std::string& entry : log) EXPECT_EQ(entry.find("shooter"), std::string::npos) << entry;
    }
}

// The shots without an owner are the counterpart of the others: with the own side allowed and no
// owner named, the bullet hits the capsule it starts in. The two with an owner and the own side
// allowed show that the owner spares the shooter alone, not its layer.
INSTANTIATE_TEST_SUITE_P(
    Shots, ShotTest,
    ::testing::Values(
        ShotCase{"SlowBodyPassesShooterAndOwnSide", Drive::Velocity, 20, true, false, "enemy1"},
        ShotCase{"FastBodyPassesShooterAndOwnSide", Drive::Velocity, 150, true, false, "enemy1"},
        ShotCase{"SlowSelfMoverPassesShooterAndOwnSide", Drive::Transform, 20, true, false, "enemy1"},
        ShotCase{"FastSelfMoverPassesShooterAndOwnSide", Drive::Transform, 150, true, false, "enemy1"},
        ShotCase{"BodyPassesShooterButMeetsTheFriendTheMatrixAllows", Drive::Velocity, 150, true, true, "friend"},
        ShotCase{"SelfMoverPassesShooterButMeetsTheFriendTheMatrixAllows", Drive::Transform, 150, true, true, "friend"},
        ShotCase{"BodyWithoutOwnerHitsItsShooter", Drive::Velocity, 150, false, true, "shooter"},
        ShotCase{"SelfMoverWithoutOwnerHitsItsShooter", Drive::Transform, 20, false, true, "shooter"}),
    [](const auto& p) { return std::string(p.param.name); });

// At 150 units per second the first step carries the bullet 3 units: an enemy
// standing that close to the muzzle is met in the bullet's very first step.
TEST_F(LayerTest, FastBulletMeetsAnEnemyWithinItsFirstStep) {
    physics.SetLayers(Matrix(false));
    GameObject* shooter = Soldier("shooter", 0, "FriendSoldier");
    // This capsule covers z = 1.1 to 1.9, entirely between the bullet's start at 0 and its first
    // stop at 3. Neither position touches it, so only the way between them can.
    Soldier("enemy1", 1.5f, "EnemySoldier");
    Step();
    for (Drive drive : {Drive::Velocity, Drive::Transform}) {
        GameObject* bullet = Fire(drive, 150, shooter);
        Fly(150);
        EXPECT_EQ(FirstHit(), "enemy1") << (drive == Drive::Velocity ? "body" : "self-mover");
        // The recorder goes with its bullet, so FirstHit has to be read before this. The step
        // afterwards lets the world drop the bullet before the next one is fired from the same
        // spot.
        world.Destroy(bullet);
        Step();
    }
}

// Code that creates a bullet and moves it to the muzzle in the same frame
// does not sweep it over the way from where it was created.
TEST_F(LayerTest, BulletMovedIntoPlaceInItsFirstFrameIsSweptOnlyFromThere) {
    physics.SetLayers(Matrix(false));
    Soldier("enemy1", 3, "EnemySoldier");
    Step();
    GameObject* bullet = Fire(Drive::Transform, 10, nullptr, 6.0f);  // behind the enemy
    bullet->GetTransform()->SetPosition({0, 1.0f, 12.0f});                // the muzzle, past it
    // Three steps at speed 10 carry the bullet at most 0.6 units past z = 12, away from the enemy
    // at 3. A hit could therefore only come from the way to the muzzle.
    Step(3);
    EXPECT_EQ(FirstHit(), "nothing");
}

TEST_F(LayerTest, OwnersChildCollidersAreIgnoredToo) {
    // Friendly bullets may meet friendly soldiers here, so the layers would let the rifle stop the
    // bullet and only the owner rule can spare it.
    physics.SetLayers(Matrix(true));
    GameObject* shooter = Soldier("shooter", 0, "FriendSoldier");
    GameObject* rifle = world.CreateObject("rifle", shooter->GetTransform());
    // The rifle's centre comes to y = 1, the bullet's height, and its box runs from z = 0.05 to
    // 0.85, directly in front of the bullet.
    rifle->GetTransform()->SetLocalPosition({0, 0.1f, 0.45f});
    Box(rifle, {0.1f, 0.1f, 0.8f})->SetLayer("FriendSoldier");
    Soldier("enemy1", 6, "EnemySoldier");
    Step();
    Fire(Drive::Velocity, 150, shooter);
    Fly(150);
    EXPECT_EQ(FirstHit(), "enemy1");
}

struct ObstacleCase {
    const char* name;
    bool trigger;         // grass is a trigger volume, a wall is solid
    bool bulletsMeetIt;   // the matrix lets bullets and the obstacle's layer interact
    int obstacleEnters;   // trigger enters the bullet hears from the obstacle
    const char* firstHit;
};

// Puts an obstacle between shooter and enemy and checks what the bullet hits and which triggers it
// hears.
class ObstacleTest : public LayerTest, public ::testing::WithParamInterface<ObstacleCase> {};

TEST_P(ObstacleTest, MatrixDecidesWhetherBulletsMeetTheObstacle) {
    const ObstacleCase c = GetParam();
    CollisionLayers m = Matrix(false);
    const char* layer = c.trigger ? "Grass" : "Wall";
    // Overrides the pair both ways: Matrix lets bullets meet walls but not grass, so a wall case
    // with false has to take the pair away and a grass case with true has to add it.
    m.SetInteract("FriendBullet", layer, c.bulletsMeetIt);
    physics.SetLayers(m);
    GameObject* shooter = Soldier("shooter", 0, "FriendSoldier");
    GameObject* obstacle = Object("obstacle", {0, 0.5f, 3.0f});
    // Reaches from y = -0.25 to 1.25 and from z = 2.5 to 3.5, so the bullet at y = 1 goes through
    // it, not over it.
    Box(obstacle, {4, 1.5f, 1}, c.trigger)->SetLayer(layer);
    Soldier("enemy1", 6, "EnemySoldier");
    Step();
    log.clear();

    for (Drive drive : {Drive::Velocity, Drive::Transform}) {
        GameObject* bullet = Fire(drive, 50, shooter);
        // A trigger does not end the flight, since Fly looks at solid hits. When it returns at the
        // enemy, the bullet has already left the grass behind and its enter is in the log.
        Fly(50);
        EXPECT_EQ(FirstHit(), c.firstHit) << (drive == Drive::Velocity ? "body" : "self-mover");
        EXPECT_EQ(Count("bullet enter obstacle"), c.obstacleEnters) << (drive == Drive::Velocity ? "body" : "self-mover");
        world.Destroy(bullet);
        Step();
        // Emptied after the step that removes the bullet, so neither its flight nor its removal
        // leaves lines that the second drive's count would include.
        log.clear();
    }
}

// Covers trigger and solid, each with the pair on and off. A wall that is met gives no trigger
// enter, so its count is 0 even though the bullet stops there.
INSTANTIATE_TEST_SUITE_P(Obstacles, ObstacleTest,
                         ::testing::Values(ObstacleCase{"BulletsIgnoreGrass", true, false, 0, "enemy1"},
                                           ObstacleCase{"BulletsCrossGrassTheyMeet", true, true, 1, "enemy1"},
                                           ObstacleCase{"BulletsIgnoreWall", false, false, 0, "enemy1"},
                                           ObstacleCase{"BulletsStopAtWallTheyMeet", false, true, 0, "obstacle"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(LayerTest, ChangingALayerEndsAndRestartsItsTriggerPairs) {
    CollisionLayers m({"Default", "Zone", "Ghost"});
    // Default meets the other layers unless told not to, so this pair has to be switched off
    // explicitly.
    m.SetInteract("Default", "Ghost", false);
    physics.SetLayers(m);
    GameObject* zone = Object("zone", {0, 0, 0});
    Box(zone, {2, 2, 2}, true);
    Record(zone);
    GameObject* walker = Object("walker", {0.2f, 0, 0});
    platform::SphereCollider* body = Sphere(walker, 0.25f);
    Step();
    ASSERT_EQ(Count("zone enter walker"), 1);

    // The walker stays where it is, inside the zone; the layer alone has to end the pair, with an
    // exit in the next step.
    body->SetLayer("Ghost");
    Step();
    EXPECT_EQ(Count("zone exit walker"), 1);
    Step(2);
    // Counted from the start of the test: the first step gave the enter, the second the exit, so
    // no step is left that may report a stay.
    EXPECT_EQ(Count("zone stay walker"), 0);

    body->SetLayer("Default");
    Step();
    // The total, with the enter from the start of the test included.
    EXPECT_EQ(Count("zone enter walker"), 2);
}

TEST_F(LayerTest, NewMatrixAppliesToCollidersAlreadyInTheSimulation) {
    GameObject* zone = Object("zone", {0, 0, 0});
    Box(zone, {2, 2, 2}, true)->SetLayer("Zone");
    Record(zone);
    GameObject* walker = Object("walker", {0.2f, 0, 0});
    Sphere(walker, 0.25f)->SetLayer("Player");
    Step();
    // Names the world does not know yet put both on Default, which meets itself.
    EXPECT_EQ(Count("zone enter walker"), 1);

    // Both colliders are in the simulation and overlapping. The new matrix must separate them
    // without anything touching the colliders themselves.
    physics.SetLayers(CollisionLayers({"Default", "Zone", "Player"}));  // Zone and Player do not interact
    Step();
    EXPECT_EQ(Count("zone exit walker"), 1);
    // Player is third in the new list. The collider kept the name it was given and is matched
    // against the new list, where before it had fallen back to Default.
    EXPECT_EQ(walker->GetComponent<platform::Collider>()->LayerIndex(), 2);
}

TEST_F(LayerTest, QueriesSeeOnlyTheLayersOfTheirMask) {
    physics.SetLayers(CollisionLayers({"Default", "Ground", "Wall"}));
    Box(Object("wall", {0, 0, 3}), {4, 4, 0.5f})->SetLayer("Wall");
    Box(Object("ground", {0, 0, 6}), {4, 4, 0.5f})->SetLayer("Ground");
    Step();
    platform::RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 20, hit));
    EXPECT_EQ(hit.collider->GetGameObject()->Name(), "wall");
    // The wall's front at z = 2.75 is nearer, but the mask leaves it out and the ray goes on to
    // the ground box at 5.75.
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 20, hit, false, physics.LayerMask({"Ground"})));
    EXPECT_EQ(hit.collider->GetGameObject()->Name(), "ground");

    std::vector<platform::Collider*> found;
    // The sphere spans z = 2.5 to 6.5 and touches both boxes, so the single result is due to the
    // mask.
    physics.OverlapSphere({0, 0, 4.5f}, 2.0f, found, false, physics.LayerMask({"Ground"}));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->GetGameObject()->Name(), "ground");
    // A query with an unknown layer name throws, unlike a collider with one, which falls back to
    // Default.
    EXPECT_THROW(physics.LayerMask({"Lava"}), platform::ArgumentOutOfRangeError);
}

// The fin and the sphere share a centre and overlap in each step. If they met as a pair, the body
// would be pushed out of its own fin and lose its straight flight.
TEST_F(LayerTest, ExtraCollidersOfADynamicBodyDoNotPushIt) {
    GameObject* shell = Object("shell", {0, 5, 0});
    Sphere(shell, 0.2f);
    Box(shell, {0.3f, 0.3f, 0.6f});  // a fin, kinematic, around the body's own shape
    auto* body = shell->AddComponent<platform::Rigidbody>();
    body->SetUseGravity(false);
    body->SetVelocity({0, 0, 1});
    Step(10);
    EXPECT_NEAR(body->Velocity().z, 1.0f, 1e-4f);
    EXPECT_NEAR(shell->GetTransform()->Position().y, 5.0f, 1e-4f);
}

// ===== data ================================================================

platform::Json Parse(const char* text) { return platform::Json::parse(text); }

// Reads the fields through the same kind of reader as asset data. The three strings say where the
// data comes from, for error texts. The reader refers to fields without copying, so the JSON must
// live until the read is done; a temporary passed in the call does.
void ReadLayers(CollisionLayers& layers, const platform::Json& fields) {
    platform::JsonFieldReader reader(fields, platform::JsonFieldReader::Pass::Values,
                                     {"settings/CollisionLayers.json", "", "CollisionLayers"});
    reader.Read(layers);
}

TEST(CollisionLayersData, RowsMakeASymmetricMatrixAndStarMeansEveryLayer) {
    // Starts from a default-made matrix, so the layer names and pairs checked below come from the
    // text.
    CollisionLayers m;
    ReadLayers(m, Parse(R"({"_layers": ["Default", "Ground", "Player", "Bullet"],
                            "_interactions": [{"_layer": "Default", "_with": ["*"]},
                                              {"_layer": "Player", "_with": ["Ground"]},
                                              {"_layer": "Bullet", "_with": ["Ground", "Bullet"]}]})"));
    ASSERT_EQ(m.LayerCount(), 4);
    const int ground = 1, player = 2, bullet = 3;
    EXPECT_TRUE(m.Interact(ground, player));
    EXPECT_TRUE(m.Interact(player, ground));  // only the player's row names it
    // A layer meets itself only if its own row names it: Bullet does, Player does not.
    EXPECT_TRUE(m.Interact(bullet, bullet));
    EXPECT_FALSE(m.Interact(player, bullet));
    EXPECT_FALSE(m.Interact(player, player));
    // The star in Default's row holds in both directions and includes Default itself.
    for (int l = 0; l < 4; ++l) EXPECT_TRUE(m.Interact(0, l) && m.Interact(l, 0)) << l;
    EXPECT_EQ(m.NameToLayer("Bullet"), bullet);
    // Names are matched with their case, and one that is not found gives -1.
    EXPECT_EQ(m.NameToLayer("bullet"), -1);
}

struct BadLayersCase {
    const char* name;
    const char* fields;
    const char* message;  // part of the DataError text
};

class BadLayersTest : public ::testing::TestWithParam<BadLayersCase> {};

// Reading must fail with a DataError; the text has to say which asset and which entry is wrong, so
// that whoever edits the file can find it.
TEST_P(BadLayersTest, IsADataErrorNamingTheAssetAndTheEntry) {
    CollisionLayers m;
    try {
        ReadLayers(m, Parse(GetParam().fields));
        // Reached only when the read accepted the bad data. An exception of another type is not
        // caught here and fails the test as well.
        FAIL() << "no error";
    } catch (const platform::DataError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("CollisionLayers"), std::string::npos) << what;
        EXPECT_NE(what.find(GetParam().message), std::string::npos) << what;
    }
}

// The expected texts contain the path to the entry, counted from 0: in "UnknownPartner" the second
// name of the first row is wrong, hence _interactions[0]._with[1]. "TooMany" lists Default and 1
// to 32, which is 33 names, one above the limit.
INSTANTIATE_TEST_SUITE_P(
    Files, BadLayersTest,
    ::testing::Values(
        BadLayersCase{"UnknownRowLayer", R"({"_layers": ["Default"], "_interactions": [{"_layer": "Sky", "_with": []}]})",
                      "_interactions[0]._layer': unknown collision layer 'Sky'"},
        BadLayersCase{"UnknownPartner",
                      R"({"_layers": ["Default", "A"], "_interactions": [{"_layer": "A", "_with": ["A", "B"]}]})",
                      "_interactions[0]._with[1]': unknown collision layer 'B'"},
        BadLayersCase{"RepeatedName", R"({"_layers": ["Default", "A", "A"]})", "'A' is listed twice"},
        BadLayersCase{"EmptyName", R"({"_layers": ["Default", ""]})", "_layers[1]"},
        BadLayersCase{"DefaultNotFirst", R"({"_layers": ["A", "Default"]})", "\"Default\" must be the first layer"},
        BadLayersCase{"TooMany", R"({"_layers": ["Default","1","2","3","4","5","6","7","8","9","10","11","12","13","14",
                                     "15","16","17","18","19","20","21","22","23","24","25","26","27","28","29","30","31","32"]})",
                      "at most 32 layers, got 33"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(LayerTest, SceneDataNamesTheLayerAndAnUnknownNameFallsBackToDefault) {
    physics.SetLayers(CollisionLayers({"Default", "Wall"}));
    auto read = [&](const char* fields) {
        GameObject* go = Object("thing", {0, 0, 0});
        // Inactive while its fields are read, so the collider becomes active with its layer and
        // size already in place.
        go->SetActive(false);
        auto* c = go->AddComponent<platform::BoxCollider>();
        const platform::Json json = Parse(fields);  // the reader keeps a pointer into it
        platform::JsonFieldReader reader(json, platform::JsonFieldReader::Pass::Values,
                                         {"scenes/Test.json", "thing", "BoxCollider"});
        reader.Read(*c);
        go->SetActive(true);
        return c;
    };
    platform::BoxCollider* wall = read(R"({"layer": "Wall", "size": [1, 2, 3]})");
    EXPECT_EQ(wall->Layer(), "Wall");
    EXPECT_EQ(wall->LayerIndex(), 1);
    // A misspelt layer is no error in scene data: the collider keeps the name as written but
    // behaves as layer 0, Default.
    platform::BoxCollider* typo = read(R"({"layer": "Wal"})");
    EXPECT_EQ(typo->Layer(), "Wal");
    EXPECT_EQ(typo->LayerIndex(), 0);
    // Without a layer field the collider stays on Default.
    EXPECT_EQ(read("{}")->Layer(), "Default");
}

// The project's matrix: every layer a collider names in a shipped scene or
// template exists, and the pairs the weapons rely on are as designed.
class ShippedLayers : public ::testing::Test {
protected:
    static std::filesystem::path Assets() { return std::filesystem::path(ARMYBASE_SOURCE_DIR) / "assets"; }
    // gtest calls this before each test of the class, so the registration runs more than once in
    // one process.
    void SetUp() override { platform::RegisterPhysicsComponents(); }
};

// Projectiles meet soldiers of both sides: the projectile decides what a hit
// does (its own side takes no damage, a shell bounces off it); only the
// shooter itself is kept apart, by the projectile's owner.
TEST_F(ShippedLayers, MatrixLetsProjectilesMeetSoldiersOfBothSides) {
    platform::AssetCache cache(Assets());
    const auto& m = cache.Load<CollisionLayers>(CollisionLayers::AssetPath);
    // Takes layer names, so the checks do not depend on their order in the asset. A name missing
    // there would become -1.
    auto meet = [&](const char* a, const char* b) { return m.Interact(m.NameToLayer(a), m.NameToLayer(b)); };
    for (int l = 0; l < m.LayerCount(); ++l) EXPECT_TRUE(m.Interact(0, l)) << "Default meets " << m.LayerName(l);
    EXPECT_TRUE(meet("FriendBullet", "EnemySoldier"));
    EXPECT_TRUE(meet("EnemyBullet", "FriendSoldier"));
    EXPECT_TRUE(meet("FriendBullet", "FriendSoldier"));
    EXPECT_TRUE(meet("EnemyShell", "EnemySoldier"));
    // Grass tells the projectile kinds apart: bullets pass through unnoticed, shells meet it.
    EXPECT_FALSE(meet("FriendBullet", "Grass"));
    EXPECT_TRUE(meet("FriendShell", "Grass"));
    EXPECT_TRUE(meet("Player", "Zone"));
    EXPECT_FALSE(meet("FriendBullet", "Zone"));
}

// At run time a misspelt layer falls back to Default, so the mistake would show only as odd
// collisions; this test finds it in the files.
TEST_F(ShippedLayers, EveryColliderInTheAssetsNamesAKnownLayer) {
    platform::AssetCache cache(Assets());
    const auto& m = cache.Load<CollisionLayers>(CollisionLayers::AssetPath);
    int named = 0;
    // A std::function and not a plain lambda, because it calls itself for nested values.
    std::function<void(const platform::Json&, const std::string&)> walk = [&](const platform::Json& j,
                                                                             const std::string& file) {
        if (j.is_object()) {
            auto type = j.find("type");
            auto fields = j.find("fields");
            // A collider is recognised by its form: an object whose "type" ends in "Collider" and
            // whose "fields" hold a "layer". Those without a layer are passed over, since they use
            // Default.
            if (type != j.end() && type->is_string() && type->get<std::string>().ends_with("Collider") &&
                fields != j.end() && fields->contains("layer")) {
                ++named;
                const auto& layer = (*fields)["layer"];
                // The check for a string comes first because get would throw on another type.
                // EXPECT lets the walk go on, so one run lists all wrong layers with their files.
                EXPECT_TRUE(layer.is_string() && m.NameToLayer(layer.get<std::string>()) >= 0) << file << ": " << layer;
            }
        }
        // Goes into objects and arrays alike, so a collider is found at any depth.
        if (j.is_structured())
            for (const auto& e : j) walk(e, file);
    };
    for (const char* folder : {"scenes", "templates"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Assets() / folder)) {
            // Other file types are skipped; a .json file that does not parse throws and fails the
            // test.
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            walk(platform::Json::parse(in), entry.path().string());
        }
    // Puts the number of colliders checked into the test report; it is not compared with anything.
    RecordProperty("colliders naming a layer", named);
}

}  // namespace
}  // namespace physics_test
