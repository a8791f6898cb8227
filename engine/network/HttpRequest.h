#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class HttpClient;
class HttpResponse;

// One HTTP request. The client copies what it needs when the request is sent and keeps a
// reference to the request until its response has been delivered (or dropped).
class HttpRequest : public Ref {
public:
    enum class Type { Get, Post };
    using ResponseCallback = std::function<void(HttpClient* client, HttpResponse* response)>;

    static HttpRequest* create() { return createAutoreleased<HttpRequest>(); }
    bool init() { return true; }

    void setRequestType(Type type) { _type = type; }
    Type getRequestType() const { return _type; }

    void setUrl(const std::string& url) { _url = url; }
    const std::string& getUrl() const { return _url; }

    // Whole header lines, "Name: value".
    void setHeaders(const std::vector<std::string>& headers) { _headers = headers; }
    const std::vector<std::string>& getHeaders() const { return _headers; }

    // The body, sent with POST.
    void setRequestData(const char* data, std::size_t len) {
        _data.assign(data, data + (data ? len : 0));
    }
    const std::vector<char>& getRequestData() const { return _data; }

    void setTag(const std::string& tag) { _tag = tag; }
    const std::string& getTag() const { return _tag; }

    // Never dereferenced by the client.
    void setUserData(void* userData) { _userData = userData; }
    void* getUserData() const { return _userData; }

    // Identifies who asked, so HttpClient::cancelOwner can drop its responses. Never dereferenced.
    void setOwner(const void* owner) { _owner = owner; }
    const void* getOwner() const { return _owner; }

    // Limits of this request alone. A body longer than maxBytes makes it fail as soon as it
    // passes that size (0: the client's limit, which also caps this one).
    void setMaxResponseSize(std::size_t maxBytes) { _maxResponseSize = maxBytes; }
    std::size_t getMaxResponseSize() const { return _maxResponseSize; }
    // The transfer fails once it has moved fewer than bytesPerSecond for `seconds` in a row,
    // waiting for the answer included (seconds 0: no such limit).
    void setLowSpeedLimit(long bytesPerSecond, long seconds) {
        _lowSpeedBytesPerSecond = bytesPerSecond > 0 ? bytesPerSecond : 0;
        _lowSpeedSeconds = seconds > 0 ? seconds : 0;
    }
    long getLowSpeedBytesPerSecond() const { return _lowSpeedBytesPerSecond; }
    long getLowSpeedSeconds() const { return _lowSpeedSeconds; }

    // Called on the UI thread with the response.
    void setResponseCallback(ResponseCallback callback) { _callback = std::move(callback); }
    const ResponseCallback& getResponseCallback() const { return _callback; }

private:
    Type _type = Type::Get;
    std::string _url;
    std::vector<std::string> _headers;
    std::vector<char> _data;
    std::string _tag;
    void* _userData = nullptr;
    const void* _owner = nullptr;
    std::size_t _maxResponseSize = 0;
    long _lowSpeedBytesPerSecond = 0;
    long _lowSpeedSeconds = 0;
    ResponseCallback _callback;
};

}  // namespace engine
