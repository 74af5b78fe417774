#pragma once
// Saved JSON of reflected objects, as the game sees it: compact text, keys in
// declaration order, integers in decimal, floats as the shortest text that
// reads back to the same float. Reading accepts any JSON number, keeps the
// constructed value of missing fields and ignores unknown ones; text that is
// not valid JSON throws `SavedJsonError` and leaves the object untouched.
// The implementation (nlohmann-json) lives in platform/store. Engine-free.
#include <stdexcept>
#include <string>

#include "platform/base/Reflect.h"

namespace platform {

class SavedJsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ISavedJsonCodec {
public:
    virtual ~ISavedJsonCodec() = default;
    /// The record's text in `out`, replacing what it held. `out` keeps its
    /// capacity: a caller that keeps its buffer writes without the heap once
    /// the buffer is as large as its longest text.
    virtual void WriteInto(RecordField& record, std::string& out) const = 0;
    std::string Write(RecordField& record) const {
        std::string out;
        WriteInto(record, out);
        return out;
    }
    virtual void Read(const std::string& text, RecordField& record) const = 0;

    /// The codec in use; platform/store installs it (InstallStore).
    static const ISavedJsonCodec* Current();
    static void SetCurrent(const ISavedJsonCodec* codec);
};

/// Writes any type with `Reflect(FieldVisitor&)`.
template <class T>
std::string ToSavedJson(T& object) {
    detail::RecordAdapter<T> r(object);
    return ISavedJsonCodec::Current()->Write(r);
}
/// Writes into `out` (see ISavedJsonCodec::WriteInto).
template <class T>
void ToSavedJson(T& object, std::string& out) {
    detail::RecordAdapter<T> r(object);
    ISavedJsonCodec::Current()->WriteInto(r, out);
}
/// A buffer to write saved JSON into before handing it to the store, one
/// per thread. It keeps its capacity, so saving as the player pays (a write
/// per payment) takes nothing from the heap. Valid until the next write.
std::string& SavedJsonScratch();
/// Reads into `object`; on a `SavedJsonError` nothing of `object` changed.
template <class T>
void FromSavedJson(const std::string& text, T& object) {
    detail::RecordAdapter<T> r(object);
    ISavedJsonCodec::Current()->Read(text, r);
}

}  // namespace platform
