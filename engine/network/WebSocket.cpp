/*
 * Runs each WebSocket connection on a thread of its own with its own libwebsockets context, and
 * reports to the delegate through events posted to the UI thread. init checks the URL and starts
 * Session::run; send queues messages that onWriteable writes, and deliver receives the opening,
 * the messages and the final close or error. The outbox, the stop request and wakeContext are
 * shared under the session's mutex, while the protocol state belongs to the network thread.
 * Stopping goes through stopSession, which silences the session, requests the stop, wakes the
 * service loop and joins the thread.
 */
#include "engine/network/WebSocket.h"

#include <libwebsockets.h>
#include <netdb.h>
#include <strings.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/base/UIThread.h"
#include "engine/network/LibWebSockets.h"

namespace engine {

namespace {

constexpr const char* kProtocolName = "ludo-ws";
constexpr std::size_t kFragmentBytes = 64 * 1024;
// How long a close may wait for queued messages and the peer's close answer.
constexpr lws_usec_t kCloseGraceUs = 300 * LWS_US_PER_MS;

std::mutex& defaultCaMutex() {
    static std::mutex m;
    return m;
}
std::string& defaultCaFile() {
    static std::string path;
    return path;
}

struct ParsedUrl {
    bool tls = false;
    std::string host;        // without brackets
    int port = 0;
    std::string path;        // with query, starts with '/'
    std::string hostHeader;  // host, bracketed for IPv6, with the port unless it is the default
};

bool isHostChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

// ws[s]://host[:port][/path][?query]. Anything that could change the request line or headers
// (spaces, control bytes), user info and fragments are refused.
bool parseUrl(const std::string& url, ParsedUrl& out) {
    std::size_t pos = 0;
    if (strncasecmp(url.c_str(), "wss://", 6) == 0) {
        out.tls = true;
        pos = 6;
    } else if (strncasecmp(url.c_str(), "ws://", 5) == 0) {
        out.tls = false;
        pos = 5;
    } else {
        return false;
    }
    // Scans the string by its length, so an embedded zero byte is caught too, although strncasecmp
    // above stops at one.
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f || c == '#') return false;
    }
    const std::size_t end = url.find_first_of("/?", pos);
    const std::string authority = url.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    std::string rest = end == std::string::npos ? std::string() : url.substr(end);
    if (authority.empty() || authority.find('@') != std::string::npos) return false;

    std::string host;
    std::string portText;
    bool ipv6 = false;
    if (authority[0] == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string::npos || close == 1) return false;
        host = authority.substr(1, close - 1);
        for (char c : host) {
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
        }
        ipv6 = true;
        const std::string after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') return false;
            portText = after.substr(1);
            if (portText.empty()) return false;
        }
    } else {
        // The split is at the first colon, so a second one lands in portText and fails the digit
        // check below.
        const std::size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string::npos) {
            portText = authority.substr(colon + 1);
            if (portText.empty()) return false;
        }
        if (host.empty() || !std::all_of(host.begin(), host.end(), isHostChar)) return false;
    }
    const int defaultPort = out.tls ? 443 : 80;
    int port = defaultPort;
    if (!portText.empty()) {
        // Five digits keep the value at 99999 or less, so the int cannot overflow; 65536 then
        // fails the range check, while 00080 passes as 80.
        if (portText.size() > 5) return false;
        port = 0;
        for (char c : portText) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
            port = port * 10 + (c - '0');
        }
        if (port < 1 || port > 65535) return false;
    }
    if (rest.empty() || rest[0] == '?') rest.insert(rest.begin(), '/');

    out.host = host;
    out.port = port;
    out.path = rest;
    out.hostHeader = ipv6 ? "[" + host + "]" : host;
    // A port is named only when it differs from the scheme's own: 443 is left out for wss but
    // written for ws.
    if (port != defaultPort) out.hostHeader += ":" + std::to_string(port);
    return true;
}

