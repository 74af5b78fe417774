/*
 * Turns lines of note text into the bytes of a Standard MIDI File. Track::Add parses tokens into
 * notes at absolute ticks, and Song::AddBar calls it and checks that a line fills exactly one bar.
 * Song::Write later turns the notes of the song's tracks into events, sorts them, and stores them
 * as time differences inside chunks. Text that can't be parsed throws std::invalid_argument with
 * the track and token in the message.
 */
#include "MidiSong.h"

#include <algorithm>
#include <cctype>
#include <tuple>

namespace music {

namespace {

int ParseKey(std::string_view s) {
    if (s.empty()) throw std::invalid_argument("empty pitch");
    if (std::isdigit(static_cast<unsigned char>(s[0]))) {
        const int key = std::stoi(std::string(s));
        if (key < 0 || key > 127) throw std::invalid_argument("key number out of range");
        return key;
    }
    // Octave numbers change at C, so A and B are the highest notes of their octave, not the
    // lowest.
    static const int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    if (letter < 'A' || letter > 'G') throw std::invalid_argument("no such note letter");
    int semitone = kSemitones[letter - 'A'];
    std::size_t at = 1;
    // The octave stays that of the written letter even when the accidental crosses it: Cb4 gives
    // 59 and B#3 gives 60.
    if (at < s.size() && (s[at] == '#' || s[at] == 'b')) semitone += s[at++] == '#' ? 1 : -1;
    if (at >= s.size()) throw std::invalid_argument("octave missing");
    const int octave = std::stoi(std::string(s.substr(at)));
    // Octave -1 starts at key 0, so C4 is 5 * 12 + 0 = 60 and G#4 is 60 + 7 + 1 = 68.
    const int key = (octave + 1) * 12 + semitone;
    if (key < 0 || key > 127) throw std::invalid_argument("note out of range");
    return key;
}

// Lengths are integers, so a dotted sixteenth is exact only if kTicksPerQuarter divides by 8.
int ParseLength(std::string_view s) {
    static const std::pair<char, int> kLengths[] = {{'w', 4 * Song::kTicksPerQuarter}, {'h', 2 * Song::kTicksPerQuarter},
                                                    {'q', Song::kTicksPerQuarter},     {'e', Song::kTicksPerQuarter / 2},
                                                    {'s', Song::kTicksPerQuarter / 4}};
    if (s.empty()) throw std::invalid_argument("length missing");
    for (const auto& [c, ticks] : kLengths)
        if (s[0] == c) {
            if (s.size() == 1) return ticks;
            if (s.size() == 2 && s[1] == '.') return ticks * 3 / 2;
            // A known letter with anything but a single dot after it, such as "q..", falls through
            // to the throw.
            break;
        }
    throw std::invalid_argument("no such length");
}

// Writes seven bits per byte, highest group first, with the top bit set on all bytes but the last.
// The groups come out lowest first, hence the buffer and the reversed copy: 200 becomes 0x81 0x48.
// Zero still writes one byte, and five bytes hold any 32-bit value.
void PutVarLen(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::uint8_t bytes[5];
    int n = 0;
    bytes[n++] = value & 0x7f;
    while (value >>= 7) bytes[n++] = static_cast<std::uint8_t>(0x80 | (value & 0x7f));
    while (n) out.push_back(bytes[--n]);
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The tick is absolute and the bytes carry no time, so events can be collected in any order and
// sorted later.
struct Event {
    int tick;
    int order;  // at one tick: note-offs before note-ons
    std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> Chunk(const char* id, const std::vector<std::uint8_t>& body) {
    std::vector<std::uint8_t> out(id, id + 4);
    // The length counts the body alone, without the id and the length field.
    Put32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// No event may lie after endTick, or the last difference would go negative and wrap to a huge
// unsigned value. Write keeps to this by clamping notes to the loop.
std::vector<std::uint8_t> TrackBody(std::vector<Event> events, int endTick) {
    // The sort must be stable so that setup events at tick 0 keep the order in which they were
    // added.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return std::tie(a.tick, a.order) < std::tie(b.tick, b.order); });
    std::vector<std::uint8_t> body;
    int now = 0;
    for (const Event& e : events) {
        PutVarLen(body, static_cast<std::uint32_t>(e.tick - now));
        body.insert(body.end(), e.bytes.begin(), e.bytes.end());
        now = e.tick;
    }
    PutVarLen(body, static_cast<std::uint32_t>(endTick - now));
    body.insert(body.end(), {0xff, 0x2f, 0x00});  // end of track, exactly at the loop's end
    return body;
}

Event NameEvent(const std::string& name) {
    Event e{0, 0, {0xff, 0x03}};
    PutVarLen(e.bytes, static_cast<std::uint32_t>(name.size()));
    e.bytes.insert(e.bytes.end(), name.begin(), name.end());
    return e;
}

}  // namespace

int Track::Add(int tick, std::string_view line, int velocity) {
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && line[pos] == ' ') ++pos;
        if (pos >= line.size()) break;
        std::size_t end = line.find(' ', pos);
        if (end == std::string_view::npos) end = line.size();
        std::string_view token = line.substr(pos, end - pos);
        pos = end;
        try {
            int accent = 0;
            // The token has at least one character, since the scan stopped on a non-space, so
            // back() is valid.
            if (token.back() == '>') {
                accent = 25;
                token.remove_suffix(1);
            }
            const std::size_t colon = token.find(':');
            if (colon == std::string_view::npos) throw std::invalid_argument("PITCHES:LENGTH expected");
            const int length = ParseLength(token.substr(colon + 1));
            std::string_view pitches = token.substr(0, colon);
            if (pitches != "R") {
                std::size_t p = 0;
                // The <= lets a trailing plus, as in "C4+", produce an empty last pitch, which
                // ParseKey rejects. With < it would pass unnoticed.
                while (p <= pitches.size()) {
                    std::size_t plus = pitches.find('+', p);
                    if (plus == std::string_view::npos) plus = pitches.size();
                    // The gate shortens the sound but not the step to the next token. At least one
                    // tick must remain, because note-offs sort before note-ons and a zero-length
                    // note would be released before it starts.
                    const int sounding = std::max(1, static_cast<int>(static_cast<float>(length) * gate));
                    notes.push_back({tick, sounding, ParseKey(pitches.substr(p, plus - p)), std::min(127, velocity + accent)});
                    p = plus + 1;
                }
            }
            // Rests advance the time too, and a chord advances it once.
            tick += length;
        } catch (const std::exception& e) {
            throw std::invalid_argument("track '" + name + "', token '" + std::string(token) + "': " + e.what());
        }
    }
    return tick;
}

// Bars count from zero, but the message counts from one. The notes are already in the track when
// the length check throws.
void Song::AddBar(Track& track, int bar, std::string_view line, int velocity) const {
    const int start = bar * TicksPerBar();
    const int end = track.Add(start, line, velocity);
    if (end - start != TicksPerBar())
        throw std::invalid_argument("track '" + track.name + "', bar " + std::to_string(bar + 1) + ": '" +
                                    std::string(line) + "' is " + std::to_string(end - start) + " ticks, not " +
                                    std::to_string(TicksPerBar()));
}

std::vector<std::uint8_t> Song::Write() const {
    std::vector<std::uint8_t> file;
    std::vector<std::uint8_t> header;
    header.insert(header.end(), {0x00, 0x01});  // format 1: a tempo track, then one track per part
    const auto trackCount = static_cast<std::uint16_t>(tracks.size() + 1);
    header.push_back(static_cast<std::uint8_t>(trackCount >> 8));
    header.push_back(static_cast<std::uint8_t>(trackCount & 0xff));
    header.push_back(static_cast<std::uint8_t>(kTicksPerQuarter >> 8));
    header.push_back(static_cast<std::uint8_t>(kTicksPerQuarter & 0xff));
    file = Chunk("MThd", header);

    // The tempo is stored as whole microseconds per quarter, so 116 bpm gives 517241. The bpm must
    // not be zero, and below 4 the value no longer fits the three bytes written.
    const std::uint32_t microsPerQuarter = 60000000u / static_cast<std::uint32_t>(bpm);
    std::vector<Event> tempo;
    tempo.push_back({0, 0, {0xff, 0x51, 0x03, static_cast<std::uint8_t>(microsPerQuarter >> 16),
                            static_cast<std::uint8_t>(microsPerQuarter >> 8), static_cast<std::uint8_t>(microsPerQuarter)}});
    // The denominator is stored as a power of two, so 2 means quarter notes.
    tempo.push_back({0, 0, {0xff, 0x58, 0x04, static_cast<std::uint8_t>(beatsPerBar), 0x02, 24, 8}});
    auto tempoTrack = Chunk("MTrk", TrackBody(tempo, LengthTicks()));
    file.insert(file.end(), tempoTrack.begin(), tempoTrack.end());

    for (const Track& t : tracks) {
        const auto ch = static_cast<std::uint8_t>(t.channel & 0x0f);
        std::vector<Event> events;
        // The name and the channel settings have order 0, so they precede any note at tick 0 and
        // the first note already has its instrument and volume.
        events.push_back(NameEvent(t.name));
        events.push_back({0, 0, {static_cast<std::uint8_t>(0xc0 | ch), static_cast<std::uint8_t>(t.program)}});
        events.push_back({0, 0, {static_cast<std::uint8_t>(0xb0 | ch), 7, static_cast<std::uint8_t>(t.volume)}});
        events.push_back({0, 0, {static_cast<std::uint8_t>(0xb0 | ch), 10, static_cast<std::uint8_t>(t.pan)}});
        events.push_back({0, 0, {static_cast<std::uint8_t>(0xb0 | ch), 91, static_cast<std::uint8_t>(t.reverb)}});
        for (const Note& n : t.notes) {
            if (n.tick >= LengthTicks()) continue;
            // A note reaching past the loop is cut at its end, so nothing is left sounding when
            // the track finishes.
            const int off = std::min(n.tick + n.length, LengthTicks());
            events.push_back({n.tick, 2, {static_cast<std::uint8_t>(0x90 | ch), static_cast<std::uint8_t>(n.key),
                                          static_cast<std::uint8_t>(n.velocity)}});
            events.push_back({off, 1, {static_cast<std::uint8_t>(0x80 | ch), static_cast<std::uint8_t>(n.key), 0}});
        }
        auto chunk = Chunk("MTrk", TrackBody(std::move(events), LengthTicks()));
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    return file;
}

}  // namespace music
