#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"

namespace engine {

// HTTP and HTTPS requests on one worker thread (many transfers at once). Every response is
// delivered on the UI thread through engine::runOnUIThread. All operations are for the UI thread.
class HttpClient {
public:
    static constexpr int kDefaultConnectTimeoutMs = 10000;
    static constexpr int kDefaultTotalTimeoutMs = 30000;
    static constexpr std::size_t kDefaultMaxResponseSize = 4 * 1024 * 1024;

    static HttpClient* getInstance();
    // Joins the worker; responses not yet delivered are dropped, never delivered.
    static void destroyInstance();

    // Sends the request (only http:// and https://; any other URL fails at once, delivered
    // like every response, with nothing sent). Redirects are followed, up to 5, to http or
    // https, but from an https request to https only. The client keeps a reference until
    // delivery.
    void send(HttpRequest* request);

    // Forget the requests with this tag, filed under this owner, or this one request: their
    // callbacks are not called and transfers still running are stopped.
    void cancelTag(const std::string& tag);
    void cancelOwner(const void* owner);
    void cancelRequest(const HttpRequest* request);
    // Requests sent and not yet delivered or cancelled.
    std::size_t pendingCount() const { return _outstanding.size(); }

    // Settings, applied to requests sent afterwards.
    void setConnectTimeout(int milliseconds) { _connectTimeoutMs = milliseconds > 0 ? milliseconds : 1; }
    int getConnectTimeout() const { return _connectTimeoutMs; }
    void setTotalTimeout(int milliseconds) { _totalTimeoutMs = milliseconds > 0 ? milliseconds : 1; }
    int getTotalTimeout() const { return _totalTimeoutMs; }
    // A body longer than this makes the request fail (a request may set a smaller limit).
    void setMaxResponseSize(std::size_t bytes) { _maxResponseSize = bytes; }
    std::size_t getMaxResponseSize() const { return _maxResponseSize; }
    // When set, https trusts only the certificates in this PEM file instead of the system
    // store. Certificate and host-name verification stay on either way.
    void setCaFile(const std::string& path) { _caFile = path; }
    const std::string& getCaFile() const { return _caFile; }

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    struct Job;
    struct Result;
    struct Worker;

private:
    HttpClient();
    ~HttpClient();

    void post(Result result);
    void deliver(Result& result);
    template <typename Match>
    void cancelMatching(Match match);

    struct Outstanding {
        RefPtr<HttpRequest> request;
        std::shared_ptr<Job> job;
    };

    std::unique_ptr<Worker> _worker;
    std::shared_ptr<std::atomic<bool>> _alive;
    std::unordered_map<std::uint64_t, Outstanding> _outstanding;
    std::uint64_t _nextId = 1;
    int _connectTimeoutMs = kDefaultConnectTimeoutMs;
    int _totalTimeoutMs = kDefaultTotalTimeoutMs;
    std::size_t _maxResponseSize = kDefaultMaxResponseSize;
    std::string _caFile;
};

}  // namespace engine
