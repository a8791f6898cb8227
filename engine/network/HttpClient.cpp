/*
 * Runs HTTP transfers on one libcurl multi handle driven by a worker thread, while callers stay on
 * the UI thread. send copies a request into a Job, files it in _outstanding and queues it;
 * Worker::run starts it, and finish turns its end into a Result that post hands to the UI thread
 * for deliver. _outstanding belongs to the UI thread and decides whether a callback still runs,
 * while the atomic cancelled flag in a Job tells the worker. Teardown must join the worker before
 * the multi handle is cleaned up.
 */
#include "engine/network/HttpClient.h"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/base/UIThread.h"

namespace engine {

namespace {

HttpClient* s_instance = nullptr;

bool isHttpsUrl(const std::string& url) {
    return strncasecmp(url.c_str(), "https://", 8) == 0;
}

bool isHttpUrl(const std::string& url) {
    return strncasecmp(url.c_str(), "http://", 7) == 0 || strncasecmp(url.c_str(), "https://", 8) == 0;
}

}  // namespace

// Filled by send before it is queued, then left to the worker; only cancelled is written from the
// UI thread afterwards, hence the atomic. Both _outstanding and the worker hold it by shared_ptr,
// so cancelling does not free memory a running transfer still uses.
struct HttpClient::Job {
    std::uint64_t id = 0;
    HttpRequest::Type type = HttpRequest::Type::Get;
    std::string url;
    std::vector<std::string> headers;
    std::vector<char> body;
    long connectTimeoutMs = kDefaultConnectTimeoutMs;
    long totalTimeoutMs = kDefaultTotalTimeoutMs;
    std::size_t maxBytes = kDefaultMaxResponseSize;
    long lowSpeedBytesPerSecond = 0;
    long lowSpeedSeconds = 0;
    std::string caFile;
    std::atomic<bool> cancelled{false};

    // Worker thread only.
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::vector<char> received;
    bool overCap = false;
    char errorBuffer[CURL_ERROR_SIZE] = {0};
};

struct HttpClient::Result {
    std::uint64_t id = 0;
    bool succeeded = false;
    long code = 0;
    std::string error;
    std::vector<char> body;
};

struct HttpClient::Worker {
    HttpClient* owner = nullptr;
    CURLM* multi = nullptr;
    std::thread thread;

    std::mutex mutex;
    std::deque<std::shared_ptr<Job>> incoming;
    bool stop = false;

    // Worker thread only.
    std::list<std::shared_ptr<Job>> active;

    void wake() {
        if (multi) curl_multi_wakeup(multi);
    }
    void run();
    void start(Job& job);
    void finish(Job& job, CURLcode code);
    void discard(Job& job);
};

namespace {

// Called by libcurl on the worker thread for each received piece. A return value other than n
// aborts the transfer, which is how a cancelled job stops mid-body.
std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* job = static_cast<HttpClient::Job*>(user);
    const std::size_t n = size * count;
    if (job->cancelled.load(std::memory_order_relaxed)) return 0;
    // received never grows past maxBytes, so the subtraction cannot wrap, and a huge n cannot
    // overflow a sum. With a cap of 10 and 8 bytes held, 2 more are accepted and 3 more set
    // overCap.
    if (n > job->maxBytes - job->received.size()) {
        job->overCap = true;
        return 0;  // ends the transfer with a write error
    }
    job->received.insert(job->received.end(), data, data + n);
    return n;
}

}  // namespace

// The libcurl handle keeps raw pointers into job (private pointer, write target, error buffer,
// body), so the job must stay in active until discard has run.
void HttpClient::Worker::start(Job& job) {
    CURL* easy = curl_easy_init();
    if (!easy) {
        Result result;
        result.id = job.id;
        result.error = "could not create a transfer";
        owner->post(std::move(result));
        return;
    }
    job.easy = easy;
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &job);
    curl_easy_setopt(easy, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A verified answer never turns into a plain one: an https request follows https only.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, isHttpsUrl(job.url) ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, job.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, job.totalTimeoutMs);
    if (job.lowSpeedSeconds > 0) {
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, job.lowSpeedBytesPerSecond);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, job.lowSpeedSeconds);
    }
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!job.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, job.caFile.c_str());
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.maxBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &job);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job.errorBuffer);
    for (const std::string& line : job.headers) {
        curl_slist* next = curl_slist_append(job.headerList, line.c_str());
        if (next) job.headerList = next;
    }
    if (job.headerList) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, job.headerList);
    if (job.type == HttpRequest::Type::Post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The size is given explicitly because the body may hold zero bytes. libcurl does not copy
        // POSTFIELDS, and a null pointer would make it ask a read callback for data, hence the
        // empty literal.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, job.body.empty() ? "" : job.body.data());
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
        finish(job, CURLE_FAILED_INIT);
    }
}

