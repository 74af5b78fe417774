/*
 * Pins the exact JSON text that saved objects are written as, and the rules for reading it back.
 * Small structs list their fields in Reflect, and the fixture makes a codec the current one for
 * the length of a test. One filled object and its expected text are the reference for many tests:
 * writing must give that text, and a read that fails or brings nothing new must leave an object
 * that still gives it. Tables of cases cover floats, strings, integers and malformed input.
 */
#include "platform/store/JsonSavedCodec.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/runtime/Asset.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/World.h"
#include "support/CaseNames.h"

using platform::Field;
using platform::FieldVisitor;
using platform::SavedJsonError;

namespace {

struct Inner {
    std::int32_t _count = 0;
    std::string _name;
    void Reflect(FieldVisitor& v) {
        Field(v, "_count", _count);
        Field(v, "_name", _name);
    }
};

// Saved as its number, so Friend appears as 1 in the text; renumbering the values would change the
// meaning of stored data.
enum class Side { Enemy = 0, Friend = 1 };

// One field of every kind the visitor knows, references among them.
struct Everything {
    platform::Ref<platform::Transform> _target;  // first, so no comma may lead
    bool _flag = false;
    std::int32_t _int = 0;
    float _float = 0.0f;
    std::string _text;
    glm::vec2 _v2{0.0f};
    glm::vec3 _v3{0.0f};
    glm::vec4 _v4{0.0f};
    // The glm constructor takes w first, while the JSON array holds x, y, z, w; this identity is
    // therefore written as [0,0,0,1].
    glm::quat _q{1.0f, 0.0f, 0.0f, 0.0f};
    Side _side = Side::Enemy;
    platform::AssetRef<platform::Asset> _asset;
    Inner _inner;
    std::vector<std::int32_t> _ints;
    std::vector<Inner> _inners;
    // The elements of a vector<bool> are packed bits without a real bool& to hand out, so a
    // visitor can't treat this like the other vectors.
    std::vector<bool> _bools;
    std::vector<platform::Ref<platform::GameObject>> _targets;

    // The order of these calls is the order of the keys in the written text, so moving a line here
    // breaks the comparison with kFilledJson.
    void Reflect(FieldVisitor& v) {
        Field(v, "_target", _target);
        Field(v, "_flag", _flag);
        Field(v, "_int", _int);
        Field(v, "_float", _float);
        Field(v, "_text", _text);
        Field(v, "_v2", _v2);
        Field(v, "_v3", _v3);
        Field(v, "_v4", _v4);
        Field(v, "_q", _q);
        Field(v, "_side", _side);
        Field(v, "_asset", _asset);
        Field(v, "_inner", _inner);
        Field(v, "_ints", _ints);
        Field(v, "_inners", _inners);
        Field(v, "_bools", _bools);
        Field(v, "_targets", _targets);
    }
};

struct OneFloat {
    float _f = 0.0f;
    void Reflect(FieldVisitor& v) { Field(v, "_f", _f); }
};
struct OneInt {
    // No case expects -1, so a field that was never read can't pass by accident.
    std::int32_t _i = -1;
    void Reflect(FieldVisitor& v) { Field(v, "_i", _i); }
};

class SavedJsonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The current codec is one global pointer. The old one is remembered and put back in
        // TearDown, because codec_ dies with the fixture and the pointer would dangle.
        previous_ = platform::ISavedJsonCodec::Current();
        platform::ISavedJsonCodec::SetCurrent(&codec_);
    }
    void TearDown() override { platform::ISavedJsonCodec::SetCurrent(previous_); }

    // Gives the plain fields values that differ from their defaults, except _q, which stays the
    // identity. The reference fields stay unset, and tests that need them fill them in. Any change
    // here must be made in kFilledJson as well.
    static Everything Filled() {
        Everything e;
        e._flag = true;
        e._int = -7;
        e._float = 0.1f;
        // Holds a quote, a backslash and a newline, so the reference text also covers escaping.
        e._text = "a\"b\\c\n";
        e._v2 = {1.0f, 2.0f};
        e._v3 = {1.0f, 2.5f, -3.0f};
        e._v4 = {0.0f, 0.0f, 0.0f, 1.0f};
        e._side = Side::Friend;
        e._inner = {3, "x"};
        e._ints = {1, 2, 3};
        e._inners = {{1, ""}, {2, "two"}};
        e._bools = {true, false};
        return e;
    }

    platform::JsonSavedCodec codec_;
    const platform::ISavedJsonCodec* previous_ = nullptr;
};