// The peer's numeric address, read from the connection's socket.
std::string peerAddress(int fd) {
    // A failure here or below yields an empty string; the connection still opens, just without a
    // known address.
    if (fd < 0) return std::string();
    sockaddr_storage addr{};
    socklen_t addrLen = sizeof(addr);
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &addrLen) != 0) return std::string();
    char numeric[64] = {0};
    if (getnameinfo(reinterpret_cast<sockaddr*>(&addr), addrLen, numeric, sizeof(numeric), nullptr, 0,
                    NI_NUMERICHOST) != 0) {
        return std::string();
    }
    std::string text(numeric);
    // An IPv4 peer reached over an IPv6 socket reads as ::ffff:a.b.c.d.
    if (addr.ss_family == AF_INET6 && text.rfind("::ffff:", 0) == 0 && text.find('.') != std::string::npos) {
        text.erase(0, 7);
    }
    return text;
}

int lwsCallback(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t len);

// No per-connection storage is asked of the library (the 0 after the callback): state lives in
// Session, reached through the context. The null entry ends the list.
const lws_protocols kProtocols[] = {
    {kProtocolName, lwsCallback, 0, kFragmentBytes, 0, nullptr, kFragmentBytes},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

}  // namespace

struct WebSocket::Event {
    enum class Kind { Open, Message, Close, Error };
    Kind kind = Kind::Error;
    std::string payload;  // message bytes, or the close reason
    bool binary = false;
    int code = 0;  // close code, or ErrorCode
    std::string address;
};

// Serves one connection and is not restarted; init makes a new one. The thread must be joined
// before destruction, since run works on the Session until its end.
struct WebSocket::Session {
    struct Outgoing {
        std::string data;
        bool binary = false;
    };
    // Standard-layout wrapper so a timer callback can find its session.
    struct Timer {
        // Must stay the first member: the library passes back only the address of sul, and the
        // timer callbacks cast it to Timer.
        lws_sorted_usec_list_t sul;
        Session* session;
    };

    // Fixed before the thread starts.
    WebSocket* owner = nullptr;
    // Made afresh for each session, so events left over from an earlier connection cannot reach
    // the owner as if they came from the new one.
    std::shared_ptr<std::atomic<bool>> alive;
    ParsedUrl url;
    std::string protocols;
    int connectTimeoutMs = kDefaultConnectTimeoutMs;
    std::size_t maxMessageSize = kDefaultMaxMessageSize;
    std::string caFile;
    std::thread thread;

    // Shared with the UI thread, under mutex. The UI thread's only lws call is
    // lws_cancel_service(wakeContext), made under the mutex while wakeContext is set.
    std::mutex mutex;
    std::deque<Outgoing> outbox;
    bool stopRequested = false;
    int stopCode = 1000;
    bool finished = false;
    lws_context* wakeContext = nullptr;

    // Network thread only.
    lws_context* context = nullptr;
    lws* wsi = nullptr;
    bool established = false;
    bool closing = false;
    bool exitLoop = false;
    bool destroying = false;
    bool haveFinal = false;
    Event finalEvent;
    bool peerClosed = false;
    // 1005 is the protocol's value for a close frame that carried no code.
    int peerCloseCode = 1005;
    std::string peerCloseReason;
    int ourCloseCode = 0;
    bool failing = false;  // we end the connection for what the peer sent
    // Not copied, and read only on a later writeable turn, so it must point to text that lives as
    // long, such as a literal.
    const char* failReason = "";
    bool rxActive = false;
    bool rxBinary = false;
    std::string rx;
    bool txActive = false;
    Outgoing tx;
    std::size_t txOffset = 0;
    std::vector<unsigned char> txBuffer;
    std::string tlsError;
    Timer connectTimer{};
    Timer graceTimer{};

    void run();
    // From the UI thread: a message for the network thread, dropped once stopping.
    void queue(Outgoing message);
    int callback(lws* w, lws_callback_reasons reason, void* in, size_t len);
    void post(Event event);
    void setFinal(Event::Kind kind, int code, std::string reason = std::string());
    void requestExit();
    void onWakeUp();
    int onWriteable();
    int onReceive(const char* data, std::size_t len);
    void failConnection(int code, const char* reason);
    void failBeforeOpen(const std::string& detail);
};

