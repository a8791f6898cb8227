/*
 * Collects records in _queue, turns them into one text and posts it, keeping that text in _pending
 * until the server answers 200. Records arrive through count() or appendToStatsCounterQueue(), and
 * update() sends what is left on a timer. _inFlight lets one request run at a time; a dispatch
 * that meets it schedules a retry instead. After a failure _pending stays and joins the next
 * batch. The leftover file is a second source, written by flushToDisk() and sent by
 * dispatchStatsFromDisk().
 */
#include "Profile/StatsController.h"

#include "Core/Globals.h"
#include "Match/BoardController.h"
#include "Profile/ProfileSettings.h"
#include "Profile/StatsCounter.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/platform/FileUtils.h"

using namespace engine;

namespace {
constexpr const char* kQuickRetryKey = "statsQuickRetry";
constexpr const char* kDiskRetryKey = "statsDiskRetry";
}  // namespace

bool StatsController::init() {
    if (!Node::init()) return false;
    onEnter();
    _capturing = true;
    // The address is copied here, so a change to ProfileSettings after init() does not reach this
    // object.
    _statsUrl = ProfileSettings::getStatsUrl();
    _pending.clear();
    _lastDispatch = Globals::secondNow();
    _interval = 5;
    scheduleUpdate();
    return true;
}

StatsController::~StatsController() {
    // The response callback captures this, so the request must be dropped before the object goes.
    HttpClient::getInstance()->cancelOwner(this);
}

void StatsController::armFrameCheck() {
    if (!isRunning()) onEnter();
    if (!getScheduler()->isUpdateScheduled(this)) scheduleUpdate();
}

void StatsController::update(float) {
    const std::int64_t now = Globals::secondNow();
    BoardController* match = BoardController::sharedController();
    const int interval = match && match->isGameRunning() ? _interval * 10 : _interval;
    // Five waiting records go without regard to the clock; fewer wait until the interval has
    // passed. The timed pass also resends a _pending batch when the queue is empty.
    if (_queue.size() < kQueueDispatchSize && now - _lastDispatch < interval) return;
    dispatchStatsFromMemory(false);
    _lastDispatch = now;
}

void StatsController::count(std::string group, int value, std::string s1, std::string s2, std::string s3,
                            std::string s4, std::string s5, bool flush) {
    if (!_capturing) return;
    // The bar separates records in the upload body.
    for (const std::string* text : {&group, &s1, &s2, &s3, &s4, &s5}) {
        if (text->find('|') != std::string::npos) return;
    }
    StatsCounter* record = StatsCounter::create();
    if (!record) return;
    record->setFields(group, value, s1, s2, s3, s4, s5);
    appendToStatsCounterQueue(record, flush);
}

void StatsController::appendToStatsCounterQueue(StatsBase* record, bool flush) {
    if (!record) return;
    _queue.emplace_back(record);
    if (_queue.size() >= kQueueDispatchSize || flush) dispatchStatsFromMemory(flush);
}

void StatsController::dispatchStatsFromMemory(bool flush) {
    // Without a player id the queue stays untouched, because serializing it would empty it.
    if (getStaticStatsPrefix().empty()) return;
    dispatchStats(false, flush);
}

void StatsController::dispatchStatsFromDisk() {
    if (getStaticStatsPrefix().empty()) {
        scheduleOnce([this](float) { dispatchStatsFromDisk(); }, kDiskRetrySeconds, kDiskRetryKey);
        return;
    }
    dispatchStats(true, false);
}

void StatsController::dispatchStats(bool fromDisk, bool) {
    // Checked before any source is read, so the queue and the leftover file keep their text when
    // nothing can be sent now.
    if (_statsUrl.empty() || _inFlight) {
        scheduleQuickRetry(fromDisk);
        return;
    }
    _inFlight = true;
    std::string data;
    if (fromDisk) {
        data = readCounterStatsFromDisk();
        // A batch still waiting for its answer rides along instead of being replaced.
        if (!data.empty()) data += _pending;
    } else {
        data = serializeCounterQueue();
    }
    if (data.empty()) {
        _inFlight = false;
        return;
    }
    // Set before the request is created: if creation fails, the batch is still here for the next
    // dispatch.
    _pending = data;

    HttpRequest* request = HttpRequest::create();
    if (!request) {
        _inFlight = false;
        return;
    }
    const std::string body = "p=" + getStaticStatsPrefix() + data;
    request->setRequestType(HttpRequest::Type::Post);
    request->setUrl(_statsUrl);
    request->setRequestData(body.data(), body.size());
    request->setOwner(this);
    request->setResponseCallback(
        [this](HttpClient* client, HttpResponse* response) { onHttpRequestCompleted(client, response); });
    HttpClient* client = HttpClient::getInstance();
    client->setConnectTimeout(kConnectTimeoutMs);
    client->send(request);
}

std::string StatsController::serializeCounterQueue() {
    std::string batch;
    for (const RefPtr<StatsBase>& record : _queue) {
        // Every record brings its own leading bar, so batches can be joined without a separator.
        // Records A and B with a pending "|C" give "|A|B|C".
        batch += "|";
        batch += record->serialize();
    }
    _queue.clear();
    batch += _pending;
    _pending.clear();
    return batch;
}

std::string StatsController::getStaticStatsPrefix() {
    User* user = UserController::sharedController()->getCurrentUser();
    if (!user || user->getPid().empty()) return std::string();
    return user->getPid() + "," + user->getSessionId() + "," + user->getInstallOS();
}

void StatsController::scheduleQuickRetry(bool) {
    // Several refused dispatches within the two seconds share one retry.
    if (isScheduled(kQuickRetryKey)) return;
    scheduleOnce([this](float) { dispatchStatsFromDisk(); }, kQuickRetrySeconds, kQuickRetryKey);
}

std::string StatsController::leftoverPath() const {
    return FileUtils::getInstance()->getWritablePath() + kLeftoverFile;
}

std::string StatsController::readCounterStatsFromDisk() {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = leftoverPath();
    std::string text = files->getStringFromFile(path);
    files->writeStringToFile("", path);
    return text;
}

void StatsController::flushToDisk() {
    const std::string batch = serializeCounterQueue();
    if (batch.empty()) return;
    FileUtils* files = FileUtils::getInstance();
    const std::string path = leftoverPath();
    // Appended: an earlier leftover batch is still unsent.
    files->writeStringToFile(files->getStringFromFile(path) + batch, path);
}

void StatsController::onHttpRequestCompleted(HttpClient*, HttpResponse* response) {
    // A completed request with another status, such as 500, counts as a failure and keeps
    // _pending.
    if (response && response->isSucceed() && response->getResponseCode() == 200) {
        _pending.clear();
    } else {
        ++_failures;
    }
    // Cleared on success and failure alike; otherwise every later dispatch would stop at the
    // in-flight check.
    _inFlight = false;
}
