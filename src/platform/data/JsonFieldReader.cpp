/*
 * Walks a JSON document in step with a record's Reflect, which names each field and passes it to a
 * Visit method. A stack of frames marks the JSON node now being read: Find looks a name up in the
 * top frame, and records and array elements push a frame, reflect into it and pop it. The pass
 * decides what a visit does with the value it finds, while an absent key leaves the field alone in
 * either pass. Problems end in Fail, which builds the message from the source and the field path
 * and throws.
 */
#include "platform/data/JsonFieldReader.h"

#include <algorithm>
#include <cmath>
#include <cxxabi.h>
#include <limits>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/base/Errors.h"
#include "platform/runtime/Asset.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"

namespace platform {

const char* JsonKindName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        // The parser keeps non-negative integers as unsigned and negative ones as signed, so both
        // kinds share one name. A value written 1.0 is a float and reads "a number".
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        default: return "an unsupported value";
    }
}

namespace {

std::string Join(const std::string& prefix, const char* name) {
    if (prefix.empty()) return name;
    return prefix + "." + name;
}

}  // namespace

std::string Demangle(const char* name) {
    int status = 0;
    // The demangler returns a buffer from malloc, so the pointer frees it with std::free. A name
    // it cannot decode is returned unchanged.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}

// The root frame holds a pointer to `fields`, not a copy, so the JSON must outlive the reader.
JsonFieldReader::JsonFieldReader(const Json& fields, Pass pass, FieldSource source)
    : pass_(pass), source_(std::move(source)) {
    if (!fields.is_object()) Fail(source_, "", std::string("\"fields\" must be an object, got ") + JsonKindName(fields));
    frames_.push_back(Frame{&fields, false, "", {}});
}

// Empty parts of the source are left out. With file "scenes/Level_1.json", object "Base/Factory",
// owner "StackPresenter" and field "_layers[2]" the text starts "scenes/Level_1.json: object
// 'Base/Factory', StackPresenter._layers[2]: ". Without an owner the field is written as " field
// '_layers[2]'".
void JsonFieldReader::Fail(const FieldSource& source, const std::string& fieldPath, const std::string& problem) {
    std::string msg = source.file + ":";
    if (!source.objectPath.empty()) msg += " object '" + source.objectPath + "'";
    if (!source.owner.empty()) msg += (source.objectPath.empty() ? " " : ", ") + source.owner;
    if (!fieldPath.empty()) msg += (source.owner.empty() ? " field '" : ".") + fieldPath + (source.owner.empty() ? "'" : "");
    msg += ": " + problem;
    throw DataError(msg);
}

void JsonFieldReader::Fail(const std::string& fieldPath, const std::string& problem) const {
    Fail(source_, fieldPath, problem);
}

void JsonFieldReader::WrongType(const std::string& fieldPath, const char* expected, const Json& got) const {
    Fail(fieldPath, std::string("expected ") + expected + ", got " + JsonKindName(got));
}

void JsonFieldReader::ReadRecord(RecordField& record) {
    ReflectChecked(record, "");
    // Find notes the keys it meets in the Values pass alone, so in the Refs pass every key would
    // look unknown.
    if (pass_ == Pass::Values) CheckUnknown(frames_.back());
}

void JsonFieldReader::ReflectChecked(RecordField& record, const std::string& path) {
    try {
        record.Reflect(*this);
    } catch (const FieldValueError& e) {
        // The error knows just the field's name within its own record. The innermost record
        // catches it and puts its path in front, so "count" under "_layers[2]" becomes
        // "_layers[2].count".
        Fail(path.empty() ? e.Field() : path + "." + e.Field(), e.Problem());
    }
}

const Json* JsonFieldReader::Find(const char* name, std::string& fieldPath) {
    Frame& f = frames_.back();
    // An array element has no key of its own: whatever name is asked for, the answer is the
    // element itself, under a path such as "_layers[2]".
    if (f.element) {
        fieldPath = f.path;
        return f.node;
    }
    fieldPath = Join(f.path, name);
    auto it = f.node->find(name);
    if (it == f.node->end()) return nullptr;
    // Noted even if the value later proves to have the wrong type, as the key does name a field.
    if (pass_ == Pass::Values) f.seen.emplace_back(name);
    return &*it;
}

void JsonFieldReader::CheckUnknown(const Frame& frame) const {
    if (frame.element || !frame.node->is_object()) return;
    for (auto it = frame.node->begin(); it != frame.node->end(); ++it)
        if (std::find(frame.seen.begin(), frame.seen.end(), it.key()) == frame.seen.end())
            Fail(Join(frame.path, it.key().c_str()), "unknown field");
}

void JsonFieldReader::Visit(const char* name, bool& v) {
    std::string path;
    const Json* j = Find(name, path);
    if (!j || pass_ != Pass::Values) return;
    if (!j->is_boolean()) WrongType(path, "a boolean", *j);
    v = j->get<bool>();
}

void JsonFieldReader::Visit(const char* name, std::int32_t& v) {
    std::string path;
    const Json* j = Find(name, path);
    if (!j || pass_ != Pass::Values) return;
    if (!j->is_number()) WrongType(path, "an integer", *j);
    // A double holds every 32-bit integer exactly, so one range test serves all number kinds. It
    // comes before the casts because converting a float that is out of range is undefined. So 3.0
    // gives 3, while 3.5 and 3000000000 are refused.
    const double d = j->get<double>();
    if (j->is_number_float() && std::trunc(d) != d) Fail(path, "expected an integer, got " + j->dump());
    if (d < std::numeric_limits<std::int32_t>::min() || d > std::numeric_limits<std::int32_t>::max())
        Fail(path, "integer " + j->dump() + " does not fit in 32 bits");
    v = j->is_number_float() ? static_cast<std::int32_t>(d) : static_cast<std::int32_t>(j->get<std::int64_t>());
}

// The test is a negated "at most", so NaN fails it too. 1e39 is refused, while 1e-50 passes and
// becomes 0.
float JsonFieldReader::FloatOf(const std::string& fieldPath, const Json& number) const {
    const double d = number.get<double>();
    // Beyond the float range the conversion is undefined (and in practice an infinity).
    if (!(std::fabs(d) <= std::numeric_limits<float>::max()))
        Fail(fieldPath, "number " + number.dump() + " does not fit in a float");
    return static_cast<float>(d);
}

void JsonFieldReader::Visit(const char* name, float& v) {
    std::string path;
    const Json* j = Find(name, path);
    if (!j || pass_ != Pass::Values) return;
    if (!j->is_number()) WrongType(path, "a number", *j);
    v = FloatOf(path, *j);
}

void JsonFieldReader::Visit(const char* name, std::string& v) {
    std::string path;
    const Json* j = Find(name, path);
    if (!j || pass_ != Pass::Values) return;
    if (!j->is_string()) WrongType(path, "a string", *j);
    v = j->get<std::string>();
}

template <int N, class V>
void JsonFieldReader::ReadVector(const char* name, V& v) {
    static constexpr const char* kAxes[] = {"x", "y", "z", "w"};
    // Indexed by N, so the first two entries are just padding.
    static constexpr const char* kExpected[] = {"", "", "[x, y]", "[x, y, z]", "[x, y, z, w]"};
    std::string path;
    const Json* j = Find(name, path);
    if (!j || pass_ != Pass::Values) return;
    // Starting from the present value lets the object form name some axes and keep the rest: {"y":
    // 2} on (1, 1, 1) gives (1, 2, 1). Working on a copy leaves the field unchanged if a later
    // axis is refused.
    V out = v;
    if (j->is_array()) {
        if (j->size() != N) WrongType(path, kExpected[N], *j);
        for (int i = 0; i < N; ++i) {
            const Json& e = (*j)[static_cast<std::size_t>(i)];
            if (!e.is_number()) WrongType(path, kExpected[N], *j);
            out[i] = FloatOf(path, e);
        }
    } else if (j->is_object()) {
        for (auto it = j->begin(); it != j->end(); ++it) {
            // Just the first N names are searched, so "z" is an unknown axis for a vec2.
            const auto* axis = std::find_if(kAxes, kAxes + N, [&](const char* a) { return it.key() == a; });
            if (axis == kAxes + N) Fail(path + "." + it.key(), "unknown axis");
            if (!it->is_number()) WrongType(path + "." + it.key(), "a number", *it);
            out[static_cast<int>(axis - kAxes)] = FloatOf(path + "." + it.key(), *it);
        }
    } else {
        WrongType(path, kExpected[N], *j);
    }
    v = out;
}

void JsonFieldReader::Visit(const char* name, glm::vec2& v) { ReadVector<2>(name, v); }
void JsonFieldReader::Visit(const char* name, glm::vec3& v) { ReadVector<3>(name, v); }
void JsonFieldReader::Visit(const char* name, glm::vec4& v) { ReadVector<4>(name, v); }

void JsonFieldReader::Visit(const char* name, glm::quat& v) {
    std::string path;
    const Json* j = Find(name, path);
    if (!j || pass_ != Pass::Values) return;
    auto numbers = [&](std::size_t n) {
        if (!j->is_array() || j->size() != n) return false;
        return std::all_of(j->begin(), j->end(), [](const Json& e) { return e.is_number(); });
    };
    auto at = [&](std::size_t i) { return FloatOf(path, (*j)[i]); };
    if (numbers(3)) {
        v = Transform::FromEuler(glm::vec3(at(0), at(1), at(2)));
    } else if (numbers(4)) {
        // The file writes w last, but this constructor takes it first. The result is scaled to
        // unit length, so [0, 0, 0, 2] becomes w = 1; a length near zero cannot be scaled and is
        // refused first.
        const glm::quat q(at(3), at(0), at(1), at(2));
        if (glm::length(q) < 1e-6f) Fail(path, "rotation quaternion has zero length");
        v = glm::normalize(q);
    } else {
        WrongType(path, "Euler degrees [x, y, z] or a quaternion [x, y, z, w]", *j);
    }
}

// Looks at the form alone and never at scene objects, so it can run in the Values pass, before the
// targets exist. The type test comes first in each condition because a value that is not an object
// has no "ref" to look at.
void JsonFieldReader::CheckRefShape(const std::string& fieldPath, const Json& j) const {
    auto ref = j.is_object() ? j.find("ref") : j.end();
    if (!j.is_object() || ref == j.end() || !ref->is_string())
        WrongType(fieldPath, "a reference {\"ref\": \"Path/To/Object\"} or null", j);
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "ref" && it.key() != "component" && it.key() != "index")
            Fail(fieldPath, "unknown key \"" + it.key() + "\" in a reference (\"ref\", \"component\", \"index\")");
    auto component = j.find("component");
    if (component != j.end() && (!component->is_string() || component->get<std::string>().empty()))
        Fail(fieldPath, "\"component\" of a reference must be a component type name, got " + component->dump());
    auto index = j.find("index");
    if (index == j.end()) return;
    if (component == j.end()) Fail(fieldPath, "\"index\" of a reference needs a \"component\" type to count in");
    // Stricter than an integer field: 1.0 is refused here because it is stored as a float.
    if (!index->is_number_integer() || index->get<std::int64_t>() < 0)
        Fail(fieldPath, "\"index\" of a reference must be an integer, 0 or more, got " + index->dump());
}

