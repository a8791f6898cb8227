#include "Network/TCPSocket.h"

#include <openssl/ssl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <thread>
#include <utility>

#include "Network/TcpMessage.h"
#include "Network/TcpThreadHelper.h"
#include "engine/2d/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/base/UIThread.h"

namespace {

constexpr auto kLoopPause = std::chrono::milliseconds(50);
constexpr std::int32_t kTlsPort = 443;

std::mutex& defaultCaMutex() {
    static std::mutex m;
    return m;
}
std::string& defaultCaFile() {
    static std::string path;
    return path;
}

bool startsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

}  // namespace

TCPSocket::Endpoint TCPSocket::parseUrl(const std::string& url) {
    Endpoint endpoint;
    std::string rest = url;
    if (startsWith(rest, "ws://")) rest.erase(0, 5);
    if (startsWith(rest, "wss://")) {
        rest.erase(0, 6);
        endpoint.tls = true;
    }
    const std::size_t colon = rest.find(':');
    if (colon != std::string::npos) {
        // Saturates instead of overflowing; a port out of range then fails to resolve.
        std::int64_t port = 0;
        for (std::size_t i = colon + 1; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i) {
            port = std::min<std::int64_t>(port * 10 + (rest[i] - '0'), INT_MAX);
        }
        endpoint.port = static_cast<std::int32_t>(port);
        endpoint.host = rest.substr(0, colon);
    } else {
        // TLS has a port of its own: a "wss://" URL must not end up in the clear on port 80.
        endpoint.port = endpoint.tls ? kTlsPort : 80;
        endpoint.host = rest.substr(0, rest.find('/'));
    }
    if (endpoint.port == kTlsPort) endpoint.tls = true;
    return endpoint;
}

TCPSocket::TCPSocket()
    : keepPolling(asio::make_work_guard(ioService)),
      socket(ioService),
      destroyed(std::make_shared<std::atomic<bool>>(false)),
      caFile(getDefaultCaFile()),
      wakeDescriptor(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

TCPSocket::~TCPSocket() {
    destroyed->store(true);
    close();
    threadHelper.reset();
    // The thread has ended: the socket belongs to this thread now.
    shutDownSocket(false);
    tlsStream.reset();
    if (wakeDescriptor >= 0) ::close(wakeDescriptor);
}

void TCPSocket::setDefaultCaFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(defaultCaMutex());
    defaultCaFile() = path;
}

std::string TCPSocket::getDefaultCaFile() {
    std::lock_guard<std::mutex> lock(defaultCaMutex());
    return defaultCaFile();
}

void TCPSocket::init(Delegate& d, const std::string& url) {
    if (threadHelper || closing) return;  // connects once
    delegate = &d;
    const Endpoint endpoint = parseUrl(url);
    host = endpoint.host;
    port = endpoint.port;
    tls = endpoint.tls;
    threadHelper = engine::RefPtr<TcpThreadHelper>::adopt(new TcpThreadHelper());
    if (!threadHelper->createThread(*this)) {
        // The helper has queued the error; the attempt is over before it began.
        std::int32_t connecting = STATE_CONNECTING;
        state.compare_exchange_strong(connecting, STATE_ATTEMPT_ENDED);
    }
}

void TCPSocket::send(const std::string& text) {
    // Before the connection is established, after a failed attempt and after close() there is
    // no one to write to; holding frames back would send them late and out of context.
    if (closing || !threadHelper || !ready.load() || state.load() >= STATE_CLOSING) return;
    threadHelper->sendMessageToSubThread(text);
}

void TCPSocket::close() {
    closing = true;
    if (threadHelper) engine::Director::getInstance()->getScheduler()->unscheduleUpdate(threadHelper.get());
    if (state.load() >= STATE_CLOSING) return;
    state.store(STATE_CLOSED);
    // The network thread may be inside a connect, a handshake or a poll on this socket: cut the
    // connection under its descriptor and let the thread finish before touching the socket.
    interruptConnection();
    if (threadHelper) {
        threadHelper->quitSubThread();
        threadHelper->joinSubThread();
    }
    // The thread sets 0 when it starts, which may have come after the store above.
    state.store(STATE_CLOSED);
    shutDownSocket(false);
    if (delegate) delegate->onCloseTCP(this);
}

std::string TCPSocket::getEndPoint() const {
    std::lock_guard<std::mutex> lock(linkMutex);
    return peerAddress;
}

