#pragma once
// Analytics that keeps every event in memory, in order: for tests.
#include <vector>

#include "platform/analytics/AnalyticsSdk.h"

namespace platform {

class MemoryAnalytics final : public AnalyticsSdk {
public:
    const std::vector<AnalyticsEvent>& Events() const { return events_; }
    void Clear() { events_.clear(); }

protected:
    void Record(const AnalyticsEvent& event) override { events_.push_back(event); }

private:
    std::vector<AnalyticsEvent> events_;
};

}  // namespace platform