namespace {

int lwsCallback(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t len) {
    lws_context* context = lws_get_context(wsi);
    auto* session = context ? static_cast<WebSocket::Session*>(lws_context_user(context)) : nullptr;
    if (!session) return 0;
    return session->callback(wsi, reason, in, len);
}

void onConnectTimer(lws_sorted_usec_list_t* sul) {
    WebSocket::Session* s = reinterpret_cast<WebSocket::Session::Timer*>(sul)->session;
    if (!s->established && !s->haveFinal) {
        s->setFinal(WebSocket::Event::Kind::Error, static_cast<int>(WebSocket::ErrorCode::TimedOut));
    }
    s->requestExit();
}

void onGraceTimer(lws_sorted_usec_list_t* sul) {
    reinterpret_cast<WebSocket::Session::Timer*>(sul)->session->requestExit();
}

}  // namespace

void WebSocket::Session::queue(Outgoing message) {
    std::lock_guard<std::mutex> lock(mutex);
    if (stopRequested || finished) return;
    // A non-empty outbox means an earlier wake-up is still on its way or onWriteable is re-arming
    // itself, so only the first message needs to wake the thread.
    const bool wasEmpty = outbox.empty();
    outbox.push_back(std::move(message));
    if (wasEmpty && wakeContext) lws_cancel_service(wakeContext);
}

void WebSocket::Session::post(Event event) {
    runOnUIThread([alive = alive, owner = owner, event = std::move(event)]() mutable {
        if (!alive->load()) return;
        owner->deliver(event);
    });
}

// The first ending wins. A timeout, for example, can be followed by LWS_CALLBACK_WSI_DESTROY while
// the context is destroyed, and that must not turn TimedOut into ConnectionFailure.
void WebSocket::Session::setFinal(Event::Kind kind, int code, std::string reason) {
    if (haveFinal) return;
    haveFinal = true;
    finalEvent.kind = kind;
    finalEvent.code = code;
    finalEvent.payload = std::move(reason);
}

void WebSocket::Session::requestExit() {
    exitLoop = true;
    // A timer or a callback does not end lws_service() by itself; poke it.
    if (context && !destroying) lws_cancel_service(context);
}

void WebSocket::Session::failBeforeOpen(const std::string& detail) {
    // TLS trouble is recognised from the recorded text or from the letters SSL in the library's
    // message; an empty detail without tlsError counts as ConnectionFailure.
    const bool tls = !tlsError.empty() || detail.find("SSL") != std::string::npos ||
                     detail.find("ssl") != std::string::npos;
    setFinal(Event::Kind::Error, static_cast<int>(tls ? ErrorCode::TlsFailure : ErrorCode::ConnectionFailure));
}

// Runs on the network thread after a wake-up and once on opening. A wake-up carries no data and
// several may merge into one, so the shared state is read again each time.
void WebSocket::Session::onWakeUp() {
    bool stop;
    bool pending;
    {
        std::lock_guard<std::mutex> lock(mutex);
        stop = stopRequested;
        pending = !outbox.empty();
        if (stop) ourCloseCode = stopCode;
    }
    if (stop && !closing) {
        closing = true;
        // Before the connection is open there is nothing to flush and no close frame to send, so
        // the loop just ends. Otherwise onWriteable empties the outbox first and then closes,
        // within the grace time.
        if (!established || !wsi) {
            requestExit();
            return;
        }
        lws_sul_schedule(context, 0, &graceTimer.sul, onGraceTimer, kCloseGraceUs);
        lws_callback_on_writable(wsi);
        return;
    }
    if (pending && established && wsi) lws_callback_on_writable(wsi);
}