void TCPSocket::interruptConnection() {
    std::lock_guard<std::mutex> lock(linkMutex);
    interrupted = true;
    peerAddress.clear();
    // Thread-safe, unlike any call on the asio socket; the descriptor cannot be reused meanwhile
    // because the network thread unlinks it under this mutex before it closes it.
    if (linkedDescriptor >= 0) ::shutdown(linkedDescriptor, SHUT_RDWR);
    // A shutdown does not reach a connect that has not begun yet; the wake-up stays readable
    // until the socket is gone, so a connect that begins later ends at once all the same.
    if (wakeDescriptor >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakeDescriptor, &one, sizeof one);
    }
}

bool TCPSocket::isInterrupted() const {
    std::lock_guard<std::mutex> lock(linkMutex);
    return interrupted;
}

void TCPSocket::shutDownSocket(bool keepUnlessShutDown) {
    if (!socket.is_open()) return;
    asio::error_code ignored;
    socket.cancel(ignored);
    asio::error_code shutdownError;
    socket.shutdown(asio::ip::tcp::socket::shutdown_both, shutdownError);
    if (shutdownError && keepUnlessShutDown) return;
    {
        std::lock_guard<std::mutex> lock(linkMutex);
        linkedDescriptor = -1;
    }
    socket.close(ignored);
}

void TCPSocket::onUIThreadReceiveMessage(TcpMessage* message) {
    if (closing || !delegate || !message) return;
    const char* text = message->getText();
    switch (message->kind) {
        case TcpMessage::MESSAGE:
            if (text) {
                Data data;
                data.bytes = text;
                data.len = static_cast<std::int32_t>(std::strlen(text));
                delegate->onMessageTCP(this, data);
            }
            break;
        case TcpMessage::ERROR:
            if (text) delegate->onErrorTCP(this, text);
            break;
        case TcpMessage::CLOSE:
            delegate->onCloseTCP(this);
            break;
        case TcpMessage::OPEN:
            delegate->onOpenTCP(this);
            break;
        default:
            break;
    }
}

bool TCPSocket::setUpTls(std::string& failure) {
    asio::error_code error;
    try {
        tlsContext = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_client);
    } catch (const std::exception& e) {
        failure = e.what();
        return false;
    }
    SSL_CTX_set_min_proto_version(tlsContext->native_handle(), TLS1_2_VERSION);
    tlsContext->set_verify_mode(asio::ssl::verify_peer, error);
    if (!error) {
        if (caFile.empty()) tlsContext->set_default_verify_paths(error);
        else tlsContext->load_verify_file(caFile, error);
    }
    if (error) {
        failure = error.message();
        return false;
    }
    tlsStream = std::make_unique<TlsStream>(socket, *tlsContext);
    tlsStream->set_verify_callback(asio::ssl::host_name_verification(host), error);
    asio::error_code notAnAddress;
    asio::ip::make_address(host, notAnAddress);
    // The server picks its certificate by name; an address names nothing.
    if (!error && notAnAddress && SSL_set_tlsext_host_name(tlsStream->native_handle(), host.c_str()) != 1) {
        error = asio::error::invalid_argument;
    }
    if (error) {
        failure = error.message();
        return false;
    }
    return true;
}

asio::error_code TCPSocket::connectToAny(const asio::ip::tcp::resolver::results_type& endpoints) {
    asio::error_code lastError = asio::error::host_not_found;
    for (const auto& entry : endpoints) {
        {
            std::lock_guard<std::mutex> lock(linkMutex);
            if (interrupted) return asio::error::operation_aborted;
            socket.open(entry.endpoint().protocol(), lastError);
            if (lastError) continue;
            linkedDescriptor = socket.native_handle();
        }
        lastError = connectInterruptibly(entry.endpoint());
        if (!lastError) return lastError;
        shutDownSocket(false);
        if (lastError == asio::error::operation_aborted) return lastError;
    }
    return lastError;
}

