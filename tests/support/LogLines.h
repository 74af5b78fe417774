#pragma once
// Collects what the game's log receives while it lives, for tests that check
// a warning names what went wrong.
//
//     testsupport::LogLines log;
//     ... run the code ...
//     EXPECT_TRUE(log.Contains("is not a level")) << log.All();
#include <spdlog/sinks/ringbuffer_sink.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/runtime/Log.h"

namespace testsupport {

class LogLines {
public:
    LogLines() { platform::LogPtr()->sinks().push_back(sink_); }
    ~LogLines() {
        auto& sinks = platform::LogPtr()->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
    }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    /// Every line so far (the last 256), one after the other.
    std::string All() const {
        std::string all;
        for (const std::string& line : sink_->last_formatted()) all += line;
        return all;
    }
    bool Contains(const std::string& part) const { return All().find(part) != std::string::npos; }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_ = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256);
};

}  // namespace testsupport
