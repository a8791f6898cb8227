#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

class TestCertificate;

// An HTTP (or, with a certificate, HTTPS) server on 127.0.0.1 (ephemeral port), on
// cpp-httplib, served by threads of its own. It records every request and answers GET and POST
// on any path with the answer set for that path. Stops by itself when destroyed.
class HttpTestServer {
public:
    struct Request {
        std::string method;
        std::string path;    // without the query
        std::string target;  // as sent, with the query
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
        // The value of a header (name compared without case), "" when absent.
        std::string header(const std::string& name) const;
    };
    struct Answer {
        int status = 200;
        std::string body;
        std::string contentType = "text/plain";
        int delayMs = 0;       // before answering (cut short when the server stops)
        bool chunked = false;  // sent in chunks, without a Content-Length
        std::vector<std::pair<std::string, std::string>> headers;
    };

    explicit HttpTestServer(const TestCertificate* certificate = nullptr);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    bool isRunning() const;
    int port() const;
    // "http://127.0.0.1:<port><path>" (or https://).
    std::string url(const std::string& path = "/") const;

    void setAnswer(const Answer& answer);  // for every path without an answer of its own
    void setAnswer(const std::string& path, const Answer& answer);

    std::vector<Request> requests() const;
    std::size_t requestCount() const;
    bool waitForRequests(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(20)) const;

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace test_support