// The text for Filled(), without spaces and without _target, _asset and _targets, since reference
// fields are not saved. The float 0.1f appears as 0.1, not as the longer decimal expansion of its
// exact value.
constexpr const char* kFilledJson =
    R"({"_flag":true,"_int":-7,"_float":0.1,"_text":"a\"b\\c\n","_v2":[1,2],"_v3":[1,2.5,-3],"_v4":[0,0,0,1],)"
    R"("_q":[0,0,0,1],"_side":1,"_inner":{"_count":3,"_name":"x"},"_ints":[1,2,3],)"
    R"("_inners":[{"_count":1,"_name":""},{"_count":2,"_name":"two"}],"_bools":[true,false]})";

}  // namespace

// --- writing ----------------------------------------------------------------

TEST_F(SavedJsonTest, WritesCompactJsonInVisitOrderWithoutReferenceFields) {
    platform::World world;
    Everything e = Filled();
    // The references point at live objects here, so their absence from the text comes from their
    // kind and not from being empty. _target is also the first field visited, which would expose a
    // stray leading comma.
    e._target = world.CreateObject("target")->GetTransform();
    e._targets.push_back(world.CreateObject("other"));
    EXPECT_EQ(platform::ToSavedJson(e), kFilledJson);
}

TEST_F(SavedJsonTest, ReadingWhatWasWrittenGivesTheSameText) {
    Everything e = Filled();
    Everything back;
    platform::FromSavedJson(platform::ToSavedJson(e), back);
    // The struct has no equality operator, so the second writing stands in for a field-by-field
    // comparison.
    EXPECT_EQ(platform::ToSavedJson(back), kFilledJson);
}

struct FloatText {
    float value;
    const char* text;
};

class FloatWriting : public SavedJsonTest, public ::testing::WithParamInterface<FloatText> {};

TEST_P(FloatWriting, UsesTheShortestTextThatReadsBackToTheSameFloat) {
    OneFloat f{GetParam().value};
    EXPECT_EQ(platform::ToSavedJson(f), std::string("{\"_f\":") + GetParam().text + "}");
    // NaN and infinity are written as null, and null leaves a field alone on reading, so there is
    // no value to get back.
    if (!std::isfinite(GetParam().value)) return;
    OneFloat back;
    platform::FromSavedJson(platform::ToSavedJson(f), back);
    // Compares bits because 0.0f == -0.0f holds, and a lost sign would otherwise go unseen.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(back._f), std::bit_cast<std::uint32_t>(f._f));
}

// Whole numbers lose their fraction, as in 5, but negative zero keeps it as -0.0. The largest and
// the smallest positive float mark the ends of the range.
INSTANTIATE_TEST_SUITE_P(
    Values, FloatWriting,
    ::testing::Values(FloatText{0.1f, "0.1"}, FloatText{5.0f, "5"}, FloatText{-0.5f, "-0.5"},
                      FloatText{-0.0f, "-0.0"}, FloatText{1.0f / 3.0f, "0.33333334"},
                      FloatText{16777216.0f, "16777216"}, FloatText{1e20f, "1e+20"},
                      FloatText{std::numeric_limits<float>::max(), "3.4028235e+38"},
                      FloatText{std::numeric_limits<float>::denorm_min(), "1e-45"},
                      FloatText{std::numeric_limits<float>::quiet_NaN(), "null"},
                      FloatText{std::numeric_limits<float>::infinity(), "null"}),
    [](const auto& p) {
        // NaN and infinity share the text null, and two cases of one suite may not have the same
        // name, so they are named by value.
        if (std::isnan(p.param.value)) return std::string("NaN");
        if (std::isinf(p.param.value)) return std::string("Infinity");
        return testsupport::CaseName(p.param.text);
    });