// Returning -1 tells the library to close the connection. A failure comes first, then the message
// in progress or queued, then a requested close, so an ordinary close still sends what was queued
// before it.
int WebSocket::Session::onWriteable() {
    if (!established || destroying) return 0;
    if (failing) {
        // At once, between two fragments of ours if need be: control frames may come between.
        lws_close_reason(wsi, static_cast<lws_close_status>(ourCloseCode),
                         reinterpret_cast<unsigned char*>(const_cast<char*>(failReason)), std::strlen(failReason));
        return -1;
    }
    if (!txActive) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!outbox.empty()) {
            tx = std::move(outbox.front());
            outbox.pop_front();
            txActive = true;
            txOffset = 0;
        }
    }
    if (txActive) {
        // One lws_write per writeable callback; long messages go out in fragments.
        const std::size_t remaining = tx.data.size() - txOffset;
        // A message of 150000 bytes goes out as 65536, 65536 and 18928 bytes, with first set on
        // the first piece and last on the third. An empty message has n and remaining both 0, so
        // it becomes one empty frame with both set.
        const std::size_t n = std::min(remaining, kFragmentBytes);
        const bool first = txOffset == 0;
        const bool last = n == remaining;
        if (txBuffer.size() < LWS_PRE + kFragmentBytes) txBuffer.resize(LWS_PRE + kFragmentBytes);
        // The library writes the frame header into the LWS_PRE bytes before the payload and masks
        // the payload in place, so it gets this copy instead of tx.data.
        if (n > 0) std::memcpy(txBuffer.data() + LWS_PRE, tx.data.data() + txOffset, n);
        const int flags = lws_write_ws_flags(tx.binary ? LWS_WRITE_BINARY : LWS_WRITE_TEXT, first, last);
        if (lws_write(wsi, txBuffer.data() + LWS_PRE, n, static_cast<lws_write_protocol>(flags)) < 0) {
            return -1;
        }
        txOffset += n;
        if (last) {
            txActive = false;
            tx = Outgoing();
        }
        // Another turn is requested only while something is left to do, otherwise the loop would
        // spin. closing counts, because the close is sent from a turn that finds no message.
        bool more = txActive;
        if (!more) {
            std::lock_guard<std::mutex> lock(mutex);
            more = !outbox.empty();
        }
        if (more || closing) lws_callback_on_writable(wsi);
        return 0;
    }
    if (closing) {
        lws_close_reason(wsi, static_cast<lws_close_status>(ourCloseCode), nullptr, 0);
        return -1;
    }
    return 0;
}

int WebSocket::Session::onReceive(const char* data, std::size_t len) {
    if (!rxActive) {
        rx.clear();
        rxBinary = lws_frame_is_binary(wsi) != 0;
        rxActive = true;
    }
    // rx never exceeds maxMessageSize, so the subtraction cannot wrap. With a limit of 10 and 8
    // bytes held, 2 more fit and 3 more fail the connection.
    if (len > maxMessageSize - rx.size()) {
        rx = std::string();
        rxActive = false;
        failConnection(LWS_CLOSE_STATUS_MESSAGE_TOO_LARGE, "message too big");
        return 0;
    }
    rx.append(data, len);
    if (lws_is_final_fragment(wsi)) {
        Event event;
        event.kind = Event::Kind::Message;
        event.payload = std::move(rx);
        event.binary = rxBinary;
        rx = std::string();
        rxActive = false;
        post(std::move(event));
    }
    return 0;
}

void WebSocket::Session::failConnection(int code, const char* reason) {
    // Closing from inside the receive callback (a close reason set there, then -1) corrupts
    // the library's state when one frame is larger than the cap: the close frame goes out from
    // the next writeable turn instead, and everything received meanwhile is dropped.
    setFinal(Event::Kind::Close, code, reason);
    ourCloseCode = code;
    failReason = reason;
    // closing keeps onWakeUp from starting a second close, and failing makes onWriteable skip the
    // queued messages. The grace timer ends the loop if no writeable turn comes.
    closing = true;
    failing = true;
    lws_sul_schedule(context, 0, &graceTimer.sul, onGraceTimer, kCloseGraceUs);
    lws_callback_on_writable(wsi);
}

