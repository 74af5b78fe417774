// The input recording: what the writer puts down reads back the same, a file
// torn by a kill at any byte reads up to its last whole chunk, and anything
// that is no recording is refused with a reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/replay/Recording.h"
#include "platform/base/Errors.h"
#include "support/TempFolder.h"

namespace {

using replay::Frame;
using replay::InputEvent;
using replay::Recording;

// Builds a fixed header and a run of frames in memory, writes them with RecordingWriter, and
// compares what ParseRecording makes of the bytes with the originals. The damage tests take those
// same bytes, cut them or flip a bit, and expect either a shorter recording or a DataError. The
// refusal cases skip the writer and put small files together by hand from the magic, packed chunks
// and single records. Since the reader returns repeated frames folded into one entry, tests
// compare frame by frame only after Unfolded.
InputEvent Pointer(InputEvent::Kind kind, int id, float x, float y) {
    InputEvent e;
    e.kind = kind;
    e.pointerId = id;
    e.position = {x, y};
    return e;
}

// Sets no pointer id or position; those keep their defaults, and the comparison after reading
// covers them too.
InputEvent Axis(const std::string& name, float value) {
    InputEvent e;
    e.kind = InputEvent::Kind::Axis;
    e.axis = name;
    e.value = value;
    return e;
}

/// The packed size of the chunk at `at`.
std::size_t SizeAt(const std::string& bytes, std::size_t at) {
    std::size_t n = 0;
    // Lowest byte first: 2c 01 00 00 is 44 + 256 = 300. The cast through unsigned char matters,
    // because a byte of 0x80 or more could otherwise be negative and fill the upper bits with
    // ones.
    for (int i = 0; i < 4; ++i) n |= static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return n;
}

replay::Header SomeHeader() {
    replay::Header h;
    // Above 2147483647, so a seed squeezed through a signed 32-bit number would not come back the
    // same.
    h.seed = 4000000000u;
    h.startScene = "Level_3";
    h.windowed = true;
    h.screen = {540.0f, 960.0f};
    // One saved value of each kind, a negative integer and a string with quotes in it.
    h.saved = {{"CurrentLevelIdKey", std::int32_t{-7}}, {"SoftCurrency", std::string("{\"_value\":150}")}};
    return h;
}

// A run of frames with every kind of event, repeats and odd frame times.
std::vector<Frame> SomeFrames() {
    std::vector<Frame> frames;
    for (int i = 0; i < 700; ++i) {
        Frame f;
        // The first 300 frames share one time and can be folded. After that the time changes every
        // frame by about 1e-7, which a float still tells apart here, so rounding in the format
        // would show.
        f.frameTime = i < 300 ? 1.0f / 60.0f : 0.0123f + static_cast<float>(i % 3) * 1e-7f;
        // The same size as in the header, yet it must still come back as set on this frame.
        if (i == 1) f.screen = glm::vec2(540.0f, 960.0f);
        if (i == 10) f.beforeSync.push_back(Pointer(InputEvent::Kind::Down, 0, 270.5f, 200.25f));
        // A drag held at two places, y 260 for frames 11 to 19 and y 300 for 20 to 39, so that the
        // same position comes many times in a row.
        if (i > 10 && i < 40) f.afterSync.push_back(Pointer(InputEvent::Kind::Move, 0, 270.5f, i < 20 ? 260.0f : 300.0f));
        if (i == 40) f.afterSync.push_back(Pointer(InputEvent::Kind::Up, 0, 270.5f, 300.0f));
        if (i == 41) {
            // A second pointer with a negative and a very large coordinate, next to axis events on
            // both sides of the sync in one frame.
            f.afterSync.push_back(Pointer(InputEvent::Kind::Click, 1, -3.0f, 1e9f));
            f.afterSync.push_back(Axis("Horizontal", -1.0f));
            f.beforeSync.push_back(Axis("Vertical", 0.5f));
        }
        if (i == 42) {
            InputEvent reset;
            reset.kind = InputEvent::Kind::AxesReset;
            f.beforeSync.push_back(reset);
        }
        if (i == 500) f.screen = glm::vec2(1080.0f, 1920.0f);
        frames.push_back(f);
    }
    return frames;
}

/// The frames one by one, repeats unfolded.
std::vector<Frame> Unfolded(const Recording& r) {
    std::vector<Frame> frames;
    for (const Frame& f : r.frames)
        for (std::uint64_t i = 0; i < f.times; ++i) {
            // An entry with times 5 becomes five copies with times 1, so indexes line up with the
            // frames that were written.
            frames.push_back(f);
            frames.back().times = 1;
        }
    return frames;
}

class RecordingTest : public ::testing::Test {
protected:
    // Writes the frames with scene loads and checks between them and returns the file's bytes.
    // With finish false the end record is left out, as after a kill.
    std::string Write(const std::vector<Frame>& frames, bool finish = true) {
        const std::string path = (dir_ / "run.rec").string();
        {
            // The block ends the writer's life before the file is read back.
            replay::RecordingWriter writer(path, SomeHeader());
            writer.AddScene({0, "Boot"});
            for (std::size_t i = 0; i < frames.size(); ++i) {
                writer.AddFrame(frames[i]);
                // A check carries the number of frames written so far, and its hash differs from
                // check to check: after index 59 it is frame 60 with the constant xor 59.
                if ((i + 1) % 60 == 0) writer.AddCheck({i + 1, 0x0123456789abcdefull ^ i});
                if (i + 1 == 250) writer.AddScene({250, "Level_3"});
            }
            if (finish) writer.Finish(frames.size());
        }
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    testsupport::TempFolder dir_{"armybase-recording"};
};

TEST_F(RecordingTest, WhatIsWrittenReadsBackTheSame) {
    const std::vector<Frame> frames = SomeFrames();
    const Recording r = replay::ParseRecording(Write(frames), "run.rec");
    EXPECT_TRUE(r.complete);
    EXPECT_TRUE(r.cutShort.empty());
    EXPECT_EQ(r.header.seed, SomeHeader().seed);
    EXPECT_EQ(r.header.startScene, "Level_3");
    EXPECT_TRUE(r.header.windowed);
    EXPECT_EQ(r.header.screen, glm::vec2(540.0f, 960.0f));
    EXPECT_EQ(r.header.saved, SomeHeader().saved);
    // FrameCount counts frames as played, while r.frames holds the folded entries.
    EXPECT_EQ(r.FrameCount(), frames.size());
    EXPECT_LT(r.frames.size(), frames.size());  // idle stretches folded
    const std::vector<Frame> read = Unfolded(r);
    // Must stop the test on a mismatch, as the loop below indexes both lists.
    ASSERT_EQ(read.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(read[i].frameTime, frames[i].frameTime) << i;  // bit for bit
        EXPECT_EQ(read[i].beforeSync, frames[i].beforeSync) << i;
        EXPECT_EQ(read[i].afterSync, frames[i].afterSync) << i;
        EXPECT_EQ(read[i].screen, frames[i].screen) << i;
    }
    // 700 frames give 11 checks. The third was written after index 179, hence frame 180 and a hash
    // made with 179.
    ASSERT_EQ(r.checks.size(), frames.size() / 60);
    EXPECT_EQ(r.checks[2].frame, 180u);
    EXPECT_EQ(r.checks[2].hash, 0x0123456789abcdefull ^ 179u);
    ASSERT_EQ(r.scenes.size(), 2u);
    EXPECT_EQ(r.scenes[1].frame, 250u);
    EXPECT_EQ(r.scenes[1].name, "Level_3");
}

TEST_F(RecordingTest, AnIdleMinuteTakesAFewBytes) {
    // A chunk every two seconds, for a kill to lose little: about 25 bytes each.
    const std::vector<Frame> idle(3600, Frame{1.0f / 60.0f, {}, {}, std::nullopt});
    // At 60 frames a second, 3600 frames are 30 chunks, or about 750 bytes at 25 each; the limit
    // leaves room above that.
    EXPECT_LT(Write(idle).size(), 2000u);
}

TEST_F(RecordingTest, AFileTornAtAnyByteReadsUpToItsLastWholeChunk) {
    const std::vector<Frame> frames = SomeFrames();
    const std::string whole = Write(frames, false);  // killed: no end record
    const Recording full = replay::ParseRecording(whole, "run.rec");
    EXPECT_FALSE(full.complete);
    // A chunk is 12 bytes of framing, the size in the first four, and then its packed bytes. With
    // a packed size of 50 the header's chunk ends 62 bytes after the magic.
    const std::size_t headerEnd = replay::kMagic.size() + 12 + SizeAt(whole, replay::kMagic.size());
    std::uint64_t lastFrames = full.FrameCount();
    // Goes from the whole file down one byte at a time, so the frame count may only stay or fall;
    // lastFrames carries the bound from one cut to the next.
    for (std::size_t cut = whole.size(); cut > headerEnd; --cut) {
        const Recording r = replay::ParseRecording(std::string_view(whole).substr(0, cut), "run.rec");
        ASSERT_LE(r.FrameCount(), lastFrames) << "cut at " << cut;
        lastFrames = r.FrameCount();
        const std::vector<Frame> read = Unfolded(r);
        // What is left must be the beginning of the original run, not merely fewer frames.
        for (std::size_t i = 0; i < read.size(); ++i) ASSERT_EQ(read[i].afterSync, frames[i].afterSync) << i;
        EXPECT_FALSE(r.complete);
    }
    // Shows that the cuts really cost frames by the time only the header was left whole.
    EXPECT_LT(lastFrames, frames.size());
    // Torn inside the header's chunk: nothing to replay.
    EXPECT_THROW(replay::ParseRecording(std::string_view(whole).substr(0, headerEnd - 1), "run.rec"),
                 platform::DataError);
}

TEST_F(RecordingTest, AChunkThatDoesNotMatchItsCrcEndsTheReadingThere) {
    std::string bytes = Write(SomeFrames());
    // A bit flipped inside the third chunk's packed bytes.
    std::size_t at = replay::kMagic.size();
    // Steps over two whole chunks by their sizes, which leaves `at` on the first byte of the
    // third.
    for (int chunk = 0; chunk < 2; ++chunk) at += 12 + SizeAt(bytes, at);
    ASSERT_LT(at + 13, bytes.size());
    // Offset 13 is the second packed byte, past the 12 bytes of framing, so the chunk's size stays
    // right and only its content is wrong.
    bytes[at + 13] = static_cast<char>(bytes[at + 13] ^ 0x20);
    const Recording r = replay::ParseRecording(bytes, "run.rec");
    EXPECT_NE(r.cutShort.find("does not match its CRC"), std::string::npos) << r.cutShort;
    // Damage after the header is no exception: the frames of the earlier chunks are still
    // returned, and cutShort holds the reason.
    EXPECT_LT(r.FrameCount(), SomeFrames().size());
    EXPECT_FALSE(r.complete);
}

// One refused file: the test's name, the bytes handed to the parser, and a piece of text its error
// must contain.
struct Broken {
    const char* name;
    std::string bytes;
    const char* why;
};

class RecordingRefusedTest : public ::testing::TestWithParam<Broken> {};

TEST_P(RecordingRefusedTest, IsRefusedWithItsReason) {
    try {
        replay::ParseRecording(GetParam().bytes, "x.rec");
        // Reached only when nothing was thrown. FAIL returns from the test and does not throw, so
        // the handler below cannot swallow it.
        FAIL() << "read";
    } catch (const platform::DataError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().why), std::string::npos) << e.what();
    }
}

