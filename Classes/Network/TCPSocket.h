#pragma once

#include <asio.hpp>
#include <asio/ssl.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

class TcpMessage;
class TcpThreadHelper;

// A client for one TCP connection to the game server, framed with one terminator byte after
// every message, with a network thread of its own. The framing has no escaping, since the server
// reads it so: a terminator inside a text splits it in two. Incoming pieces that are empty are
// skipped, a message is its text up to a zero byte, and MAX_READ_BYTES without a terminator
// fail the read. An error event (the peer's end included) stops reading but never closes the
// socket: its owner decides.
//
// Threads: construction, init, send, close, getEndPoint, destruction and every delegate call
// run on the UI thread; resolving, connecting, reading and writing run on the network thread,
// which hands its events over once per frame through the scheduler. isReady() is for any thread.
//
// A "wss://" URL, or port 443, runs the same framing over TLS with the peer's certificate and
// host name checked; when TLS cannot be set up the attempt ends in an error event and nothing is
// sent in the clear.
//
// close() returns promptly wherever the attempt is (a name lookup aside, which the resolver
// owns): a connect in progress, or about to begin, ends at once. After close() (which the
// destructor runs) the delegate hears exactly one onCloseTCP and then nothing more, not even
// events that were already queued. A socket connects once: a new connection needs a new socket.
class TCPSocket {
public:
    // One received message, valid during the onMessageTCP call only.
    struct Data {
        const char* bytes = nullptr;
        std::int32_t len = 0;
        std::int32_t count = 0;    // always 0
        bool isBinary = false;    // always false
    };

    // Hears the socket's events on the UI thread; the socket never owns it.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void onOpenTCP(TCPSocket* socket) {}
        virtual void onMessageTCP(TCPSocket* socket, const Data& data) {}
        virtual void onCloseTCP(TCPSocket* socket) {}
        virtual void onErrorTCP(TCPSocket* socket, const std::string& text) {}
    };

    // Values of the state. Closing is never entered; it counts as closed wherever looked at.
    static constexpr std::int32_t STATE_CONNECTING = 0;
    static constexpr std::int32_t STATE_ATTEMPT_ENDED = 1;
    static constexpr std::int32_t STATE_CLOSING = 2;
    static constexpr std::int32_t STATE_CLOSED = 3;

    // The byte after every message on the wire (the grave accent).
    static constexpr char TERMINATOR = '`';
    // The most bytes that may wait for a terminator; more fails the read.
    static constexpr std::size_t MAX_READ_BYTES = 1000000;

    // Where a URL points the socket.
    struct Endpoint {
        std::string host;
        std::int32_t port = 80;
        bool tls = false;
    };
    // "ws://" and then "wss://" are stripped; the digits after the first ':' are the port (0
    // without digits, 80 without ':', 443 for "wss://"); the host ends at the first ':' or '/'.
    static Endpoint parseUrl(const std::string& url);

    TCPSocket();
    virtual ~TCPSocket();
    TCPSocket(const TCPSocket&) = delete;
    TCPSocket& operator=(const TCPSocket&) = delete;

    // Once: starts the network thread, which resolves and connects. The outcome arrives on a
    // later frame as onOpenTCP, or as onErrorTCP with the socket never ready.
    void init(Delegate& delegate, const std::string& url);
    // Frames and queues a copy of the text. Dropped unless the connection is established.
    void send(const std::string& text);
    void close();

    // The peer's numeric address without the port; "" before the connection is established and
    // after close().
    std::string getEndPoint() const;
    bool isReady() const { return ready.load(); }
    std::int32_t getState() const { return state.load(); }

    // The certificates a TLS connection trusts: a PEM file, or "" for the system's store.
    // Read when the connection starts.
    void setCaFile(const std::string& path) { caFile = path; }
    // The CA file new sockets start with.
    static void setDefaultCaFile(const std::string& path);
    static std::string getDefaultCaFile();

    // Blocking look-up of a host's addresses, IPv4 first as the resolver gives them; empty when
    // the name does not resolve.
    static std::vector<std::string> getIPFromHost(const std::string& host, bool ipv4Only = false);
    // The same on a thread of its own; the callback gets the list on the UI thread.
    static void getIPFromHostAsync(const std::string& host,
                                   std::function<void(const std::vector<std::string>&)> callback,
                                   bool ipv4Only = false);

    // Delivery of one event to the delegate (UI thread).
    virtual void onUIThreadReceiveMessage(TcpMessage* message);
    // The network thread's three stages: connect, one loop step (true ends the loop), shut down.
    virtual void onSubThreadStarted();
    virtual bool onSubThreadLoop();
    virtual void onSubThreadEnded();

private:
    friend class TcpThreadHelper;
    using TlsStream = asio::ssl::stream<asio::ip::tcp::socket&>;

    // Runs f with the stream that carries the frames: the TLS stream or the plain socket.
    template <typename F>
    void withStream(F&& f) {
        if (tlsStream) f(*tlsStream);
        else f(socket);
    }

    // Network thread: resolves, connects and, for TLS, checks the peer; the failure's text, or "".
    std::string establish();
    // Network thread: the TLS context and stream; false (with the reason) when they cannot be made.
    bool setUpTls(std::string& failure);
    // Network thread: tries each endpoint in turn; close() can cut it short.
    asio::error_code connectToAny(const asio::ip::tcp::resolver::results_type& endpoints);
    // Network thread: one non-blocking connect, waited for together with the wake-up that
    // close() signals; operation_aborted once close() has begun.
    asio::error_code connectInterruptibly(const asio::ip::tcp::endpoint& endpoint);
    bool isInterrupted() const;
    // Cancels, shuts down and closes the socket, on whichever thread owns it now. With
    // keepUnlessShutDown, a socket that cannot be shut down (never connected) stays open.
    void shutDownSocket(bool keepUnlessShutDown);
    // UI thread: ends a connect, handshake or read at once, from outside the network thread,
    // without touching the socket object, also when the connect has not begun yet.
    void interruptConnection();

    asio::io_context ioService;
    // Keeps the event loop from stopping while nothing is pending, so later writes still run.
    asio::executor_work_guard<asio::io_context::executor_type> keepPolling;
    std::unique_ptr<asio::ssl::context> tlsContext;
    asio::ip::tcp::socket socket;
    std::unique_ptr<TlsStream> tlsStream;
    std::atomic<std::int32_t> state{STATE_CONNECTING};
    std::shared_ptr<std::atomic<bool>> destroyed;
    bool closing = false;
    std::string host;
    std::int32_t port = 0;
    bool tls = false;
    std::string caFile;
    Delegate* delegate = nullptr;
    std::atomic<bool> ready{false};
    engine::RefPtr<TcpThreadHelper> threadHelper;

    // Shared by the network thread and close(): the descriptor of the socket while it is open,
    // whether close() has cut the connection, and the peer's address while connected.
    mutable std::mutex linkMutex;
    int linkedDescriptor = -1;
    bool interrupted = false;
    std::string peerAddress;
    // An eventfd that close() makes readable, for good; -1 when none could be made.
    int wakeDescriptor = -1;
};
