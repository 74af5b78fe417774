#include "platform/store/JsonSavedCodec.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

namespace platform {
namespace {

using Json = nlohmann::ordered_json;

// --- telling reference arrays apart -----------------------------------------

// Finds out whether a field is a scene reference, without touching it.
class KindProbe final : public FieldVisitor {
public:
    bool isReference = false;
    void Visit(const char*, bool&) override {}
    void Visit(const char*, std::int32_t&) override {}
    void Visit(const char*, float&) override {}
    void Visit(const char*, std::string&) override {}
    void Visit(const char*, glm::vec2&) override {}
    void Visit(const char*, glm::vec3&) override {}
    void Visit(const char*, glm::vec4&) override {}
    void Visit(const char*, glm::quat&) override {}
    void VisitRef(const char*, RefField&) override { isReference = true; }
    void VisitAsset(const char*, AssetField&) override { isReference = true; }
    void VisitRecord(const char*, RecordField&) override {}
    void VisitArray(const char*, ArrayField& a) override;
};

// True for arrays of references (or of arrays of them): like single
// references they are scene data and stay out of saved JSON. An empty array
// gets one element for the look and loses it again.
bool ElementsAreReferences(ArrayField& a) {
    const std::size_t n = a.Size();
    if (n == 0) a.Resize(1);
    KindProbe probe;
    a.VisitElement(probe, 0);
    if (n == 0) a.Resize(0);
    return probe.isReference;
}

void KindProbe::VisitArray(const char*, ArrayField& a) { isReference = ElementsAreReferences(a); }

// --- writing ----------------------------------------------------------------

// Printable ASCII without quotes or backslashes is written as it stands
// (keys always are; so are the stored records' strings), which is exactly
// what nlohmann writes for it, without the heap. Anything else goes through
// nlohmann's own escaping; invalid UTF-8 becomes U+FFFD so that the text is
// always valid JSON and reads back.
bool NeedsEscaping(std::string_view s) {
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7e || c == '"' || c == '\\') return true;
    }
    return false;
}

void AppendString(std::string& out, std::string_view s) {
    if (NeedsEscaping(s)) {
        out += Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
    }
    out += '"';
    out.append(s);
    out += '"';
}

class Writer final : public FieldVisitor {
public:
    explicit Writer(std::string& out) : out_(out) {}

    void WriteObject(RecordField& record) {
        const Level outer = Open('{', false);
        record.Reflect(*this);
        out_ += '}';
        level_ = outer;
    }

    void Visit(const char* name, bool& v) override {
        Key(name);
        out_ += v ? "true" : "false";
    }
    void Visit(const char* name, std::int32_t& v) override {
        Key(name);
        char buf[16];
        out_.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    }
    void Visit(const char* name, float& v) override {
        Key(name);
        Number(v);
    }
    void Visit(const char* name, std::string& v) override {
        Key(name);
        AppendString(out_, v);
    }
    void Visit(const char* name, glm::vec2& v) override { Floats(name, {v.x, v.y}); }
    void Visit(const char* name, glm::vec3& v) override { Floats(name, {v.x, v.y, v.z}); }
    void Visit(const char* name, glm::vec4& v) override { Floats(name, {v.x, v.y, v.z, v.w}); }
    void Visit(const char* name, glm::quat& v) override { Floats(name, {v.x, v.y, v.z, v.w}); }
    void VisitRef(const char*, RefField&) override {}
    void VisitAsset(const char*, AssetField&) override {}
    void VisitRecord(const char* name, RecordField& record) override {
        Key(name);
        WriteObject(record);
    }
    void VisitArray(const char* name, ArrayField& a) override {
        if (ElementsAreReferences(a)) return;
        Key(name);
        const Level outer = Open('[', true);
        for (std::size_t i = 0; i < a.Size(); ++i) a.VisitElement(*this, i);
        out_ += ']';
        level_ = outer;
    }

private:
    struct Level {
        bool inArray;
        bool first;
    };

