/*
 * Walks the object tree below the given roots depth first and sorts what it finds into the lists
 * of one LevelSurvey. SurveyTree hands each component to SurveyComponent, which tests its type and
 * calls the helper for every role it plays. Designer fields without an accessor are read through
 * FieldProbe, which runs the component's own Reflect and keeps the results by name. Pools and
 * waves come from the spawner itself, so the pool counts mean something only after the level has
 * woken.
 */
#include "app/LevelSurvey.h"

#include <cmath>
#include <exception>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "battle/CharacterPosition.h"
#include "battle/EnemySpawner.h"
#include "battle/FriendlyBotSpawner.h"
#include "battle/TranchCapture.h"
#include "economy/BarrackUpgrader.h"
#include "economy/BuyZonePresenter.h"
#include "economy/PlayerUpgrader.h"
#include "flow/BodyMovement.h"
#include "platform/base/Reflect.h"
#include "platform/data/Template.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/Asset.h"
#include "platform/runtime/GameObject.h"
#include "stacks/StackInteractableZone.h"
#include "units/Bot.h"
#include "units/Enemy.h"
#include "weapons/ReloadQueue.h"

namespace {

using Velmor::IdleGame::BuyZonePresenter;
using Velmor::IdleGame::CharacterPosition;
using Velmor::IdleGame::FreeBuyZonePresenter;
using Velmor::IdleGame::StackInteractableZone;

// Reads a component's own designer fields by name without changing them:
// the objects its references name, the paths of its assets and its whole
// numbers. Only the component's top-level fields count (records inside it
// have names of their own that could shadow them); a list of references is
// read under the list's name.
class FieldProbe final : public platform::FieldVisitor {
public:
    // The whole component is read once, here; the getters below only look into the maps this
    // fills. A later change to the component needs a new probe.
    explicit FieldProbe(platform::Component& c) { c.Reflect(*this); }

    // Returns a copy. An unknown name and an empty list both give an empty vector, while an unset
    // reference inside a list shows up as a null entry.
    std::vector<platform::GameObject*> Refs(const std::string& name) const {
        auto it = refs_.find(name);
        return it == refs_.end() ? std::vector<platform::GameObject*>{} : it->second;
    }
    platform::GameObject* Ref(const std::string& name) const {
        auto list = Refs(name);
        return list.empty() ? nullptr : list.front();
    }
    std::string AssetPath(const std::string& name) const {
        auto it = assets_.find(name);
        return it == assets_.end() ? std::string() : it->second;
    }
    int Int(const std::string& name, int fallback = 0) const {
        auto it = ints_.find(name);
        return it == ints_.end() ? fallback : it->second;
    }

