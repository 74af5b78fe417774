#pragma once
// The scene as the autoplay bot sees it in one frame: where the player stands,
// what it carries and holds, and every place it could walk to with what that
// place wants or offers. Built afresh each frame from the catalogue (Scan);
// the goal rules (Goals.h) read nothing else.
#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "model/StackableLayerMask.h"

class BarackUpgraderUi;
class FinishScreen;
class Upgrader;
class UpgradableData;

namespace platform {
class GameObject;
}

namespace Velmor::IdleGame {
class SoftCurrencyHolder;
class StackPresenter;
}  // namespace Velmor::IdleGame

namespace autoplay {

struct Catalog;

/// One thing the bot does: walk into `area` and stay, tapping `button` once
/// inside; or, without an area, tap `button` where it is on the screen.
struct Goal {
    const char* what = "";                   ///< "collect money", for logs and tests
    platform::GameObject* area = nullptr;    ///< the goal's trigger volume, or null for a tap
    glm::vec3 point{0.0f};                   ///< world centre of that volume
    float reach = 0.0f;                      ///< world units from the centre to the volume's farthest ground corner
    bool inside = false;                     ///< the player stands in it now
    platform::GameObject* button = nullptr;  ///< UI object to tap (once inside), or null
};

/// A round patch of ground to walk around.
struct Circle {
    glm::vec3 centre{0.0f};
    float radius = 0.0f;  ///< world units
};

struct Scene {
    using StackPresenter = Velmor::IdleGame::StackPresenter;

    platform::GameObject* player = nullptr;
    glm::vec3 playerAt{0.0f};
    Velmor::IdleGame::SoftCurrencyHolder* wallet = nullptr;
    std::vector<StackPresenter*> carried;  ///< the player's stacks
    std::string previous;                  ///< the goal of the last frame
    float now = 0.0f;                      ///< game time

    /// A locked buy zone.
    struct Zone {
        Goal goal;
        int cost = 0;  ///< money still to pay
        bool free = false;
    };
    std::vector<Zone> zones;

    /// A timed item zone with the building's stack it works on.
    struct Station {
        Goal goal;
        StackPresenter* stack = nullptr;
    };
    std::vector<Station> moneyTables, factories;
    /// Zones where the player uses up a building's items for money (a sale
    /// counter); only those with somewhere for the money to go.
    std::vector<Station> sales;

    /// A place that takes items off the player's back.
    struct Drop {
        enum class Kind {
            Consumer,  ///< a building's intake (reload areas, depots)
            Reload,    ///< the intake of a reload area soldiers take ammunition from
            Sandbags,  ///< a barricade with gaps
            Healing,   ///< a wounded soldier
        };
        Goal goal;
        Kind kind = Kind::Consumer;
        StackPresenter* stack = nullptr;             ///< the intake (Consumer, Reload), or null
        Velmor::IdleGame::StackableLayerMask layers;  ///< what it takes (Sandbags, Healing)
        int wanted = 0;                               ///< items it still takes
        bool shortOf = false;                         ///< runs short: fill it before anything else
        bool Takes(int layer) const;
    };
    std::vector<Drop> drops;

    /// A trench whose capture is asked for, its volume open.
    std::vector<Goal> captures;

    /// An upgrade station the player can walk onto, with its two records.
    struct UpgradeStation {
        Goal goal;
        Upgrader* upgrader = nullptr;
        bool barrack = false;  ///< trains soldiers (else the player's own station)
    };
    std::vector<UpgradeStation> stations;

    /// The upgrade panel while it is open.
    struct Panel {
        BarackUpgraderUi* panel = nullptr;
        Upgrader* upgrader = nullptr;
        platform::GameObject* quit = nullptr;
        struct Row {
            const UpgradableData* data = nullptr;
            platform::GameObject* button = nullptr;  ///< clickable now, or null
            bool capacity = false;
        };
        std::vector<Row> rows;
    };
    Panel panel;

    /// The finish screen while it is open.
    struct Finish {
        FinishScreen* screen = nullptr;
        platform::GameObject* next = nullptr;  ///< the next-level button, when clickable
        bool credited = false;                 ///< the reward has reached the wallet
        float openFor = 0.0f;                  ///< seconds since the bot first saw it open
    };
    Finish finish;

    /// Back to an empty scene; the lists keep their storage, so reading the
    /// scene every frame allocates nothing once they have grown.
    void Clear();
    /// Room for `n` entries in every list, so that a level with more zones
    /// or stations unlocked than any before reads without the heap.
    void Reserve(std::size_t n);

    int Money() const;
    /// Items of `layer` the player carries.
    int Carried(int layer) const;
    /// Whether one of the player's stacks has room for an item of `layer`.
    bool CanTake(int layer) const;
    /// The cheapest locked zone that costs money, nearest first among equals.
    const Zone* NextPaidZone() const;
};

using Avoided = std::function<bool(platform::GameObject*)>;

/// Reads the catalogue's components into `s`; `s.player` and the fields
/// above `zones` are set by the caller. Areas `avoided` answers true for
/// are left out.
void Scan(const Catalog& catalog, Scene& s, const Avoided& avoided);

}  // namespace autoplay
