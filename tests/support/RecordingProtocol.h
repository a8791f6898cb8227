#pragma once

#include <string>
#include <vector>

#include "Network/NetworkProtocol.h"

namespace test_support {

// A transport that talks to no peer: it keeps every text sent while it is open, and lets a
// test play the peer's events to the delegate. Open as soon as init() succeeds unless told
// otherwise.
class RecordingProtocol : public NetworkProtocol {
public:
    using NetworkProtocol::init;

    static RecordingProtocol* create();

    bool init(const Delegate& delegate, const std::string& url) override;
    void close() override;
    void send(const std::string& text) override;
    std::string getRemoteEndpoint() override { return "127.0.0.1"; }

    // What init() answers and whether the connection opens with it.
    void setInitResult(bool result) { _initResult = result; }
    void setOpenOnInit(bool open) { _openOnInit = open; }

    // The peer's side, delivered as the real transports do (nothing after close()).
    void deliverOpen();
    void deliverMessage(const std::string& text);
    void deliverClose();
    void deliverError(const std::string& text);

    const std::vector<std::string>& sent() const { return _sent; }
    const std::string& url() const { return _url; }
    const Delegate* delegateSeen() const { return delegate; }
    bool isOpen() const { return _open && !closed; }
    int closeCalls() const { return _closeCalls; }

private:
    std::vector<std::string> _sent;
    std::string _url;
    bool _initResult = true;
    bool _openOnInit = true;
    bool _open = false;
    int _closeCalls = 0;
};

}  // namespace test_support
