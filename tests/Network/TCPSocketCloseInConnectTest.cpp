// A close() that meets the network thread between opening its socket and connecting it. The
// moment lasts microseconds, so this program holds the thread there: its own connect() comes
// before the C library's and waits, for connects to one chosen port only, until let go.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Network/TCPSocket.h"
#include "support/EngineFixture.h"
#include "support/FrameDriver.h"
#include "support/TcpTestPeer.h"

namespace {

std::atomic<int> heldPort{0};
std::atomic<bool> held{false};
std::atomic<bool> released{true};

int portOf(const sockaddr* address) {
    if (!address || address->sa_family != AF_INET) return 0;
    return ntohs(reinterpret_cast<const sockaddr_in*>(address)->sin_port);
}

}  // namespace

extern "C" int connect(int fd, const sockaddr* address, socklen_t length) {
    using Connect = int (*)(int, const sockaddr*, socklen_t);
    static const Connect next = reinterpret_cast<Connect>(dlsym(RTLD_NEXT, "connect"));
    const int port = heldPort.load();
    if (port != 0 && portOf(address) == port) {
        // Two SYN retries: a connect that does block gives up after 7 s, not minutes.
        const int retries = 2;
        setsockopt(fd, IPPROTO_TCP, TCP_SYNCNT, &retries, sizeof retries);
        held = true;
        while (!released.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return next(fd, address, length);
}

namespace {

class Events : public TCPSocket::Delegate {
public:
    void onOpenTCP(TCPSocket*) override { events.push_back("open"); }
    void onMessageTCP(TCPSocket*, const TCPSocket::Data&) override { events.push_back("message"); }
    void onCloseTCP(TCPSocket*) override { events.push_back("close"); }
    void onErrorTCP(TCPSocket*, const std::string& text) override { events.push_back("error:" + text); }
    std::vector<std::string> events;
};

class TCPSocketCloseInConnect : public ludo_test::EngineFixture {
protected:
    void TearDown() override {
        released = true;
        heldPort = 0;
        EngineFixture::TearDown();
    }
};

TEST_F(TCPSocketCloseInConnect, ACloseBeforeTheConnectBeginsStillEndsItAtOnce) {
    test_support::StalledTcpListener stalled;  // SYNs go unanswered
    ASSERT_TRUE(stalled.ok());
    held = false;
    released = false;
    heldPort = stalled.port();
    Events events;
    TCPSocket socket;
    socket.init(events, "127.0.0.1:" + std::to_string(stalled.port()));
    ASSERT_TRUE(test_support::waitUntil([] { return held.load(); }, std::chrono::seconds(10)));

    // The socket is open and published, the connect not yet begun: close() comes now, and the
    // connect begins a moment later.
    std::thread letGo([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        released = true;
    });
    const auto started = std::chrono::steady_clock::now();
    socket.close();
    const auto took = std::chrono::steady_clock::now() - started;
    letGo.join();
    EXPECT_LT(took, std::chrono::seconds(2)) << "close() waited for the connect to give up";
    EXPECT_EQ(socket.getState(), TCPSocket::STATE_CLOSED);
    EXPECT_FALSE(socket.isReady());
    test_support::driveFrame();
    EXPECT_EQ(events.events, std::vector<std::string>{"close"});
}

}  // namespace
