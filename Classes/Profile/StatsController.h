#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/Singleton.h"
#include "engine/2d/Node.h"
#include "engine/base/Ref.h"

namespace engine {
class HttpClient;
class HttpResponse;
}  // namespace engine

#include "Profile/StatsBase.h"

// Queues telemetry records and uploads them in batches with an HTTP POST to the stats server:
// "p=<player id>,<session id>,<install os>" followed by "|<record line>" per record, oldest
// first, then the last batch the server did not acknowledge. Uploads when 5 or more records
// wait, or every 5 s (50 s while a Ludo match runs). Nothing is sent before a player id is
// known; the records wait. An engine node outside the scene; it enters itself so that its
// per-frame check runs. Never destroyed by the game. UI thread only.
class StatsController : public engine::Node {
public:
    static constexpr int kQueueDispatchSize = 5;
    static constexpr int kConnectTimeoutMs = 30000;
    static constexpr float kQuickRetrySeconds = 2.f;
    static constexpr float kDiskRetrySeconds = 5.f;
    static constexpr const char* kLeftoverFile = "unflushed_stats.bin";

    static StatsController* sharedController() { return Singleton<StatsController>::get(); }
    // Deletes the controller (nothing in the game calls it); a request in flight is dropped.
    static void reset() { Singleton<StatsController>::reset(); }

    bool init() override;
    // The per-frame check.
    void update(float dt) override;
    // Puts the per-frame check back after everything was unscheduled (the soft restart), so
    // that queued records keep leaving on the timed rhythm. Nothing when it is scheduled.
    void armFrameCheck();

    // One counter record; dropped when any text holds "|".
    void count(std::string group, int value, std::string s1, std::string s2, std::string s3, std::string s4,
               std::string s5, bool flush);
    void appendToStatsCounterQueue(StatsBase* record, bool flush);
    void dispatchStatsFromMemory(bool flush);
    void dispatchStatsFromDisk();
    void dispatchStats(bool fromDisk, bool flush);
    // The batch text; empties the queue and the pending text.
    std::string serializeCounterQueue();
    // "<player id>,<session id>,<install os>", or empty without a player id.
    static std::string getStaticStatsPrefix();
    void scheduleQuickRetry(bool fromDisk);
    // The leftover file's text; the file is emptied.
    std::string readCounterStatsFromDisk();
    // Adds the batch of the queue to the leftover file.
    void flushToDisk();
    void onHttpRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    bool isStatsCapturingEnabled() const { return _capturing; }

    std::size_t getQueueSize() const { return _queue.size(); }
    const std::string& getPending() const { return _pending; }
    bool isRequestInFlight() const { return _inFlight; }
    int getFailureCount() const { return _failures; }
    const std::string& getStatsUrl() const { return _statsUrl; }

protected:
    StatsController() = default;
    ~StatsController() override;

private:
    friend class Singleton<StatsController>;

    std::string leftoverPath() const;

    std::vector<engine::RefPtr<StatsBase>> _queue;
    std::string _statsUrl;
    std::string _pending;
    bool _capturing = false;
    bool _inFlight = false;
    std::int64_t _lastDispatch = 0;
    int _interval = 5;
    int _failures = 0;
};
