#pragma once
// The sink of headless runs and tests: no device, only a log of what would
// have been heard, each entry with the frame it happened in.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/audio/AudioSink.h"

namespace platform {

struct Time;

struct AudioRecord {
    enum class Kind { Effect, Music };
    Kind kind = Kind::Effect;
    std::uint64_t frame = 0;  ///< the world's frame count when it started
    std::string name;         ///< cue name, or music track ("" = music stopped)
    float pitch = 1.0f;       ///< effects: playback speed
    float volume = 1.0f;      ///< effects: 0 … 1; music: fade seconds
};

class RecordingSink final : public AudioSink {
public:
    /// Reads the frame count from `time` (the world's clock), which outlives the sink.
    /// Room for a long session's records from the start, so recording in
    /// play seldom takes from the heap (the list still grows up to kMaxRecords).
    explicit RecordingSink(const Time& time) : time_(time) { records_.reserve(kFirstRoom); }

    void PlayEffect(const SoundEffect& effect, float pitch, float volume) override;
    void StopEffects() override {}
    void PlayMusic(const std::string& track, float seconds) override;
    void SetMusicVolume(float volume) override { musicVolume_ = volume; }

    const std::vector<AudioRecord>& Records() const { return records_; }
    /// Names of the effects played, in order.
    std::vector<std::string> EffectNames() const;
    float MusicVolume() const { return musicVolume_; }
    /// Entries not kept because the log was full.
    std::uint64_t Dropped() const { return dropped_; }
    void Clear() { records_.clear(); dropped_ = 0; }

    /// One line per entry: "frame 61 effect CoinTaken pitch 1.021 volume 0.874",
    /// "frame 0 music Base fade 1.5".
    void Write(std::ostream& out) const;

    /// Entries kept at most, so a long headless run cannot fill the memory.
    static constexpr std::size_t kMaxRecords = 200000;
    static constexpr std::size_t kFirstRoom = 16384;

private:
    void Add(AudioRecord record);

    const Time& time_;
    std::vector<AudioRecord> records_;
    std::uint64_t dropped_ = 0;
    float musicVolume_ = 1.0f;
};

}  // namespace platform
