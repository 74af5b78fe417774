// Trigger enter / stay / exit as the physics layer reports them.
#include "ContactLog.h"

namespace physics_test {
namespace {

using platform::GameObject;

TEST_F(PhysicsTest, KinematicBodyMovedThroughTriggerReportsEnterStayExitInOrder) {
    GameObject* zone = Object("zone", {0, 0, 0});
    Box(zone, {2, 2, 2}, true);
    Record(zone);
    GameObject* walker = Object("walker", {-3, 0, 0});
    Sphere(walker, 0.25f);
    Record(walker);

    // 0.5 units per step; the sphere overlaps the box for x in (-1.25, 1.25).
    std::vector<std::string> perStep;
    for (int i = 0; i <= 12; ++i) {
        walker->GetTransform()->SetPosition({-3.0f + 0.5f * static_cast<float>(i), 0, 0});
        log.clear();
        Step();
        std::string s;
        for (const auto& e : log) s += e + ";";
        perStep.push_back(s);
    }
    const std::string none;
    const std::string enter = "zone enter walker;walker enter zone;";
    const std::string stay = "zone stay walker;walker stay zone;";
    const std::string exit = "zone exit walker;walker exit zone;";
    // x = -3 … -1.5 outside, -1 enter, -0.5 … 1 stay, 1.5 exit, then outside.
    EXPECT_EQ(perStep[4], enter);
    for (int i = 5; i <= 8; ++i) EXPECT_EQ(perStep[static_cast<std::size_t>(i)], stay) << "step " << i;
    EXPECT_EQ(perStep[9], exit);
    for (int i : {0, 1, 2, 3, 10, 11, 12}) EXPECT_EQ(perStep[static_cast<std::size_t>(i)], none) << "step " << i;
}

// Pairs where neither side moved reuse the last step's answer: it must stay
// the answer the shapes give, also when a zone changes size or is rotated
// around a visitor that stands still.
TEST_F(PhysicsTest, StandingVisitorsFollowZonesThatGrowShrinkOrTurnAroundThem) {
    GameObject* zone = Object("zone", {0, 0, 0});
    platform::BoxCollider* box = Box(zone, {2, 2, 2}, true);
    Record(zone);
    GameObject* walker = Object("walker", {1.6f, 0, 0});
    Sphere(walker, 0.25f);
    Step(3);
    EXPECT_TRUE(log.empty()) << "0.35 outside the zone";
    box->SetSize({4, 2, 2});  // grows around the walker
    Step();
    EXPECT_EQ(Count("zone enter walker"), 1);
    Step(5);
    EXPECT_EQ(Count("zone stay walker"), 5) << "still inside, step after step";
    log.clear();
    box->SetSize({2, 2, 2});
    Step();
    EXPECT_EQ(Count("zone exit walker"), 1);
    log.clear();
    box->SetSize({4, 2, 0.5f});
    zone->GetTransform()->SetEulerAngles({0, 90, 0});  // long side now along z: the walker stays out
    Step(2);
    EXPECT_TRUE(log.empty());
    zone->GetTransform()->SetEulerAngles({0, 0, 0});
    Step();
    EXPECT_EQ(Count("zone enter walker"), 1);
}

TEST_F(PhysicsTest, TwoTriggersOverlappingEachOtherBothReport) {
    GameObject* a = Object("a", {0, 0, 0});
    Box(a, {2, 2, 2}, true);
    Record(a);
    GameObject* b = Object("b", {0.5f, 0, 0});
    Sphere(b, 0.5f, true);
    Record(b);
    Step();
    EXPECT_EQ(Count("a enter b"), 1);
    EXPECT_EQ(Count("b enter a"), 1);
}

TEST_F(PhysicsTest, ADisabledComponentStillHearsItsObjectsTriggerCallbacks) {
    GameObject* zone = Object("zone", {0, 0, 0});
    Box(zone, {2, 2, 2}, true);
    Record(zone);
    zone->GetComponent<ContactRecorder>()->SetEnabled(false);
    GameObject* walker = Object("walker", {0.5f, 0, 0});
    Sphere(walker, 0.25f);
    Step();
    EXPECT_EQ(Count("zone enter walker"), 1);
}

TEST_F(PhysicsTest, ColliderWithoutOverlapNeverReports) {
    GameObject* zone = Object("zone", {0, 0, 0});
    Box(zone, {2, 2, 2}, true);
    Record(zone);
    GameObject* far = Object("far", {0, 0, 1.3f});
    Sphere(far, 0.25f);
    Step(5);
    EXPECT_TRUE(log.empty());
}

// --- visitors that leave the simulation without walking out ---------------

enum class Removal { SwitchColliderOff, DeactivateObject, DestroyObject };

class VisitorRemovalTest : public PhysicsTest, public ::testing::WithParamInterface<Removal> {
protected:
    void Remove(GameObject* go) {
        switch (GetParam()) {
            case Removal::SwitchColliderOff: go->GetComponent<platform::Collider>()->SetEnabled(false); break;
            case Removal::DeactivateObject: go->SetActive(false); break;
            case Removal::DestroyObject: world.Destroy(go); break;
        }
    }
};

TEST_P(VisitorRemovalTest, RemovedVisitorStopsReportingWithoutExitWhileTheOtherStays) {
    GameObject* zone = Object("zone", {0, 0, 0});
    Box(zone, {4, 2, 2}, true);
    Record(zone);
    GameObject* first = Object("first", {-1, 0, 0});
    Sphere(first, 0.25f);
    GameObject* second = Object("second", {1, 0, 0});
    Sphere(second, 0.25f);
    Step(2);
    ASSERT_EQ(Count("zone enter first"), 1);
    ASSERT_EQ(Count("zone enter second"), 1);

    Remove(second);
    log.clear();
    Step();  // a destroyed object is only gone at the end of this frame
    EXPECT_EQ(physics.ColliderCount(), 2u);
    Step(3);
    EXPECT_EQ(Count("zone stay first"), 4);
    EXPECT_EQ(Count("zone exit first"), 0);
    EXPECT_EQ(Count("zone exit second"), 0);
    const int expectedStays = GetParam() == Removal::DestroyObject ? 1 : 0;
    EXPECT_EQ(Count("zone stay second"), expectedStays);
}

std::string RemovalName(const ::testing::TestParamInfo<Removal>& p) {
    switch (p.param) {
        case Removal::SwitchColliderOff: return "SwitchColliderOff";
        case Removal::DeactivateObject: return "DeactivateObject";
        case Removal::DestroyObject: return "DestroyObject";
    }
    return "";
}

INSTANTIATE_TEST_SUITE_P(Removals, VisitorRemovalTest,
                         ::testing::Values(Removal::SwitchColliderOff, Removal::DeactivateObject,
                                           Removal::DestroyObject),
                         RemovalName);

// The removals a visitor can come back from.
class VisitorReturnTest : public VisitorRemovalTest {};

TEST_P(VisitorReturnTest, VisitorSwitchedOnAgainInsideReportsAFreshEnter) {
    GameObject* zone = Object("zone", {0, 0, 0});
    Box(zone, {2, 2, 2}, true);
    Record(zone);
    GameObject* visitor = Object("visitor", {0, 0, 0});
    auto* collider = Sphere(visitor, 0.25f);
    Step(2);
    Remove(visitor);
    Step(2);
    log.clear();
    if (GetParam() == Removal::SwitchColliderOff) collider->SetEnabled(true);
    else visitor->SetActive(true);
    Step(2);
    EXPECT_EQ(log, (Log{"zone enter visitor", "zone stay visitor"}));
}

INSTANTIATE_TEST_SUITE_P(Returns, VisitorReturnTest,
                         ::testing::Values(Removal::SwitchColliderOff, Removal::DeactivateObject), RemovalName);

// --- handlers that change the simulation during delivery ------------------

// Switches off the first visitor's collider it meets and drops a new collider in its place.
class Bouncer : public platform::Component {
public:
    explicit Bouncer(Log* log) : log_(log) {}
    void OnTriggerEnter(platform::Collider& other) override {
        log_->push_back("bouncer enter " + other.GetGameObject()->Name());
        if (spawned_) return;
        spawned_ = true;
        other.SetEnabled(false);
        platform::GameObject* spawn = GetWorld().CreateObject("spawn");
        spawn->GetTransform()->SetPosition(other.GetTransform()->Position());
        spawn->AddComponent<platform::SphereCollider>()->SetRadius(0.4f);
    }

private:
    Log* log_;
    bool spawned_ = false;
};

TEST_F(PhysicsTest, ColliderSwitchedOffByAHandlerGetsNoFurtherEventsOfThatStep) {
    // Registered first, so its pairs are delivered first.
    // Two volumes apart from each other, both reaching the visitor.
    GameObject* bouncer = Object("bouncer", {-0.8f, 0, 0});
    Box(bouncer, {1, 1, 1}, true);
    bouncer->AddComponent<Bouncer>(&log);
    GameObject* zone = Object("zone", {0.8f, 0, 0});
    Box(zone, {1, 1, 1}, true);
    Record(zone);
    GameObject* visitor = Object("visitor", {0, 0, 0});
    Sphere(visitor, 0.4f);
    Record(visitor);

    Step();
    EXPECT_EQ(Count("bouncer enter visitor"), 1);
    EXPECT_EQ(Count("zone enter visitor"), 0);
    EXPECT_EQ(Count("visitor enter zone"), 0);
    EXPECT_EQ(Count("visitor enter bouncer"), 0);
    // The collider created during delivery takes part from the next step on.
    log.clear();
    Step();
    EXPECT_EQ(Count("zone enter spawn"), 1);
    EXPECT_EQ(Count("bouncer enter spawn"), 1);
}

TEST_F(PhysicsTest, ColliderAddedBeforeThePhysicsWorldIsRegisteredWhenItStarts) {
    platform::World other;
    GameObject* zone = other.CreateObject("zone");
    zone->AddComponent<platform::BoxCollider>()->SetTrigger(true);
    zone->AddComponent<ContactRecorder>(&log, "zone");
    GameObject* visitor = other.CreateObject("visitor");
    visitor->AddComponent<platform::SphereCollider>();
    platform::PhysicsWorld late(other);
    EXPECT_EQ(late.ColliderCount(), 2u);
    other.Step(kStep);
    EXPECT_EQ(Count("zone enter visitor"), 1);
}

}  // namespace
}  // namespace physics_test
