#include "platform/data/TemplatePool.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <variant>

#include <glm/glm.hpp>

#include "platform/base/Errors.h"
#include "platform/data/Template.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Reusable.h"

namespace platform {

namespace {

std::uint64_t g_growths = 0;

/// Objects of the tree below `root`, the root first, in preorder (the order
/// the loader creates them in and activation wakes them in).
void Collect(GameObject* root, std::vector<GameObject*>& out) {
    out.clear();
    out.push_back(root);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Children right after their parent, in their order.
        const auto& children = out[i]->GetTransform()->Children();
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(i) + 1, children.size(), nullptr);
        for (std::size_t k = 0; k < children.size(); ++k) out[i + 1 + k] = children[k]->GetGameObject();
    }
}

}  // namespace

// ===== Blueprint: the template's designer values, read once ==================

// A reference is kept as the place of its target in the copy (the object's
// place in preorder and the component's place on it), so it can point into
// any copy again.
struct RefTarget {
    static constexpr int kNull = -1;
    static constexpr int kOutside = -2;  // not part of the tree: left as it is
    int object = kNull;
    int component = -1;  // -1: the object (or its transform) itself
};
struct ArraySize {
    std::size_t n = 0;
};
using FieldValue = std::variant<bool, std::int32_t, float, std::string, glm::vec2, glm::vec3, glm::vec4, glm::quat,
                                RefTarget, const Asset*, ArraySize>;

struct TemplatePool::Blueprint {
    struct ObjectPlan {
        std::string name;
        bool active = true;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        std::size_t children = 0;
        std::size_t firstComponent = 0, componentCount = 0;
    };
    struct ComponentPlan {
        std::uint32_t classId = 0;
        bool enabled = true;
        std::size_t firstValue = 0, valueCount = 0;
    };
    std::vector<ObjectPlan> objects;  // preorder
    std::vector<ComponentPlan> components;
    std::vector<FieldValue> values;

    explicit Blueprint(const Template& tpl);
    /// True when `tree` (preorder) has the template's shape: the same objects
    /// with the same children and the same components in the same order.
    bool Matches(const std::vector<GameObject*>& tree) const;
    /// Puts every designer value back below the root's own placement and flag.
    /// Throws DataError when a component's fields no longer read as recorded.
    void Restore(const std::vector<GameObject*>& tree) const;
};

