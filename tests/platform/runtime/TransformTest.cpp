/*
 * Checks how transforms combine along a parent chain, and the ranges and seeding of the random
 * generator. The transform tests build small hierarchies in a World, change them, and compare
 * world values with hand-computed numbers or with values taken before the change. The cache suite
 * runs one body over a table of changes: it reads the leaf first, applies the change, then
 * compares with a product of local matrices built from scratch. The random tests set a seed before
 * drawing, so their draws repeat from run to run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/gtc/epsilon.hpp>

#include "platform/runtime/Random.h"
#include "platform/runtime/World.h"

using namespace platform;

namespace {
// The tolerance is absolute and applies to x, y and z separately. A mismatch prints both vectors
// and lets the test go on, because EXPECT does not return.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, eps))) << a.x << "," << a.y << "," << a.z << " vs " << b.x << ","
                                                        << b.y << "," << b.z;
}
}  // namespace

TEST(Transform, WorldPlacementComposesParentRotationScaleAndPosition) {
    World world;
    Transform* parent = world.CreateObject("P")->GetTransform();
    Transform* child = world.CreateObject("C", parent)->GetTransform();
    parent->SetPosition({10, 0, 0});
    parent->SetEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});
    child->SetLocalPosition({0, 0, 1});
    // The local offset (0,0,1) is scaled by 2 to (0,0,2), turned 90 degrees about Y to (2,0,0),
    // then moved by (10,0,0), which gives (12,0,0). Another order of scale, rotation and
    // translation gives another point.
    ExpectNear(child->Position(), {12, 0, 0});
    // Forward is a direction, so the parent's scale of 2 must not lengthen it.
    ExpectNear(child->Forward(), {1, 0, 0});
    EXPECT_EQ(parent->ChildCount(), 1);
}

TEST(Transform, ReparentingKeepsTheWorldPlacement) {
    World world;
    Transform* a = world.CreateObject("A")->GetTransform();
    Transform* b = world.CreateObject("B")->GetTransform();
    Transform* item = world.CreateObject("Item")->GetTransform();
    a->SetPosition({1, 2, 3});
    b->SetPosition({-5, 0, 4});
    b->SetEulerAngles({0, 45, 0});
    item->SetPosition({3, 3, 3});
    item->SetParent(a);
    ExpectNear(item->Position(), {3, 3, 3});
    item->SetParent(b);
    ExpectNear(item->Position(), {3, 3, 3});
    EXPECT_EQ(a->ChildCount(), 0);
    EXPECT_EQ(b->ChildCount(), 1);
    // b was created without a parent, so item goes to the top level. The false argument keeps the
    // local values instead of the world placement, and without a parent the two positions must be
    // equal.
    item->SetParent(b->Parent(), false);
    ExpectNear(item->Position(), item->LocalPosition());
    // A transform that is its own parent would make a walk up the chain endless.
    EXPECT_THROW(b->SetParent(b), std::logic_error);
}

TEST(Transform, ReparentingBetweenRotatedAndScaledParentsKeepsPositionRotationAndScale) {
    World world;
    Transform* from = world.CreateObject("From")->GetTransform();
    Transform* to = world.CreateObject("To")->GetTransform();
    from->SetPosition({1, 2, 3});
    from->SetEulerAngles({10, 40, 20});
    from->SetLocalScale({2, 2, 2});
    to->SetPosition({-3, 1, 0});
    to->SetEulerAngles({0, -70, 5});
    to->SetLocalScale({0.5f, 0.5f, 0.5f});
    Transform* item = world.CreateObject("Item", from)->GetTransform();
    item->SetLocalPosition({1, 0, 0});
    item->SetLocalEulerAngles({0, 30, 0});
    // Taken while item still hangs under its first parent; these are the reference for the moves
    // below.
    const glm::vec3 pos = item->Position();
    const glm::quat rot = item->Rotation();

    // The last step returns to the first parent, so errors gathered on the way would show. The
    // cast gives the list one element type, since a bare nullptr has a type of its own.
    for (Transform* parent : {to, static_cast<Transform*>(nullptr), from}) {
        item->SetParent(parent);
        ExpectNear(item->Position(), pos);
        // A quaternion and its negation are the same rotation, so the dot product may be 1 or -1.
        EXPECT_NEAR(std::abs(glm::dot(item->Rotation(), rot)), 1.0f, 1e-5f);
        // To keep a world scale of 2, the local scale has to become 4 under the parent scaled by
        // 0.5, 2 with no parent, and 1 again under the parent scaled by 2.
        ExpectNear(item->LossyScale(), {2, 2, 2});
    }
}

TEST(Transform, LookAtUnderARotatedParentTurnsTheWorldForward) {
    World world;
    Transform* parent = world.CreateObject("P")->GetTransform();
    parent->SetEulerAngles({0, -70, 5});
    parent->SetLocalScale({0.5f, 0.5f, 0.5f});
    Transform* t = world.CreateObject("T", parent)->GetTransform();
    t->SetLocalPosition({1, 1, 1});
    // The second and third targets lie straight above and below, where the direction is parallel
    // to the Y axis and Y can't serve as the up hint. The list is built once, before the first
    // LookAt.
    for (glm::vec3 target : {glm::vec3(5, 5, 5), t->Position() + glm::vec3(0, 1, 0), t->Position() - glm::vec3(0, 1, 0)}) {
        t->LookAt(target);
        ExpectNear(t->Forward(), glm::normalize(target - t->Position()));
    }
}

TEST(Transform, LookAtPointsTheForwardAxisAtTheTarget) {
    World world;
    Transform* t = world.CreateObject("T")->GetTransform();
    t->SetPosition({1, 0, 1});
    for (glm::vec3 target : {glm::vec3(1, 0, 5), glm::vec3(-3, 0, 1), glm::vec3(4, 3, -2)}) {
        t->LookAt(target);
        ExpectNear(t->Forward(), glm::normalize(target - t->Position()));
    }
}

TEST(Transform, EulerAnglesRoundTrip) {
    // The rotations are compared, not the angles, because several angle triples describe one
    // rotation: 350 degrees may come back as -10.
    for (glm::vec3 e : {glm::vec3(0, 90, 0), glm::vec3(30, 200, 10), glm::vec3(350, 10, 45)}) {
        glm::quat q = Transform::FromEuler(e);
        glm::quat back = Transform::FromEuler(Transform::ToEuler(q));
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f);
    }
    // A round trip would also pass if both conversions shared a wrong axis or sign, so one known
    // result fixes the convention: 90 degrees about Y turns +Z to +X.
    ExpectNear(Transform::FromEuler({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
}

// World placements are cached; every kind of change above a cached leaf must
// reach it. The reference is the product of the local matrices, computed anew.
struct CacheCase {
    const char* name;
    void (*change)(Transform& root, Transform& mid, Transform& leaf, Transform& other);
};

class TransformCache : public ::testing::TestWithParam<CacheCase> {};

TEST_P(TransformCache, ChangesAboveACachedLeafReachIt) {
    World world;
    Transform& root = *world.CreateObject("Root")->GetTransform();
    Transform& mid = *world.CreateObject("Mid", &root)->GetTransform();
    Transform& leaf = *world.CreateObject("Leaf", &mid)->GetTransform();
    Transform& other = *world.CreateObject("Other")->GetTransform();
    root.SetPosition({1, 0, 0});
    mid.SetLocalPosition({0, 0, 2});
    mid.SetLocalEulerAngles({0, 30, 0});
    leaf.SetLocalPosition({0, 1, 1});
    other.SetPosition({-4, 2, 0});
    other.SetLocalScale({3, 3, 3});
    (void)leaf.Position();  // fills the caches of the whole chain
    (void)leaf.Rotation();

    GetParam().change(root, mid, leaf, other);

    glm::mat4 expected(1.0f);
    std::vector<const Transform*> chain;
    // Walks up from the leaf and inserts at the front, so the root comes first. It runs after the
    // change and therefore follows the new parents in the reparenting cases.
    for (const Transform* t = &leaf; t; t = t->Parent()) chain.insert(chain.begin(), t);
    glm::quat rotation(1, 0, 0, 0);
    for (const Transform* t : chain) {
        expected *= t->LocalMatrix();
        rotation = rotation * t->LocalRotation();
    }
    ExpectNear(leaf.Position(), glm::vec3(expected[3]));
    // The rotation is multiplied up separately because the matrix product also carries scale.
    ExpectNear(leaf.Forward(), glm::normalize(rotation) * glm::vec3(0, 0, 1));
    // The inverse mapping must follow the change too: the leaf's own world position is its local
    // origin.
    ExpectNear(leaf.InverseTransformPoint(glm::vec3(expected[3])), {0, 0, 0});
}

INSTANTIATE_TEST_SUITE_P(
    Transform, TransformCache,
    ::testing::Values(
        CacheCase{"RootMoves", [](Transform& r, Transform&, Transform&, Transform&) { r.SetPosition({5, 1, 2}); }},
        CacheCase{"RootTurns", [](Transform& r, Transform&, Transform&, Transform&) { r.SetEulerAngles({0, 90, 0}); }},
        CacheCase{"RootScales", [](Transform& r, Transform&, Transform&, Transform&) { r.SetLocalScale({2, 1, 2}); }},
        CacheCase{"MiddleLooksAt",
                  [](Transform&, Transform& m, Transform&, Transform&) { m.LookAt({10, 0, -3}); }},
        CacheCase{"MiddleMovesTwice",
                  [](Transform&, Transform& m, Transform& l, Transform&) {
                      m.SetLocalPosition({1, 1, 1});
                      (void)l.Position();
                      // The read just before has refilled the leaf's cache, so this second move
                      // has to invalidate it again.
                      m.SetLocalPosition({-2, 0, 3});
                  }},
        CacheCase{"MiddleReparentedKeepingTheWorld",
                  [](Transform&, Transform& m, Transform&, Transform& o) { m.SetParent(&o, true); }},
        CacheCase{"MiddleReparentedKeepingTheLocal",
                  [](Transform&, Transform& m, Transform&, Transform& o) { m.SetParent(&o, false); }},
        CacheCase{"LeafDetached", [](Transform&, Transform&, Transform& l, Transform&) { l.SetParent(nullptr); }},
        CacheCase{"NewParentMovesAfterReparent",
                  [](Transform&, Transform& m, Transform&, Transform& o) {
                      m.SetParent(&o, false);
                      // This transform was no ancestor of the leaf when the caches were filled, so
                      // its move can reach the leaf only through the new link.
                      o.SetPosition({0, 9, 0});
                  }}),
    [](const ::testing::TestParamInfo<CacheCase>& p) { return std::string(p.param.name); });

TEST(Random, RangesFollowTheirEndRules) {
    Random::Seed(7);
    bool sawUpper = false;
    for (int i = 0; i < 20000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3) << "integer upper bound is excluded";
        float f = Random::Range(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
        // Shows that 2, the largest allowed integer, really is drawn, which the bounds checks
        // alone would not.
        sawUpper |= (v == 2);
    }
    EXPECT_TRUE(sawUpper);
    // An empty integer range returns its lower end, although the upper end is normally excluded.
    EXPECT_EQ(Random::Range(5, 5), 5);
    Random::Seed(42);
    const float first = Random::Value();
    Random::Seed(42);
    EXPECT_EQ(Random::Value(), first) << "same seed, same sequence";
}

TEST(Random, FloatRangeNeverPassesItsUpperEndThroughRounding) {
    // This seed's first draw is the top of the unit interval; min + (max - min)
    // rounds to one step above max for these ends.
    Random::Seed(14784396u);
    const float min = -82.9911575f, max = 65.9206696f;
    const float v = Random::Range(min, max);
    // Equality passes because the float range, unlike the integer one, includes its upper end.
    EXPECT_LE(v, max);
    EXPECT_GE(v, min);
}
