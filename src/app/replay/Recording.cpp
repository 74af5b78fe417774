/*
 * Turns a run's input into a compact byte stream and back. On the writing side, AddFrame, AddScene
 * and AddCheck gather records in a pending buffer, and Flush packs that buffer into a chunk that
 * Append puts on disk. On the reading side, ParseRecording walks the chunks, checks and unpacks
 * each one, and hands its records to ReadRecords, which fills one ParseState. Both sides carry the
 * last frame time and each pointer's last position from record to record and across chunks, so
 * they must update them at the same points, and chunks only make sense read in order from the
 * first.
 */
#include "app/replay/Recording.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/base/Errors.h"
#include "platform/runtime/Log.h"

namespace replay {

namespace {

// Limits that keep a broken or hostile file from asking for absurd memory.
constexpr std::uint32_t kMaxChunk = 64u << 20;   ///< bytes, packed or unpacked
// The reader checks these counts before it reserves or copies anything on their account.
constexpr std::uint64_t kMaxString = 1u << 16;   ///< bytes of a key, a value, a name
constexpr std::uint64_t kMaxCount = 1u << 20;    ///< saved values, events of a frame
constexpr std::uint64_t kMaxFrames = 1ull << 40; ///< frames of a whole recording (six centuries at 60 a second)
// Kinds run from 0 to 5, so bit 16 is free to be combined with them: a move (1) at the pointer's
// last position is stored as 17.
constexpr int kPositionSame = 16;                ///< event kind flag: at the pointer's last position

enum Tag : char { kHeader = 'H', kFrame = 'F', kRepeat = 'R', kScene = 'S', kCheck = 'C', kEnd = 'E' };
// Bits that combine: a frame with a new time and only late events has 1 | 4 = 5. What they
// announce follows in a fixed order that AddFrame and ReadRecords share: time, screen, early
// events, late events.
enum FrameFlags : std::uint8_t { kNewFrameTime = 1, kBefore = 2, kAfter = 4, kScreen = 8 };

// --- writing -------------------------------------------------------------------

void PutVarint(std::string& out, std::uint64_t v) {
    // Seven bits a byte, lowest first, with the top bit set while more follow. 300 becomes AC 02:
    // its low seven bits 2C with the top bit added, then 300 >> 7 = 2.
    while (v >= 0x80) {
        out.push_back(static_cast<char>((v & 0x7f) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}

void PutSigned(std::string& out, std::int64_t v) {
    // Zigzag: the sign moves to the lowest bit, so small negative numbers stay short. 0, -1, 1, -2
    // become 0, 1, 2, 3; a plain cast would make -1 a ten-byte varint.
    PutVarint(out, (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
}

void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Stores the exact bits, so a replay steps with the very same float and not with a rounded one.
void PutFloat(std::string& out, float v) { PutU32(out, std::bit_cast<std::uint32_t>(v)); }

void PutString(std::string& out, std::string_view s) {
    PutVarint(out, s.size());
    out.append(s);
}

// Finds a pointer's last position by a linear search. An unknown id gives null, or a new entry at
// (0, 0) when `create` is set. The returned address holds only until the next entry is added,
// since the vector may then move.
glm::vec2* LastOf(std::vector<std::pair<int, glm::vec2>>& last, int pointerId, bool create) {
    for (auto& [id, at] : last)
        if (id == pointerId) return &at;
    if (!create) return nullptr;
    last.emplace_back(pointerId, glm::vec2(0.0f));
    return &last.back().second;
}

// Writes the count, then each event. `last` must be the same list for every call of a recording,
// because ReadEvents rebuilds it event by event to fill in the positions left out here.
void PutEvents(std::string& out, const std::vector<InputEvent>& events, std::vector<std::pair<int, glm::vec2>>& last) {
    PutVarint(out, events.size());
    for (const InputEvent& e : events) {
        int kind = static_cast<int>(e.kind);
        if (e.kind == InputEvent::Kind::Axis) {
            out.push_back(static_cast<char>(kind));
            PutString(out, e.axis);
            PutFloat(out, e.value);
            continue;
        }
        if (e.kind == InputEvent::Kind::AxesReset) {
            out.push_back(static_cast<char>(kind));
            continue;
        }
        glm::vec2* at = LastOf(last, e.pointerId, false);
        // Compared as bits, so 0.0 and -0.0 count as different and a NaN equals itself: a position
        // is left out only if the reader can restore it exactly.
        const bool same = at && std::bit_cast<std::uint64_t>(*at) == std::bit_cast<std::uint64_t>(e.position);
        out.push_back(static_cast<char>(kind | (same ? kPositionSame : 0)));
        PutSigned(out, e.pointerId);
        // The list already holds this position, so there is nothing to store and nothing to
        // update.
        if (same) continue;
        PutFloat(out, e.position.x);
        PutFloat(out, e.position.y);
        *LastOf(last, e.pointerId, true) = e.position;
    }
}

// --- reading -------------------------------------------------------------------

class Reader {
public:
    // Keeps a view of the bytes and a reference to the source name without copying either, so both
    // must outlive the reader.
    Reader(std::string_view bytes, const std::string& source) : bytes_(bytes), source_(source) {}

    bool AtEnd() const { return at_ >= bytes_.size(); }
    std::uint8_t Byte() {
        Need(1);
        return static_cast<std::uint8_t>(bytes_[at_++]);
    }
    std::uint64_t Varint() {
        std::uint64_t v = 0;
        // Shifts 0, 7, ... 63 make ten bytes, enough for 64 bits. If the tenth still says that
        // more follow, the loop ends and the number is refused.
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = Byte();
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        Fail("a number runs on past ten bytes");
    }
    std::int64_t Signed() {
        const std::uint64_t v = Varint();
        // Undoes PutSigned: 3 gives 1 ^ -1 = -2, and 4 gives 2 ^ 0 = 2.
        return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
    }
    std::uint32_t U32() {
        Need(4);
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes_[at_++])) << (8 * i);
        return v;
    }
    float Float() { return std::bit_cast<float>(U32()); }
    // Reads a count and refuses one above `max`, so callers can size memory or loop by the result.
    std::uint64_t Count(std::uint64_t max, const char* what) {
        const std::uint64_t n = Varint();
        if (n > max) Fail(std::string("too many ") + what);
        return n;
    }
    std::string String() {
        const std::uint64_t n = Count(kMaxString, "bytes in a text");
        // The limit alone does not show that the bytes are there; this does, before they are
        // copied.
        Need(n);
        std::string s(bytes_.substr(at_, n));
        at_ += n;
        return s;
    }
    int Int32(const char* what) {
        const std::int64_t v = Signed();
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
            Fail(std::string(what) + " out of range");
        return static_cast<int>(v);
    }
    // Every complaint about a record's content ends here. It never returns, which is why Varint
    // needs no return after its loop.
    [[noreturn]] void Fail(const std::string& what) const {
        throw platform::DataError(source_ + ": not a readable input recording: " + what);
    }

private:
    void Need(std::uint64_t n) const {
        // `at_` never passes the end, because each read asks here first, so the subtraction cannot
        // wrap. Adding `n` to `at_` instead could overflow with a huge `n`.
        if (n > bytes_.size() - at_) Fail("a record runs past the end of its chunk");
    }

    std::string_view bytes_;
    std::size_t at_ = 0;
    const std::string& source_;
};

// The counterpart of PutEvents: it must take the same bytes in the same order and update `last` in
// the same cases.
std::vector<InputEvent> ReadEvents(Reader& r, std::vector<std::pair<int, glm::vec2>>& last) {
    const std::uint64_t n = r.Count(kMaxCount, "events in a frame");
    std::vector<InputEvent> events;
    events.reserve(static_cast<std::size_t>(n));
    for (std::uint64_t i = 0; i < n; ++i) {
        const int code = r.Byte();
        // Clears only the flag bit: 19 becomes 3, a click. Any higher bit stays in and makes the
        // kind too large, so the check below refuses it.
        const int kind = code & ~kPositionSame;
        InputEvent e;
        if (kind > static_cast<int>(InputEvent::Kind::AxesReset)) r.Fail("unknown input event " + std::to_string(code));
        e.kind = static_cast<InputEvent::Kind>(kind);
        if (e.kind == InputEvent::Kind::Axis) {
            e.axis = r.String();
            e.value = r.Float();
        } else if (e.kind != InputEvent::Kind::AxesReset) {
            e.pointerId = r.Int32("a pointer id");
            if (code & kPositionSame) {
                const glm::vec2* at = LastOf(last, e.pointerId, false);
                if (!at) r.Fail("a pointer repeats a position it never had");
                e.position = *at;
            } else {
                // Read in a statement of its own, so that x is taken from the bytes before y.
                const float x = r.Float();
                e.position = {x, r.Float()};
                *LastOf(last, e.pointerId, true) = e.position;
            }
        }
        events.push_back(std::move(e));
    }
    return events;
}

void ReadHeader(Reader& r, Header& h) {
    const std::uint64_t version = r.Varint();
    // Checked before anything else is read, as the layout of what follows depends on the version.
    if (version != kVersion) r.Fail("format version " + std::to_string(version) + ", this game reads " +
                                    std::to_string(kVersion));
    const std::uint8_t flags = r.Byte();
    // Read even when the flag says that no seed was set: the writer puts a 0 there, and skipping
    // it would shift every later field.
    const std::uint64_t seed = r.Varint();
    if (flags & 1) {
        if (seed > std::numeric_limits<std::uint32_t>::max()) r.Fail("seed out of range");
        h.seed = static_cast<std::uint32_t>(seed);
    }
    h.windowed = (flags & 2) != 0;
    h.startScene = r.String();
    const float width = r.Float();
    h.screen = {width, r.Float()};
    const std::uint64_t n = r.Count(kMaxCount, "saved values");
    for (std::uint64_t i = 0; i < n; ++i) {
        std::string key = r.String();
        const std::uint8_t kind = r.Byte();
        // Added with an empty string first, then given its real value by kind. Keys are kept in
        // file order and are not checked for duplicates.
        auto& entry = h.saved.emplace_back(std::move(key), std::string());
        if (kind == 'i') entry.second = r.Int32("a saved integer");
        else if (kind == 's') entry.second = r.String();
        else r.Fail("a saved value of unknown kind");
    }
}

// What has to survive from one chunk to the next while a file is read.
struct ParseState {
    Recording out;
    float frameTime = 0.0f;
    std::vector<std::pair<int, glm::vec2>> last;
    bool header = false;
    std::uint64_t frames = 0;  ///< frames so far, to keep a huge repeat from eating memory
};

// Reads one unpacked chunk to its end. The state comes from the chunks before it, so a frame here
// may rely on a frame time or a pointer position set earlier.
void ReadRecords(Reader& r, ParseState& st) {
    while (!r.AtEnd()) {
        const char tag = static_cast<char>(r.Byte());
        if (!st.header && tag != kHeader) r.Fail("it does not start with its header");
        // Checked for each record, so it also catches a further chunk after the one that held the
        // end record.
        if (st.out.complete) r.Fail("records after the end record");
        switch (tag) {
            case kHeader:
                if (st.header) r.Fail("a second header");
                ReadHeader(r, st.out.header);
                st.header = true;
                break;
            case kFrame: {
                const std::uint8_t flags = r.Byte();
                Frame f;
                // Without the flag the time of the frame before stays in force; AddFrame leaves it
                // out in just that case.
                if (flags & kNewFrameTime) st.frameTime = r.Float();
                f.frameTime = st.frameTime;
                if (flags & kScreen) {
                    const float width = r.Float();  // in order: arguments have none
                    f.screen = glm::vec2(width, r.Float());
                }
                // Early events go first, as a late event may refer to a position that an early one
                // set.
                if (flags & kBefore) f.beforeSync = ReadEvents(r, st.last);
                if (flags & kAfter) f.afterSync = ReadEvents(r, st.last);
                if (st.frames + 1 > kMaxFrames) r.Fail("more frames than any run plays");
                st.out.frames.push_back(std::move(f));
                ++st.frames;
                break;
            }
            case kRepeat: {
                const std::uint64_t n = r.Count(kMaxFrames, "repeated frames");
                if (n == 0) r.Fail("a repeat of no frames");
                // Both numbers are at most 2^40 here, so the sum cannot overflow.
                if (st.frames + n > kMaxFrames) r.Fail("more frames than any run plays");
                // Folded into one entry: a lying count costs nothing but the loop.
                auto& frames = st.out.frames;
                // The repeat may join the last entry only if that one also has no input, no new
                // screen size and the same time. A quiet frame followed by a repeat of 119 becomes
                // one entry with `times` 120; after a frame with a click, the 119 get an entry of
                // their own, so the click is not repeated.
                const bool same = !frames.empty() && frames.back().beforeSync.empty() && frames.back().afterSync.empty() &&
                                  !frames.back().screen &&
                                  std::bit_cast<std::uint32_t>(frames.back().frameTime) ==
                                      std::bit_cast<std::uint32_t>(st.frameTime);
                if (same) {
                    frames.back().times += n;
                } else {
                    Frame f;
                    f.frameTime = st.frameTime;
                    f.times = n;
                    frames.push_back(std::move(f));
                }
                st.frames += n;
                break;
            }
            case kScene: {
                SceneMark m;
                m.frame = r.Varint();
                m.name = r.String();
                st.out.scenes.push_back(std::move(m));
                break;
            }
            case kCheck: {
                Check c;
                c.frame = r.Varint();
                // The low half is read in its own statement, in the order AddCheck writes the two
                // halves.
                const std::uint64_t low = r.U32();
                c.hash = low | (static_cast<std::uint64_t>(r.U32()) << 32);
                st.out.checks.push_back(c);
                break;
            }
            case kEnd:
                // `st.frames` counts stepped frames, not entries: one frame record and a repeat of
                // 119 must match an end record of 120.
                if (r.Varint() != st.frames) r.Fail("the end record counts other frames than the file holds");
                st.out.complete = true;
                break;
            default: r.Fail("unknown record '" + std::string(1, tag) + "'");
        }
    }
}

std::uint32_t Crc(std::string_view bytes) {
    return static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Reads a size or CRC from a chunk's 12-byte head. It checks no bounds: the caller has to know
// that four bytes are there.
std::uint32_t LittleU32(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + i])) << (8 * i);
    return v;
}

}  // namespace

std::uint64_t Recording::FrameCount() const {
    std::uint64_t n = 0;
    for (const Frame& f : frames) n += f.times;
    return n;
}

double Recording::Seconds() const {
    double seconds = 0.0;
    // Widened to double before multiplying, so long runs do not gather float rounding.
    for (const Frame& f : frames) seconds += static_cast<double>(f.frameTime) * static_cast<double>(f.times);
    return seconds;
}

std::string PackChunk(std::string_view records) {
    // The most that zlib may need for this input. compress2 replaces it with the size really used,
    // and the string is cut to that below.
    uLongf packedSize = compressBound(static_cast<uLong>(records.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(records.data()),
                  static_cast<uLong>(records.size()), Z_BEST_SPEED) != Z_OK)
        throw platform::DataError("input recording: a chunk cannot be packed");
    packed.resize(packedSize);
    std::string chunk;
    PutU32(chunk, static_cast<std::uint32_t>(packed.size()));
    PutU32(chunk, static_cast<std::uint32_t>(records.size()));
    // Taken over the packed bytes, so the reader can tell a damaged chunk before it tries to
    // unpack it.
    PutU32(chunk, Crc(packed));
    chunk += packed;
    return chunk;
}

Recording ParseRecording(std::string_view bytes, const std::string& source) {
    // A file shorter than the magic gives a shorter piece, which also compares unequal, so no
    // length check is needed.
    if (bytes.substr(0, kMagic.size()) != kMagic)
        throw platform::DataError(source + ": not an input recording (it does not start with \"ABINPUT1\")");
    ParseState st;
    std::size_t at = kMagic.size();
    while (at < bytes.size()) {
        const std::size_t left = bytes.size() - at;
        // 12 bytes are the three u32 values before the packed data. Past this point `left - 12`
        // cannot wrap.
        if (left < 12) {
            st.out.cutShort = "the last chunk is torn (" + std::to_string(left) + " bytes of its sizes)";
            break;
        }
        const std::uint32_t packedSize = LittleU32(bytes, at);
        const std::uint32_t size = LittleU32(bytes, at + 4);
        const std::uint32_t crc = LittleU32(bytes, at + 8);
        // Comes before the test for a torn chunk, so an absurd size is an error and not taken for
        // a recording that was cut short.
        if (packedSize > kMaxChunk || size > kMaxChunk)
            throw platform::DataError(source + ": not a readable input recording: a chunk of absurd size at byte " +
                                      std::to_string(at));
        if (packedSize > left - 12) {
            st.out.cutShort = "the last chunk is torn (" + std::to_string(left - 12) + " of its " +
                              std::to_string(packedSize) + " bytes)";
            break;
        }
        const std::string_view packed = bytes.substr(at + 12, packedSize);
        // Reading stops here instead of trying the next chunk, since later records build on frame
        // times and pointer positions from this one.
        if (Crc(packed) != crc) {
            st.out.cutShort = "the chunk at byte " + std::to_string(at) + " does not match its CRC";
            break;
        }
        std::string records(size, '\0');
        // Goes in as the room available and comes back as the bytes produced; both must agree with
        // the size the chunk states.
        uLongf unpacked = size;
        if (uncompress(reinterpret_cast<Bytef*>(records.data()), &unpacked, reinterpret_cast<const Bytef*>(packed.data()),
                       packedSize) != Z_OK ||
            unpacked != size)
            throw platform::DataError(source + ": not a readable input recording: the chunk at byte " +
                                      std::to_string(at) + " does not unpack");
        Reader r(records, source);
        ReadRecords(r, st);
        at += 12 + packedSize;
    }
    // A file torn within its first chunk has no header and so nothing to replay. That makes it an
    // error, with the reason for the cut added.
    if (!st.header) throw platform::DataError(source + ": not a readable input recording: no header" +
                                              (st.out.cutShort.empty() ? "" : " (" + st.out.cutShort + ")"));
    // A member is not moved by a plain return, so without the move the whole recording would be
    // copied.
    return std::move(st.out);
}

Recording LoadRecording(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw platform::DataError(path + ": cannot be read");
    std::ostringstream bytes;
    // An empty file leaves an empty string here, which ParseRecording then refuses for its missing
    // magic.
    bytes << in.rdbuf();
    return ParseRecording(bytes.str(), path);
}

// --- the writer ----------------------------------------------------------------

RecordingWriter::RecordingWriter(const std::string& path, const Header& header) : path_(path) {
    // Any earlier recording at this path is emptied. O_APPEND puts each write at the file's end,
    // and O_CLOEXEC keeps programs started by the game from inheriting the file.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) throw platform::DataError(path + ": cannot be written (" + std::strerror(errno) + ")");
    std::string records;
    records.push_back(kHeader);
    PutVarint(records, kVersion);
    records.push_back(static_cast<char>((header.seed ? 1 : 0) | (header.windowed ? 2 : 0)));
    PutVarint(records, header.seed.value_or(0));
    PutString(records, header.startScene);
    PutFloat(records, header.screen.x);
    PutFloat(records, header.screen.y);
    PutVarint(records, header.saved.size());
    for (const auto& [key, value] : header.saved) {
        PutString(records, key);
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            records.push_back('i');
            PutSigned(records, *i);
        } else {
            records.push_back('s');
            PutString(records, std::get<std::string>(value));
        }
    }
    // The magic and the header chunk go out together, before any frame, so even a run killed early
    // leaves a file that can be parsed.
    Append(std::string(kMagic) + PackChunk(records));
    if (!ok_) throw platform::DataError(path + ": cannot be written");
}

RecordingWriter::~RecordingWriter() {
    if (fd_ >= 0) {
        // Reached with an open file only when Finish was not called. Pending records are still
        // written but no end record, so the reader leaves `complete` false.
        Flush();
        ::close(fd_);
    }
}

// Turns the counted quiet frames into one record. Whatever adds another record must call this
// first, or that record would land ahead of frames that came before it.
void RecordingWriter::PutFrameRun() {
    if (repeats_ == 0) return;
    pending_.push_back(kRepeat);
    PutVarint(pending_, repeats_);
    repeats_ = 0;
}

// Call once for each stepped frame; `frame.times` is not looked at. A frame without input, with no
// new screen size and with the last time only raises a counter. Others are written out in full.
void RecordingWriter::AddFrame(const Frame& frame) {
    const bool sameTime = std::bit_cast<std::uint32_t>(frame.frameTime) == std::bit_cast<std::uint32_t>(lastFrameTime_);
    if (sameTime && frame.beforeSync.empty() && frame.afterSync.empty() && !frame.screen) {
        ++repeats_;
    } else {
        // Must come before the new time is written, because the waiting repeats refer to the old
        // one.
        PutFrameRun();
        std::uint8_t flags = 0;
        if (!sameTime) flags |= kNewFrameTime;
        if (!frame.beforeSync.empty()) flags |= kBefore;
        if (!frame.afterSync.empty()) flags |= kAfter;
        if (frame.screen) flags |= kScreen;
        pending_.push_back(kFrame);
        pending_.push_back(static_cast<char>(flags));
        if (!sameTime) PutFloat(pending_, frame.frameTime);
        if (frame.screen) {
            PutFloat(pending_, frame.screen->x);
            PutFloat(pending_, frame.screen->y);
        }
        if (!frame.beforeSync.empty()) PutEvents(pending_, frame.beforeSync, lastPointer_);
        if (!frame.afterSync.empty()) PutEvents(pending_, frame.afterSync, lastPointer_);
        lastFrameTime_ = frame.frameTime;
    }
    // Quiet frames count too, so an idle stretch also reaches the disk every 120 frames, about two
    // seconds at 60 a second, as a record of a few bytes.
    if (++pendingFrames_ >= kFramesPerChunk) Flush();
}

void RecordingWriter::AddScene(const SceneMark& mark) {
    PutFrameRun();
    pending_.push_back(kScene);
    PutVarint(pending_, mark.frame);
    PutString(pending_, mark.name);
    // A new scene is where a bug report usually starts: on disk at once.
    Flush();
}

void RecordingWriter::AddCheck(const Check& check) {
    // Puts the frames stepped so far ahead of the check. The check itself waits in the buffer for
    // the next flush.
    PutFrameRun();
    pending_.push_back(kCheck);
    PutVarint(pending_, check.frame);
    PutU32(pending_, static_cast<std::uint32_t>(check.hash));
    PutU32(pending_, static_cast<std::uint32_t>(check.hash >> 32));
}

void RecordingWriter::Finish(std::uint64_t frames) {
    // A second call does nothing, as the first one closed the file.
    if (fd_ < 0) return;
    PutFrameRun();
    pending_.push_back(kEnd);
    PutVarint(pending_, frames);
    Flush();
    // A successful write may still sit in the system's cache; fsync asks for it to reach the disk
    // and can report errors that write did not.
    if (ok_ && ::fsync(fd_) != 0) {
        const std::string reason = std::strerror(errno);
        platform::Log().error("input recording: {} may not be all on disk ({})", path_, reason);
        ok_ = false;
    }
    ::close(fd_);
    // Marks the file as closed for the destructor, Flush and a later Finish.
    fd_ = -1;
}

void RecordingWriter::Flush() {
    // Before the test for an empty buffer: in an idle stretch the counted repeats may be all there
    // is to write.
    PutFrameRun();
    pendingFrames_ = 0;
    if (pending_.empty() || fd_ < 0) return;
    Append(PackChunk(pending_));
    // Emptied even if the write failed. Append ignores everything after a failure, so the buffer
    // does not keep growing for the rest of the run.
    pending_.clear();
}

// One write per chunk, appended: a kill leaves the file ending in whole chunks
// or in one torn chunk after them, never with a chunk torn in the middle.
void RecordingWriter::Append(const std::string& bytes) {
    if (!ok_) return;
    std::size_t done = 0;
    // A write may take only part of the bytes, so the loop goes on from `done`; one interrupted by
    // a signal before it wrote anything is simply tried again.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as a failure too, or the loop could spin without getting any further.
        if (n <= 0) {
            // Read errno before the logger runs: its own calls may change it.
            const std::string reason = n < 0 ? std::strerror(errno) : "nothing was written";
            platform::Log().error("input recording: writing {} failed ({}); the recording stops here", path_,
                                  reason);
            // Never set back: a chunk appended after a half-written one could not be found by the
            // reader.
            ok_ = false;
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace replay
