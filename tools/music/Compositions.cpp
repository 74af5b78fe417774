// The game's two pieces. Both are 16 bars that loop: the base's march, bright
// and steady (trumpet tune over oom-pah brass and a snare), and the battle's
// loop, faster, in a minor key, driven by string ostinato and timpani.
#include <array>
#include <string>

#include "MidiSong.h"

namespace music {

namespace {

// Channels count from zero here, so 9 is the tenth channel, which General MIDI keeps for
// percussion. Pitches on it are written as key numbers that select a drum.
constexpr int kDrums = 9;

// Both strings must fill a whole bar, rests included, or AddBar throws.
struct MarchChord {
    const char* bass;    // oom on beats 1 and 3
    const char* chord;   // pah on beats 2 and 4
};

}  // namespace

// AddBar appends to the track it is given and leaves the song alone, so the tracks are filled as
// locals and copied into the song at the end. Notes added after that copy would not be heard.
Song BaseMarch() {
    Song s;
    s.bpm = 116;
    s.bars = 16;

    Track trumpet{"Trumpet", 0, 56, 110, 70, 45, 0.85f};
    // One string per bar, each worth four quarters: the first is 0.75 + 0.25 + 1 + 0.75 + 0.25 +
    // 1. The closing G4 is a pickup into the G4 that opens the loop again.
    const char* tune[16] = {
        "G4:e. G4:s C5:q C5:e. E5:s G5:q", "E5:e. C5:s E5:q G5:h",       "F5:e. D5:s B4:q G4:q B4:q",
        "C5:q E5:q C5:h",                   "A4:e. A4:s C5:q F5:q A5:q",  "G5:e. E5:s C5:q E5:q G5:q",
        "D5:e. D5:s G5:q D5:q B4:q",        "F5:q D5:q B4:q G4:q",        "G4:e. G4:s C5:q C5:e. E5:s G5:q",
        "C6:q G5:q E5:q C5:q",              "A5:e. G5:s F5:q C5:q A4:q",  "F5:e. E5:s F5:q A5:h",
        "G5:e. E5:s C5:q G5:q E5:q",        "F5:e. D5:s B4:q D5:q F5:q",  "E5:q G5:q C6:q G5:q",
        "C6:h R:q G4:q"};
    for (int b = 0; b < 16; ++b) s.AddBar(trumpet, b, tune[b], 92);

    // The glockenspiel joins the tune's second half, softly, for sparkle.
    Track glock{"Glockenspiel", 3, 9, 70, 84, 50, 0.6f};
    for (int b = 8; b < 16; ++b) s.AddBar(glock, b, tune[b], 60);

    const MarchChord C{"C3:q R:q G2:q R:q", "R:q E3+G3+C4:q R:q E3+G3+C4:q"};
    const MarchChord G7{"G2:q R:q D3:q R:q", "R:q F3+G3+B3:q R:q F3+G3+B3:q"};
    const MarchChord F{"F2:q R:q C3:q R:q", "R:q F3+A3+C4:q R:q F3+A3+C4:q"};
    const MarchChord G{"G2:q R:q D3:q R:q", "R:q D3+G3+B3:q R:q D3+G3+B3:q"};
    // One chord per bar, at the same index as the tune, so changing a bar of melody may call for a
    // change here too.
    const std::array<MarchChord, 16> chords = {C, C, G7, C, F, C, G, G7, C, C, F, F, C, G7, C, C};
    Track tuba{"Tuba", 1, 58, 105, 54, 30, 0.7f};
    Track trombones{"Trombones", 2, 57, 85, 50, 40, 0.45f};
    for (int b = 0; b < 16; ++b) {
        // The last bar leaves out the usual second half and walks G2, B2 up to the C3 that starts
        // bar 1, which smooths the loop's seam.
        s.AddBar(tuba, b, b == 15 ? "C3:q R:q G2:q B2:q" : chords[b].bass, 95);
        s.AddBar(trombones, b, chords[b].chord, 72);
    }

    Track drums{"Drums", kDrums, 0, 100, 64, 30, 0.5f};
    for (int b = 0; b < 16; ++b) {
        // The last bar of each eight-bar half gets the roll: twelve sixteenths make three beats
        // and the accented quarter makes the fourth.
        const bool roll = b == 7 || b == 15;
        s.AddBar(drums, b,
                  roll ? "38:s 38:s 38:s 38:s 38:s 38:s 38:s 38:s 38:s 38:s 38:s 38:s 38:q>"
                       : "38:e> 38:s 38:s 38:q 38:e> 38:s 38:s 38:q",
                  62);
        // AddBar places a line by its bar number, not after the previous line, so this bass drum
        // sounds together with the snare above.
        s.AddBar(drums, b, "36:q R:q 36:q R:q", 88);
    }
    // A crash cymbal marks the start of each half, laid over the bar's other drum lines.
    s.AddBar(drums, 0, "49:w", 80);
    s.AddBar(drums, 8, "49:w", 80);

    s.tracks = {trumpet, glock, tuba, trombones, drums};
    return s;
}

Song BattleLoop() {
    Song s;
    s.bpm = 144;
    s.bars = 16;
    // Chords:   Am Am F G | Am Am F E | Am Am F G | Dm Am E E
    const char* ostinato[16] = {
        "A3:e> A3:e C4:e A3:e E4:e> A3:e C4:e A3:e", "A3:e> A3:e C4:e A3:e E4:e> A3:e C4:e A3:e",
        "F3:e> F3:e A3:e F3:e C4:e> F3:e A3:e F3:e", "G3:e> G3:e B3:e G3:e D4:e> G3:e B3:e G3:e",
        "A3:e> A3:e C4:e A3:e E4:e> A3:e C4:e A3:e", "A3:e> A3:e C4:e A3:e E4:e> A3:e C4:e A3:e",
        "F3:e> F3:e A3:e F3:e C4:e> F3:e A3:e F3:e", "E3:e> E3:e G#3:e E3:e B3:e> E3:e G#3:e E3:e",
        "A3:e> A3:e C4:e A3:e E4:e> A3:e C4:e A3:e", "A3:e> A3:e C4:e A3:e E4:e> A3:e C4:e A3:e",
        "F3:e> F3:e A3:e F3:e C4:e> F3:e A3:e F3:e", "G3:e> G3:e B3:e G3:e D4:e> G3:e B3:e G3:e",
        "D3:e> D3:e F3:e D3:e A3:e> D3:e F3:e D3:e", "A3:e> A3:e C4:e A3:e E4:e> A3:e C4:e A3:e",
        "E3:e> E3:e G#3:e E3:e B3:e> E3:e G#3:e E3:e", "E3:e> E3:e G#3:e E3:e B3:e> E3:e G#3:e E3:e"};
    // These must follow the ostinato bar by bar: each root is the first note of that bar's string
    // figure, an octave lower.
    const char* roots[16] = {"A2", "A2", "F2", "G2", "A2", "A2", "F2", "E2",
                             "A2", "A2", "F2", "G2", "D2", "A2", "E2", "E2"};
    Track strings{"Strings", 0, 48, 100, 44, 45, 0.55f};
    Track basses{"Contrabass", 1, 43, 100, 58, 35, 0.9f};
    Track timpani{"Timpani", 4, 47, 95, 70, 40, 0.8f};
    for (int b = 0; b < 16; ++b) {
        s.AddBar(strings, b, ostinato[b], 70);
        // A std::string is needed here because two C strings can't be joined with +. For A2 the
        // basses get "A2:h A2:h".
        const std::string root = roots[b];
        s.AddBar(basses, b, root + ":h " + root + ":h", 90);
        // The beats add up to 1 + 0.5 + 0.5 + 1 + 1, so the bar is full whatever the root.
        s.AddBar(timpani, b, root + ":q> R:e " + root + ":e " + root + ":q R:q", 80);
    }

    // Horns state the theme; in the second half a trumpet answers over held horn chords.
    Track horns{"Horns", 2, 60, 100, 80, 50, 0.95f};
    const char* theme[8] = {"E4:h A4:h", "C5:h. B4:q", "A4:h F4:h", "G4:h. D4:q",
                            "E4:h A4:h", "E5:h. D5:q", "C5:h A4:h", "B4:h G#4:h"};
    for (int b = 0; b < 8; ++b) s.AddBar(horns, b, theme[b], 84);
    // Two-note chords for bars 9 to 16, following the roots of the second half: C4+E4 over A,
    // C4+F4 over F, B3+D4 over G. A change to those roots needs a matching change here.
    const char* held[8] = {"C4+E4:w", "C4+E4:w", "C4+F4:w", "B3+D4:w", "D4+F4:w", "C4+E4:w", "B3+E4:w", "B3+E4:w"};
    for (int b = 0; b < 8; ++b) s.AddBar(horns, 8 + b, held[b], 66);
    Track trumpet{"Trumpet", 3, 56, 100, 60, 50, 0.9f};
    const char* answer[8] = {"A4:q. B4:e C5:q E5:q", "D5:q. C5:e B4:h",  "C5:q. B4:e A4:q F4:q", "G4:h B4:h",
                             "A4:q. B4:e C5:q D5:q", "E5:h. C5:q",       "B4:q G#4:q B4:q D5:q", "E5:w"};
    for (int b = 0; b < 8; ++b) s.AddBar(trumpet, 8 + b, answer[b], 88);

    Track drums{"Drums", kDrums, 0, 100, 64, 30, 0.5f};
    for (int b = 0; b < 16; ++b) {
        // The last bar of each half replaces both drum lines with a run down the toms, six pairs
        // of sixteenths, ending on an accented snare.
        if (b == 7 || b == 15) {
            s.AddBar(drums, b, "50:s 50:s 48:s 48:s 47:s 47:s 45:s 45:s 43:s 43:s 41:s 41:s 38:q>", 80);
        } else {
            s.AddBar(drums, b, "38:e> 38:s 38:s 38:e 38:e 38:e> 38:s 38:s 38:q", 52);
            s.AddBar(drums, b, "36:q 36:e 36:e R:q 36:q", 90);
        }
    }
    s.AddBar(drums, 0, "49:w", 84);
    s.AddBar(drums, 8, "49:w", 84);

    s.tracks = {strings, basses, timpani, horns, trumpet, drums};
    return s;
}

}  // namespace music
