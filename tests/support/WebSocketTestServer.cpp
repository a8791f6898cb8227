/*
 * Runs a libwebsockets server on its own thread and lets a test script it from other threads.
 * Commands are queued under a mutex and the service loop is woken; it moves their data to
 * per-connection queues and sends one fragment per writeable callback. In the other direction, lws
 * callbacks record messages, ids and close codes under the same mutex and signal the condition
 * variable on which the waits sleep. The connection map and the send buffer belong to the service
 * thread and need no lock. That thread destroys the context it serves, so stopping means waking it
 * and joining it.
 */
#include "support/WebSocketTestServer.h"

#include <libwebsockets.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "engine/network/LibWebSockets.h"
#include "support/TestCertificate.h"

namespace test_support {

namespace {

// Largest payload given to one lws_write, and the size of the send buffer behind it.
constexpr std::size_t kFragment = 64 * 1024;

int serverCallback(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t len);

// The per-session size is 0 because connection state lives in Impl's map, keyed by the lws handle.
// The null entry ends the list.
const lws_protocols kServerProtocols[] = {
    {"test", serverCallback, 0, kFragment, 0, nullptr, kFragment},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

// The reported length leaves out the closing NUL but lws_hdr_copy needs room for it: "/ws" is
// copied into 4 bytes, then cut back to 3. An absent header gives an empty string.
std::string header(lws* wsi, lws_token_indexes token) {
    const int n = lws_hdr_total_length(wsi, token);
    if (n <= 0) return std::string();
    std::string value(static_cast<std::size_t>(n) + 1, '\0');
    if (lws_hdr_copy(wsi, &value[0], n + 1, token) < 0) return std::string();
    value.resize(static_cast<std::size_t>(n));
    return value;
}

}  // namespace

struct WebSocketTestServer::Impl {
    struct Command {
        enum class Kind { Text, Binary, Close, Drop } kind;
        std::string data;
        int code = 0;
        int target = 0;  // a connection id; 0 for every connection
    };
    // out holds whole messages still to be sent, tx the one in progress with txOffset bytes
    // already handed to lws. rx gathers the pieces of an incoming message until its last one.
    struct Connection {
        int id = 0;
        std::deque<Message> out;
        bool txActive = false;
        Message tx;
        std::size_t txOffset = 0;
        bool rxActive = false;
        bool rxBinary = false;
        std::string rx;
        bool closeRequested = false;
        int closeCode = 1000;
        std::string closeReason;
    };

    // tls, address and port are settled before the thread starts and do not change afterwards, so
    // they are read without the lock.
    bool tls = false;
    std::string address;
    int port = 0;
    lws_context* context = nullptr;
    SSL_CTX* clientSslContext = nullptr;
    std::thread thread;

    // Guards the fields from wakeContext down to openIds. Release it before calling a message
    // handler or destroying the context, because both can come back to code that takes it.
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    lws_context* wakeContext = nullptr;  // set while the service thread may be poked
    bool running = false;
    bool stopRequested = false;
    bool echo = true;
    bool refuse = false;
    std::vector<Command> commands;
    std::vector<Message> received;
    int accepted = 0;
    int open = 0;
    std::vector<int> closeCodes;
    std::vector<std::string> paths;
    std::vector<std::string> protocols;
    MessageHandler handler;
    std::vector<int> openIds;

    // Service thread only.
    std::map<lws*, Connection> connections;
    bool exitLoop = false;
    // lws_write puts the frame header in the LWS_PRE bytes in front of the payload, so data is
    // copied in after them.
    std::vector<unsigned char> buffer = std::vector<unsigned char>(LWS_PRE + kFragment);

    // Ignored when the service thread has ended or never started. The wake call stays under the
    // lock so that run() cannot clear wakeContext and destroy the context in between.
    void command(Command c) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!wakeContext) return;
        commands.push_back(std::move(c));
        lws_cancel_service(wakeContext);
    }