/// A repeat record of `n` frames.
std::string Repeat(std::uint64_t n) {
    // The count goes out seven bits at a time, lowest first, with the high bit set on every byte
    // but the last: 300 becomes ac 02. Zero is a single zero byte.
    std::string r = "R";
    for (; n >= 0x80; n >>= 7) r.push_back(static_cast<char>((n & 0x7f) | 0x80));
    r.push_back(static_cast<char>(n));
    return r;
}

// PackChunk supplies the framing, so the parser gets as far as the records and refuses those.
std::string File(const std::string& records) { return std::string(replay::kMagic) + replay::PackChunk(records); }
std::string Header(std::uint8_t version = 1) {
    std::string h = "H";
    h += static_cast<char>(version);
    // The length is given because a string built from the bare literal would end at its first zero
    // byte.
    h += std::string("\0\0\0", 3);           // flags, seed, empty scene name
    h += std::string(8, '\0');               // screen
    h += '\0';                               // no saved values
    return h;
}

// Most cases put one bad record after a good header. In EndCountsOtherFrames five repeated frames
// meet an end record that says four. The literal before "abc" is split off because a, b and c are
// hex digits and would be read into the escape. AbsurdChunk has the size bytes ff ff ff 7f, which
// is 2147483647 read lowest byte first.
INSTANTIATE_TEST_SUITE_P(
    Files, RecordingRefusedTest,
    ::testing::Values(Broken{"Empty", "", "does not start with"}, Broken{"Json", "[{\"press\": [0, 1]}]", "does not start with"},
                      Broken{"MagicOnly", std::string(replay::kMagic), "no header"},
                      Broken{"FrameBeforeHeader", File("F\0"), "does not start with its header"},
                      Broken{"OtherVersion", File(Header(9)), "format version 9"},
                      Broken{"UnknownRecord", File(Header() + "Z"), "unknown record 'Z'"},
                      Broken{"UnknownEvent", File(Header() + std::string("F\x02\x01\x09", 4)), "unknown input event"},
                      Broken{"RepeatedPositionNeverSeen", File(Header() + std::string("F\x02\x01\x11\x00", 5)),
                             "never had"},
                      Broken{"HugeRepeats", File(Header() + Repeat(1ull << 39) + Repeat(1ull << 39) + Repeat(1ull << 39)),
                             "more frames than any run"},
                      Broken{"RepeatOfNone", File(Header() + std::string("R\0", 2)), "a repeat of no frames"},
                      Broken{"EndCountsOtherFrames", File(Header() + "R\x05" + "E\x04"), "counts other frames"},
                      Broken{"RecordPastItsChunk", File(Header() + "S\x01\x7f" + "abc"), "runs past the end"},
                      Broken{"AbsurdChunk", std::string(replay::kMagic) + std::string("\xff\xff\xff\x7f\0\0\0\0\0\0\0\0", 12),
                             "absurd size"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