asio::error_code TCPSocket::connectInterruptibly(const asio::ip::tcp::endpoint& endpoint) {
    asio::error_code error;
    socket.native_non_blocking(true, error);
    if (error) return error;
    const int descriptor = socket.native_handle();
    int failure = 0;
    if (::connect(descriptor, endpoint.data(), static_cast<socklen_t>(endpoint.size())) != 0) failure = errno;
    if (failure == EINPROGRESS) {
        failure = 0;
        pollfd waits[2] = {{descriptor, POLLOUT, 0}, {wakeDescriptor, POLLIN, 0}};
        // Without a wake-up descriptor, look at the flag between short waits instead.
        const int count = wakeDescriptor >= 0 ? 2 : 1;
        const int timeout = wakeDescriptor >= 0 ? -1 : static_cast<int>(kLoopPause.count());
        for (;;) {
            const int ready = ::poll(waits, static_cast<nfds_t>(count), timeout);
            if (ready < 0 && errno != EINTR) {
                failure = errno;
                break;
            }
            if (isInterrupted()) return asio::error::operation_aborted;
            if (ready > 0 && waits[0].revents != 0) break;
        }
        if (failure == 0) {
            socklen_t length = sizeof failure;
            if (::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &failure, &length) != 0) failure = errno;
        }
    }
    if (isInterrupted()) return asio::error::operation_aborted;
    if (failure != 0) return asio::error_code(failure, asio::error::get_system_category());
    // The TLS handshake after it blocks as before; a shutdown of the descriptor ends it.
    socket.native_non_blocking(false, error);
    return error;
}

void TCPSocket::onSubThreadStarted() {
    auto* message = new TcpMessage();
    // close() may have come first: it sets the state again once this thread has ended.
    state.store(STATE_CONNECTING);
    const std::string failure = establish();
    if (failure.empty()) {
        ready.store(true);
        threadHelper->startRead();
    } else {
        ready.store(false);
        message->kind = TcpMessage::ERROR;
        message->setText(failure);
    }
    threadHelper->sendMessageToUIThread(message);
}

std::string TCPSocket::establish() {
    std::string failure;
    if (tls && !setUpTls(failure)) return "tls: " + failure;
    // An empty name would resolve to this machine.
    if (host.empty()) return "resolve: " + asio::error_code(asio::error::host_not_found).message();

    asio::error_code error;
    asio::ip::tcp::resolver resolver(ioService);
    const auto endpoints = resolver.resolve(host, std::to_string(port), error);
    if (error) return "resolve: " + error.message();

    error = connectToAny(endpoints);
    std::int32_t connecting = STATE_CONNECTING;
    state.compare_exchange_strong(connecting, STATE_ATTEMPT_ENDED);
    if (error) return error.message();

    asio::error_code ignored;
    socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    if (tlsStream) {
        tlsStream->handshake(asio::ssl::stream_base::client, error);
        if (error) {
            // Nothing may go over a connection whose peer was not accepted.
            shutDownSocket(false);
            return "tls: " + error.message();
        }
    }
    const asio::ip::tcp::endpoint peer = socket.remote_endpoint(error);
    std::lock_guard<std::mutex> lock(linkMutex);
    if (!error && !interrupted) peerAddress = peer.address().to_string();
    return "";
}

bool TCPSocket::onSubThreadLoop() {
    if (state.load() >= STATE_CLOSING) return true;
    if (socket.is_open()) {
        try {
            ioService.poll();
        } catch (const std::exception&) {
            return true;
        }
    }
    std::this_thread::sleep_for(kLoopPause);
    return false;
}

void TCPSocket::onSubThreadEnded() {
    shutDownSocket(true);
}

std::vector<std::string> TCPSocket::getIPFromHost(const std::string& host, bool ipv4Only) {
    std::vector<std::string> addresses;
    asio::io_context loop;
    asio::ip::tcp::resolver resolver(loop);
    asio::error_code error;
    const auto results = resolver.resolve(host, "", error);
    if (error) return addresses;
    for (const auto& entry : results) {
        const asio::ip::address address = entry.endpoint().address();
        if (address.is_v4() || !ipv4Only) addresses.push_back(address.to_string());
    }
    return addresses;
}

void TCPSocket::getIPFromHostAsync(const std::string& host,
                                   std::function<void(const std::vector<std::string>&)> callback,
                                   bool ipv4Only) {
    if (!callback) return;
    auto lookUp = [host, callback, ipv4Only]() {
        std::vector<std::string> addresses = getIPFromHost(host, ipv4Only);
        engine::runOnUIThread([callback, addresses]() { callback(addresses); });
    };
    try {
        std::thread(lookUp).detach();
    } catch (const std::system_error&) {
        // No thread to look it up on: the caller still hears, with nothing found.
        engine::runOnUIThread([callback]() { callback({}); });
    }
}