int WebSocket::Session::callback(lws* w, lws_callback_reasons reason, void* in, size_t len) {
    switch (reason) {
    case LWS_CALLBACK_OPENSSL_PERFORM_SERVER_CERT_VERIFICATION:
        // Only records why the library refused a certificate; the decision stays the library's.
        if (len == 0 && in && tlsError.empty()) {
            auto* store = static_cast<X509_STORE_CTX*>(in);
            const char* text = X509_verify_cert_error_string(X509_STORE_CTX_get_error(store));
            tlsError = text ? text : "certificate rejected";
        }
        return 0;
    case LWS_CALLBACK_CLIENT_CONNECTION_ERROR: {
        std::string detail;
        if (in) detail.assign(static_cast<const char*>(in), strnlen(static_cast<const char*>(in), len));
        failBeforeOpen(detail);
        requestExit();
        return 0;
    }
    case LWS_CALLBACK_CLIENT_ESTABLISHED: {
        if (destroying) return 0;
        // Set before onWakeUp, which would otherwise treat a pending stop as a connection never
        // opened and skip the close handshake.
        established = true;
        lws_sul_cancel(&connectTimer.sul);
        Event event;
        event.kind = Event::Kind::Open;
        event.address = peerAddress(lws_get_socket_fd(w));
        post(std::move(event));
        onWakeUp();  // a close requested meanwhile
        return 0;
    }
    case LWS_CALLBACK_CLIENT_RECEIVE:
        // Once the final event is decided, no message may follow it to the delegate.
        if (destroying || haveFinal) return 0;
        return onReceive(static_cast<const char*>(in), len);
    case LWS_CALLBACK_CLIENT_WRITEABLE:
        return onWriteable();
    case LWS_CALLBACK_WS_PEER_INITIATED_CLOSE:
        peerClosed = true;
        if (in && len >= 2) {
            const auto* bytes = static_cast<const unsigned char*>(in);
            // The code is sent high byte first: 0x03 0xE8 gives 3 * 256 + 232 = 1000. A payload
            // under two bytes leaves 1005 in place.
            peerCloseCode = (bytes[0] << 8) | bytes[1];
            peerCloseReason.assign(reinterpret_cast<const char*>(bytes + 2), len - 2);
        }
        return 0;
    case LWS_CALLBACK_CLIENT_CLOSED:
        // The peer's code takes precedence over ours; with neither, the connection was lost and
        // the abnormal-close code is reported.
        if (peerClosed) {
            setFinal(Event::Kind::Close, peerCloseCode, peerCloseReason);
        } else if (ourCloseCode != 0) {
            setFinal(Event::Kind::Close, ourCloseCode);
        } else {
            setFinal(Event::Kind::Close, LWS_CLOSE_STATUS_ABNORMAL_CLOSE);
        }
        requestExit();
        return 0;
    case LWS_CALLBACK_WSI_DESTROY:
        // Some failures (an upgrade never answered, a failed lookup) end with this alone.
        if (w == wsi) {
            // The connection object goes away after this callback, so the pointer is cleared
            // before anything can use it. The comparison skips other objects of the same context
            // that may pass through here.
            wsi = nullptr;
            if (established) {
                setFinal(Event::Kind::Close, peerClosed ? peerCloseCode : LWS_CLOSE_STATUS_ABNORMAL_CLOSE,
                         peerCloseReason);
            } else {
                failBeforeOpen(std::string());
            }
            requestExit();
        }
        return 0;
    case LWS_CALLBACK_EVENT_WAIT_CANCELLED:
        if (!destroying) onWakeUp();
        return 0;
    default:
        return 0;
    }
}

