#pragma once
// The saved-JSON codec of reflected objects (nlohmann-json).
//
// Writing: one compact object, keys in the order `Reflect` visits them.
//   - integers in decimal; bools as true/false
//   - floats as the shortest text that reads back to the same float
//     (std::to_chars: 0.1f is "0.1", 5.0f is "5"). Exceptions: -0.0f is
//     "-0.0" ("-0" reads back as the integer 0); the few floats whose
//     shortest text reads back wrong through a double, as JSON readers parse
//     it, get a digit more; NaN and infinities, which JSON cannot hold, are
//     null
//   - strings escaped; invalid UTF-8 is replaced by U+FFFD so that the text
//     always parses again
//   - vec2/vec3/vec4 as [x,y(,z(,w))], quaternions as [x,y,z,w], records as
//     nested objects, arrays as arrays
//   - reference and asset fields belong to scene data, not to saved
//     progress: they are neither written nor read
//
// Reading: the whole text is parsed and checked against the object's fields
// first; only when everything fits is anything assigned, so a failure leaves
// the object exactly as it was.
//   - Any JSON number reads into an int (a fraction truncates toward zero:
//     3.5, 5.0 and 1e2 give 3, 5 and 100) or a float.
//   - A missing field, or null, keeps the value the object already holds;
//     unknown fields are ignored.
//   - Vectors also read from objects with "x", "y", "z", "w" keys.
//   - `SavedJsonError` (naming the field) for text that is not JSON, a top
//     level that is not an object, a value of the wrong kind (a string for an
//     int ...), or a number outside the range of its int field.
#include "platform/base/SavedJson.h"

namespace platform {

class JsonSavedCodec final : public ISavedJsonCodec {
public:
    void WriteInto(RecordField& record, std::string& out) const override;
    void Read(const std::string& text, RecordField& record) const override;
};

}  // namespace platform
