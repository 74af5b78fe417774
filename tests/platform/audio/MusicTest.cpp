// The music: the MIDI files in the repository are what the composer writes,
// they render with Debian's soundfont into loops of the right length that
// are heard and join without a click, and a missing soundfont or a broken
// file is a MusicError that names it.
#include <fstream>
#include <iterator>

#include "AudioTestSupport.h"
#include "MidiSong.h"
#include "platform/audio/MusicRenderer.h"

namespace audio_tests {
namespace {

// Checks the music from the composer to the finished loop. Each SongCase composes its song afresh,
// compares the bytes with the MIDI file in the repository, then renders that file and measures the
// samples against the song's own bars and tempo. The other tests hand the renderer and the
// composer bad input and expect an exception, in most cases with a message that names the culprit.
// ReadBytes returns an empty vector for a file that cannot be opened, so a missing song shows up
// as a mismatch.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The name serves twice, as the MIDI file's stem and as the test's suffix, so it must stay letters
// and digits.
struct SongCase {
    const char* name;
    music::Song (*compose)();
};

class SongTest : public ::testing::TestWithParam<SongCase> {};

TEST_P(SongTest, TheFileInTheRepositoryIsWhatTheComposerWrites) {
    const auto file = SourceAssets() / "music" / (std::string(GetParam().name) + ".mid");
    EXPECT_EQ(ReadBytes(file), GetParam().compose().Write())
        << "regenerate: build/tools/music/compose_music assets/music";
}

TEST_P(SongTest, RendersWithTheSoundfontIntoAHeardLoopOfTheSongsLength) {
    const music::Song song = GetParam().compose();
    const auto file = SourceAssets() / "music" / (std::string(GetParam().name) + ".mid");
    const platform::RenderedMusic music = platform::RenderMidi(file, platform::DefaultSoundfont());

    // Beats times seconds per beat: 16 bars of 4 beats at 120 a minute would be 64 * 0.5 = 32 s.
    const double seconds = song.bars * song.beatsPerBar * 60.0 / song.bpm;
    EXPECT_NEAR(music.Seconds(), seconds, 0.005);  // one render block at most
    EXPECT_LE(Peak(music.samples), 0.9f + 1e-5f);
    EXPECT_GT(Rms(music.samples), 0.05) << "the loop is (nearly) silent";

    // Where the loop wraps, each channel steps no more than it typically does.
    const auto& s = music.samples;
    // Left and right samples alternate, so the previous sample of the same channel is two places
    // back.
    double meanStep = 0.0;
    for (std::size_t i = 2; i < s.size(); ++i) meanStep += std::fabs(s[i] - s[i - 2]);
    meanStep /= static_cast<double>(s.size() - 2);
    // The last left sample is at size - 2 and the last right one at size - 1. The small constant
    // keeps the bound above zero for very quiet music.
    EXPECT_LT(std::fabs(s[0] - s[s.size() - 2]), 8.0 * meanStep + 1e-3) << "left channel clicks at the loop";
    EXPECT_LT(std::fabs(s[1] - s[s.size() - 1]), 8.0 * meanStep + 1e-3) << "right channel clicks at the loop";
}

INSTANTIATE_TEST_SUITE_P(Music, SongTest,
                         ::testing::Values(SongCase{"Base", &music::BaseMarch}, SongCase{"Battle", &music::BattleLoop}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(MusicRender, AMissingSoundfontIsAnErrorNamingItAndItsPackage) {
    try {
        platform::RenderMidi(SourceAssets() / "music/Base.mid", "/nonexistent/TimGM6mb.sf2");
        // FAIL raises no MusicError but returns from the test, so the handler below sees only what
        // the renderer throws.
        FAIL() << "rendered";
    } catch (const platform::MusicError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/TimGM6mb.sf2"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("timgm6mb-soundfont"), std::string::npos) << e.what();
    }
}

TEST(MusicRender, AFileThatIsNotMidiOrNotThereIsAnErrorNamingIt) {
    TempFolder folder("notmidi");
    folder.Write("music/Noise.mid", "this is not a MIDI file");
    // The first file exists but holds plain text, the second was never written; both must be
    // reported by their full path.
    for (const auto& file : {folder.Path() / "music/Noise.mid", folder.Path() / "music/Missing.mid"}) {
        try {
            platform::RenderMidi(file, platform::DefaultSoundfont());
            // Unlike FAIL this does not return, so the second file is still tried.
            ADD_FAILURE() << "rendered " << file;
        } catch (const platform::MusicError& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
    }
}

struct BadLine {
    const char* name;
    const char* line;
};

// Runs once per BadLine, each holding one token that the composer must refuse.
class ComposerLineTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(ComposerLineTest, ABadTokenIsRefusedByName) {
    music::Track track{"Lead"};
    try {
        track.Add(0, GetParam().line, 90);
        FAIL() << "accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("track 'Lead'"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("token"), std::string::npos) << e.what();
    }
}

// In NoteLetter the first token is good, so the parser has to get past it to the bad one. C11 is
// well formed but lies above 127, the highest MIDI note.
INSTANTIATE_TEST_SUITE_P(Tokens, ComposerLineTest,
                         ::testing::Values(BadLine{"NoteLetter", "C4:q H4:q"}, BadLine{"Length", "C4:x"},
                                           BadLine{"NoColon", "C4q"}, BadLine{"TooHigh", "C11:q"},
                                           BadLine{"EmptyChordNote", "C4+:q"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Composer, ABarThatIsNotFullIsRefused) {
    music::Song song;
    music::Track track{"Lead"};
    // Three quarter notes make 3 beats and leave the bar short; below, the half note brings it to
    // 1 + 1 + 2 = 4.
    EXPECT_THROW(song.AddBar(track, 0, "C4:q D4:q E4:q", 90), std::invalid_argument);
    EXPECT_NO_THROW(song.AddBar(track, 1, "C4:q D4:q E4:h", 90));
}

}  // namespace
}  // namespace audio_tests