void WebSocket::Session::run() {
    prepareLibWebSockets();
    connectTimer.session = this;
    graceTimer.session = this;

    // Checked up front so that an unreadable file is reported as TlsFailure; a failed context
    // alone would only give Unknown. For ws the file is not consulted.
    bool caUnreadable = url.tls && !caFile.empty() && access(caFile.c_str(), R_OK) != 0;
    if (!caUnreadable) {
        lws_context_creation_info info;
        std::memset(&info, 0, sizeof(info));
        info.port = CONTEXT_PORT_NO_LISTEN;
        info.protocols = kProtocols;
        info.gid = -1;
        info.uid = -1;
        info.user = this;
        info.fd_limit_per_thread = 16;
        info.options |= LWS_SERVER_OPTION_VALIDATE_UTF8;
        // Later than connectTimer by more than a second, so our timer decides and the result is
        // TimedOut: 5000 ms gives 7 s, 1500 ms gives 3 s.
        const unsigned int seconds = static_cast<unsigned int>(connectTimeoutMs / 1000 + 2);
        info.timeout_secs = seconds;
        info.connect_timeout_secs = seconds;
        if (url.tls) {
            info.options |= LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
            if (!caFile.empty()) {
                info.client_ssl_ca_filepath = caFile.c_str();
                info.options |= LWS_SERVER_OPTION_DISABLE_OS_CA_CERTS;
            }
        }
        context = lws_create_context(&info);
    }

    if (context) {
        lws_client_connect_info cc;
        std::memset(&cc, 0, sizeof(cc));
        cc.context = context;
        cc.address = url.host.c_str();
        cc.port = url.port;
        cc.ssl_connection = url.tls ? LCCSCF_USE_SSL : 0;
        cc.path = url.path.c_str();
        cc.host = url.hostHeader.c_str();
        cc.protocol = protocols.empty() ? nullptr : protocols.c_str();
        cc.local_protocol_name = kProtocolName;
        cc.ietf_version_or_minus_one = -1;
        // The library stores the new connection here before the connect call returns, because
        // callbacks may already run inside that call.
        cc.pwsi = &wsi;
        lws_sul_schedule(context, 0, &connectTimer.sul, onConnectTimer,
                         static_cast<lws_usec_t>(connectTimeoutMs) * LWS_US_PER_MS);
        // An error callback may already have run inside the call; its more exact cause then
        // stands, since setFinal keeps the first.
        if (!lws_client_connect_via_info(&cc)) {
            wsi = nullptr;
            failBeforeOpen(std::string());
            exitLoop = true;
        }
        // Published only after the first connect: that connect initialises what the wake-up reads.
        {
            std::lock_guard<std::mutex> lock(mutex);
            wakeContext = context;
        }
        lws_cancel_service(context);  // sees a stop or a send requested before publication
        while (!exitLoop) {
            if (lws_service(context, 0) < 0) break;
        }
        {
            // From here on queue and stopSession no longer touch the context, so it can be
            // destroyed without holding the mutex.
            std::lock_guard<std::mutex> lock(mutex);
            wakeContext = nullptr;
        }
        lws_sul_cancel(&connectTimer.sul);
        lws_sul_cancel(&graceTimer.sul);
        // Destroying the context still fires callbacks; this flag keeps them from writing,
        // delivering messages or poking a context on its way out.
        destroying = true;
        lws_context_destroy(context);
        context = nullptr;
    } else {
        setFinal(Event::Kind::Error, static_cast<int>(caUnreadable ? ErrorCode::TlsFailure : ErrorCode::Unknown));
    }

    if (!haveFinal) {
        if (established) {
            setFinal(Event::Kind::Close, LWS_CLOSE_STATUS_ABNORMAL_CLOSE);
        } else {
            failBeforeOpen(std::string());
        }
    }
    bool stopped;
    {
        // stopRequested is read and finished set under one lock, so a message is either in the
        // outbox by now and cleared here, or refused by queue. A stop arriving later is covered by
        // alive, which drops the posted event.
        std::lock_guard<std::mutex> lock(mutex);
        stopped = stopRequested;
        finished = true;
        outbox.clear();
    }
    // After close() or destruction the owner reports (or not) by itself.
    if (!stopped) post(std::move(finalEvent));
}

// Takes a copy of the default, so later changes to it reach only clients created afterwards.
WebSocket::WebSocket() : _caFile(getDefaultCaFile()) {}

WebSocket::~WebSocket() {
    stopSession(LWS_CLOSE_STATUS_GOINGAWAY);
}

void WebSocket::setDefaultCaFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(defaultCaMutex());
    defaultCaFile() = path;
}

std::string WebSocket::getDefaultCaFile() {
    std::lock_guard<std::mutex> lock(defaultCaMutex());
    return defaultCaFile();
}

