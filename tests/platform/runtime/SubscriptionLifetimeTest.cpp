// Event handlers of runtime objects end with their subscriber: a soldier stays
// attached to a former target's events after it dies, and the next raise must
// neither call it nor touch its freed memory (run these under the sanitizers).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Event.h"
#include "platform/runtime/World.h"

using namespace platform;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// The surviving object whose events others listen to.
class Shooter : public Component {
public:
    Event<int> Shooted;
};

class IHitListener {
public:
    virtual ~IHitListener() = default;
    virtual void OnHit(int damage) = 0;
};

// Subscribes in each way the game does; every call lands in `calls`.
class Watcher : public Component, public IHitListener {
public:
    std::vector<std::string>* calls = nullptr;
    std::string id;
    void OnShooted(int damage) { calls->push_back(id + ".member " + std::to_string(damage)); }
    void OnHit(int damage) override { calls->push_back(id + ".interface " + std::to_string(damage)); }
    void AttachTo(Event<int>& evt) {
        evt.Add<&Watcher::OnShooted>(this);
        evt.Add(this, [this](int damage) { calls->push_back(id + ".callable " + std::to_string(damage)); });
        evt.Add<&IHitListener::OnHit>(static_cast<IHitListener*>(this));
    }
};

struct Scene {
    World world;
    std::vector<std::string> calls;
    Shooter* shooter = world.CreateObject("Shooter")->AddComponent<Shooter>();

    Watcher* AddWatcher(const std::string& id) {
        auto* w = world.CreateObject(id)->AddComponent<Watcher>();
        w->calls = &calls;
        w->id = id;
        return w;
    }
};

}  // namespace

TEST(SubscriptionLifetime, ADestroyedSubscriberIsNeverCalledAndItsEntriesAreDropped) {
    Scene s;
    Watcher* dead = s.AddWatcher("dead");
    Watcher* alive = s.AddWatcher("alive");
    dead->AttachTo(s.shooter->Shooted);
    alive->AttachTo(s.shooter->Shooted);
    s.world.Step(kFrame);

    s.world.Destroy(dead->GetGameObject());
    s.world.Step(kFrame);  // freed at the end of this frame
    ASSERT_EQ(s.world.FindObject("dead"), nullptr);
    EXPECT_EQ(s.shooter->Shooted.Count(), 3u) << "Count leaves out the handlers of a destroyed subscriber";

    s.shooter->Shooted.Raise(7);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"alive.member 7", "alive.callable 7", "alive.interface 7"}));

    // The next raise finds the dead entries gone; a new object (maybe at the
    // freed address) subscribes and unsubscribes as itself.
    s.calls.clear();
    Watcher* fresh = s.AddWatcher("fresh");
    s.shooter->Shooted.Add<&Watcher::OnShooted>(fresh);
    s.shooter->Shooted.Remove<&Watcher::OnShooted>(fresh);
    s.shooter->Shooted.Raise(1);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"alive.member 1", "alive.callable 1", "alive.interface 1"}));
}

TEST(SubscriptionLifetime, ASubscriberFreedByAnEarlierHandlerOfTheSameRaiseIsSkipped) {
    Scene s;
    Watcher* later = s.AddWatcher("later");
    // The first handler tears the whole scene down at once (as a scene unload
    // does), freeing `later` and the shooter whose event is being raised.
    Event<int> outside;  // an event the world does not own
    outside.Add(&s.world, [&s](int) {
        s.calls.push_back("first");
        s.world.DestroyAll();
    });
    later->AttachTo(outside);
    outside.Raise(3);
    EXPECT_EQ(s.calls, std::vector<std::string>{"first"});

    // Raising an event whose owner a handler destroys during the raise.
    s.calls.clear();
    auto* shooter = s.world.CreateObject("Shooter")->AddComponent<Shooter>();
    Watcher* w = s.AddWatcher("w");
    shooter->Shooted.Add(&s.world, [&s](int) { s.world.DestroyAll(); });
    w->AttachTo(shooter->Shooted);
    shooter->Shooted.Raise(4);
    EXPECT_TRUE(s.calls.empty());
    EXPECT_EQ(s.world.ObjectCount(), 0u);
}

TEST(SubscriptionLifetime, ADeadEntryMetInANestedRaiseIsSkippedAndDroppedLater) {
    Scene s;
    Watcher* victim = s.AddWatcher("victim");
    Event<int> evt;
    int depth = 0;
    evt.Add(&depth, [&](int v) {
        if (depth++ == 0) {
            // Frees the victim while this raise holds the list, then raises again.
            s.world.DestroyAll();
            evt.Raise(v + 1);
        }
    });
    victim->AttachTo(evt);
    evt.Raise(1);
    EXPECT_TRUE(s.calls.empty());
    EXPECT_EQ(depth, 2);
    EXPECT_EQ(evt.Count(), 1u);
    evt.Raise(1);
    EXPECT_EQ(depth, 3);
}

TEST(SubscriptionLifetime, EngineFreeSubscribersAreCalledAsLongAsTheyAreAttached) {
    struct Model {
        int hits = 0;
        void On(int v) { hits += v; }
    };
    struct PolymorphicModel {
        virtual ~PolymorphicModel() = default;
        int hits = 0;
        void On(int v) { hits += v; }
    };
    Model m;
    PolymorphicModel pm;
    Event<int> evt;
    evt.Add<&Model::On>(&m);
    evt.Add<&PolymorphicModel::On>(&pm);
    evt.Raise(2);
    evt.Raise(3);
    EXPECT_EQ(m.hits, 5);
    EXPECT_EQ(pm.hits, 5);
    EXPECT_EQ(evt.Count(), 2u);
}
