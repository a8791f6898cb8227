/*
 * Runs cpp-httplib on a loopback port and answers with whatever the test has set. The constructor
 * binds the port, starts the listening thread and waits until it runs; from then on handle()
 * records each request, picks the answer for its path or the fallback, and writes it after any
 * delay. Requests, answers and the stop flag share one mutex, and one condition variable wakes
 * both tests waiting for requests and delayed answers when the server stops.
 */
#include "support/HttpTestServer.h"

#include <httplib.h>
#include <strings.h>

#include <condition_variable>
#include <csignal>
#include <map>
#include <mutex>
#include <thread>

#include "support/FrameDriver.h"
#include "support/TestCertificate.h"

namespace test_support {

std::string HttpTestServer::Request::header(const std::string& name) const {
    for (const auto& h : headers) {
        if (strcasecmp(h.first.c_str(), name.c_str()) == 0) return h.second;
    }
    return std::string();
}

struct HttpTestServer::Impl {
    bool tls = false;
    int port = 0;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    bool stopping = false;
    Answer fallback;
    std::map<std::string, Answer> answers;
    std::vector<Request> seen;

    void handle(const httplib::Request& req, httplib::Response& res) {
        Request record;
        record.method = req.method;
        record.path = req.path;
        record.target = req.target;
        record.body = req.body;
        for (const auto& h : req.headers) record.headers.emplace_back(h.first, h.second);
        Answer answer;
        {
            std::unique_lock<std::mutex> lock(mutex);
            // The request is recorded before the delay, so waitForRequests() can return while the
            // client still waits for its response.
            seen.push_back(std::move(record));
            auto it = answers.find(req.path);
            answer = it != answers.end() ? it->second : fallback;
            changed.notify_all();
            if (answer.delayMs > 0) {
                // The wait releases the mutex, so other requests go on meanwhile. Its condition
                // looks only at stopping: a notification for a new request does not shorten the
                // delay.
                changed.wait_for(lock, std::chrono::milliseconds(answer.delayMs), [this] { return stopping; });
            }
        }
        res.status = answer.status;
        for (const auto& h : answer.headers) res.set_header(h.first.c_str(), h.second);
        if (answer.chunked) {
            // The provider runs after handle() has returned, when answer is gone, so it captures
            // its own copy of the body.
            const std::string body = answer.body;
            res.set_chunked_content_provider(answer.contentType.c_str(),
                                             [body](std::size_t, httplib::DataSink& sink) {
                                                 // A zero-length chunk marks the end of a chunked
                                                 // body, so an empty body goes straight to done().
                                                 if (!body.empty()) sink.write(body.data(), body.size());
                                                 sink.done();
                                                 return true;
                                             });
        } else {
            res.set_content(answer.body, answer.contentType.c_str());
        }
    }
};

HttpTestServer::HttpTestServer(const TestCertificate* certificate) : _impl(std::make_unique<Impl>()) {
    // Process-wide: writing to a connection the client has closed then returns an error instead of
    // ending the test program.
    std::signal(SIGPIPE, SIG_IGN);
    Impl& impl = *_impl;
    impl.tls = certificate != nullptr;
    if (certificate) {
        // Leaves the object without a server: isRunning() is then false and the destructor has
        // nothing to stop.
        if (!certificate->ok()) return;
        impl.server = std::make_unique<httplib::SSLServer>(certificate->certFile().c_str(),
                                                           certificate->keyFile().c_str());
    } else {
        impl.server = std::make_unique<httplib::Server>();
    }
    if (!impl.server->is_valid()) {
        impl.server.reset();
        return;
    }
    // Few handler threads: the tests keep their concurrency low (the listen backlog is 5).
    impl.server->new_task_queue = [] { return new httplib::ThreadPool(4); };
    // One request per connection: a kept-alive connection would hold stop() for its idle time.
    impl.server->set_keep_alive_max_count(1);
    Impl* raw = &impl;
    auto handler = [raw](const httplib::Request& req, httplib::Response& res) { raw->handle(req, res); };
    impl.server->Get(".*", handler);
    impl.server->Post(".*", handler);
    // Binding before the thread starts means the port is known to port() and url() as soon as the
    // constructor returns.
    impl.port = impl.server->bind_to_any_port("127.0.0.1");
    if (impl.port <= 0) {
        impl.server.reset();
        return;
    }
    httplib::Server* server = impl.server.get();
    impl.thread = std::thread([server] { server->listen_after_bind(); });
    // stop() has no effect until the listen loop runs.
    waitUntil([server] { return server->is_running(); }, std::chrono::seconds(20));
}

HttpTestServer::~HttpTestServer() {
    Impl& impl = *_impl;
    {
        // The flag is set under the mutex so that a handler about to wait cannot miss the
        // notification. It comes before stop() and join(), which would otherwise last as long as
        // the longest delay still running.
        std::lock_guard<std::mutex> lock(impl.mutex);
        impl.stopping = true;
    }
    impl.changed.notify_all();
    if (impl.server) impl.server->stop();  // the constructor waited for the listen loop
    if (impl.thread.joinable()) impl.thread.join();
}

bool HttpTestServer::isRunning() const {
    return _impl->server && _impl->server->is_running();
}

int HttpTestServer::port() const {
    return _impl->port;
}

std::string HttpTestServer::url(const std::string& path) const {
    return std::string(_impl->tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(_impl->port) + path;
}

void HttpTestServer::setAnswer(const Answer& answer) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->fallback = answer;
}

void HttpTestServer::setAnswer(const std::string& path, const Answer& answer) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->answers[path] = answer;
}

std::vector<HttpTestServer::Request> HttpTestServer::requests() const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    return _impl->seen;
}

std::size_t HttpTestServer::requestCount() const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    return _impl->seen.size();
}

bool HttpTestServer::waitForRequests(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> lock(_impl->mutex);
    // Counts requests since construction, so it returns at once if enough have already arrived.
    return _impl->changed.wait_for(lock, limit, [&] { return _impl->seen.size() >= count; });
}

}  // namespace test_support
