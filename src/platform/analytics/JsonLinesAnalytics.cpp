/*
 * Writes analytics events to an append-only file as JSON lines and reads them back. Open leaves a
 * descriptor and the knowledge of whether the file ends in a newline; Record uses both and updates
 * the latter after every write. The reader accepts only the fields and result names that the
 * writer produces, so a change to the format must be made on both sides.
 */
#include "platform/analytics/JsonLinesAnalytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/runtime/Log.h"

namespace platform {

namespace {

using OrderedJson = nlohmann::ordered_json;

// Makes a new directory entry survive a power cut, not only the file's data.
void SyncFolder(const std::filesystem::path& folder) {
    // Syncing is best effort: a folder that cannot be opened is skipped, and the log file stays
    // usable.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}

// Inverts LevelResultName by trying each result, so the spellings live in one place; a new
// enumerator must be added to this list or its lines become unreadable.
bool ReadResult(const std::string& name, LevelResult& out) {
    for (LevelResult r : {LevelResult::Win, LevelResult::Lose, LevelResult::ManualRestart})
        if (name == LevelResultName(r)) {
            out = r;
            return true;
        }
    return false;
}

}  // namespace

JsonLinesAnalytics::JsonLinesAnalytics(const std::filesystem::path& folder) : path_(folder / kFileName) { Open(); }

JsonLinesAnalytics::~JsonLinesAnalytics() {
    if (fd_ >= 0) ::close(fd_);
}

void JsonLinesAnalytics::Open() {
    std::error_code ec;
    std::filesystem::create_directories(path_.parent_path(), ec);
    // Must be asked before the open below, whose O_CREAT would make the file exist in any case.
    const bool existed = std::filesystem::exists(path_, ec);
    // O_RDWR rather than write-only, because the last byte is read back with pread below.
    fd_ = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        const std::error_code why(errno, std::generic_category());
        Log().warn("analytics: cannot open {}: {}; events are not recorded", path_.string(), why.message());
        return;
    }
    if (!existed) SyncFolder(path_.parent_path());
    // A run killed in the middle of a line left the file without its last
    // newline: the next line must not be glued to that fragment.
    struct stat st {};
    // An empty file, or a failed fstat or pread, leaves atLineStart_ at its initial true.
    char last = '\n';
    if (::fstat(fd_, &st) == 0 && st.st_size > 0 && ::pread(fd_, &last, 1, st.st_size - 1) == 1)
        atLineStart_ = last == '\n';
}

void JsonLinesAnalytics::Record(const AnalyticsEvent& event) {
    // No file was opened; Open has already logged that, so the event is dropped without throwing.
    if (fd_ < 0) return;
    line_.clear();
    if (!atLineStart_) line_ += '\n';
    line_ += AnalyticsEventToJson(event);
    line_ += '\n';
    // One write appends the whole line; a short write (full disk) is
    // continued, and what it leaves behind decides how the next line starts.
    std::size_t done = 0;
    int error = 0;
    while (done < line_.size()) {
        const ssize_t n = ::write(fd_, line_.data() + done, line_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes sets no errno and would loop forever if retried, so it is reported as
        // EIO.
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // Updated before the throw, so the next event knows how this one ended. If 40 of 120 bytes got
    // out, byte 39 is not a newline and the next line starts with one; if only a leading newline
    // got out, the file is already at a line start. With nothing written the old state still
    // holds.
    if (done > 0) atLineStart_ = line_[done - 1] == '\n';
    if (error) throw std::system_error(error, std::generic_category(), "write " + path_.string());
    if (::fsync(fd_) != 0) throw std::system_error(errno, std::generic_category(), "fsync " + path_.string());
}

std::string AnalyticsEventToJson(const AnalyticsEvent& e) {
    OrderedJson j;
    j["event"] = e.name;
    j["level_id"] = e.levelId;
    j["scene"] = e.scene;
    j["time"] = e.time;
    j["game_type"] = e.gameType;
    // Any name other than level_finished is written with the level-start fields.
    if (e.name == AnalyticsEvent::kLevelFinished) {
        j["result"] = LevelResultName(e.result);
        j["reason"] = e.reason;
        j["enemy"] = e.enemy;
    } else {
        j["measure_frame_rate"] = e.measureFrameRate;
        j["skin"] = e.skin;
    }
    // Text that is not UTF-8 is replaced rather than failing the event.
    return j.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

bool AnalyticsEventFromJson(std::string_view line, AnalyticsEvent& out) {
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // and so fails the next test.
    const OrderedJson j = OrderedJson::parse(line, nullptr, false);
    if (!j.is_object()) return false;
    auto text = [&](const char* key, std::string& to) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_string()) return false;
        to = it->get<std::string>();
        return true;
    };
    // Filled locally and moved to `out` only at the end, so a rejected line leaves the caller's
    // event untouched.
    AnalyticsEvent e;
    if (!text("event", e.name) || !text("level_id", e.levelId) || !text("scene", e.scene) ||
        !text("game_type", e.gameType))
        return false;
    auto time = j.find("time");
    if (time == j.end() || !time->is_number()) return false;
    e.time = time->get<double>();
    if (e.name == AnalyticsEvent::kLevelFinished) {
        std::string result;
        if (!text("result", result) || !ReadResult(result, e.result) || !text("reason", e.reason) ||
            !text("enemy", e.enemy))
            return false;
    } else if (e.name == AnalyticsEvent::kLevelStart) {
        auto flag = j.find("measure_frame_rate");
        if (flag == j.end() || !flag->is_boolean() || !text("skin", e.skin)) return false;
        e.measureFrameRate = flag->get<bool>();
    } else {
        return false;
    }
    out = std::move(e);
    return true;
}

std::vector<AnalyticsEvent> ReadAnalyticsFile(const std::filesystem::path& path, int* unreadable) {
    std::vector<AnalyticsEvent> events;
    int bad = 0;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // Blank lines are neither events nor counted as unreadable.
        if (line.empty()) continue;
        AnalyticsEvent e;
        // A last line that lacks only its newline is still returned by getline and parses as a
        // whole event.
        if (AnalyticsEventFromJson(line, e)) events.push_back(std::move(e));
        else ++bad;
    }
    if (unreadable) *unreadable = bad;
    return events;
}

}  // namespace platform