    // The predicate runs with the mutex held: it may read guarded fields directly but must not
    // lock again. At the time limit its last value is the result.
    template <typename Pred>
    bool waitFor(std::chrono::milliseconds limit, Pred pred) const {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, limit, [&] { return pred(); });
    }

    void run() {
        while (!exitLoop) {
            if (lws_service(context, 0) < 0) break;
        }
        {
            // Has to precede the destruction below: from here on command() and stop() find no
            // context to wake.
            std::lock_guard<std::mutex> lock(mutex);
            wakeContext = nullptr;
            running = false;
        }
        // Called without the lock, since closing connections can re-enter callback(), which takes
        // it. The map is cleared only afterwards because those callbacks look connections up in
        // it.
        lws_context_destroy(context);
        context = nullptr;
        connections.clear();
        // lws does not free a client context it did not create; it creates (and leaks) one
        // for every TLS server unless one is provided.
        if (clientSslContext) SSL_CTX_free(clientSslContext);
        clientSslContext = nullptr;
        {
            // Lets waitForOpen(0) succeed after a stop. Messages, paths and close codes are kept,
            // so a test can still read them.
            std::lock_guard<std::mutex> lock(mutex);
            open = 0;
            openIds.clear();
        }
        changed.notify_all();
    }

    // Runs on the service thread after a wake. The swap takes the whole queue at once, so several
    // wakes merged into one lose nothing and lws is called without the lock held.
    void applyCommands() {
        std::vector<Command> batch;
        {
            std::lock_guard<std::mutex> lock(mutex);
            batch.swap(commands);
            if (stopRequested) exitLoop = true;
        }
        // A stop discards the batch just taken. The extra wake keeps lws_service from sleeping on
        // before run() tests exitLoop.
        if (exitLoop) {
            lws_cancel_service(context);
            return;
        }
        for (Command& c : batch) {
            // Commands are applied in queue order to the connections that exist now. One for an
            // unknown id, or for everyone while nobody is connected, has no effect and is not kept
            // for later.
            for (auto& entry : connections) {
                lws* wsi = entry.first;
                Connection& conn = entry.second;
                if (c.target != 0 && c.target != conn.id) continue;
                switch (c.kind) {
                case Command::Kind::Text:
                case Command::Kind::Binary:
                    conn.out.push_back(Message{c.data, c.kind == Command::Kind::Binary});
                    // Writing is done only in the writeable callback, so this asks lws for one.
                    lws_callback_on_writable(wsi);
                    break;
                case Command::Kind::Close:
                    // Only a request: messages already in out leave before the close frame. A
                    // second request made before then replaces the code and the reason.
                    conn.closeRequested = true;
                    conn.closeCode = c.code;
                    conn.closeReason = c.data;
                    lws_callback_on_writable(wsi);
                    break;
                case Command::Kind::Drop:
                    // Only shuts the socket down; lws still owns the descriptor and reports
                    // LWS_CALLBACK_CLOSED later. Erasing the map entry happens there, not inside
                    // this loop over the map.
                    shutdown(lws_get_socket_fd(wsi), SHUT_RDWR);
                    break;
                }
            }
        }
    }

    // Sends at most one fragment, or the close once nothing is left to send. A result of -1 makes
    // lws close the connection.
    int writeable(lws* wsi, Connection& conn) {
        if (!conn.txActive && !conn.out.empty()) {
            conn.tx = std::move(conn.out.front());
            conn.out.pop_front();
            conn.txActive = true;
            conn.txOffset = 0;
        }
        if (conn.txActive) {
            // A message of 150000 bytes takes three callbacks: 65536 bytes flagged first, 65536
            // flagged neither, 18928 flagged last. An empty message still sends one frame, with n
            // 0 and both flags true.
            const std::size_t remaining = conn.tx.data.size() - conn.txOffset;
            const std::size_t n = std::min(remaining, kFragment);
            const bool first = conn.txOffset == 0;
            const bool last = n == remaining;
            if (n > 0) std::memcpy(buffer.data() + LWS_PRE, conn.tx.data.data() + conn.txOffset, n);
            const int flags = lws_write_ws_flags(conn.tx.binary ? LWS_WRITE_BINARY : LWS_WRITE_TEXT, first, last);
            if (lws_write(wsi, buffer.data() + LWS_PRE, n, static_cast<lws_write_protocol>(flags)) < 0) return -1;
            conn.txOffset += n;
            if (last) conn.txActive = false;
            // One request brings one callback, so ask again while fragments, messages or a close
            // remain.
            if (conn.txActive || !conn.out.empty() || conn.closeRequested) lws_callback_on_writable(wsi);
            return 0;
        }
        if (conn.closeRequested) {
            // A control frame carries at most 125 bytes and the code takes 2, which leaves 123 for
            // the reason.
            std::string reason = conn.closeReason.substr(0, 123);
            lws_close_reason(wsi, static_cast<lws_close_status>(conn.closeCode),
                             reinterpret_cast<unsigned char*>(&reason[0]), reason.size());
            return -1;
        }
        return 0;
    }

    // lws may deliver one message over several calls. The first call fixes its type, and only the
    // final piece turns the gathered bytes into a recorded message.
    int receive(lws* wsi, Connection& conn, const char* data, std::size_t len) {
        if (!conn.rxActive) {
            conn.rx.clear();
            conn.rxBinary = lws_frame_is_binary(wsi) != 0;
            conn.rxActive = true;
        }
        conn.rx.append(data, len);
        if (!lws_is_final_fragment(wsi)) return 0;
        Message message{std::move(conn.rx), conn.rxBinary};
        conn.rx = std::string();
        conn.rxActive = false;
        bool answer;
        MessageHandler script;
        {
            // The handler is copied here and called after the lock is released, because it may
            // call sendTextTo() and the like, which lock the same mutex.
            std::lock_guard<std::mutex> lock(mutex);
            received.push_back(message);
            answer = echo;
            script = handler;
        }
        // Waiters wake before the handler runs, so waitForMessages() returning does not mean the
        // handler has finished.
        changed.notify_all();
        if (script) {
            script(conn.id, message);
        } else if (answer) {
            // Already on the service thread, so the echo goes straight to the connection's queue,
            // behind messages waiting there.
            conn.out.push_back(std::move(message));
            lws_callback_on_writable(wsi);
        }
        return 0;
    }

    int callback(lws* wsi, lws_callback_reasons reason, void* in, size_t len) {
        switch (reason) {
        // Comes during the upgrade, before the connection has an id. A nonzero result ends it, and
        // a refused upgrade leaves no path or protocol behind. Path "/ws" with query "a=1" is
        // recorded as "/ws?a=1".
        case LWS_CALLBACK_FILTER_PROTOCOL_CONNECTION: {
            std::lock_guard<std::mutex> lock(mutex);
            if (refuse) return 1;
            const std::string query = header(wsi, WSI_TOKEN_HTTP_URI_ARGS);
            paths.push_back(header(wsi, WSI_TOKEN_GET_URI) + (query.empty() ? "" : "?" + query));
            protocols.push_back(header(wsi, WSI_TOKEN_PROTOCOL));
            return 0;
        }
        case LWS_CALLBACK_ESTABLISHED:
            connections[wsi] = Connection();
            {
                std::lock_guard<std::mutex> lock(mutex);
                ++accepted;
                ++open;
                // Taken after the increment, so ids start at 1 and 0 stays free to mean every
                // connection.
                connections[wsi].id = accepted;
                openIds.push_back(accepted);
            }
            changed.notify_all();
            return 0;
        case LWS_CALLBACK_RECEIVE: {
            auto it = connections.find(wsi);
            if (it == connections.end()) return 0;
            return receive(wsi, it->second, static_cast<const char*>(in), len);
        }
        case LWS_CALLBACK_SERVER_WRITEABLE: {
            auto it = connections.find(wsi);
            if (it == connections.end()) return 0;
            return writeable(wsi, it->second);
        }
        case LWS_CALLBACK_WS_PEER_INITIATED_CLOSE: {
            // 1005 stands for a close frame without a code. Otherwise the first two bytes hold it,
            // high byte first: 0x03 0xE8 gives 1000.
            int code = 1005;
            if (in && len >= 2) {
                const auto* b = static_cast<const unsigned char*>(in);
                code = (b[0] << 8) | b[1];
            }
            {
                std::lock_guard<std::mutex> lock(mutex);
                closeCodes.push_back(code);
            }
            changed.notify_all();
            return 0;
        }
        case LWS_CALLBACK_CLOSED: {
            auto it = connections.find(wsi);
            // The entry is erased on the first report, so open goes down once per connection.
            if (it != connections.end()) {
                const int id = it->second.id;
                connections.erase(it);
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    --open;
                    openIds.erase(std::remove(openIds.begin(), openIds.end(), id), openIds.end());
                }
                changed.notify_all();
            }
            return 0;
        }
        case LWS_CALLBACK_EVENT_WAIT_CANCELLED:
            applyCommands();
            return 0;
        default:
            return 0;
        }
    }
};