namespace {

class Recorder final : public FieldVisitor {
public:
    Recorder(std::vector<FieldValue>& out, const std::vector<GameObject*>& tree) : out_(out), tree_(tree) {}
    void Visit(const char*, bool& v) override { out_.emplace_back(v); }
    void Visit(const char*, std::int32_t& v) override { out_.emplace_back(v); }
    void Visit(const char*, float& v) override { out_.emplace_back(v); }
    void Visit(const char*, std::string& v) override { out_.emplace_back(v); }
    void Visit(const char*, glm::vec2& v) override { out_.emplace_back(v); }
    void Visit(const char*, glm::vec3& v) override { out_.emplace_back(v); }
    void Visit(const char*, glm::vec4& v) override { out_.emplace_back(v); }
    void Visit(const char*, glm::quat& v) override { out_.emplace_back(v); }
    void VisitRef(const char*, RefField& ref) override {
        RefTarget t;
        if (GameObject* go = ref.Target()) {
            const auto it = std::find(tree_.begin(), tree_.end(), go);
            if (it == tree_.end()) {
                t.object = RefTarget::kOutside;
            } else {
                t.object = static_cast<int>(it - tree_.begin());
                if (const Component* c = ref.TargetComponent()) {
                    const auto& comps = go->Components();
                    for (std::size_t i = 0; i < comps.size(); ++i)
                        if (comps[i].get() == c) t.component = static_cast<int>(i);
                }
            }
        }
        out_.emplace_back(t);
    }
    void VisitAsset(const char*, AssetField& asset) override { out_.emplace_back(asset.Get()); }
    void VisitRecord(const char*, RecordField& record) override { record.Reflect(*this); }
    void VisitArray(const char*, ArrayField& array) override {
        out_.emplace_back(ArraySize{array.Size()});
        for (std::size_t i = 0; i < array.Size(); ++i) array.VisitElement(*this, i);
    }

private:
    std::vector<FieldValue>& out_;
    const std::vector<GameObject*>& tree_;
};

// Writes recorded values back in the order Reflect visits them. Strings and
// lists are assigned in place, so they keep the room they already have.
class Restorer final : public FieldVisitor {
public:
    Restorer(const FieldValue* values, std::size_t count, const std::vector<GameObject*>& tree)
        : at_(values), end_(values + count), tree_(tree) {}
    void Visit(const char* name, bool& v) override { v = Next<bool>(name); }
    void Visit(const char* name, std::int32_t& v) override { v = Next<std::int32_t>(name); }
    void Visit(const char* name, float& v) override { v = Next<float>(name); }
    void Visit(const char* name, std::string& v) override { v = Next<std::string>(name); }
    void Visit(const char* name, glm::vec2& v) override { v = Next<glm::vec2>(name); }
    void Visit(const char* name, glm::vec3& v) override { v = Next<glm::vec3>(name); }
    void Visit(const char* name, glm::vec4& v) override { v = Next<glm::vec4>(name); }
    void Visit(const char* name, glm::quat& v) override { v = Next<glm::quat>(name); }
    void VisitRef(const char* name, RefField& ref) override {
        const RefTarget& t = Next<RefTarget>(name);
        if (t.object == RefTarget::kOutside) return;
        if (t.object == RefTarget::kNull) {
            ref.Clear();
            return;
        }
        GameObject* go = tree_[static_cast<std::size_t>(t.object)];
        const bool ok = t.component >= 0 ? ref.AssignComponent(go->Components()[static_cast<std::size_t>(t.component)].get())
                                         : ref.Assign(go);
        if (!ok) throw DataError(std::string("reference '") + name + "' no longer fits its target");
    }
    void VisitAsset(const char* name, AssetField& asset) override {
        const Asset* a = Next<const Asset*>(name);
        if (!a) asset.Clear();
        else asset.Assign(a);
    }
    void VisitRecord(const char*, RecordField& record) override { record.Reflect(*this); }
    void VisitArray(const char* name, ArrayField& array) override {
        const std::size_t n = Next<ArraySize>(name).n;
        array.Resize(n);
        for (std::size_t i = 0; i < n; ++i) array.VisitElement(*this, i);
    }
    bool Done() const { return at_ == end_; }

private:
    template <class T>
    const T& Next(const char* name) {
        if (at_ == end_ || !std::holds_alternative<T>(*at_))
            throw DataError(std::string("field '") + name + "' does not read as its template recorded it");
        return std::get<T>(*at_++);
    }
    const FieldValue* at_;
    const FieldValue* end_;
    const std::vector<GameObject*>& tree_;
};

}  // namespace

TemplatePool::Blueprint::Blueprint(const Template& tpl) {
    // Reflect is the one declaration of a component's fields, for reading
    // and writing alike; the recorder only reads the prototype.
    std::vector<GameObject*> tree;
    Collect(const_cast<GameObject*>(&tpl.Prototype()), tree);
    for (GameObject* go : tree) {
        const Transform& t = *go->GetTransform();
        ObjectPlan o{go->Name(),         go->ActiveSelf(),    t.LocalPosition(), t.LocalRotation(),
                     t.LocalScale(),     t.Children().size(), components.size(), go->Components().size()};
        objects.push_back(std::move(o));
        for (const auto& c : go->Components()) {
            ComponentPlan plan{c->ClassId(), c->Enabled(), values.size(), 0};
            Recorder recorder(values, tree);
            c->Reflect(recorder);
            plan.valueCount = values.size() - plan.firstValue;
            components.push_back(plan);
        }
    }
}

bool TemplatePool::Blueprint::Matches(const std::vector<GameObject*>& tree) const {
    if (tree.size() != objects.size()) return false;
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const ObjectPlan& o = objects[i];
        const auto& comps = tree[i]->Components();
        if (tree[i]->GetTransform()->Children().size() != o.children || comps.size() != o.componentCount) return false;
        for (std::size_t k = 0; k < comps.size(); ++k)
            if (comps[k]->ClassId() != components[o.firstComponent + k].classId) return false;
    }
    return true;
}

