/*
 * Lets a test write one field of a component through reflection. SetField passes a FieldSetter to
 * the component's Reflect, which offers its fields to the Visit overloads, and a field with the
 * matching name takes the value. Only bool, int32, float and object references can be set; other
 * kinds are ignored, so naming one returns false.
 */
#pragma once
// Sets one designer field of a component by name, as a scene file would.
#include <string>

#include <glm/glm.hpp>

#include "platform/base/Reflect.h"
#include "platform/runtime/GameObject.h"

namespace timerview_testing {

template <class T>
class FieldSetter final : public platform::FieldVisitor {
public:
    FieldSetter(const char* name, T value) : name_(name), value_(value) {}
    bool found = false;

    void Visit(const char* n, bool& v) override { Set(n, v); }
    void Visit(const char* n, std::int32_t& v) override { Set(n, v); }
    void Visit(const char* n, float& v) override { Set(n, v); }
    void Visit(const char*, std::string&) override {}
    void Visit(const char*, glm::vec2&) override {}
    void Visit(const char*, glm::vec3&) override {}
    void Visit(const char*, glm::vec4&) override {}
    void Visit(const char*, glm::quat&) override {}
    void VisitRef(const char* n, platform::RefField& ref) override {
        if constexpr (std::is_same_v<T, platform::GameObject*>) {
            // Takes Assign's answer, so a reference that is refused counts as not found.
            if (name_ == n) found = ref.Assign(value_);
        }
    }
    void VisitAsset(const char*, platform::AssetField&) override {}
    void VisitRecord(const char*, platform::RecordField&) override {}
    void VisitArray(const char*, platform::ArrayField&) override {}

private:
    template <class U>
    void Set(const char* n, U& field) {
        // Pointers are shut out because they convert to bool: a GameObject* would otherwise set a
        // bool field of that name to true. Numbers do convert, so 2.7f given to an int32 field
        // stores 2.
        if constexpr (std::is_convertible_v<T, U> && !std::is_pointer_v<T>) {
            if (name_ == n) {
                field = static_cast<U>(value_);
                found = true;
            }
        }
    }
    std::string name_;
    T value_;
};

/// Sets `name` on `c`; returns whether the field exists and took the value.
template <class T>
bool SetField(platform::Component* c, const char* name, T value) {
    FieldSetter<T> s(name, value);
    c->Reflect(s);
    return s.found;
}

}  // namespace timerview_testing
