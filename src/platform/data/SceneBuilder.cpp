/*
 * Turns scene and template JSON into live objects in two passes over each file. The first pass
 * walks the entries depth first, creating objects, reading plain values and queueing the component
 * field blocks in a per-file Scope. The second resolves the queued references by name, once the
 * file's objects exist. A template instance runs both passes on its own inner Scope before the
 * placing file renames it and applies overrides. The JSON must outlive the build, because the
 * queue holds pointers into it. Failures are thrown as DataError, and the builder remembers the
 * outermost objects so that Discard can remove a partial build.
 */
#include "platform/data/SceneBuilder.h"

#include <algorithm>
#include <initializer_list>

#include "platform/base/Errors.h"
#include "platform/data/AssetCache.h"
#include "platform/data/Template.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/World.h"

namespace platform {

namespace {

// With an empty path the object part is left out: ("a.json", "A/B", "bad") gives "a.json: object
// 'A/B': bad", while ("a.json", "", "bad") gives "a.json: bad". As it never returns, callers may
// use the checked value right after the test.
[[noreturn]] void Fail(const std::string& file, const std::string& path, const std::string& problem) {
    throw DataError(path.empty() ? file + ": " + problem : file + ": object '" + path + "': " + problem);
}

// No leading slash at the top: ("", "Base") gives "Base", and ("Base", "Shelf") gives
// "Base/Shelf".
std::string Child(const std::string& path, const std::string& name) { return path.empty() ? name : path + "/" + name; }

// Every key of `e` must be one of `allowed`, or "comment": the designer's
// note (a string), which the loader skips.
void CheckKeys(const Json& e, std::initializer_list<const char*> allowed, const char* what, const std::string& file,
               const std::string& path) {
    // Reading it.key() needs a JSON object, so callers test is_object before they call this.
    for (auto it = e.begin(); it != e.end(); ++it) {
        if (it.key() == "comment") {
            if (!it.value().is_string()) Fail(file, path, std::string("\"comment\" of ") + what + " must be a string");
            continue;
        }
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; }))
            Fail(file, path, std::string("unknown key \"") + it.key() + "\" in " + what);
    }
}

// Null means the key is absent. A key holding JSON null still gives a pointer, so "active": null
// is reported as a wrong kind instead of taking the default.
const Json* Member(const Json& e, const char* key) {
    auto it = e.find(key);
    return it == e.end() ? nullptr : &*it;
}

const Json& ArrayMember(const Json& e, const char* key, const std::string& file, const std::string& path) {
    // Static, because the function returns a reference: callers loop over the result after the
    // call has ended.
    static const Json kEmpty = Json::array();
    const Json* j = Member(e, key);
    if (!j) return kEmpty;
    if (!j->is_array()) Fail(file, path, std::string("\"") + key + "\" must be an array, got " + JsonKindName(*j));
    return *j;
}

bool BoolMember(const Json& e, const char* key, bool fallback, const std::string& file, const std::string& path) {
    const Json* j = Member(e, key);
    if (!j) return fallback;
    if (!j->is_boolean()) Fail(file, path, std::string("\"") + key + "\" must be a boolean, got " + JsonKindName(*j));
    return j->get<bool>();
}

std::string StringMember(const Json& e, const char* key, const std::string& file, const std::string& path) {
    const Json* j = Member(e, key);
    if (!j || !j->is_string())
        Fail(file, path, std::string("\"") + key + "\" must be a string, got " + (j ? JsonKindName(*j) : "nothing"));
    return j->get<std::string>();
}

// The override's "index" (which of several components of its type), 0 when absent.
std::size_t IndexMember(const Json& o, const std::string& file, const std::string& path, const std::string& what) {
    const Json* j = Member(o, "index");
    if (!j) return 0;
    // The integer test turns down 1.0 as well as "1", and the sign test must come before the cast,
    // which would make -1 a huge index.
    if (!j->is_number_integer() || j->get<std::int64_t>() < 0)
        Fail(file, path, what + ": \"index\" must be an integer, 0 or more, got " + j->dump());
    return static_cast<std::size_t>(j->get<std::int64_t>());
}

// Gives the field reader named fields to fill, so a transform is read by the same code as a
// component. ReadTransform copies the result to the real Transform.
struct Placement {
    glm::vec3 position{0.0f};
    // The glm constructor takes w first, so this is the identity rotation, although the JSON form
    // puts w last.
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    void Reflect(FieldVisitor& v) {
        Field(v, "position", position);
        Field(v, "rotation", rotation);
        Field(v, "scale", scale);
    }
};