void JsonFieldReader::VisitRef(const char* name, RefField& ref) {
    std::string path;
    const Json* j = Find(name, path);
    if (!j) return;
    if (!j->is_null()) {
        CheckRefShape(path, *j);
        // Null gets past this test, so an asset may still write null for an object reference.
        if (refsForbidden_) Fail(path, "an asset cannot reference scene objects");
    }
    // In the Values pass the work ends here, with the shape checked and the field untouched. Null
    // clears the field in the Refs pass, while an absent key returned earlier and keeps what the
    // field had.
    if (pass_ != Pass::Refs) return;
    if (j->is_null()) {
        ref.Clear();
        return;
    }
    const std::string target = (*j)["ref"].get<std::string>();
    // With no resolver set, every target counts as not found.
    GameObject* go = objects_ ? objects_(target) : nullptr;
    if (!go) Fail(path, "reference '" + target + "' resolves to no object");
    if (j->contains("component")) {
        AssignComponentRef(path, *j, target, *go, ref);
        return;
    }
    if (!ref.Assign(go)) Fail(path, "object '" + target + "' has no " + Demangle(ref.TypeName()));
}

// {"ref": "Soldier", "component": "MoveState", "index": 1}: the second
// MoveState of Soldier, counted in the order the object lists its components.
void JsonFieldReader::AssignComponentRef(const std::string& fieldPath, const Json& j, const std::string& target,
                                         GameObject& go, RefField& ref) const {
    const std::string type = j["component"].get<std::string>();
    const auto index = static_cast<std::size_t>(j.value("index", std::int64_t{0}));
    std::vector<Component*> same;
    // Names are compared exactly, so a component of a derived type with its own name is not
    // counted. If the object lists MoveState, Health, MoveState, then `same` holds the first and
    // third, and index 1 picks the third.
    for (const auto& c : go.Components())
        if (type == c->TypeName()) same.push_back(c.get());
    if (same.empty()) Fail(fieldPath, "object '" + target + "' has no component " + type);
    if (index >= same.size())
        Fail(fieldPath, "index " + std::to_string(index) + " is out of range: object '" + target + "' has " +
                            std::to_string(same.size()) + " " + type + " component" + (same.size() == 1 ? "" : "s") +
                            " (index 0 to " + std::to_string(same.size() - 1) + ")");
    // The named component exists, but its type may still not fit the field.
    if (!ref.AssignComponent(same[index]))
        Fail(fieldPath, "component " + type + " [" + std::to_string(index) + "] of object '" + target + "' is not a " +
                            Demangle(ref.TypeName()));
}