void TemplatePool::Blueprint::Restore(const std::vector<GameObject*>& tree) const {
    for (std::size_t i = 0; i < tree.size(); ++i) {
        GameObject* go = tree[i];
        const ObjectPlan& o = objects[i];
        if (go->Name() != o.name) go->SetName(o.name);
        if (i > 0) {  // the root's flag and placement are the taker's
            go->SetActive(o.active);
            Transform& t = *go->GetTransform();
            t.SetLocalPosition(o.position);
            t.SetLocalRotation(o.rotation);
            t.SetLocalScale(o.scale);
        }
        const auto& comps = go->Components();
        for (std::size_t k = 0; k < comps.size(); ++k) {
            const ComponentPlan& plan = components[o.firstComponent + k];
            Component* c = comps[k].get();
            c->SetEnabled(plan.enabled);
            Restorer restorer(values.data() + plan.firstValue, plan.valueCount, tree);
            c->Reflect(restorer);
            if (!restorer.Done()) throw DataError(std::string(c->TypeName()) + " reads fewer fields than recorded");
        }
    }
}

// ===== TemplatePool ========================================================

TemplatePool::TemplatePool(World& world) : world_(world) {
    world_.AddSystem(this);
    world_.SetRecycler(this);
    world_.Provide<TemplatePool>(this);
}

TemplatePool::~TemplatePool() {
    world_.RemoveSystem(this);
    if (world_.GetRecycler() == this) world_.SetRecycler(nullptr);
    if (world_.Get<TemplatePool>() == this) world_.Provide<TemplatePool>(nullptr);
}

std::uint64_t TemplatePool::Growths() { return g_growths; }

TemplatePool::Kind& TemplatePool::KindOf(const Template& tpl) {
    Kind& kind = kinds_[&tpl];
    if (!kind.blueprint) kind.blueprint = std::make_shared<Blueprint>(tpl);
    return kind;
}

GameObject* TemplatePool::Take(const Template& tpl, Transform* parent) {
    if (GameObject* go = TakeParked(tpl, parent, nullptr, nullptr)) return go;
    return Grow(tpl, parent, nullptr, nullptr);
}

GameObject* TemplatePool::Take(const Template& tpl, Transform* parent, const glm::vec3& position,
                               const glm::quat& rotation) {
    if (GameObject* go = TakeParked(tpl, parent, &position, &rotation)) return go;
    return Grow(tpl, parent, &position, &rotation);
}

GameObject* TemplatePool::TakeParked(const Template& tpl, Transform* parent, const glm::vec3* position,
                                     const glm::quat* rotation) {
    auto it = kinds_.find(&tpl);
    if (it == kinds_.end()) return nullptr;
    Kind& kind = it->second;
    while (!kind.parked.empty()) {
        const std::uint32_t index = kind.parked.back();
        kind.parked.pop_back();
        Copy& copy = copies_[index];
        GameObject* go = copy.object.Get();
        if (!go || go->IsDestroying() || copy.inUse || copy.tpl != &tpl) continue;
        copy.inUse = true;
        const Blueprint::ObjectPlan& root = kind.blueprint->objects.front();
        // Placed while switched off, as Instantiate places a copy before it wakes.
        go->SetActive(false);
        Transform& t = *go->GetTransform();
        t.SetParent(parent, false);
        t.SetLocalPosition(root.position);
        t.SetLocalRotation(root.rotation);
        t.SetLocalScale(root.scale);
        if (position) t.SetPositionAndRotation(*position, *rotation);
        Collect(go, subtree_);
        for (GameObject* o : subtree_)
            for (const auto& c : o->Components())
                if (auto* r = ComponentCast<Reusable>(c.get())) r->ResetForReuse();
        go->SetActive(root.active);  // Awake and OnEnable of the new life
        return go;
    }
    return nullptr;
}

GameObject* TemplatePool::Grow(const Template& tpl, Transform* parent, const glm::vec3* position,
                               const glm::quat* rotation) {
    Kind& kind = KindOf(tpl);
    GameObject* go = position ? Instantiate(world_, tpl, parent, *position, *rotation) : Instantiate(world_, tpl, parent);
    Register(go, tpl, kind, true);
    return go;
}

void TemplatePool::Prepare(const Template& tpl, std::size_t count) {
    Holder();  // first: a scene that went without telling the pool takes what was asked in it along
    Kind& kind = KindOf(tpl);
    kind.prepared += count;
    while (kind.copies < kind.prepared) MakeParked(tpl, kind);
}

void TemplatePool::PrepareSoon(const Template& tpl, std::size_t count) {
    Holder();
    Kind& kind = KindOf(tpl);
    kind.prepared += count;
    if (kind.copies < kind.prepared && std::find(pending_.begin(), pending_.end(), &tpl) == pending_.end())
        pending_.push_back(&tpl);
}