// The entry's name for messages, before it is checked: "?" when absent or not a string.
std::string ShownName(const Json& e) {
    // Must cope with any value, since it labels errors found before the name itself has been
    // checked.
    const Json* j = Member(e, "name");
    return j && j->is_string() ? j->get<std::string>() : std::string("?");
}

// Keeps empty parts so that callers can reject them: "A/B" gives "A", "B", and "A//B" gives "A",
// "", "B". An empty path gives one empty part.
std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parts;
}

// The components of `go` whose registered type is `type`, in order.
std::vector<Component*> ComponentsNamed(GameObject* go, const std::string& type) {
    std::vector<Component*> out;
    for (const auto& c : go->Components())
        if (type == c->TypeName()) out.push_back(c.get());
    return out;
}

// "MoveState" for the first of a type on an object, "MoveState[2]" for the
// third, so a message about one of several says which one.
std::string ComponentLabel(const std::string& type, std::size_t index) {
    return index == 0 ? type : type + "[" + std::to_string(index) + "]";
}

}  // namespace

GameObject* FindBelow(GameObject* root, const std::string& path) {
    if (!root) return nullptr;
    if (path.empty()) return root;
    GameObject* at = root;
    for (const std::string& part : Split(path)) {
        // An empty part, as in "A//B", names no object, so the whole path fails.
        if (part.empty()) return nullptr;
        Transform* t = at->GetTransform()->Find(part);
        if (!t) return nullptr;
        at = t->GetGameObject();
    }
    return at;
}

// The first part picks a top-level object and the rest is searched below it: "Base/Shelf" splits
// at 4 into "Base" and "Shelf". With two tops of the same name the first decides, and the second
// is not tried even if the rest is missing below the first.
GameObject* FindByPath(const std::vector<GameObject*>& tops, const std::string& path) {
    if (path.empty()) return nullptr;
    const std::size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    for (GameObject* top : tops)
        if (top->Name() == first) return slash == std::string::npos ? top : FindBelow(top, path.substr(slash + 1));
    return nullptr;
}

std::vector<GameObject*> SceneBuilder::BuildScene(const Json& doc, const std::string& file, Transform* parent) {
    // Set before anything is created, because CreateObject compares each parent with it to find
    // the outermost objects.
    root_ = parent;
    if (!doc.is_object()) Fail(file, "", std::string("a scene must be a JSON object, got ") + JsonKindName(doc));
    CheckKeys(doc, {"objects"}, "the scene", file, "");
    Scope scope{file, {}, {}};
    // The empty path marks these entries as top level, which is how they get into scope.tops,
    // where reference lookup starts.
    for (const Json& e : ArrayMember(doc, "objects", file, "")) BuildEntry(e, parent, scope, "");
    ResolveRefs(scope);
    return scope.tops;
}

// The scope ends up with the template's root as its only top, so references inside the template
// begin with that root's name.
GameObject* SceneBuilder::BuildTemplate(const Template& tpl, const std::string& file, Transform* parent) {
    root_ = parent;
    Scope scope{file, {}, {}};
    GameObject* root = BuildEntry(tpl.Root(), parent, scope, "");
    ResolveRefs(scope);
    return root;
}

// Only outermost objects are listed, as their descendants go with them. Each is deactivated first
// so that it cannot wake when the caller ends the batch. Clearing the list keeps a later call from
// touching destroyed objects.
void SceneBuilder::Discard() {
    for (GameObject* go : built_) {
        go->SetActive(false);
        world_.Destroy(go);
    }
    built_.clear();
}

GameObject* SceneBuilder::CreateObject(const std::string& name, Transform* parent) {
    GameObject* go = world_.CreateObject(name, parent);
    // Recorded right after creation, so an error in a later key of the same object still leaves it
    // for Discard. The root of a template placed at the top is caught too, since BuildInstance
    // hands its parent on unchanged.
    if (parent == root_) built_.push_back(go);
    return go;
}

// `path` is the path of the parent inside the scope's file ("" at the top).
GameObject* SceneBuilder::BuildEntry(const Json& e, Transform* parent, Scope& scope, const std::string& path) {
    if (!e.is_object()) Fail(scope.file, path, std::string("an object entry must be a JSON object, got ") + JsonKindName(e));
    // The mere presence of the key decides. A "template" that is not a string still goes to
    // BuildInstance, which rejects it.
    return e.contains("template") ? BuildInstance(e, parent, scope, path) : BuildObject(e, parent, scope, path);
}