    // Starts an object or array; returns the level it is nested in, which
    // the caller puts back when it closes (the nesting lives on the stack).
    Level Open(char bracket, bool inArray) {
        out_ += bracket;
        const Level outer = level_;
        level_ = {inArray, true};
        return outer;
    }
    // Separator, then the key inside objects (array elements have none).
    void Key(const char* name) {
        Level& l = level_;
        if (!l.first) out_ += ',';
        l.first = false;
        if (!l.inArray) {
            AppendString(out_, name);
            out_ += ':';
        }
    }
    void Number(float v) {
        if (!std::isfinite(v)) {
            out_ += "null";  // JSON has no NaN or infinity; reads back as "keep"
            return;
        }
        if (v == 0.0f && std::signbit(v)) {
            out_ += "-0.0";  // "-0" would read back as the integer 0
            return;
        }
        char buf[40];
        char* end = std::to_chars(buf, buf + sizeof buf, v).ptr;
        // JSON readers parse numbers as doubles. For a handful of floats
        // (7.038531e-26 and its negation among them) the shortest text lands
        // exactly on a double halfway between two floats and reads back as
        // the wrong one; a digit more avoids the tie.
        for (int digits = 9; !ReadsBackAs(buf, end, v) && digits <= 17; ++digits)
            end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits).ptr;
        out_.append(buf, end);
    }
    static bool ReadsBackAs(const char* first, const char* last, float v) {
        double d = 0.0;
        return std::from_chars(first, last, d).ec == std::errc() && static_cast<float>(d) == v;
    }
    void Floats(const char* name, std::initializer_list<float> values) {
        Key(name);
        out_ += '[';
        bool first = true;
        for (float f : values) {
            if (!first) out_ += ',';
            first = false;
            Number(f);
        }
        out_ += ']';
    }

    std::string& out_;
    Level level_{false, true};
};

// --- reading ----------------------------------------------------------------

// Reads a parsed document into an object. Run twice: first with apply=false,
// which only checks every present value against its field (and throws on the
// first mismatch), then with apply=true, which cannot fail and assigns.
class Reader final : public FieldVisitor {
public:
    Reader(const Json& doc, bool apply) : apply_(apply) { frames_.push_back({&doc, 0, ""}); }

    void Visit(const char* name, bool& v) override {
        const Json* j = Lookup(name);
        if (!j) return;
        if (!j->is_boolean()) Fail(name, "expected true or false");
        if (apply_) v = j->get<bool>();
    }
    void Visit(const char* name, std::int32_t& v) override {
        const Json* j = Lookup(name);
        if (!j) return;
        std::int32_t x = 0;
        ToInt(name, *j, x);
        if (apply_) v = x;
    }
    void Visit(const char* name, float& v) override {
        const Json* j = Lookup(name);
        if (!j) return;
        float x = 0;
        ToFloat(name, *j, x);
        if (apply_) v = x;
    }
    void Visit(const char* name, std::string& v) override {
        const Json* j = Lookup(name);
        if (!j) return;
        if (!j->is_string()) Fail(name, "expected a string");
        if (apply_) v = j->get_ref<const Json::string_t&>();
    }
    void Visit(const char* name, glm::vec2& v) override { Floats(name, {&v.x, &v.y}); }
    void Visit(const char* name, glm::vec3& v) override { Floats(name, {&v.x, &v.y, &v.z}); }
    void Visit(const char* name, glm::vec4& v) override { Floats(name, {&v.x, &v.y, &v.z, &v.w}); }
    void Visit(const char* name, glm::quat& v) override { Floats(name, {&v.x, &v.y, &v.z, &v.w}); }
    void VisitRef(const char*, RefField&) override {}
    void VisitAsset(const char*, AssetField&) override {}

    void VisitRecord(const char* name, RecordField& record) override {
        const Json* j = Lookup(name);
        if (!j) return;
        if (!j->is_object()) Fail(name, "expected an object");
        frames_.push_back({j, 0, name});
        record.Reflect(*this);
        frames_.pop_back();
    }

    void VisitArray(const char* name, ArrayField& a) override {
        const Json* j = Lookup(name);
        if (!j) return;
        if (!j->is_array()) Fail(name, "expected an array");
        if (ElementsAreReferences(a)) return;
        const std::size_t n = j->size();
        const std::size_t original = a.Size();
        // Checking needs the elements to exist: grow for the check and shrink
        // back after it (also when it fails), which leaves the existing
        // elements untouched.
        if (apply_ ? n != original : n > original) a.Resize(n);
        struct Restore {
            ArrayField& a;
            std::size_t size;
            bool active;
            ~Restore() {
                if (active) a.Resize(size);
            }
        } restore{a, original, !apply_ && n > original};
        frames_.push_back({j, 0, name});
        for (std::size_t i = 0; i < n; ++i) {
            frames_.back().index = i;
            a.VisitElement(*this, i);
        }
        frames_.pop_back();
    }

private:
    struct Frame {
        const Json* node;
        std::size_t index;  // element being visited, in arrays
        const char* name;
    };