std::size_t TemplatePool::Pending() const {
    std::size_t n = 0;
    for (const Template* tpl : pending_) {
        const Kind& kind = kinds_.find(tpl)->second;
        if (kind.copies < kind.prepared) n += kind.prepared - kind.copies;
    }
    return n;
}

void TemplatePool::FrameEnd() {
    // A soldier's copy costs a tenth of a millisecond or so: two a frame
    // keep a frame that asked for a squad short.
    constexpr std::size_t kCopiesPerFrame = 2;
    std::size_t budget = sceneLoaded_ ? SIZE_MAX : kCopiesPerFrame;
    sceneLoaded_ = false;
    if (!pending_.empty()) Holder();  // first, as in Prepare
    while (budget > 0 && !pending_.empty()) {
        const Template* tpl = pending_.front();
        Kind& kind = KindOf(*tpl);
        if (kind.copies >= kind.prepared) {
            pending_.erase(pending_.begin());
            continue;
        }
        MakeParked(*tpl, kind);
        --budget;
    }
}

void TemplatePool::MakeParked(const Template& tpl, Kind& kind) {
    // Copied below the inactive root: nothing of it wakes until it is taken.
    GameObject* go = Instantiate(world_, tpl, &Holder());
    kind.parked.push_back(Register(go, tpl, kind, false));
    // Its first life is in play: what that life would allocate is made now.
    Collect(go, subtree_);
    for (GameObject* o : subtree_)
        for (const auto& c : o->Components())
            if (auto* r = ComponentCast<Reusable>(c.get())) r->PrepareStorage();
}

std::uint32_t TemplatePool::Register(GameObject* go, const Template& tpl, Kind& kind, bool inUse) {
    ++g_growths;

    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(copies_.size());
        copies_.emplace_back();
    }
    copies_[index] = Copy{Ref<GameObject>(go), go, &tpl, inUse};
    byObject_[go] = index;
    ++kind.copies;
    // Room for every copy to come back, so giving back never allocates.
    kind.parked.reserve(kind.copies);
    freeSlots_.reserve(copies_.size());
    Holder().ReserveChildren(copies_.size());
    return index;
}

const TemplatePool::Copy* TemplatePool::Find(const GameObject* object) const {
    if (!object) return nullptr;
    auto it = byObject_.find(object);
    if (it == byObject_.end()) return nullptr;
    const Copy& copy = copies_[it->second];
    return copy.object.Get() == object ? &copy : nullptr;
}

bool TemplatePool::InUse(const GameObject* object) const {
    const Copy* copy = Find(object);
    return copy && copy->inUse;
}

std::size_t TemplatePool::Parked(const Template& tpl) const {
    auto it = kinds_.find(&tpl);
    if (it == kinds_.end()) return 0;
    std::size_t n = 0;
    for (std::uint32_t index : it->second.parked)
        if (copies_[index].object && !copies_[index].inUse && copies_[index].tpl == &tpl) ++n;
    return n;
}

std::size_t TemplatePool::Copies(const Template& tpl) const {
    return static_cast<std::size_t>(
        std::count_if(copies_.begin(), copies_.end(), [&](const Copy& c) { return c.tpl == &tpl && c.object; }));
}

bool TemplatePool::Recycle(GameObject& object) {
    const Copy* copy = Find(&object);
    if (!copy || !copy->inUse) return false;
    return Retire(static_cast<std::uint32_t>(copy - copies_.data()));
}

bool TemplatePool::Retire(std::uint32_t index) {
    Copy& copy = copies_[index];
    GameObject* root = copy.object.Get();
    Kind& kind = kinds_.find(copy.tpl)->second;
    Collect(root, subtree_);
    bool intact = kind.blueprint->Matches(subtree_);
    if (intact) {
        EndLife();
        Collect(root, subtree_);  // OnDestroy may have added to it
        intact = kind.blueprint->Matches(subtree_);
    }
    if (intact) {
        for (GameObject* o : subtree_) {
            o->RenewHandle();
            for (const auto& c : o->Components()) c->RenewHandle();
        }
        copy.object = Ref<GameObject>(root);
        try {
            kind.blueprint->Restore(subtree_);
        } catch (const std::exception& e) {
            Log().error("pooled copy '{}' of {} cannot be reused: {}", root->Name(), copy.tpl->Path(), e.what());
            intact = false;
        }
    }
    if (!intact) {
        // Not the template's shape any more: the world frees it (running
        // OnDestroy of the components whose life did not end here yet).
        Forget(index);
        return false;
    }
    copy.inUse = false;
    root->GetTransform()->SetParent(&Holder(), false);
    root->SetActive(kind.blueprint->objects.front().active);
    kind.parked.push_back(index);
    return true;
}