GameObject* SceneBuilder::BuildObject(const Json& e, Transform* parent, Scope& scope, const std::string& path) {
    CheckKeys(e, {"name", "active", "transform", "components", "children"}, "an object", scope.file,
              Child(path, ShownName(e)));
    const std::string name = StringMember(e, "name", scope.file, Child(path, "?"));
    // A slash would split the name in every lookup and an empty name is refused by FindBelow, so
    // neither could be reached by path. The check comes before creation, so a bad name leaves no
    // object behind.
    if (name.empty() || name.find('/') != std::string::npos)
        Fail(scope.file, Child(path, name), "an object name must be non-empty and may not contain '/'");
    const std::string objPath = Child(path, name);

    GameObject* go = CreateObject(name, parent);
    // An empty path means the object has no parent within this file. Objects further down are
    // reached through their top.
    if (path.empty()) scope.tops.push_back(go);
    go->SetActive(BoolMember(e, "active", true, scope.file, objPath));
    if (const Json* t = Member(e, "transform")) ReadTransform(*t, go, scope, objPath);

    const Json& components = ArrayMember(e, "components", scope.file, objPath);
    for (std::size_t i = 0; i < components.size(); ++i) BuildComponent(components[i], go, scope, objPath, i);
    // Children get this object's path, so they stay out of scope.tops. They share the scope, so
    // their references wait for the whole file as well.
    for (const Json& child : ArrayMember(e, "children", scope.file, objPath))
        BuildEntry(child, go->GetTransform(), scope, objPath);
    return go;
}

GameObject* SceneBuilder::BuildInstance(const Json& e, Transform* parent, Scope& scope, const std::string& path) {
    const std::string shown = Child(path, ShownName(e));
    CheckKeys(e, {"template", "name", "active", "transform", "overrides"}, "a template instance", scope.file, shown);
    const std::string templatePath = StringMember(e, "template", scope.file, shown);
    const Template* tpl = nullptr;
    try {
        tpl = &cache_.LoadTemplate(templatePath);
    } catch (const DataError& err) {
        // Wraps the inner message with the place that asked for the template, so nested failures
        // read from the outer file to the inner one.
        Fail(scope.file, shown, "template '" + templatePath + "': " + err.what());
    }

    // The template's own tree and references first, as in its file.
    Scope inner{templatePath, {}, {}};
    // The path restarts at "" because names and messages inside the template are relative to its
    // own file. The parent is the real one, so the copy is built in place.
    GameObject* root = BuildEntry(tpl->Root(), parent, inner, "");
    // Has to run before the rename below: the template's references start with the root's original
    // name. With a root "Barrack" placed as "Barrack 2", a reference to "Barrack/Door" would no
    // longer be found afterwards.
    ResolveRefs(inner);
    if (path.empty()) scope.tops.push_back(root);

    if (e.contains("name")) {
        const std::string name = StringMember(e, "name", scope.file, shown);
        if (name.empty() || name.find('/') != std::string::npos)
            Fail(scope.file, shown, "an object name must be non-empty and may not contain '/'");
        root->SetName(name);
    }
    // Taken from the object, not from the entry, which may give no name and would then show as
    // "?".
    const std::string objPath = Child(path, root->Name());
    // Touched only when the key is present, so an instance that says nothing keeps the template's
    // own state.
    if (e.contains("active")) root->SetActive(BoolMember(e, "active", true, scope.file, objPath));
    if (const Json* t = Member(e, "transform")) ReadTransform(*t, root, scope, objPath);

    const Json& overrides = ArrayMember(e, "overrides", scope.file, objPath);
    // Applied in list order, so when two overrides set the same field the later one wins.
    for (std::size_t i = 0; i < overrides.size(); ++i) ApplyOverride(overrides[i], root, scope, objPath, i);
    return root;
}

void SceneBuilder::BuildComponent(const Json& c, GameObject* go, Scope& scope, const std::string& path,
                                  std::size_t index) {
    const std::string what = "component " + std::to_string(index);
    if (!c.is_object()) Fail(scope.file, path, what + " must be a JSON object, got " + JsonKindName(c));
    CheckKeys(c, {"type", "enabled", "fields"}, what.c_str(), scope.file, path);
    const std::string type = StringMember(c, "type", scope.file, path);
    if (!ComponentRegistry::Global().Find(type)) Fail(scope.file, path, "unknown component type '" + type + "'");
    // Counted before the new component is added, which makes the count its index among its type:
    // with two already there, the new one is labelled "Type[2]".
    const std::size_t sameBefore = ComponentsNamed(go, type).size();
    Component* comp = ComponentRegistry::Global().Add(go, type);
    comp->SetEnabled(BoolMember(c, "enabled", true, scope.file, path));
    if (const Json* fields = Member(c, "fields")) {
        FieldSource source{scope.file, path, ComponentLabel(type, sameBefore)};
        JsonFieldReader reader(*fields, JsonFieldReader::Pass::Values, source);
        reader.SetAssetResolver([this](const std::string& p) { return &cache_.Load(p); });
        reader.Read(*comp);
        // The same fields block is read again by ResolveRefs. The source is moved only here, after
        // the reader has finished with it.
        scope.pending.push_back(PendingRefs{comp, fields, std::move(source)});
    }
}