TEST_F(SavedJsonTest, EveryFloatBitPatternSampledSurvivesAWriteAndARead) {
    std::mt19937 rng(99);
    for (int i = 0; i < 200000; ++i) {
        const auto bits = static_cast<std::uint32_t>(rng());
        OneFloat f{std::bit_cast<float>(bits)};
        // About one random pattern in 256 has all exponent bits set, which means infinity or NaN;
        // these have no number to write.
        if (!std::isfinite(f._f)) continue;
        OneFloat back;
        platform::FromSavedJson(platform::ToSavedJson(f), back);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(back._f), bits) << platform::ToSavedJson(f);
    }
}

TEST_F(SavedJsonTest, FloatsWhoseShortestTextReadsBackWrongThroughADoubleGetOneDigitMore) {
    // The second pattern is the first with the sign bit set. Rounding the short decimal to a
    // double and then to a float lands on a neighbour of the wanted float, so the shortest text is
    // not enough for this pair.
    for (std::uint32_t bits : {0x15ae43fdu, 0x95ae43fdu}) {
        OneFloat f{std::bit_cast<float>(bits)};
        const std::string text = platform::ToSavedJson(f);
        // The closing brace is part of the search, so only the short text is ruled out and a
        // number with further digits still passes.
        EXPECT_EQ(text.find("7.038531e-26}"), std::string::npos) << text;
        OneFloat back;
        platform::FromSavedJson(text, back);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back._f), bits) << text;
    }
}

TEST_F(SavedJsonTest, StringsWithControlCharactersAndUnicodeRoundTrip) {
    // The length is given because a plain literal would end at the embedded NUL. It counts bytes:
    // the two accented letters take 2 each and the key symbol 4, which makes 28 in all.
    Inner in{0, std::string("tab\tnul\0bell\a ünï 🔑 \"q\"", 28)};
    Inner back;
    platform::FromSavedJson(platform::ToSavedJson(in), back);
    EXPECT_EQ(back._name, in._name);
}

TEST_F(SavedJsonTest, InvalidUtf8IsWrittenAsReplacementCharactersSoTheTextStaysReadable) {
    Inner in{1, "ok\xff\xfe"};
    const std::string text = platform::ToSavedJson(in);
    Inner back;
    ASSERT_NO_THROW(platform::FromSavedJson(text, back));
    EXPECT_EQ(back._name, "ok\xEF\xBF\xBD\xEF\xBF\xBD");
}

// Saved progress written by earlier versions must read the same and be
// written the same: the exact text of every kind of string (nlohmann's
// escaping, which plain text skips).
struct StringText {
    const char* name;
    std::string value;
    std::string json;
};

class StringWriting : public SavedJsonTest, public ::testing::WithParamInterface<StringText> {};

TEST_P(StringWriting, WritesTheSameTextAsEver) {
    Inner in{1, GetParam().value};
    EXPECT_EQ(platform::ToSavedJson(in), R"({"_count":1,"_name":)" + GetParam().json + "}");
}

