#pragma once
// Builds scene objects from scene and template JSON.
//
// A scene file is {"objects": [entry, ...]}; a template file is one entry.
// An entry is an object or a template instance:
//
//   object:   {"name": "Factory", "active": true,
//              "transform": {"position": [x,y,z], "rotation": [x,y,z] (Euler
//                            degrees; or a quaternion [x,y,z,w]), "scale": [x,y,z]},
//              "components": [{"type": "StackPresenter", "enabled": true,
//                              "fields": {"_capacity": 3, "_target": {"ref": "Base/Shelf"},
//                                         "_item": {"asset": "templates/AmmoBox.json"}}}],
//              "children": [entry, ...]}
//   instance: {"template": "templates/Barrack.json", "name": "Barrack 2", "active": true,
//              "transform": {...},   // replaces the parts of the template root's placement it names
//              "overrides": [{"path": "Spawner", "type": "BarrackSpawner", "index": 0, "enabled": true,
//                             "fields": {...}},
//                            {"path": "Door", "active": false}]}
//
// Every key is optional except "name" of an object and "template" of an
// instance; a key that is none of these is an error, except "comment": a
// designer's note (a string) on an object, an instance, a component or an
// override, which the loader skips. Names may not contain
// "/". Override paths are relative to the instance root ("" is the root).
//
// References {"ref": "Root/Child"} name an object of the same file by the
// names from one of the file's top-level objects down (first match among
// siblings); a template's own references therefore start at its root's name.
// A reference field of a component type gets the object's first component of
// that type. Where an object carries several components of one type (a
// soldier's states and transitions), a reference names one of them by its
// registered type and its place among those of that type, counted from 0 in
// the order the object lists its components (a template's order for its
// instances; overrides never add components, so the count is stable):
//
//     "_targetState": {"ref": "Soldier", "component": "MoveToPositionState", "index": 1}
//     "Transitions":  [{"ref": "Soldier", "component": "SeeEnemyTransition"}, null]
//
// "index" defaults to 0 and needs "component". It is a load error when the
// object has no component of that type, fewer than index + 1 of them, or the
// one named is not of the field's type. Lists of references keep null entries
// as null. Messages name such a component "Type[i]" when i > 0.
// An override picks one of several components of its type with "index" too:
// {"type": "MoveToPositionState", "index": 2, "fields": {...}}.
// They are resolved when the whole file is built, so they may point forward.
// References in an instance's overrides are resolved against the file that
// places the instance, so a scene can point a template's component at one of
// its own objects. Overrides are applied after the template's own values.
//
// The builder only creates; the caller owns the load batch and, on error,
// calls `Discard` so no half-built tree survives.
#include <string>
#include <vector>

#include "platform/data/Json.h"
#include "platform/data/JsonFieldReader.h"

namespace platform {

class AssetCache;
class Component;
class GameObject;
class Template;
class Transform;
class World;

class SceneBuilder {
public:
    SceneBuilder(World& world, AssetCache& cache) : world_(world), cache_(cache) {}

    /// Builds the objects of a scene document (`file` for messages) under
    /// `parent` (roots when null); returns its top-level objects.
    std::vector<GameObject*> BuildScene(const Json& doc, const std::string& file, Transform* parent);
    /// Builds one copy of a template under `parent`; returns its root.
    GameObject* BuildTemplate(const Template& tpl, const std::string& file, Transform* parent);

    /// Deactivates and destroys every top-level object built so far (after an
    /// error, while the load batch is still open, so none of them ever woke).
    void Discard();

private:
    struct PendingRefs {
        Component* component;
        const Json* fields;
        FieldSource source;
    };
    /// One file being built: its top-level objects and its unresolved references.
    struct Scope {
        std::string file;
        std::vector<GameObject*> tops;
        std::vector<PendingRefs> pending;
    };

    GameObject* BuildEntry(const Json& e, Transform* parent, Scope& scope, const std::string& path);
    GameObject* BuildObject(const Json& e, Transform* parent, Scope& scope, const std::string& path);
    GameObject* BuildInstance(const Json& e, Transform* parent, Scope& scope, const std::string& path);
    void BuildComponent(const Json& c, GameObject* go, Scope& scope, const std::string& path, std::size_t index);
    void ApplyOverride(const Json& o, GameObject* root, Scope& scope, const std::string& path, std::size_t index);
    void ReadTransform(const Json& t, GameObject* go, const Scope& scope, const std::string& path);
    void ResolveRefs(Scope& scope);
    GameObject* CreateObject(const std::string& name, Transform* parent);

    World& world_;
    AssetCache& cache_;
    Transform* root_ = nullptr;            // parent of the outermost build
    std::vector<GameObject*> built_;       // outermost objects, for Discard
};

/// Finds `path` ("A/B/C") among `tops` and their descendants; null when absent.
GameObject* FindByPath(const std::vector<GameObject*>& tops, const std::string& path);
/// Finds `path` below `root` ("" is the root itself); null when absent.
GameObject* FindBelow(GameObject* root, const std::string& path);

}  // namespace platform
