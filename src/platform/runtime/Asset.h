#pragma once
// Assets: data loaded from files under assets/ (templates, materials, tuning
// assets). The asset cache owns them for the whole run; fields hold plain
// non-owning `AssetRef<T>` pointers to them.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/base/Reflect.h"

namespace platform {

class Asset {
public:
    virtual ~Asset() = default;
    /// Designer fields of the asset file (same visitor as components).
    virtual void Reflect(FieldVisitor&) {}
    /// Called once the asset file's fields are read: checks what the types
    /// alone cannot and prepares the asset (a sound renders its samples).
    /// Throws DataError to refuse the file.
    virtual void Loaded() {}
    /// Path under assets/, e.g. "templates/AmmoBox.json".
    const std::string& Path() const { return path_; }
    void SetPath(std::string p) { path_ = std::move(p); }

private:
    std::string path_;
};

template <class T>
class AssetRef {
public:
    AssetRef() = default;
    AssetRef(const T* a) : asset_(a) {}
    const T* Get() const { return asset_; }
    const T* operator->() const { return asset_; }
    const T& operator*() const { return *asset_; }
    explicit operator bool() const { return asset_ != nullptr; }
    bool operator==(const AssetRef&) const = default;

private:
    const T* asset_ = nullptr;
};

/// Asset types by name, for the "type" of asset files. Each platform or game
/// folder registers its asset types in its registration function.
class AssetTypeRegistry {
public:
    static AssetTypeRegistry& Global();
    template <class T>
    void Register(const std::string& name) {
        factories_[name] = [] { return std::unique_ptr<Asset>(std::make_unique<T>()); };
    }
    /// A new, empty asset of the named type, or null when unknown.
    std::unique_ptr<Asset> Create(const std::string& name) const;
    bool Has(const std::string& name) const { return factories_.count(name) != 0; }

private:
    std::map<std::string, std::function<std::unique_ptr<Asset>()>> factories_;
};

namespace detail {
template <class T>
class AssetAdapter<AssetRef<T>> final : public AssetField {
public:
    explicit AssetAdapter(AssetRef<T>& r) : r_(r) {}
    bool Assign(const Asset* a) override {
        auto* t = dynamic_cast<const T*>(a);
        if (a && !t) return false;
        r_ = AssetRef<T>(t);
        return true;
    }
    const Asset* Get() const override { return r_.Get(); }
    void Clear() override { r_ = AssetRef<T>(); }
    const char* TypeName() const override { return typeid(T).name(); }

private:
    AssetRef<T>& r_;
};
}  // namespace detail

}  // namespace platform