namespace {

// Leads from the C callback to the Impl stored as the context's user pointer. Events raised while
// the context is being created arrive on the constructor's thread.
int serverCallback(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t len) {
    lws_context* context = lws_get_context(wsi);
    auto* impl = context ? static_cast<WebSocketTestServer::Impl*>(lws_context_user(context)) : nullptr;
    if (!impl) return 0;
    return impl->callback(wsi, reason, in, len);
}

}  // namespace

WebSocketTestServer::WebSocketTestServer(const TestCertificate* certificate, const std::string& address)
    : _impl(std::make_unique<Impl>()) {
    // Process-wide: writing to a socket the client has closed then returns an error instead of
    // killing the test.
    std::signal(SIGPIPE, SIG_IGN);
    engine::prepareLibWebSockets();
    Impl& impl = *_impl;
    impl.tls = certificate != nullptr;
    impl.address = address;
    // With an unusable certificate no thread starts: isRunning() stays false, port() stays 0 and
    // commands are ignored.
    if (certificate && !certificate->ok()) return;

    lws_context_creation_info info;
    std::memset(&info, 0, sizeof(info));
    // Port 0 lets the system pick a free one, which is read back once the context exists.
    info.port = 0;
    info.iface = impl.address.c_str();
    info.protocols = kServerProtocols;
    info.gid = -1;
    info.uid = -1;
    info.user = &impl;
    info.fd_limit_per_thread = 64;
    info.timeout_secs = 5;
    if (certificate) {
        info.options |= LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
        info.ssl_cert_filepath = certificate->certFile().c_str();
        info.ssl_private_key_filepath = certificate->keyFile().c_str();
        impl.clientSslContext = SSL_CTX_new(TLS_client_method());
        info.provided_client_ssl_ctx = impl.clientSslContext;
    }
    impl.context = lws_create_context(&info);
    if (!impl.context) {
        if (impl.clientSslContext) SSL_CTX_free(impl.clientSslContext);
        impl.clientSslContext = nullptr;
        return;
    }
    // "default" is the name lws gives the vhost it makes itself.
    lws_vhost* vhost = lws_get_vhost_by_name(impl.context, "default");
    impl.port = vhost ? lws_get_vhost_listen_port(vhost) : 0;
    {
        // Set before the thread starts, so commands are accepted as soon as the constructor
        // returns.
        std::lock_guard<std::mutex> lock(impl.mutex);
        impl.wakeContext = impl.context;
        impl.running = true;
    }
    Impl* raw = &impl;
    impl.thread = std::thread([raw] { raw->run(); });
}