// Must run while multi still exists, since the handle is detached before it is freed. Nulling both
// pointers makes a second call harmless and marks the job as done for run, which erases jobs
// without an easy handle.
void HttpClient::Worker::discard(Job& job) {
    if (job.easy) {
        curl_multi_remove_handle(multi, job.easy);
        curl_easy_cleanup(job.easy);
        job.easy = nullptr;
    }
    if (job.headerList) {
        curl_slist_free_all(job.headerList);
        job.headerList = nullptr;
    }
}

// The status is read before discard frees the handle, and the size cap is tested first, because an
// abort from onBody arrives as a plain write error. A 404 gives succeeded false, code 404 and the
// body; an oversized answer gives no body.
void HttpClient::Worker::finish(Job& job, CURLcode code) {
    Result result;
    result.id = job.id;
    if (job.easy) curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &result.code);
    if (job.overCap || code == CURLE_FILESIZE_EXCEEDED) {
        result.error = "response body exceeds the limit of " + std::to_string(job.maxBytes) + " bytes";
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL && isHttpsUrl(job.url)) {
        // The request itself was https: only a redirect can have named another scheme.
        result.error = "redirect refused: an https request follows https only";
    } else if (code != CURLE_OK) {
        // A body cut off mid-way (CURLE_PARTIAL_FILE) lands here too: a failure, whatever the status.
        result.error = job.errorBuffer[0] ? job.errorBuffer : curl_easy_strerror(code);
        result.body = std::move(job.received);
    } else if (result.code < 200 || result.code > 299) {
        result.error = "HTTP status " + std::to_string(result.code);
        result.body = std::move(job.received);
    } else {
        result.succeeded = true;
        result.body = std::move(job.received);
    }
    discard(job);
    if (!job.cancelled.load()) owner->post(std::move(result));
}

// A stop is noticed at the top of a turn; jobs still queued or running are then dropped without a
// Result.
void HttpClient::Worker::run() {
    for (;;) {
        std::deque<std::shared_ptr<Job>> fresh;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (stop) break;
            fresh.swap(incoming);
        }
        for (auto& job : fresh) {
            if (job->cancelled.load()) continue;
            active.push_back(job);
            start(*job);
        }
        for (auto it = active.begin(); it != active.end();) {
            if ((*it)->cancelled.load() || !(*it)->easy) {
                discard(**it);
                it = active.erase(it);
            } else {
                ++it;
            }
        }
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Job* job = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&job));
            // finish frees the handle and with it msg, so the result code is passed by value and
            // msg is not read again. The job itself stays in active until the message loop ends.
            if (job) finish(*job, msg->data.result);
        }
        active.remove_if([](const std::shared_ptr<Job>& j) { return !j->easy; });
        // Sleeps until a socket is ready, a wake-up arrives or a second passes. A wake-up sent
        // before the poll begins makes it return at once, so a job queued just after the swap is
        // not left waiting.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    for (auto& job : active) discard(*job);
    active.clear();
}

HttpClient* HttpClient::getInstance() {
    if (!s_instance) s_instance = new HttpClient();
    return s_instance;
}

void HttpClient::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

HttpClient::HttpClient() : _alive(std::make_shared<std::atomic<bool>>(true)) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    _worker = std::make_unique<Worker>();
    // owner and multi are set before the thread starts and do not change while it runs, which lets
    // both threads read them without the lock.
    _worker->owner = this;
    _worker->multi = curl_multi_init();
    if (_worker->multi) {
        curl_multi_setopt(_worker->multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, 8L);
        Worker* worker = _worker.get();
        try {
            _worker->thread = std::thread([worker] { worker->run(); });
        } catch (const std::system_error&) {
            curl_multi_cleanup(_worker->multi);
            _worker->multi = nullptr;
        }
    }
}