    void Visit(const char*, bool&) override {}
    void Visit(const char* name, std::int32_t& v) override {
        if (depth_ == 0 && !inArray_) ints_[name] = v;
    }
    void Visit(const char*, float&) override {}
    void Visit(const char*, std::string&) override {}
    void Visit(const char*, glm::vec2&) override {}
    void Visit(const char*, glm::vec3&) override {}
    void Visit(const char*, glm::vec4&) override {}
    void Visit(const char*, glm::quat&) override {}
    void VisitRef(const char* name, platform::RefField& ref) override {
        if (depth_ != 0) return;
        // Elements of an array are filed under the array's name, whatever name they are visited
        // with.
        const std::string key = inArray_ ? arrayName_ : std::string(name);
        // Null targets are kept too, so a list has as many entries as the designer gave it and
        // gaps can be reported.
        refs_[key].push_back(ref.Target());
    }
    void VisitAsset(const char* name, platform::AssetField& asset) override {
        if (depth_ != 0 || inArray_) return;
        if (const platform::Asset* a = asset.Get()) assets_[name] = a->Path();
    }
    void VisitRecord(const char*, platform::RecordField& record) override {
        // While the depth is above 0 the other visits record nothing, which keeps a record's inner
        // names from overwriting top-level ones. A counter is needed because records can nest.
        ++depth_;
        record.Reflect(*this);
        --depth_;
    }
    void VisitArray(const char* name, platform::ArrayField& array) override {
        // Arrays inside records or other arrays are skipped, so one flag and one name are enough
        // to track the current array.
        if (depth_ != 0 || inArray_) return;
        inArray_ = true;
        arrayName_ = name;
        refs_[arrayName_];  // an empty list still counts as set
        for (std::size_t i = 0; i < array.Size(); ++i) array.VisitElement(*this, i);
        inArray_ = false;
    }

private:
    std::map<std::string, std::vector<platform::GameObject*>> refs_;
    std::map<std::string, std::string> assets_;
    std::map<std::string, int> ints_;
    int depth_ = 0;
    bool inArray_ = false;
    std::string arrayName_;
};

glm::vec3 OnGround(glm::vec3 p) { return {p.x, 0.0f, p.z}; }

// The zone's trigger volume: the object its `_trigger` (or `Trigger`) names,
// else its own. Its box's footprint is where the player can step in.
void PlaceZone(SurveyPlace& place, platform::Component& zone) {
    FieldProbe probe(zone);
    platform::GameObject* volume = probe.Ref("_trigger");
    if (!volume) volume = probe.Ref("Trigger");
    if (!volume) volume = zone.GetGameObject();
    // Without a box collider this stays the result: a point at the volume's own position, with a
    // half extent of 0.
    place.center = OnGround(volume->GetTransform()->Position());
    if (auto* box = volume->GetComponent<platform::BoxCollider>()) {
        place.center = OnGround(box->WorldCenter());
        // The absolute scale keeps the size positive for mirrored objects, whose scale is negative
        // on an axis.
        const glm::vec3 size = box->Size() * glm::abs(volume->GetTransform()->LossyScale());
        // The box turned about y: its footprint's extent along world x and z.
        const glm::quat r = volume->GetTransform()->Rotation();
        // Turns the two half axes into world space and adds up their shares along x and z. A box
        // of 4 by 2 turned 90 degrees about y has half axes of length 2 along z and 1 along x, so
        // the half extent becomes (1, 2). At other angles this is the world-aligned rectangle
        // around the footprint, larger than the footprint itself.
        const glm::vec3 ax = r * glm::vec3(size.x * 0.5f, 0, 0), az = r * glm::vec3(0, 0, size.z * 0.5f);
        place.halfExtent = {std::abs(ax.x) + std::abs(az.x), std::abs(ax.z) + std::abs(az.z)};
    }
}

const char* ZoneKind(platform::Component& c) { return c.TypeName() ? c.TypeName() : "zone"; }

void AddSpot(LevelSurvey& s, platform::GameObject* go, const std::string& what) {
    // Callers pass references straight from a probe, so an unset one simply adds no place.
    if (!go) return;
    SurveyPlace p;
    p.kind = SurveyPlace::Kind::Spot;
    p.object = go->Path();
    p.what = what;
    p.center = OnGround(go->GetTransform()->Position());
    p.active = go->ActiveInHierarchy();
    s.places.push_back(p);
}

// Gives -1 when the template is unset or has no Bot, so such squads are still counted, under a key
// that is no troops type.
int TroopsOfTemplate(const platform::Template* tpl) {
    if (!tpl) return -1;
    const auto* bot = tpl->Peek<Bot>();
    return bot ? static_cast<int>(bot->TroopsType()) : -1;
}

void SurveyStationOf(LevelSurvey& s, Upgrader& station, const char* kind) {
    FieldProbe probe(station);
    SurveyStation st;
    st.object = station.GetGameObject()->Path();
    st.kind = kind;
    // A station without an ID field gets 0, and one without a tuning asset gets an empty path.
    st.id = probe.Int("ID");
    st.dataBase = probe.AssetPath("DataBase");
    if (auto* barrack = dynamic_cast<BarrackUpgrader*>(&station)) {
        st.governs = "a barrack";
        if (FriendlyBotSpawner* spawner = barrack->Spawner()) {
            try {
                // If TroopsType() throws, nothing has been appended yet, so the handler completes
                // the text to "a barrack without soldiers" and the survey goes on.
                st.governs += " of " + TroopsTypeName(static_cast<int>(spawner->TroopsType()));
            } catch (const std::exception&) {
                st.governs += " without soldiers";
            }
        }
    } else {
        st.governs = "the player";
    }
    s.stations.push_back(st);
}

void SurveyPoolOf(LevelSurvey& s, EnemySpawner& spawner) {
    SurveyPool p;
    p.object = spawner.GetGameObject()->Path();
    for (const auto& enemy : spawner.Pool())
        if (enemy) ++p.pool[static_cast<int>(enemy->TroopsType())];
    // An empty pool is taken as a level that has not run Awake yet.
    p.woken = !spawner.Pool().empty();
    for (const EnemyWave& wave : spawner.Waves()) {
        // Squads of the same type are summed: squads of 3 and 2 soldiers of type 0 give {0: 5}. A
        // wave that sends nobody still adds an empty map, so the index in `waves` stays the wave's
        // index.
        std::map<int, int> sent;
        for (const EnemySquad& squad : wave.EnemySquads())
            if (squad.SquadCount() > 0) sent[TroopsOfTemplate(squad.Enemy())] += squad.SquadCount();
        p.waves.push_back(sent);
    }
    s.pools.push_back(p);
}

// The level-wide components that must know every barrack, station or
// capture point, by registered type and field.
struct ListedField {
    const char* type;
    const char* field;
};
// A type may appear more than once, with one row per field. Both names are compared as exact text,
// so renaming a registered type or a field means changing its row too; otherwise the list goes
// missing or comes out empty.
constexpr ListedField kListedFields[] = {
    {"Battleground", "_friendlyBotSpawners"}, {"WoundedIndicator", "_friendlyBotSpawners"},
    {"BattleSounds", "_friendlySpawners"},    {"BattleSounds", "_captures"},
    {"BarackUpgraderUi", "_upgraders"},
};

void SurveyLists(LevelSurvey& s, platform::Component& c) {
    const char* type = c.TypeName();
    if (!type) return;
    for (const ListedField& f : kListedFields) {
        if (std::string(type) != f.type) continue;
        SurveyList list{c.GetGameObject()->Path(), f.type, f.field, {}};
        // Refs returns its own vector, so the loop does not depend on the temporary probe. Unset
        // references become empty strings and keep their position in the list.
        for (platform::GameObject* target : FieldProbe(c).Refs(f.field))
            list.targets.push_back(target ? target->Path() : std::string());
        s.lists.push_back(list);
    }
}

// The tests are independent rather than exclusive: a BarrackUpgrader, for example, adds both a
// station and a place. The casts also match derived classes.
void SurveyComponent(LevelSurvey& s, platform::Component& c) {
    platform::GameObject* go = c.GetGameObject();
    SurveyLists(s, c);
    if (dynamic_cast<FriendlyBotSpawner*>(&c)) s.barracks.push_back(go->Path());
    if (dynamic_cast<TranchCapture*>(&c)) s.captures.push_back(go->Path());
    if (auto* zone = dynamic_cast<BuyZonePresenter*>(&c)) {
        s.buyZones.push_back({go->Path(), zone->GUID(), zone->TotalCost(), dynamic_cast<FreeBuyZonePresenter*>(&c) != nullptr});
    }
    if (auto* barrack = dynamic_cast<BarrackUpgrader*>(&c)) SurveyStationOf(s, *barrack, "BarrackUpgrader");
    if (auto* player = dynamic_cast<PlayerUpgrader*>(&c)) SurveyStationOf(s, *player, "PlayerUpgrader");
    // One condition for all zone types, so a component that matches several of them still adds a
    // single place. Its kind stays at the default, Zone.
    if (dynamic_cast<StackInteractableZone*>(&c) || dynamic_cast<BuyZonePresenter*>(&c) ||
        dynamic_cast<Upgrader*>(&c) || dynamic_cast<TranchCapture*>(&c)) {
        SurveyPlace p;
        p.object = go->Path();
        p.what = ZoneKind(c);
        p.active = go->ActiveInHierarchy();
        PlaceZone(p, c);
        s.places.push_back(p);
    }
    if (dynamic_cast<CharacterPosition*>(&c)) {
        SurveyPlace p;
        p.kind = SurveyPlace::Kind::Position;
        p.object = go->Path();
        p.what = "CharacterPosition";
        p.center = OnGround(go->GetTransform()->Position());
        p.active = go->ActiveInHierarchy();
        s.places.push_back(p);
    }
    if (auto* queue = dynamic_cast<ReloadQueue*>(&c)) {
        for (platform::GameObject* spot : FieldProbe(*queue).Refs("_queuePositions"))
            AddSpot(s, spot, "ReloadQueue waiting spot");
    }
    if (auto* spawner = dynamic_cast<FriendlyBotSpawner*>(&c))
        AddSpot(s, FieldProbe(*spawner).Ref("_spawnZone"), "FriendlyBotSpawner spawn zone");
    if (auto* spawner = dynamic_cast<EnemySpawner*>(&c)) {
        AddSpot(s, FieldProbe(*spawner).Ref("_spawnZone"), "EnemySpawner spawn zone");
        SurveyPoolOf(s, *spawner);
    }
    // The first BodyMovement met in the walk is taken as the player; later ones are ignored.
    if (dynamic_cast<Velmor::IdleGame::Examples::BodyMovement*>(&c) && !s.hasPlayer) {
        s.hasPlayer = true;
        s.player = go->Path();
        s.playerStart = OnGround(go->GetTransform()->Position());
    }
}

// Visits an object before its children. Returning at a Bot drops its whole subtree, not just the
// object itself.
void SurveyTree(LevelSurvey& s, platform::GameObject* go) {
    // Soldiers carry their own zones (healing) and walk; the pool's enemies
    // are surveyed through their spawner.
    if (go->GetComponent<Bot>()) return;
    for (const auto& c : go->Components()) SurveyComponent(s, *c);
    for (platform::Transform* child : go->GetTransform()->Children()) SurveyTree(s, child->GetGameObject());
}

}  // namespace

// The roots must not be null. The order of the results follows the order of the roots and their
// children.
LevelSurvey SurveyScene(const std::vector<platform::GameObject*>& roots) {
    LevelSurvey s;
    for (platform::GameObject* go : roots) SurveyTree(s, go);
    return s;
}

std::string TroopsTypeName(int type) {
    static const char* const names[] = {"Infantry", "HeavyInfantry", "Grenadier", "Prereload", "Reload"};
    // The range check guards the table lookup and must follow its length. Type 1 gives
    // "HeavyInfantry (1)", while the -1 of a squad without a Bot gives "unknown troops (-1)".
    const std::string name = type >= 0 && type < 5 ? names[type] : "unknown troops";
    return name + " (" + std::to_string(type) + ")";
}