WebSocketTestServer::~WebSocketTestServer() {
    stop();
}

// May be called repeatedly: a second call finds no thread to join and no context. It must not be
// called from a message handler, where the service thread would be joining itself.
void WebSocketTestServer::stop() {
    Impl& impl = *_impl;
    {
        std::lock_guard<std::mutex> lock(impl.mutex);
        impl.stopRequested = true;
        if (impl.wakeContext) lws_cancel_service(impl.wakeContext);
    }
    // run() changes context without the lock, so it may be read here only after the join.
    if (impl.thread.joinable()) impl.thread.join();
    if (impl.context) {  // created, never served
        lws_context_destroy(impl.context);
        impl.context = nullptr;
        if (impl.clientSslContext) SSL_CTX_free(impl.clientSslContext);
        impl.clientSslContext = nullptr;
    }
}

bool WebSocketTestServer::isRunning() const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    return _impl->running;
}

int WebSocketTestServer::port() const {
    return _impl->port;
}

std::string WebSocketTestServer::url(const std::string& path) const {
    const std::string host = _impl->address.find(':') != std::string::npos ? "[" + _impl->address + "]" : _impl->address;
    return std::string(_impl->tls ? "wss" : "ws") + "://" + host + ":" + std::to_string(_impl->port) + path;
}