// The end of a destruction, without the freeing: OnDisable, routines and
// delayed calls gone, OnDestroy children first; then Awake and Start may run again.
void TemplatePool::EndLife() {
    subtree_.front()->SetActive(false);
    auto forget = [](Component* c) {
        c->StopAllRoutines();
        c->CancelAllInvokes();
    };
    for (auto it = subtree_.rbegin(); it != subtree_.rend(); ++it) {
        // By index: OnDestroy may add components to its own object.
        for (std::size_t i = 0; i < (*it)->Components().size(); ++i) {
            Component* c = (*it)->Components()[i].get();
            forget(c);
            if (!c->awoken_ || !(c->Hooks() & kHookOnDestroy)) continue;
            try {
                c->OnDestroy();
            } catch (const std::exception& e) {
                LogHookError(c, "OnDestroy", e.what());
            } catch (...) {
                LogHookError(c, "OnDestroy", "unknown error");
            }
        }
    }
    for (GameObject* o : subtree_)
        for (const auto& c : o->Components()) {
            forget(c.get());
            c->awoken_ = false;
            c->started_ = false;
        }
}

void TemplatePool::Forget(std::uint32_t index) {
    Copy& copy = copies_[index];
    auto kind = kinds_.find(copy.tpl);
    if (kind != kinds_.end()) {
        std::erase(kind->second.parked, index);
        if (kind->second.copies > 0) --kind->second.copies;
    }
    auto it = byObject_.find(copy.key);
    if (it != byObject_.end() && it->second == index) byObject_.erase(it);
    copy = Copy{};
    freeSlots_.push_back(index);
}

Transform& TemplatePool::Holder() {
    if (GameObject* holder = holder_.Get()) return *holder->GetTransform();
    // The scene the copies lived in is gone (a loader that destroyed every
    // object without a scene change): so are they.
    for (std::uint32_t i = 0; i < copies_.size(); ++i)
        if (copies_[i].tpl && !copies_[i].object) Forget(i);
    for (auto& [tpl, kind] : kinds_) kind.prepared = 0;
    // Inactive, so nothing parked below it runs; one root for all, so a look
    // through the scene's roots by name finds no parked copy; not listed, so
    // no look for components (inactive ones included) finds one either.
    GameObject* holder = world_.CreateObject("(pooled copies)");
    holder->SetActive(false);
    holder->SetListed(false);
    holder_ = Ref<GameObject>(holder);
    return *holder->GetTransform();
}

void TemplatePool::SceneLoaded() {
    sceneLoaded_ = true;
    world_.FindComponents(found_, true);
    for (Component* c : found_)
        if (!c->awoken_)
            if (auto* r = ComponentCast<Reusable>(c)) r->PrepareStorage();
    found_.clear();
}

void TemplatePool::SceneUnloading() {
    // Every copy goes with the scene; the blueprints stay for the next one.
    copies_.clear();
    freeSlots_.clear();
    byObject_.clear();
    for (auto& [tpl, kind] : kinds_) {
        kind.parked.clear();
        kind.copies = 0;
        kind.prepared = 0;
    }
    holder_.Reset();
    pending_.clear();
}

// ===== free functions ======================================================

void PrepareCopies(World& world, const Template& tpl, std::size_t count) {
    if (auto* pool = world.Get<TemplatePool>()) pool->PrepareSoon(tpl, count);
}

GameObject* TakeCopy(World& world, const Template& tpl, Transform* parent) {
    if (auto* pool = world.Get<TemplatePool>()) return pool->Take(tpl, parent);
    return Instantiate(world, tpl, parent);
}

GameObject* TakeCopy(World& world, const Template& tpl, Transform* parent, const glm::vec3& position,
                     const glm::quat& rotation) {
    if (auto* pool = world.Get<TemplatePool>()) return pool->Take(tpl, parent, position, rotation);
    return Instantiate(world, tpl, parent, position, rotation);
}

}  // namespace platform
