// Component look-ups by type (answered from per-type tables, see TypeId.h)
// must answer exactly what dynamic_cast answers: the class itself, its base
// classes, interfaces in any position of the bases, and nothing else.
#include <gtest/gtest.h>

#include "platform/runtime/World.h"

namespace {
using namespace platform;

struct IStop {
    virtual ~IStop() = default;
    virtual int Stop() = 0;
};
struct IAim {
    virtual ~IAim() = default;
    virtual int Aim() = 0;
};
class Soldier : public Component {
public:
    int hp = 3;
};
// The interfaces come after the Component base, so their parts sit at an
// offset inside the object: a look-up must land on them, not on the start.
class Enemy : public Soldier, public IAim, public IStop {
public:
    int Stop() override { return 7; }
    int Aim() override { return 5; }
};
class Ally : public Soldier {};
class Crate : public Component {};
class Stoppable : public Component, public IStop {
public:
    int Stop() override { return 11; }
};

struct LookupTest : ::testing::Test {
    World world;
    GameObject* go = world.CreateObject("Squad");
};

TEST_F(LookupTest, FindsClassesBasesAndInterfacesInObjectOrder) {
    auto* crate = go->AddComponent<Crate>();
    auto* enemy = go->AddComponent<Enemy>();
    auto* ally = go->AddComponent<Ally>();
    auto* stop = go->AddComponent<Stoppable>();
    // Asked twice: the first answer is the dynamic_cast, the second the table.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(go->GetComponent<Crate>(), crate);
        EXPECT_EQ(go->GetComponent<Enemy>(), enemy);
        EXPECT_EQ(go->GetComponent<Soldier>(), static_cast<Soldier*>(enemy));  // a base finds the first derived
        EXPECT_EQ(go->GetComponent<Ally>(), ally);
        ASSERT_EQ(go->GetComponent<IStop>(), static_cast<IStop*>(enemy));
        EXPECT_EQ(go->GetComponent<IStop>()->Stop(), 7);
        EXPECT_EQ(go->GetComponent<IAim>()->Aim(), 5);
        EXPECT_EQ(go->GetComponent<Component>(), crate);
        EXPECT_EQ(go->GetComponent<const Enemy>(), enemy);
        EXPECT_EQ(go->GetComponents<Soldier>(), (std::vector<Soldier*>{enemy, ally}));
        EXPECT_EQ(go->GetComponents<IStop>(), (std::vector<IStop*>{enemy, stop}));
    }
}

TEST_F(LookupTest, AnswersNullForTypesTheObjectLacksAndKeepsAnswersPerClass) {
    go->AddComponent<Ally>();
    EXPECT_EQ(go->GetComponent<Enemy>(), nullptr);
    EXPECT_EQ(go->GetComponent<IStop>(), nullptr);
    // An Ally said "no IStop" above; an Enemy on another object is still found.
    GameObject* other = world.CreateObject("Enemy");
    auto* enemy = other->AddComponent<Enemy>();
    EXPECT_EQ(other->GetComponent<IStop>(), static_cast<IStop*>(enemy));
    EXPECT_EQ(go->GetComponent<IStop>(), nullptr);
    EXPECT_EQ(world.FindComponents<Soldier>().size(), 2u);
}

TEST_F(LookupTest, CastsComponentsNotOnAnyObjectYet) {
    Enemy loose;
    EXPECT_EQ(loose.ClassId(), 0u);
    EXPECT_EQ(ComponentCast<IStop>(&loose), static_cast<IStop*>(&loose));
    EXPECT_EQ(ComponentCast<Ally>(&loose), nullptr);
    EXPECT_EQ(ComponentCast<Ally>(static_cast<Component*>(nullptr)), nullptr);
}

struct ServiceA {};
struct ServiceB {};

TEST_F(LookupTest, ServicesAreFoundByTheirOwnTypeOnly) {
    ServiceA a;
    EXPECT_EQ(world.Get<ServiceA>(), nullptr);
    world.Provide<ServiceA>(&a);
    EXPECT_EQ(world.Get<ServiceA>(), &a);
    EXPECT_EQ(world.Get<ServiceB>(), nullptr);
    world.Provide<ServiceA>(nullptr);
    EXPECT_EQ(world.Get<ServiceA>(), nullptr);
}

}  // namespace

// Routine frames and their bookkeeping come back from the pool once freed.
#include "platform/base/BlockPool.h"

#include <cstring>
#include <vector>

namespace {
TEST(BlockPool, AFreedBlockIsTakenAgainBySizesOfItsClass) {
    platform::BlockPool pool;
    void* a = pool.Take(100);
    void* b = pool.Take(100);
    EXPECT_NE(a, b);
    pool.Give(a, 100);
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(pool.Take(120), a) << "100 and 120 bytes share a 128-byte class";
#endif
    void* big = pool.Take(platform::BlockPool::kLargest + 1);  // from the heap, back to it
    pool.Give(big, platform::BlockPool::kLargest + 1);
    pool.Give(b, 100);
}

// Blocks carved from slabs must not overlap, across several refills.
TEST(BlockPool, SlabBlocksAreDistinctAndAScenesTopUpLeavesSpares) {
    platform::BlockPool pool;
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < 100; ++i) {
        auto* p = static_cast<unsigned char*>(pool.Take(100));
        std::memset(p, i, 100);
        blocks.push_back(p);
    }
    for (int i = 0; i < 100; ++i)
        for (int k = 0; k < 100; ++k) ASSERT_EQ(blocks[static_cast<std::size_t>(i)][k], i) << "block " << i;
    const std::size_t made = pool.Made(100);
    EXPECT_GE(made, 100u);
    pool.TopUp();
    EXPECT_GE(pool.FreeCount(100), made / 4);
    EXPECT_EQ(pool.FreeCount(1000), 0u) << "a class never used gets nothing";
    pool.Reserve(1000, 3);
    EXPECT_EQ(pool.FreeCount(1000), 3u);
    for (unsigned char* p : blocks) pool.Give(p, 100);
}
}  // namespace
