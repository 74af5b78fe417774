#pragma once
// A small MIDI writer for the game's own music: songs are written as lines of
// note tokens and saved as Standard MIDI Files (format 1) that FluidSynth
// renders at run time.
//
// A line is tokens separated by spaces, each PITCHES:LENGTH
//   PITCHES  a note "C4" (middle C), "F#3", "Bb4"; a MIDI key number "38"
//            (drums); a chord "C4+E4+G4"; or "R" for a rest
//   LENGTH   w h q e s (whole … sixteenth), "." after it adds half (dotted)
//   a ">" at the end accents the note.
//     "G4:e. G4:s C5:q R:q C4+E4+G4:h>"
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace music {

struct Note {
    int tick = 0;
    int length = 0;  // ticks
    int key = 60;
    int velocity = 90;
};

struct Track {
    std::string name;
    int channel = 0;   // 9 is General MIDI's drum channel
    int program = 0;   // General MIDI instrument, 0-based
    int volume = 100;  // controller 7
    int pan = 64;      // controller 10
    int reverb = 40;   // controller 91
    float gate = 0.9f; // sounding part of each note's length
    std::vector<Note> notes;

    /// Appends the line at `tick` with `velocity`; returns the tick after it.
    /// Throws std::invalid_argument naming the token at fault.
    int Add(int tick, std::string_view line, int velocity);
};

struct Song {
    static constexpr int kTicksPerQuarter = 480;
    int bpm = 120;
    int beatsPerBar = 4;
    int bars = 16;
    std::vector<Track> tracks;

    int TicksPerBar() const { return beatsPerBar * kTicksPerQuarter; }
    /// Adds a line that fills bar `bar` (0-based) exactly; std::invalid_argument
    /// when it is longer or shorter, so a slip of the pen cannot shift the song.
    void AddBar(Track& track, int bar, std::string_view line, int velocity) const;
    int LengthTicks() const { return bars * TicksPerBar(); }
    /// The whole file; every track ends exactly at LengthTicks, so the song loops.
    std::vector<std::uint8_t> Write() const;
};

/// The march of the base, 16 bars in C major.
Song BaseMarch();
/// The battle's loop, 16 bars in A minor, faster and darker.
Song BattleLoop();

}  // namespace music
