/*
 * Makes copies of a loaded template, and keeps one sleeping copy per template for lookups.
 * Instantiate counts the call and builds a fresh tree from the JSON inside a load batch.
 * PrototypeAt builds its copy on first use, in a private world that the template keeps, and later
 * calls reuse it.
 */
#include "platform/data/Template.h"

#include "platform/data/JsonFieldReader.h"
#include "platform/data/SceneBuilder.h"
#include "platform/runtime/World.h"

namespace platform {

Template::Template(AssetCache& cache, Json root) : cache_(&cache), root_(std::move(root)) {}

// Defined here, where World is a complete type, because it releases prototypeWorld_.
Template::~Template() = default;

namespace {
std::uint64_t g_firstInstantiations = 0;
std::uint64_t g_prototypesBuilt = 0;
}  // namespace

std::uint64_t Template::FirstInstantiations() { return g_firstInstantiations; }

std::uint64_t Template::PrototypesBuilt() { return g_prototypesBuilt; }

void Template::CountInstantiation() const {
    // Only a template's first call raises the shared counter: three copies of one template and one
    // of another add 2. The count is taken before the build, so a failed build counts too.
    if (instantiations_++ == 0) ++g_firstInstantiations;
}

GameObject* Template::PrototypeAt(const std::string& path) const {
    if (!prototype_) {
        // Under an inactive holder, so nothing of it ever wakes. The template
        // was checked when loaded, so building it again cannot fail on data.
        auto world = std::make_unique<World>();
        GameObject* holder = world->CreateObject("(template prototype)");
        holder->SetActive(false);
        // If this throws, prototype_ stays null and the next call tries again.
        prototype_ = SceneBuilder(*world, *cache_).BuildTemplate(*this, Path(), holder->GetTransform());
        // Moving the pointer leaves the World where it is, so prototype_ stays valid for as long
        // as prototypeWorld_ holds it.
        prototypeWorld_ = std::move(world);
        ++g_prototypesBuilt;
    }
    return FindBelow(prototype_, path);
}

std::string Template::MissingMessage(const std::string& path, const char* typeName) const {
    const std::string where = path.empty() ? "its root" : "object '" + path + "'";
    // Looks in the prototype without building it, so PrototypeAt must have run first. With a null
    // prototype each path would be reported as a missing object.
    if (!FindBelow(prototype_, path)) return Path() + ": the template has no object '" + path + "'";
    return Path() + ": " + where + " has no " + Demangle(typeName);
}

std::string Template::RootName() const {
    auto it = root_.find("name");
    // Empty when the root entry gives no name, as a root that is itself an instance may do. The
    // nested template is not consulted.
    return it != root_.end() && it->is_string() ? it->get<std::string>() : std::string();
}

namespace {

// Position and rotation come as a pair: both null keeps the template's own placement, and a
// position without a rotation would dereference null.
GameObject* Build(World& world, const Template& tpl, Transform* parent, const glm::vec3* position,
                  const glm::quat* rotation) {
    SceneBuilder builder(world, tpl.Cache());
    world.BeginBatch();
    GameObject* root = nullptr;
    try {
        root = builder.BuildTemplate(tpl, tpl.Path(), parent);
        // Placed before the batch ends, so Awake and OnEnable see the final placement.
        if (position) root->GetTransform()->SetPositionAndRotation(*position, *rotation);
    } catch (...) {
        builder.Discard();
        world.EndBatch();
        throw;
    }
    world.EndBatch();
    return root;
}

}  // namespace

GameObject* Instantiate(World& world, const Template& tpl, Transform* parent) {
    tpl.CountInstantiation();
    return Build(world, tpl, parent, nullptr, nullptr);
}

GameObject* Instantiate(World& world, const Template& tpl, Transform* parent, const glm::vec3& position,
                        const glm::quat& rotation) {
    tpl.CountInstantiation();
    return Build(world, tpl, parent, &position, &rotation);
}

}  // namespace platform