bool WebSocket::init(Delegate& delegate, const std::string& url, const std::vector<std::string>* protocols) {
    if (_state != State::Closed) return false;
    ParsedUrl parsed;
    if (!parseUrl(url, parsed)) return false;
    std::string offered;
    if (protocols) {
        for (const std::string& p : *protocols) {
            // A comma or blank inside a name would break the list apart, and a line break would
            // start another header. The names chat and v2 become "chat, v2".
            if (p.empty() || p.find_first_of(", \t\r\n") != std::string::npos) return false;
            if (!offered.empty()) offered += ", ";
            offered += p;
        }
    }
    stopSession(LWS_CLOSE_STATUS_NORMAL);  // a finished connection not yet joined

    auto session = std::make_unique<Session>();
    session->owner = this;
    session->alive = std::make_shared<std::atomic<bool>>(true);
    session->url = parsed;
    session->protocols = offered;
    session->connectTimeoutMs = _connectTimeoutMs;
    session->maxMessageSize = _maxMessageSize;
    session->caFile = _caFile;
    Session* raw = session.get();
    // The connection's members change only after the thread has started, so a failure here leaves
    // the client closed with its previous URL and delegate.
    try {
        session->thread = std::thread([raw] { raw->run(); });
    } catch (const std::system_error&) {
        return false;
    }
    _session = std::move(session);
    _delegate = &delegate;
    _url = url;
    _remoteAddress.clear();
    _state = State::Connecting;
    _finalDelivered = false;
    return true;
}

void WebSocket::send(const std::string& text) {
    if (_state != State::Open || !_session) return;
    _session->queue(Session::Outgoing{text, false});
}

void WebSocket::send(const unsigned char* data, std::size_t len) {
    if (_state != State::Open || !_session || (!data && len > 0)) return;
    _session->queue(Session::Outgoing{std::string(reinterpret_cast<const char*>(data), len), true});
}

// Blocks until the thread has ended, which for an open connection can take about the close grace
// time. The result says whether the delegate had not yet received a final event.
bool WebSocket::stopSession(int closeCode) {
    if (!_session) return false;
    const bool live = !_finalDelivered;
    Session& s = *_session;
    s.alive->store(false);  // whatever is still queued for the UI thread is dropped
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.stopRequested) {
            s.stopRequested = true;
            s.stopCode = closeCode;
        }
        if (s.wakeContext) lws_cancel_service(s.wakeContext);
    }
    // Joined without holding the mutex, since run takes it once more before it ends and would
    // otherwise wait forever.
    if (s.thread.joinable()) s.thread.join();
    _session.reset();
    return live;
}

void WebSocket::close() {
    if (!_session && _finalDelivered) return;
    _state = State::Closing;
    const bool live = stopSession(LWS_CLOSE_STATUS_NORMAL);
    _state = State::Closed;
    _remoteAddress.clear();
    if (!live) return;
    _finalDelivered = true;
    _closeCode = LWS_CLOSE_STATUS_NORMAL;
    _closeReason.clear();
    if (_delegate) _delegate->onClose(this);  // last: the delegate may destroy this client
}

// Runs on the UI thread after the alive check in post. The delegate may destroy this client inside
// its call, so no member is touched after a delegate call.
void WebSocket::deliver(Event& event) {
    Delegate* delegate = _delegate;
    switch (event.kind) {
    case Event::Kind::Open:
        if (_state != State::Connecting) return;
        _state = State::Open;
        _remoteAddress = event.address;
        if (delegate) delegate->onOpen(this);
        return;
    case Event::Kind::Message: {
        Data data;
        // Points into the event, so the bytes are valid only during onMessage.
        data.bytes = event.payload.data();
        data.len = event.payload.size();
        data.isBinary = event.binary;
        if (delegate) delegate->onMessage(this, data);
        return;
    }
    case Event::Kind::Close:
    case Event::Kind::Error:
        // The thread posts this as its very last act, so the join is immediate.
        stopSession(LWS_CLOSE_STATUS_NORMAL);
        // The state is settled before the delegate is called, so the delegate may call init again
        // from inside onClose or onError.
        _state = State::Closed;
        _remoteAddress.clear();
        _finalDelivered = true;
        if (event.kind == Event::Kind::Close) {
            _closeCode = event.code;
            _closeReason = event.payload;
            if (delegate) delegate->onClose(this);
        } else {
            const auto code = static_cast<ErrorCode>(event.code);
            if (delegate) delegate->onError(this, code);
        }
        return;
    }
}

}  // namespace engine
