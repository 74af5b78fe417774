/*
 * Turns playback calls into records stamped with the frame count of the referenced clock, to be
 * queried or printed later. Both kinds pass through Add, which keeps the earliest entries and only
 * counts further ones once the log is full.
 */
#include "platform/audio/RecordingSink.h"

#include <ostream>

#include "platform/audio/SoundEffect.h"
#include "platform/runtime/Time.h"

namespace platform {

void RecordingSink::Add(AudioRecord record) {
    if (records_.size() >= kMaxRecords) {
        ++dropped_;
        return;
    }
    records_.push_back(std::move(record));
}

void RecordingSink::PlayEffect(const SoundEffect& effect, float pitch, float volume) {
    Add({AudioRecord::Kind::Effect, time_.frameCount, effect.Name(), pitch, volume});
}

void RecordingSink::PlayMusic(const std::string& track, float seconds) {
    // Music has no pitch here, so 1 fills that field, and the fade time travels in the volume
    // field, which Write prints as "fade".
    Add({AudioRecord::Kind::Music, time_.frameCount, track, 1.0f, seconds});
}

std::vector<std::string> RecordingSink::EffectNames() const {
    std::vector<std::string> names;
    for (const AudioRecord& r : records_)
        if (r.kind == AudioRecord::Kind::Effect) names.push_back(r.name);
    return names;
}

void RecordingSink::Write(std::ostream& out) const {
    for (const AudioRecord& r : records_) {
        out << "frame " << r.frame;
        if (r.kind == AudioRecord::Kind::Effect)
            out << " effect " << r.name << " pitch " << r.pitch << " volume " << r.volume << '\n';
        else
            out << " music " << (r.name.empty() ? "-" : r.name) << " fade " << r.volume << '\n';
    }
    if (dropped_) out << "(" << dropped_ << " more entries not kept)\n";
}

}  // namespace platform
