#pragma once
// Analytics that appends every event as one JSON line to `analytics.jsonl` in
// the data folder, the stand-in for the publisher's SDK:
//
//   {"event":"level_start","level_id":"3","scene":"Level_3","time":0.5,"game_type":"",
//    "measure_frame_rate":true,"skin":""}
//   {"event":"level_finished","level_id":"3","scene":"Level_3","time":312.25,"game_type":"",
//    "result":"win","reason":"","enemy":""}
//
// The file is only ever appended to (O_APPEND), each line with one write and
// an fsync before the call returns, so a kill at any moment leaves every
// earlier line whole. A line cut short by a kill (or by a full disk) stays as
// it is, and the next line starts on a line of its own, so readers lose only
// the cut one (ReadAnalyticsFile skips it).
//
// A folder or file that cannot be opened is logged once and the events are
// dropped: the game plays on without analytics.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/analytics/AnalyticsSdk.h"

namespace platform {

class JsonLinesAnalytics final : public AnalyticsSdk {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    /// Opens (creating them when missing) `folder` and its analytics.jsonl.
    explicit JsonLinesAnalytics(const std::filesystem::path& folder);
    ~JsonLinesAnalytics() override;
    JsonLinesAnalytics(const JsonLinesAnalytics&) = delete;
    JsonLinesAnalytics& operator=(const JsonLinesAnalytics&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    const std::filesystem::path& FilePath() const { return path_; }

protected:
    /// Throws std::system_error when the line could not be written or synced.
    void Record(const AnalyticsEvent& event) override;

private:
    void Open();

    std::filesystem::path path_;
    int fd_ = -1;
    bool atLineStart_ = true;  // the file is empty or ends with a newline
    std::string line_;         // reused, so an event allocates little
};

/// The event as one compact JSON object (no newline).
std::string AnalyticsEventToJson(const AnalyticsEvent& event);
/// Reads one line back; false when it is not a whole event.
bool AnalyticsEventFromJson(std::string_view line, AnalyticsEvent& out);
/// Every whole event of an analytics file, in order; `unreadable` (when given)
/// counts the lines that are not (a line cut short by a kill). A missing file
/// has no events.
std::vector<AnalyticsEvent> ReadAnalyticsFile(const std::filesystem::path& path, int* unreadable = nullptr);

}  // namespace platform