void SceneBuilder::ApplyOverride(const Json& o, GameObject* root, Scope& scope, const std::string& path,
                                 std::size_t index) {
    const std::string what = "override " + std::to_string(index);
    if (!o.is_object()) Fail(scope.file, path, what + " must be a JSON object, got " + JsonKindName(o));
    CheckKeys(o, {"path", "type", "index", "enabled", "fields", "active"}, what.c_str(), scope.file, path);
    const std::string sub = o.contains("path") ? StringMember(o, "path", scope.file, path) : std::string();
    // The path uses the template's child names and starts below the root, so renaming the instance
    // does not affect it.
    GameObject* target = FindBelow(root, sub);
    if (!target) Fail(scope.file, path, what + ": path '" + sub + "' resolves to no object of the template");
    const std::string objPath = sub.empty() ? path : Child(path, sub);

    if (o.contains("active")) target->SetActive(BoolMember(o, "active", true, scope.file, objPath));
    // Without a type the override can only switch the object on or off. Component keys are refused
    // here so that they are not silently ignored.
    if (!o.contains("type")) {
        if (o.contains("fields") || o.contains("enabled") || o.contains("index"))
            Fail(scope.file, objPath, what + " needs a \"type\" to say which component it changes");
        return;
    }
    const std::string type = StringMember(o, "type", scope.file, objPath);
    if (!ComponentRegistry::Global().Find(type)) Fail(scope.file, objPath, "unknown component type '" + type + "'");
    const std::size_t which = IndexMember(o, scope.file, objPath, what);
    const std::vector<Component*> same = ComponentsNamed(target, type);
    if (same.empty()) Fail(scope.file, objPath, what + ": the object has no component " + type);
    // Valid indexes run from 0 to size - 1: with two components of the type, 1 picks the second
    // and 2 fails.
    if (which >= same.size())
        Fail(scope.file, objPath,
             what + ": index " + std::to_string(which) + " is out of range: the object has " +
                 std::to_string(same.size()) + " " + type + " component" + (same.size() == 1 ? "" : "s"));
    Component* comp = same[which];
    if (o.contains("enabled")) comp->SetEnabled(BoolMember(o, "enabled", true, scope.file, objPath));
    if (const Json* fields = Member(o, "fields")) {
        FieldSource source{scope.file, objPath, ComponentLabel(type, which)};
        JsonFieldReader reader(*fields, JsonFieldReader::Pass::Values, source);
        reader.SetAssetResolver([this](const std::string& p) { return &cache_.Load(p); });
        reader.Read(*comp);
        // Resolved against the placing file, once all of it exists.
        scope.pending.push_back(PendingRefs{comp, fields, std::move(source)});
    }
}

// Starts from the current placement, so parts the JSON leaves out keep their values: an instance
// giving only "position" keeps the template's rotation and scale. The Transform is written after
// the read has succeeded, so a bad entry changes none of it.
void SceneBuilder::ReadTransform(const Json& t, GameObject* go, const Scope& scope, const std::string& path) {
    Transform* tr = go->GetTransform();
    Placement p{tr->LocalPosition(), tr->LocalRotation(), tr->LocalScale()};
    JsonFieldReader reader(t, JsonFieldReader::Pass::Values, FieldSource{scope.file, path, "transform"});
    reader.Read(p);
    tr->SetLocalPosition(p.position);
    tr->SetLocalRotation(p.rotation);
    tr->SetLocalScale(p.scale);
}

// Reads each queued block a second time, now for references only, looking paths up among the
// scope's own tops. Names are compared as they are at this moment, so a placing file must use an
// instance's new name.
void SceneBuilder::ResolveRefs(Scope& scope) {
    for (PendingRefs& p : scope.pending) {
        JsonFieldReader reader(*p.fields, JsonFieldReader::Pass::Refs, p.source);
        reader.SetObjectResolver([&scope](const std::string& path) { return FindByPath(scope.tops, path); });
        reader.Read(*p.component);
    }
    scope.pending.clear();
}

}  // namespace platform