// Control characters below 0x20 are escaped, while 0x7f and valid UTF-8 pass through unchanged. In
// the last case 0xC3 starts a two-byte sequence but '(' can't continue it, so only the 0xC3 is
// replaced and the '(' stays.
INSTANTIATE_TEST_SUITE_P(
    Strings, StringWriting,
    ::testing::Values(StringText{"Empty", "", R"("")"},
                      StringText{"PlainAscii", "Rifle Barrack/Upgrade [2] x~y", R"("Rifle Barrack/Upgrade [2] x~y")"},
                      StringText{"QuoteAndBackslash", "a\"b\\c", R"("a\"b\\c")"},
                      StringText{"ShortEscapes", "\b\f\n\r\t", R"("\b\f\n\r\t")"},
                      StringText{"OtherControls", std::string("\0\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
                      StringText{"Delete", "\x7f", "\"\x7f\""},
                      StringText{"Utf8", "\xc3\xbcn \xf0\x9f\x94\x91", "\"\xc3\xbcn \xf0\x9f\x94\x91\""},
                      StringText{"InvalidByte", "ok\xff", "\"ok\xEF\xBF\xBD\""},
                      StringText{"CutSequenceAtTheEnd", "a\xc3", "\"a\xEF\xBF\xBD\""},
                      StringText{"BrokenSequenceInTheMiddle", "\xc3(b", "\"\xEF\xBF\xBD(b\""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SavedJsonTest, WritingIntoABufferReplacesWhatItHeld) {
    std::string buffer;
    Everything e = Filled();
    platform::ToSavedJson(e, buffer);
    ASSERT_EQ(buffer, kFilledJson);
    // Much shorter than the text already in the buffer, so any leftover from the first writing
    // would show.
    OneInt small{12};
    platform::ToSavedJson(small, buffer);
    EXPECT_EQ(buffer, R"({"_i":12})");
}

// --- reading ----------------------------------------------------------------

struct IntCase {
    const char* json;
    std::int32_t expected;
};

class IntReading : public SavedJsonTest, public ::testing::WithParamInterface<IntCase> {};

TEST_P(IntReading, AcceptsAnyJsonNumberAndTruncatesTowardZero) {
    OneInt i;
    platform::FromSavedJson(std::string("{\"_i\":") + GetParam().json + "}", i);
    EXPECT_EQ(i._i, GetParam().expected);
}

// The range applies after the fraction is dropped: 2147483647.9 becomes 2147483647 and is
// accepted, while 2147483648 is refused in the BadSavedText table.
INSTANTIATE_TEST_SUITE_P(Numbers, IntReading,
                         ::testing::Values(IntCase{"3", 3}, IntCase{"3.5", 3}, IntCase{"5.0", 5}, IntCase{"1e2", 100},
                                           IntCase{"-3.9", -3}, IntCase{"-0.5", 0}, IntCase{"2147483647", 2147483647},
                                           IntCase{"-2147483648", std::numeric_limits<std::int32_t>::min()},
                                           IntCase{"2147483647.9", 2147483647}),
                         [](const auto& p) { return testsupport::CaseName(p.param.json); });

TEST_F(SavedJsonTest, FloatsReadFromIntegersAndFractionsAlike) {
    // Only the first entry names std::pair; the braced ones after it take their type from it.
    for (auto [json, expected] : {std::pair{"5", 5.0f}, {"5.0", 5.0f}, {"3.5", 3.5f}, {"-2e-3", -0.002f}, {"1E2", 100.0f}}) {
        OneFloat f;
        platform::FromSavedJson(std::string("{\"_f\":") + json + "}", f);
        EXPECT_EQ(f._f, expected) << json;
    }
}

TEST_F(SavedJsonTest, MissingAndNullFieldsKeepTheirValuesAndUnknownFieldsAreIgnored) {
    Everything e = Filled();
    // _inner is present but holds only an unknown key, so both of its own fields must stay as they
    // were.
    platform::FromSavedJson(R"({"_unknown":[1,{"a":2}],"_int":null,"_inner":{"_extra":true},"_v3":null,"_ints":null})",
                            e);
    EXPECT_EQ(platform::ToSavedJson(e), kFilledJson);
}

TEST_F(SavedJsonTest, ArraysTakeTheStoredLength) {
    Everything e = Filled();
    // _ints shrinks from three elements to one, _inners grows from two to three and _bools is
    // emptied. Existing elements are read in place, so the {} changes nothing in the second one.
    platform::FromSavedJson(R"({"_ints":[9],"_inners":[{"_count":5},{},{"_name":"new"}],"_bools":[]})", e);
    EXPECT_EQ(e._ints, std::vector<std::int32_t>{9});
    ASSERT_EQ(e._inners.size(), 3u);
    EXPECT_EQ(e._inners[0]._count, 5);
    EXPECT_EQ(e._inners[1]._name, "two");  // element kept what the text leaves out
    EXPECT_EQ(e._inners[2]._name, "new");
    EXPECT_TRUE(e._bools.empty());
}

TEST_F(SavedJsonTest, VectorsAlsoReadFromObjectsWithAxisKeys) {
    Everything e;
    // _v2 gives only y, so x keeps its 0.
    platform::FromSavedJson(R"({"_v3":{"x":1,"y":2,"z":3},"_q":{"x":0.5,"y":0.5,"z":0.5,"w":0.5},"_v2":{"y":4}})", e);
    EXPECT_EQ(e._v3, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(e._q, glm::quat(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(e._v2, glm::vec2(0.0f, 4.0f));
}

TEST_F(SavedJsonTest, ReferenceFieldsAreLeftAloneByReading) {
    platform::World world;
    Everything e;
    e._targets.push_back(world.CreateObject("kept"));
    // Neither the empty array nor the string, which is no reference at all, may clear a reference
    // or raise an error.
    platform::FromSavedJson(R"({"_targets":[],"_target":"somewhere"})", e);
    ASSERT_EQ(e._targets.size(), 1u);
    EXPECT_NE(e._targets[0].Get(), nullptr);
}

struct BadText {
    const char* name;
    const char* text;
    const char* field;  // named in the message, or "" when the text is not JSON at all
};

class BadSavedText : public SavedJsonTest, public ::testing::WithParamInterface<BadText> {};

TEST_P(BadSavedText, ThrowsAndLeavesTheObjectExactlyAsItWas) {
    Everything e = Filled();
    try {
        platform::FromSavedJson(GetParam().text, e);
        // Reached only when no exception was thrown. An exception of another type passes the
        // handler below and fails the test as well.
        ADD_FAILURE() << "no error for " << GetParam().text;
    } catch (const SavedJsonError& err) {
        EXPECT_NE(std::string(err.what()).find(GetParam().field), std::string::npos) << err.what();
    }
    // Reading is all or nothing. Many texts set _int to 5 before the fault, so a partly applied
    // read would show 5 where the reference has -7.
    EXPECT_EQ(platform::ToSavedJson(e), kFilledJson);
}

// The message must hold the path to the faulty value, with indexes from zero: the "x" in the grown
// array is its sixth element, so _ints[5]. That array is also longer than the stored one, so
// growing it must be undone or put off until the whole text has been checked.
INSTANTIATE_TEST_SUITE_P(
    Texts, BadSavedText,
    ::testing::Values(BadText{"Empty", "", ""}, BadText{"Cut", R"({"_int":5,)", ""},
                      BadText{"NotJson", "nope", ""}, BadText{"TrailingComma", R"({"_int":5,})", ""},
                      BadText{"Array", "[1,2]", "not an object"}, BadText{"Number", "42", "not an object"},
                      BadText{"Null", "null", "not an object"},
                      BadText{"BadUtf8", "{\"_text\":\"\xff\"}", ""},
                      BadText{"StringForInt", R"({"_int":5,"_float":1,"_flag":"yes"})", "_flag"},
                      BadText{"LateWrongKind", R"({"_int":5,"_text":7})", "_text"},
                      BadText{"IntTooLarge", R"({"_int":2147483648})", "_int"},
                      BadText{"IntFromHugeFloat", R"({"_int":1e20})", "_int"},
                      BadText{"FloatTooLarge", R"({"_float":1e39})", "_float"},
                      BadText{"ShortVector", R"({"_int":5,"_v3":[1,2]})", "_v3"},
                      BadText{"GrownArrayWithBadTail", R"({"_int":5,"_ints":[4,5,6,7,8,"x"]})", "_ints[5]"},
                      BadText{"BadElementField", R"({"_int":5,"_inners":[{"_count":1},{"_count":"bad"}]})",
                              "_inners[1]._count"},
                      BadText{"RecordAsNumber", R"({"_inner":3})", "_inner"},
                      BadText{"ArrayAsObject", R"({"_ints":{"a":1}})", "_ints"}),
    [](const auto& param) { return std::string(param.param.name); });
