#pragma once
// Reads designer values from a JSON object into reflected fields: the
// FieldVisitor behind scene files, template overrides and tuning assets.
//
// Reading is done in two passes over the same `Reflect`:
//   - Values: plain values, records, arrays (resized to the JSON length) and
//     asset references; object references are only checked for shape. Every
//     key of the JSON object must name a field ("unknown field").
//   - Refs: only object references, resolved once every object of the file
//     exists, so a reference may point at an object written further down.
//
// Value forms: bool; int (a JSON integer, or a float with no fraction, within
// 32 bits); float (any number); string; vec2/vec3/vec4 as [x, y(, z(, w))] or
// {"x":..,"y":..}; quaternion as Euler degrees [x, y, z] or [x, y, z, w];
// object reference {"ref": "Root/Child"} or null, or one component of the
// object {"ref": "Root/Child", "component": "TypeName", "index": n} (n counts
// the object's components of that registered type, in order, from 0; default
// 0); asset reference
// {"asset": "templates/AmmoBox.json"} or null; records as objects; arrays as
// arrays. Anything else is a DataError naming file, object path, component
// and field; so is a value the component itself rejects (FieldValueError
// from its Reflect).
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Reflect.h"
#include "platform/data/Json.h"

namespace platform {

/// A C++ type name as written ("StackPresenter", not "14StackPresenter"), for messages.
std::string Demangle(const char* typeName);

/// Where the values come from, for messages.
struct FieldSource {
    std::string file;        ///< "scenes/Level_1.json"
    std::string objectPath;  ///< "Base/Factory" (empty for assets)
    std::string owner;       ///< component or asset type name
};

class JsonFieldReader final : public FieldVisitor {
public:
    enum class Pass { Values, Refs };
    /// Object path → object of the file, or null when nothing is there.
    using ObjectResolver = std::function<GameObject*(const std::string& path)>;
    /// Asset path → loaded asset; throws DataError when it cannot be loaded.
    using AssetResolver = std::function<const Asset*(const std::string& path)>;

    JsonFieldReader(const Json& fields, Pass pass, FieldSource source);

    /// Needed for the Values pass when the fields may hold asset references.
    void SetAssetResolver(AssetResolver r) { assets_ = std::move(r); }
    /// Needed for the Refs pass.
    void SetObjectResolver(ObjectResolver r) { objects_ = std::move(r); }
    /// Assets have no scene to point into: any object reference is an error.
    void ForbidObjectRefs() { refsForbidden_ = true; }

    /// Reads `target` (anything with Reflect) and checks for unknown fields.
    template <class T>
    void Read(T& target) {
        detail::RecordAdapter<T> r(target);
        ReadRecord(r);
    }
    void ReadRecord(RecordField& record);

    void Visit(const char* name, bool& v) override;
    void Visit(const char* name, std::int32_t& v) override;
    void Visit(const char* name, float& v) override;
    void Visit(const char* name, std::string& v) override;
    void Visit(const char* name, glm::vec2& v) override;
    void Visit(const char* name, glm::vec3& v) override;
    void Visit(const char* name, glm::vec4& v) override;
    void Visit(const char* name, glm::quat& v) override;
    void VisitRef(const char* name, RefField& ref) override;
    void VisitAsset(const char* name, AssetField& asset) override;
    void VisitRecord(const char* name, RecordField& record) override;
    void VisitArray(const char* name, ArrayField& array) override;

    /// Builds the DataError text for a problem with the field at `fieldPath`.
    [[noreturn]] static void Fail(const FieldSource& source, const std::string& fieldPath, const std::string& problem);

private:
    struct Frame {
        const Json* node;
        bool element;            // an array element: the node is the value itself
        std::string path;        // "_layers[2]" for messages
        std::vector<std::string> seen;  // keys of an object frame that named a field
    };

    /// The JSON value for field `name` of the current frame, or null when absent.
    const Json* Find(const char* name, std::string& fieldPath);
    /// Reflects `record`; a FieldValueError it raises becomes a DataError
    /// naming the field below `path`.
    void ReflectChecked(RecordField& record, const std::string& path);
    void CheckUnknown(const Frame& frame) const;
    [[noreturn]] void Fail(const std::string& fieldPath, const std::string& problem) const;
    [[noreturn]] void WrongType(const std::string& fieldPath, const char* expected, const Json& got) const;
    void CheckRefShape(const std::string& fieldPath, const Json& j) const;
    void AssignComponentRef(const std::string& fieldPath, const Json& j, const std::string& target, GameObject& go,
                            RefField& ref) const;
    /// A JSON number as a float; DataError when it lies beyond the float range.
    float FloatOf(const std::string& fieldPath, const Json& number) const;
    template <int N, class V> void ReadVector(const char* name, V& v);

    std::vector<Frame> frames_;
    Pass pass_;
    FieldSource source_;
    ObjectResolver objects_;
    AssetResolver assets_;
    bool refsForbidden_ = false;
};

}  // namespace platform
