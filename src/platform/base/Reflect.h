#pragma once
// One reflection visitor for designer fields and saved JSON.
//
// A component (or record) declares each of its fields once, in `Reflect`:
//
//     void Reflect(FieldVisitor& v) override {
//         Field(v, "_capacity", _capacity);          // int, ≥ 0
//         Field(v, "_stackableTypes", _stackableTypes);  // record with Reflect
//         Field(v, "_target", _target);               // Ref<Transform>
//     }
//
// Scene loading, template overrides, tuning assets and the saved JSON of
// model objects all go through visitors of this interface, so the field list
// is never written twice. Elements of arrays are visited with an empty name.
//
// Engine-free (standard library and GLM's forward declarations only), so model
// records such as UpgradableData reflect themselves too. The reference and
// asset adapters live with the types they adapt (GameObject.h, Asset.h).
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/fwd.hpp>

namespace platform {

class GameObject;
class Component;
class Asset;

/// A reference field seen through the visitor: assigned from a scene object
/// (the loader resolves an object path, the field picks its type from it).
class RefField {
public:
    virtual ~RefField() = default;
    /// Points the field at `target` (or at its first component of the field's type).
    /// Returns false when `target` has nothing of that type.
    virtual bool Assign(GameObject* target) = 0;
    /// Points the field at exactly this component (one of several of a type on
    /// one object). Returns false when it is not of the field's type, or when
    /// the field holds an object or a transform rather than a component.
    virtual bool AssignComponent(Component* target) = 0;
    virtual GameObject* Target() const = 0;
    /// The component the field points at, or null when it holds an object, a
    /// transform or nothing (a pool puts a copy's references back by it).
    virtual Component* TargetComponent() const { return nullptr; }
    virtual void Clear() = 0;
    virtual const char* TypeName() const = 0;
};

/// An asset reference field (template, material, tuning asset) by path.
class AssetField {
public:
    virtual ~AssetField() = default;
    virtual bool Assign(const Asset* asset) = 0;  ///< false when of another type
    virtual const Asset* Get() const = 0;
    virtual void Clear() = 0;
    virtual const char* TypeName() const = 0;
};

class FieldVisitor;

/// A nested record (a plain struct with a `Reflect(FieldVisitor&)`).
class RecordField {
public:
    virtual ~RecordField() = default;
    virtual void Reflect(FieldVisitor& v) = 0;
};

/// A resizable sequence of fields.
class ArrayField {
public:
    virtual ~ArrayField() = default;
    virtual std::size_t Size() const = 0;
    virtual void Resize(std::size_t n) = 0;
    /// Visits element `i` with an empty name.
    virtual void VisitElement(FieldVisitor& v, std::size_t i) = 0;
};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Visit(const char* name, bool& v) = 0;
    virtual void Visit(const char* name, std::int32_t& v) = 0;
    virtual void Visit(const char* name, float& v) = 0;
    virtual void Visit(const char* name, std::string& v) = 0;
    virtual void Visit(const char* name, glm::vec2& v) = 0;
    virtual void Visit(const char* name, glm::vec3& v) = 0;
    virtual void Visit(const char* name, glm::vec4& v) = 0;  ///< colours (r, g, b, a)
    virtual void Visit(const char* name, glm::quat& v) = 0;
    virtual void VisitRef(const char* name, RefField& ref) = 0;
    virtual void VisitAsset(const char* name, AssetField& asset) = 0;
    virtual void VisitRecord(const char* name, RecordField& record) = 0;
    virtual void VisitArray(const char* name, ArrayField& array) = 0;
};

template <class T> class Ref;
template <class T> class AssetRef;

namespace detail {
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type {};
template <class T> struct IsAssetRef : std::false_type {};
template <class T> struct IsAssetRef<AssetRef<T>> : std::true_type {};
template <class T>
concept HasReflect = requires(T& t, FieldVisitor& v) { t.Reflect(v); };

template <class T> class RefAdapter;
template <class T> class AssetAdapter;

template <class T>
class RecordAdapter final : public RecordField {
public:
    explicit RecordAdapter(T& r) : r_(r) {}
    void Reflect(FieldVisitor& v) override { r_.Reflect(v); }

private:
    T& r_;
};

template <class T>
class VectorAdapter;
}  // namespace detail

/// Declares one field to the visitor; picks the visitor call by the field's type.
template <class T>
void Field(FieldVisitor& v, const char* name, T& value);

template <class T>
class detail::VectorAdapter final : public ArrayField {
public:
    explicit VectorAdapter(std::vector<T>& vec) : vec_(vec) {}
    std::size_t Size() const override { return vec_.size(); }
    void Resize(std::size_t n) override { vec_.resize(n); }
    void VisitElement(FieldVisitor& v, std::size_t i) override {
        if constexpr (std::is_same_v<T, bool>) {
            bool b = vec_[i];
            Field(v, "", b);
            vec_[i] = b;
        } else {
            Field(v, "", vec_[i]);
        }
    }

private:
    std::vector<T>& vec_;
};

template <class T>
void Field(FieldVisitor& v, const char* name, T& value) {
    if constexpr (std::is_enum_v<T>) {
        auto i = static_cast<std::int32_t>(value);
        v.Visit(name, i);
        value = static_cast<T>(i);
    } else if constexpr (detail::IsVector<T>::value) {
        detail::VectorAdapter<typename T::value_type> a(value);
        v.VisitArray(name, a);
    } else if constexpr (detail::IsRef<T>::value) {
        detail::RefAdapter<T> a(value);
        v.VisitRef(name, a);
    } else if constexpr (detail::IsAssetRef<T>::value) {
        detail::AssetAdapter<T> a(value);
        v.VisitAsset(name, a);
    } else if constexpr (detail::HasReflect<T>) {
        detail::RecordAdapter<T> a(value);
        v.VisitRecord(name, a);
    } else {
        v.Visit(name, value);
    }
}

}  // namespace platform