HttpClient::~HttpClient() {
    _alive->store(false);  // responses already queued for the UI thread are dropped
    {
        std::lock_guard<std::mutex> lock(_worker->mutex);
        _worker->stop = true;
    }
    _worker->wake();
    if (_worker->thread.joinable()) _worker->thread.join();
    if (_worker->multi) curl_multi_cleanup(_worker->multi);
    _outstanding.clear();
}

void HttpClient::post(Result result) {
    // The lambda shares ownership of the flag, so it can be read after the client is gone. mutable
    // lets deliver move the body out.
    runOnUIThread([alive = _alive, client = this, result = std::move(result)]() mutable {
        if (!alive->load()) return;
        client->deliver(result);
    });
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    auto job = std::make_shared<Job>();
    job->id = _nextId++;
    job->type = request->getRequestType();
    job->url = request->getUrl();
    for (const std::string& line : request->getHeaders()) {
        // A line break would start a header of its own.
        if (line.find_first_of("\r\n") == std::string::npos && !line.empty()) job->headers.push_back(line);
    }
    if (job->type == HttpRequest::Type::Post) job->body = request->getRequestData();
    job->connectTimeoutMs = _connectTimeoutMs;
    job->totalTimeoutMs = _totalTimeoutMs;
    // The smaller limit wins: with a client limit of 4 MiB, a request asking for 1 MiB gets 1, one
    // asking for 8 gets 4, and one left at 0 gets 4.
    job->maxBytes = request->getMaxResponseSize() > 0 ? std::min(request->getMaxResponseSize(), _maxResponseSize)
                                                      : _maxResponseSize;
    job->lowSpeedBytesPerSecond = request->getLowSpeedBytesPerSecond();
    job->lowSpeedSeconds = request->getLowSpeedSeconds();
    job->caFile = _caFile;
    // Filed before anything is queued or posted, so that deliver finds the id however soon the
    // result comes.
    _outstanding[job->id] = Outstanding{RefPtr<HttpRequest>(request), job};

    if (!isHttpUrl(job->url) || !_worker->multi) {
        Result result;
        result.id = job->id;
        result.error = _worker->multi ? "unsupported URL scheme" : "HTTP worker not running";
        post(std::move(result));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(_worker->mutex);
        _worker->incoming.push_back(std::move(job));
    }
    _worker->wake();
}

// Erasing the entry is what silences the callback; the flag spares the worker the rest of the
// transfer. Without the wake-up an idle poll could delay that stop by up to a second.
template <typename Match>
void HttpClient::cancelMatching(Match match) {
    bool any = false;
    for (auto it = _outstanding.begin(); it != _outstanding.end();) {
        if (match(*it->second.request)) {
            it->second.job->cancelled.store(true);
            it = _outstanding.erase(it);
            any = true;
        } else {
            ++it;
        }
    }
    if (any) _worker->wake();
}

void HttpClient::cancelTag(const std::string& tag) {
    cancelMatching([&tag](const HttpRequest& r) { return r.getTag() == tag; });
}

void HttpClient::cancelOwner(const void* owner) {
    // Null is the default owner, so without this check a null argument would cancel the requests
    // that have none.
    if (!owner) return;
    cancelMatching([owner](const HttpRequest& r) { return r.getOwner() == owner; });
}

void HttpClient::cancelRequest(const HttpRequest* request) {
    if (!request) return;
    cancelMatching([request](const HttpRequest& r) { return &r == request; });
}

void HttpClient::deliver(Result& result) {
    auto it = _outstanding.find(result.id);
    if (it == _outstanding.end()) return;  // cancelled
    // This extra reference keeps the request alive once its entry is erased. Erasing before the
    // callback means the callback sees the request as no longer pending and can send or cancel
    // others.
    RefPtr<HttpRequest> request = it->second.request;
    _outstanding.erase(it);

    auto* response = new (std::nothrow) HttpResponse(request.get());
    if (!response) return;
    response->setSucceed(result.succeeded);
    response->setResponseCode(result.code);
    response->setErrorBuffer(result.error);
    response->setResponseData(std::move(result.body));
    HttpRequest::ResponseCallback callback = request->getResponseCallback();
    // The callback may destroy this client; nothing of it is touched afterwards.
    if (callback) callback(this, response);
    response->release();
}

}  // namespace engine