void JsonFieldReader::VisitAsset(const char* name, AssetField& asset) {
    std::string path;
    const Json* j = Find(name, path);
    if (!j || pass_ != Pass::Values) return;
    if (j->is_null()) {
        asset.Clear();
        return;
    }
    // The find is made on objects alone. Requiring exactly one key also refuses an asset reference
    // with anything beside "asset".
    auto it = j->is_object() ? j->find("asset") : j->end();
    if (!j->is_object() || it == j->end() || !it->is_string() || j->size() != 1)
        WrongType(path, "an asset reference {\"asset\": \"folder/File.json\"} or null", *j);
    const std::string assetPath = it->get<std::string>();
    if (!assets_) Fail(path, "no asset cache to load '" + assetPath + "' from");
    const Asset* a = nullptr;
    try {
        // The resolver may load a whole file, which can fail deep inside. The message is wrapped
        // with this field's place, so the designer sees both where the asset is used and what is
        // wrong in it.
        a = assets_(assetPath);
    } catch (const DataError& e) {
        Fail(path, "unknown asset '" + assetPath + "' (" + e.what() + ")");
    }
    if (!asset.Assign(a)) Fail(path, "asset '" + assetPath + "' is not a " + Demangle(asset.TypeName()));
}

void JsonFieldReader::VisitRecord(const char* name, RecordField& record) {
    std::string path;
    const Json* j = Find(name, path);
    if (!j) return;
    if (!j->is_object()) WrongType(path, "an object", *j);
    // Runs in both passes, since object references may lie inside the record. For an array element
    // the path is already "_layers[2]", so its fields are named "_layers[2].x".
    frames_.push_back(Frame{j, false, path, {}});
    ReflectChecked(record, path);
    // The frame is fetched again from the stack because nested pushes may have moved the vector's
    // contents; a reference taken before reflecting could dangle.
    if (pass_ == Pass::Values) CheckUnknown(frames_.back());
    frames_.pop_back();
}

void JsonFieldReader::VisitArray(const char* name, ArrayField& array) {
    std::string path;
    const Json* j = Find(name, path);
    if (!j) return;
    if (!j->is_array()) WrongType(path, "an array", *j);
    // Resizing belongs to the Values pass; the Refs pass then fills references in the elements
    // already there.
    if (pass_ == Pass::Values) array.Resize(j->size());
    // Outside the Values pass the array may differ in length from the JSON, so just the indexes
    // both have are visited.
    const std::size_t n = std::min(array.Size(), j->size());
    for (std::size_t i = 0; i < n; ++i) {
        const Json& e = (*j)[i];
        std::string elementPath = path + "[" + std::to_string(i) + "]";
        // The element flag makes Find hand over this value to whichever Visit method the element
        // type calls.
        frames_.push_back(Frame{&e, true, elementPath, {}});
        array.VisitElement(*this, i);
        frames_.pop_back();
    }
}

}  // namespace platform
