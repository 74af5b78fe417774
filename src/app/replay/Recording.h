#pragma once
// The file `--record FILE` writes and `--replay FILE` plays: every input of a
// run, frame by frame, with what is needed to start the run the same way (the
// seed, the scene it started in, the saved progress it started from, the
// screen size), and marks to check a replay against (the scenes loaded, a
// hash of the game every second).
//
// Layout: the 8 bytes "ABINPUT1", then chunks, each
//     u32 size of the packed bytes, u32 size unpacked, u32 CRC-32 of the packed bytes, packed bytes
// (little endian; packed with zlib). A chunk holds whole records; the writer
// appends one every couple of seconds of play and at every scene load, so a
// kill in the middle of a write leaves a torn last chunk that the reader
// recognises by its size or its CRC and drops: everything before it replays.
//
// Records (a tag byte, then varints, floats as their 4 bytes):
//     'H' header: version, flags (1 seed set, 2 windowed), seed, start scene,
//         screen width and height, saved values (key, 'i' int / 's' string, value)
//     'F' frame: flags (1 new frame time, 2 events before the screen sync,
//         4 events after it, 8 new screen size), then what the flags say
//     'R' repeat: n frames with the last frame time and no input
//     'S' scene loaded: frame number, scene name
//     'C' check: frame number, 64-bit hash of the game after that frame
//     'E' end: number of frames
// An event: kind (0 down, 1 move, 2 up, 3 click; +16 when at the pointer's
// last position, which is then left out; 4 axis, 5 axes reset), then for a
// pointer its id and position, for an axis its name and value.
//
// "Before the screen sync" are the window's own events (and what the last
// frame's step raised); a window run then sets the UI's and the camera's
// screen size, and only then do a bot or a script add theirs.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/ui/InputTap.h"

namespace replay {

struct InputEvent {
    enum class Kind : std::uint8_t { Down = 0, Move = 1, Up = 2, Click = 3, Axis = 4, AxesReset = 5 };
    Kind kind = Kind::Move;
    int pointerId = 0;
    glm::vec2 position{0.0f};  ///< screen pixels, y up (pointer events)
    std::string axis;          ///< Axis: the axis name
    float value = 0.0f;        ///< Axis: the value set

    bool operator==(const InputEvent&) const = default;
};

struct Frame {
    float frameTime = 0.0f;  ///< seconds this frame stepped
    std::vector<InputEvent> beforeSync;
    std::vector<InputEvent> afterSync;
    std::optional<glm::vec2> screen;  ///< the screen size set this frame (window runs)
    /// Frames in a row like this one (read from repeat records: no input, so
    /// a long idle stretch costs one entry, whatever a file claims).
    std::uint64_t times = 1;
};

struct Header {
    std::optional<std::uint32_t> seed;
    std::string startScene;  ///< empty: the start-up scene
    bool windowed = false;   ///< played in a window (the screen size is synced every frame)
    glm::vec2 screen{0.0f};  ///< screen size at the start
    using Value = std::variant<std::int32_t, std::string>;
    std::vector<std::pair<std::string, Value>> saved;  ///< the saved progress at the start
};

struct SceneMark {
    std::uint64_t frame = 0;  ///< frames stepped when the scene had loaded
    std::string name;
};

struct Check {
    std::uint64_t frame = 0;  ///< frames stepped
    std::uint64_t hash = 0;
};

struct Recording {
    Header header;
    std::vector<Frame> frames;  ///< in order; each stands for `times` frames
    std::vector<SceneMark> scenes;
    std::vector<Check> checks;
    /// The end record was read: the run stopped in order, not killed.
    bool complete = false;
    /// Why the reading stopped early (a torn last chunk), for the replay's first line.
    std::string cutShort;

    /// Frames the run stepped (the entries' `times` summed).
    std::uint64_t FrameCount() const;
    /// Seconds of game time they stepped.
    double Seconds() const;
};

/// Reads a recording; throws platform::DataError naming `source` for
/// anything that is no recording (wrong start, a broken record inside an
/// intact chunk). A torn last chunk is not an error: see `cutShort`.
Recording ParseRecording(std::string_view bytes, const std::string& source);
Recording LoadRecording(const std::string& path);

/// Turns a run into chunks of records and appends them to a file.
class RecordingWriter {
public:
    /// Creates (truncates) `path` and writes the file's start and the header;
    /// throws platform::DataError when it cannot be written.
    RecordingWriter(const std::string& path, const Header& header);
    ~RecordingWriter();
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    void AddFrame(const Frame& frame);
    void AddScene(const SceneMark& mark);
    void AddCheck(const Check& check);
    /// Writes the end record and closes the file.
    void Finish(std::uint64_t frames);
    /// Appends what is pending as one chunk (the writer does it by itself
    /// every `kFramesPerChunk` frames).
    void Flush();
    /// False once a write failed (the message went to the log once).
    bool Ok() const { return ok_; }

    static constexpr int kFramesPerChunk = 120;

private:
    void PutFrameRun();
    void Append(const std::string& bytes);

    int fd_ = -1;
    std::string path_;
    std::string pending_;
    int pendingFrames_ = 0;
    float lastFrameTime_ = -1.0f;
    std::uint64_t repeats_ = 0;  ///< frames like the last one, not yet written
    std::vector<std::pair<int, glm::vec2>> lastPointer_;  ///< each pointer's last position
    bool ok_ = true;
};

/// Packs one record list into a chunk (the writer's own; tests build files with it).
std::string PackChunk(std::string_view records);
/// The file's first 8 bytes.
inline constexpr std::string_view kMagic = "ABINPUT1";
inline constexpr std::uint32_t kVersion = 1;

}  // namespace replay