// Read when a message is complete, so it also applies to connections already open.
void WebSocketTestServer::setEcho(bool echo) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->echo = echo;
}

void WebSocketTestServer::setRefuseUpgrades(bool refuse) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->refuse = refuse;
}

void WebSocketTestServer::sendText(const std::string& text) {
    // The target is left at its default 0, which addresses every connection.
    _impl->command(Impl::Command{Impl::Command::Kind::Text, text, 0});
}

void WebSocketTestServer::sendBinary(const std::string& bytes) {
    _impl->command(Impl::Command{Impl::Command::Kind::Binary, bytes, 0});
}

void WebSocketTestServer::closeAll(int code, const std::string& reason) {
    _impl->command(Impl::Command{Impl::Command::Kind::Close, reason, code});
}

// An empty handler brings the echo setting back into force. A call already under way uses its own
// copy, so what the old handler refers to may still be in use after this returns.
void WebSocketTestServer::setMessageHandler(MessageHandler handler) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->handler = std::move(handler);
}

void WebSocketTestServer::sendTextTo(int connection, const std::string& text) {
    _impl->command(Impl::Command{Impl::Command::Kind::Text, text, 0, connection});
}

void WebSocketTestServer::closeConnection(int connection, int code, const std::string& reason) {
    _impl->command(Impl::Command{Impl::Command::Kind::Close, reason, code, connection});
}

void WebSocketTestServer::dropConnection(int connection) {
    _impl->command(Impl::Command{Impl::Command::Kind::Drop, std::string(), 0, connection});
}

std::vector<int> WebSocketTestServer::openConnections() const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    return _impl->openIds;
}

void WebSocketTestServer::dropAll() {
    _impl->command(Impl::Command{Impl::Command::Kind::Drop, std::string(), 0});
}

std::vector<WebSocketTestServer::Message> WebSocketTestServer::received() const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    return _impl->received;
}

std::size_t WebSocketTestServer::receivedCount() const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    return _impl->received.size();
}

int WebSocketTestServer::connectionsAccepted() const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    return _impl->accepted;
}

int WebSocketTestServer::connectionsOpen() const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    return _impl->open;
}

std::vector<int> WebSocketTestServer::closeCodesReceived() const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    return _impl->closeCodes;
}

std::vector<std::string> WebSocketTestServer::requestPaths() const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    return _impl->paths;
}

std::vector<std::string> WebSocketTestServer::offeredProtocols() const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    return _impl->protocols;
}

// accepted never goes down, so connections closed since then still count.
bool WebSocketTestServer::waitForConnections(int count, std::chrono::milliseconds limit) const {
    return _impl->waitFor(limit, [&] { return _impl->accepted >= count; });
}

// Tests for equality because open rises and falls; a count held only briefly can pass unnoticed
// between two checks.
bool WebSocketTestServer::waitForOpen(int count, std::chrono::milliseconds limit) const {
    return _impl->waitFor(limit, [&] { return _impl->open == count; });
}

bool WebSocketTestServer::waitForMessages(std::size_t count, std::chrono::milliseconds limit) const {
    return _impl->waitFor(limit, [&] { return _impl->received.size() >= count; });
}

// Counts clients' close frames only; a connection that ends without one adds nothing.
bool WebSocketTestServer::waitForCloseCodes(std::size_t count, std::chrono::milliseconds limit) const {
    return _impl->waitFor(limit, [&] { return _impl->closeCodes.size() >= count; });
}

}  // namespace test_support