    // The value for a field, or null when it is missing or JSON null (keep).
    const Json* Lookup(const char* name) const {
        const Frame& f = frames_.back();
        const Json* j = nullptr;
        if (f.node->is_array()) {
            j = &(*f.node)[f.index];
        } else {
            auto it = f.node->find(name);
            if (it != f.node->end()) j = &*it;
        }
        return j && !j->is_null() ? j : nullptr;
    }

    void ToInt(const char* name, const Json& j, std::int32_t& out) const {
        using Lim = std::numeric_limits<std::int32_t>;
        if (j.is_number_unsigned()) {
            const auto u = j.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(Lim::max())) Fail(name, "integer out of range");
            out = static_cast<std::int32_t>(u);
        } else if (j.is_number_integer()) {
            const auto i = j.get<std::int64_t>();
            if (i < Lim::min() || i > Lim::max()) Fail(name, "integer out of range");
            out = static_cast<std::int32_t>(i);
        } else if (j.is_number_float()) {
            const double d = std::trunc(j.get<double>());
            if (!(d >= Lim::min() && d <= Lim::max())) Fail(name, "integer out of range");
            out = static_cast<std::int32_t>(d);
        } else {
            Fail(name, "expected a number");
        }
    }

    void ToFloat(const char* name, const Json& j, float& out) const {
        if (!j.is_number()) Fail(name, "expected a number");
        const double d = j.get<double>();
        constexpr double kMax = std::numeric_limits<float>::max();
        // Anything below FLT_MAX + half an ulp rounds to FLT_MAX (the shortest
        // text of FLT_MAX, "3.4028235e+38", is itself a little above it).
        constexpr double kRoundsToMax = 3.4028235677973366e38;
        if (!(std::fabs(d) < kRoundsToMax)) Fail(name, "number out of range for a float");
        out = std::fabs(d) > kMax ? static_cast<float>(std::copysign(kMax, d)) : static_cast<float>(d);
    }

    // Vectors: [x, y, ...] with exactly as many numbers, or {"x":..,"y":..}.
    void Floats(const char* name, std::initializer_list<float*> comps) const {
        const Json* j = Lookup(name);
        if (!j) return;
        static constexpr const char* kAxes[] = {"x", "y", "z", "w"};
        std::size_t i = 0;
        if (j->is_array()) {
            if (j->size() != comps.size()) Fail(name, "expected " + std::to_string(comps.size()) + " numbers");
            for (float* c : comps) {
                float x = 0;
                ToFloat(name, (*j)[i++], x);
                if (apply_) *c = x;
            }
        } else if (j->is_object()) {
            for (float* c : comps) {
                auto it = j->find(kAxes[i++]);
                if (it == j->end() || it->is_null()) continue;
                float x = 0;
                ToFloat(name, *it, x);
                if (apply_) *c = x;
            }
        } else {
            Fail(name, "expected an array of numbers");
        }
    }

    [[noreturn]] void Fail(const char* name, const std::string& what) const {
        std::string path;
        auto append = [&path](const char* part) {
            if (!*part) return;
            if (!path.empty()) path.push_back('.');
            path.append(part);
        };
        for (std::size_t k = 1; k < frames_.size(); ++k) {
            const Frame& f = frames_[k];
            append(f.name);
            if (f.node->is_array()) path.append("[").append(std::to_string(f.index)).append("]");
        }
        append(name);
        std::string message = "saved JSON field '";
        message.append(path).append("': ").append(what);
        throw SavedJsonError(message);
    }

    bool apply_;
    std::vector<Frame> frames_;
};

}  // namespace

void JsonSavedCodec::WriteInto(RecordField& record, std::string& out) const {
    out.clear();
    Writer w(out);
    w.WriteObject(record);
}

void JsonSavedCodec::Read(const std::string& text, RecordField& record) const {
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::exception& e) {
        throw SavedJsonError(std::string("saved JSON is not valid JSON: ") + e.what());
    }
    if (!doc.is_object()) throw SavedJsonError("saved JSON is not an object: " + text.substr(0, 40));
    Reader check(doc, false);
    record.Reflect(check);
    Reader apply(doc, true);
    record.Reflect(apply);
}

}  // namespace platform
