#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/network/HttpRequest.h"

namespace engine {

// The outcome of one request, handed to its callback on the UI thread.
class HttpResponse : public Ref {
public:
    explicit HttpResponse(HttpRequest* request) : _request(request) {}

    HttpRequest* getHttpRequest() const { return _request.get(); }

    // True when the exchange completed with a 2xx status and the whole body. Otherwise the
    // error text says why; the status code and body are kept whenever the server answered, so
    // a 200 whose body was cut off mid-way reads 200 here and fails: check this flag first.
    bool isSucceed() const { return _succeeded; }
    long getResponseCode() const { return _responseCode; }
    const std::string& getErrorBuffer() const { return _error; }
    std::vector<char>* getResponseData() { return &_data; }
    const std::vector<char>& getResponseBody() const { return _data; }
    std::string getResponseDataString() const { return std::string(_data.begin(), _data.end()); }

    void setSucceed(bool succeeded) { _succeeded = succeeded; }
    void setResponseCode(long code) { _responseCode = code; }
    void setErrorBuffer(const std::string& error) { _error = error; }
    void setResponseData(std::vector<char> data) { _data = std::move(data); }

private:
    RefPtr<HttpRequest> _request;
    bool _succeeded = false;
    long _responseCode = 0;
    std::string _error;
    std::vector<char> _data;
};

}  // namespace engine
