/*
 * Runs a scripted TCP or TLS server on one background thread. Other threads queue commands and
 * write a byte to the wake pipe; run() carries the commands out in order, then polls for new
 * connections and incoming bytes. What arrives is cut at TERMINATOR into frames and kept per
 * connection. _mutex guards the queue and the recorded state, and _changed is notified when a
 * command ends or something is recorded, which is what the wait methods sleep on. A connection's
 * number is its place among the successful accepts.
 */
#include "support/TcpTestPeer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "support/TestCertificate.h"

namespace test_support {

namespace {

// Covers one whole TLS handshake or one whole writeAll() call; progress doesn't renew it. The peer
// thread does nothing else meanwhile.
constexpr auto kIoLimit = std::chrono::seconds(20);

int bindLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(addr.sin_port);
    return fd;
}

void setNonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
}

// Waits for the descriptor to become readable or writable; false once the limit has passed.
bool waitReady(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // One slice of at most 100 ms. The result of poll isn't looked at, so true means "try the call
    // again", and the callers loop until the deadline.
    pollfd p{fd, events, 0};
    ::poll(&p, 1, 100);
    return true;
}

}  // namespace

// bytes keeps everything received, partial only the tail after the last terminator, and frames the
// finished pieces. After a reset fd is -1 but the entry stays, so the numbers of later connections
// don't shift.
struct TcpTestPeer::Connection {
    int fd = -1;
    SSL* ssl = nullptr;
    bool reading = true;  // until the client's end of the stream (or an error)
    bool clientClosed = false;
    std::string bytes;
    std::string partial;
    std::vector<std::string> frames;
};

struct TcpTestPeer::Command {
    enum Kind { WRITE, PAUSE, CLOSE, RESET };
    // sendRaw() doesn't set the kind and relies on this default.
    Kind kind = WRITE;
    std::size_t conn = 0;
    std::string bytes;
    std::chrono::milliseconds duration{0};
};

// With a certificate the peer speaks TLS, with null plain TCP. Each early return leaves the thread
// unstarted; the destructor copes with that because stop() joins only a joinable thread.
TcpTestPeer::TcpTestPeer(const TestCertificate* certificate) {
    if (certificate) {
        SSL_CTX* context = SSL_CTX_new(TLS_server_method());
        if (!context || !certificate->ok() ||
            SSL_CTX_use_certificate_chain_file(context, certificate->certFile().c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(context, certificate->keyFile().c_str(), SSL_FILETYPE_PEM) != 1) {
            SSL_CTX_free(context);
            return;
        }
        // Partial writes let SSL_write return after some of the data, and writeAll() then advances
        // its pointer by that count.
        SSL_CTX_set_mode(context, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
        _tls = context;
    }
    // Non-blocking on both ends: the drain loop in run() ends when the pipe is empty, and wake()
    // can't hang on a full one.
    if (pipe2(_wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    _listenFd = bindLoopback(_port);
    if (_listenFd >= 0 && listen(_listenFd, 64) != 0) {
        ::close(_listenFd);
        _listenFd = -1;
    }
    if (_listenFd < 0) return;
    setNonBlocking(_listenFd);
    _thread = std::thread([this] { run(); });
}

// The command under way is finished first, so a long pause or a blocked write delays the join;
// commands still queued are dropped. A second call finds nothing to join, so the destructor can
// call it after a test did.
void TcpTestPeer::stop() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stop = true;
    }
    wake();
    if (_thread.joinable()) _thread.join();
}

TcpTestPeer::~TcpTestPeer() {
    stop();
    // The thread is joined by now, so nothing else uses the connections and no lock is taken.
    // SSL_free doesn't close a descriptor given through SSL_set_fd, hence the separate close.
    for (auto& connection : _connections) {
        if (connection->ssl) SSL_free(connection->ssl);
        if (connection->fd >= 0) ::close(connection->fd);
    }
    if (_listenFd >= 0) ::close(_listenFd);
    for (int fd : _wakePipe) {
        if (fd >= 0) ::close(fd);
    }
    SSL_CTX_free(static_cast<SSL_CTX*>(_tls));
}

std::string TcpTestPeer::url(const std::string& scheme) const {
    return scheme + "://127.0.0.1:" + std::to_string(_port) + "/ws";
}

void TcpTestPeer::queue(Command command) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _commands.push_back(std::move(command));
    }
    wake();
}

void TcpTestPeer::sendRaw(std::size_t conn, const std::string& bytes) {
    Command command;
    command.conn = conn;
    command.bytes = bytes;
    queue(std::move(command));
}

void TcpTestPeer::sendFrame(std::size_t conn, const std::string& text) {
    sendRaw(conn, text + TERMINATOR);
}

// Queues the pieces with a pause between them, none before the first. Five bytes with a chunk of 2
// become writes of 2, 2 and 1 bytes and two pauses. A chunk of 0 counts as 1, since the loop would
// not advance otherwise.
void TcpTestPeer::sendSplit(std::size_t conn, const std::string& bytes, std::size_t chunk,
                            std::chrono::milliseconds between) {
    if (chunk == 0) chunk = 1;
    for (std::size_t at = 0; at < bytes.size(); at += chunk) {
        if (at > 0) pause(between);
        sendRaw(conn, bytes.substr(at, chunk));
    }
}

void TcpTestPeer::pause(std::chrono::milliseconds duration) {
    Command command;
    command.kind = Command::PAUSE;
    command.duration = duration;
    queue(std::move(command));
}

void TcpTestPeer::close(std::size_t conn) {
    Command command;
    command.kind = Command::CLOSE;
    command.conn = conn;
    queue(std::move(command));
}

void TcpTestPeer::reset(std::size_t conn) {
    Command command;
    command.kind = Command::RESET;
    command.conn = conn;
    queue(std::move(command));
}

// Takes effect with the next read: readFrom() copies the handler under the lock each time.
void TcpTestPeer::setFrameHandler(std::function<void(std::size_t, const std::string&)> handler) {
    std::lock_guard<std::mutex> lock(_mutex);
    _frameHandler = std::move(handler);
}

std::size_t TcpTestPeer::connections() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _connections.size();
}

std::size_t TcpTestPeer::failedHandshakes() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _failedHandshakes;
}

std::vector<std::string> TcpTestPeer::frames(std::size_t conn) const {
    std::lock_guard<std::mutex> lock(_mutex);
    // Returns a copy, as the peer thread may add frames once the lock is released. A number not
    // yet in use gives an empty list.
    return conn < _connections.size() ? _connections[conn]->frames : std::vector<std::string>();
}

std::string TcpTestPeer::bytesReceived(std::size_t conn) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return conn < _connections.size() ? _connections[conn]->bytes : std::string();
}

bool TcpTestPeer::clientClosed(std::size_t conn) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return conn < _connections.size() && _connections[conn]->clientClosed;
}

// Stays true after close(), which ends only the sending half; turns false on a reset or once the
// client's stream has ended.
bool TcpTestPeer::isOpen(std::size_t conn) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return conn < _connections.size() && _connections[conn]->fd >= 0 && !_connections[conn]->clientClosed;
}

// The predicate runs with _mutex held, so it must read the members directly; calling a locking
// accessor such as connections() from it would lock the same mutex twice.
template <typename Pred>
bool TcpTestPeer::waitFor(Pred pred, std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> lock(_mutex);
    return _changed.wait_for(lock, limit, pred);
}

bool TcpTestPeer::waitForConnections(std::size_t count, std::chrono::milliseconds limit) const {
    return waitFor([&] { return _connections.size() >= count; }, limit);
}

bool TcpTestPeer::waitForFrames(std::size_t conn, std::size_t count, std::chrono::milliseconds limit) const {
    return waitFor([&] { return conn < _connections.size() && _connections[conn]->frames.size() >= count; }, limit);
}

bool TcpTestPeer::waitForClientClose(std::size_t conn, std::chrono::milliseconds limit) const {
    return waitFor([&] { return conn < _connections.size() && _connections[conn]->clientClosed; }, limit);
}

bool TcpTestPeer::waitUntilIdle(std::chrono::milliseconds limit) const {
    // The queue alone is not enough: run() takes a command off before carrying it out, and _busy
    // covers that gap. A command for a connection that doesn't arrive keeps this waiting up to the
    // limit.
    return waitFor([&] { return _commands.empty() && !_busy; }, limit);
}

void TcpTestPeer::wake() {
    const char byte = 0;
    if (_wakePipe[1] >= 0) (void)!::write(_wakePipe[1], &byte, 1);
}

void TcpTestPeer::run() {
    for (;;) {
        std::vector<pollfd> fds;
        std::vector<std::size_t> indexes;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            if (_stop) return;
            // Commands in order; one for a connection that has not arrived holds up the rest.
            while (!_commands.empty() && !_stop) {
                const Command& front = _commands.front();
                if (front.kind != Command::PAUSE && front.conn >= _connections.size()) break;
                Command command = std::move(_commands.front());
                _commands.pop_front();
                _busy = true;
                // Commands sleep, write and lock _mutex themselves, so the lock is released around
                // them. Accepting and reading wait until the command is over.
                lock.unlock();
                runCommand(command);
                lock.lock();
                _busy = false;
                _changed.notify_all();
            }
            if (_stop) return;
            // The order matters below: entry 0 is the pipe, entry 1 the listener, and entry k + 2
            // belongs to the connection indexes[k]. With connections 0 and 2 still reading,
            // indexes is {0, 2} and fds[3] is connection 2.
            fds.push_back({_wakePipe[0], POLLIN, 0});
            fds.push_back({_listenFd, POLLIN, 0});
            for (std::size_t i = 0; i < _connections.size(); ++i) {
                if (_connections[i]->reading && _connections[i]->fd >= 0) {
                    fds.push_back({_connections[i]->fd, POLLIN, 0});
                    indexes.push_back(i);
                }
            }
        }
        ::poll(fds.data(), fds.size(), 50);
        if (fds[0].revents) {
            char drain[64];
            while (::read(_wakePipe[0], drain, sizeof(drain)) > 0) {
            }
        }
        if (fds[1].revents & POLLIN) acceptOne();
        for (std::size_t k = 0; k < indexes.size(); ++k) {
            if (fds[k + 2].revents) readFrom(indexes[k]);
        }
    }
}

// Takes one connection per round; others stay in the backlog and make the next poll return at
// once. It is recorded only after its TLS handshake, so waitForConnections() returns when it is
// ready for use.
void TcpTestPeer::acceptOne() {
    const int fd = ::accept4(_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    const int one = 1;
    // Sends small writes at once instead of letting the kernel merge them while an acknowledgement
    // is due, which sendSplit() would suffer from.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    auto connection = std::make_unique<Connection>();
    connection->fd = fd;
    if (_tls) {
        connection->ssl = SSL_new(static_cast<SSL_CTX*>(_tls));
        SSL_set_fd(connection->ssl, fd);
        const auto deadline = std::chrono::steady_clock::now() + kIoLimit;
        bool done = false;
        for (;;) {
            const int result = SSL_accept(connection->ssl);
            if (result == 1) {
                done = true;
                break;
            }
            const int reason = SSL_get_error(connection->ssl, result);
            // The socket is non-blocking, so SSL_accept stops whenever it needs the client; it is
            // called again until it succeeds, fails for another reason or the deadline passes.
            if (reason == SSL_ERROR_WANT_READ && waitReady(fd, POLLIN, deadline)) continue;
            if (reason == SSL_ERROR_WANT_WRITE && waitReady(fd, POLLOUT, deadline)) continue;
            break;
        }
        // OpenSSL's error queue belongs to the thread, not the connection; leftovers would mislead
        // SSL_get_error on the next connection.
        ERR_clear_error();
        if (!done) {
            SSL_free(connection->ssl);
            ::close(fd);
            std::lock_guard<std::mutex> lock(_mutex);
            // Counted apart and given no connection number.
            ++_failedHandshakes;
            _changed.notify_all();
            return;
        }
    }
    std::lock_guard<std::mutex> lock(_mutex);
    _connections.push_back(std::move(connection));
    _changed.notify_all();
}

bool TcpTestPeer::readFrom(std::size_t index) {
    Connection* connection;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // The pointer outlives the lock: entries are held by pointer and none is removed while the
        // thread runs, so growth of the vector doesn't move them.
        connection = _connections[index].get();
    }
    std::string data;
    bool ended = false;
    char buffer[16384];
    // Reads until nothing is left. For TLS this is needed, because bytes OpenSSL has already taken
    // from the socket no longer make poll report it.
    for (;;) {
        if (connection->ssl) {
            const int n = SSL_read(connection->ssl, buffer, sizeof(buffer));
            if (n > 0) {
                data.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            const int reason = SSL_get_error(connection->ssl, n);
            ERR_clear_error();
            if (reason != SSL_ERROR_WANT_READ && reason != SSL_ERROR_WANT_WRITE) ended = true;
            break;
        }
        const ssize_t n = ::recv(connection->fd, buffer, sizeof(buffer), 0);
        if (n > 0) {
            data.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
        // Reached on 0, the client's orderly end, and on real errors such as a reset; both count
        // as the client having closed.
        ended = true;
        break;
    }
    std::vector<std::string> complete;
    std::function<void(std::size_t, const std::string&)> handler;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        connection->bytes += data;
        connection->partial += data;
        std::size_t start = 0;
        // A frame may span reads, so the search runs over partial. Writing T for the terminator,
        // "ab" followed by "cTdTTe" gives the frames "abc" and "d"; the empty piece is skipped and
        // "e" waits for the next read.
        for (std::size_t end; (end = connection->partial.find(TERMINATOR, start)) != std::string::npos; start = end + 1) {
            if (end > start) complete.push_back(connection->partial.substr(start, end - start));
        }
        connection->partial.erase(0, start);
        connection->frames.insert(connection->frames.end(), complete.begin(), complete.end());
        if (ended) {
            // An ended socket stays readable, so without this poll would return at once in every
            // round.
            connection->reading = false;
            connection->clientClosed = true;
        }
        handler = _frameHandler;
        _changed.notify_all();
    }
    // Called without the lock and after the frames are recorded, so a handler may use the peer's
    // own methods, for instance to queue an answer.
    if (handler) {
        for (const std::string& frame : complete) handler(index, frame);
    }
    return !ended;
}

// Retries until everything is handed to the kernel; zero bytes succeed at once. False can mean
// that a part has gone out already.
bool TcpTestPeer::writeAll(Connection& connection, const char* bytes, std::size_t length) {
    const auto deadline = std::chrono::steady_clock::now() + kIoLimit;
    while (length > 0 && connection.fd >= 0) {
        if (connection.ssl) {
            const int n = SSL_write(connection.ssl, bytes, static_cast<int>(length));
            if (n > 0) {
                bytes += n;
                length -= static_cast<std::size_t>(n);
                continue;
            }
            const int reason = SSL_get_error(connection.ssl, n);
            ERR_clear_error();
            if (reason == SSL_ERROR_WANT_WRITE && waitReady(connection.fd, POLLOUT, deadline)) continue;
            // TLS may have to read before it can go on writing.
            if (reason == SSL_ERROR_WANT_READ && waitReady(connection.fd, POLLIN, deadline)) continue;
            return false;
        }
        // MSG_NOSIGNAL turns a write to a gone client into an error return; the default SIGPIPE
        // would end the test process.
        const ssize_t n = ::send(connection.fd, bytes, length, MSG_NOSIGNAL);
        if (n > 0) {
            bytes += n;
            length -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) &&
            waitReady(connection.fd, POLLOUT, deadline)) {
            continue;
        }
        return false;
    }
    return length == 0;
}

bool TcpTestPeer::runCommand(const Command& command) {
    if (command.kind == Command::PAUSE) {
        std::this_thread::sleep_for(command.duration);
        return true;
    }
    Connection* connection;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // The index is valid here: run() holds a command back until its connection exists.
        connection = _connections[command.conn].get();
    }
    if (connection->fd < 0) return false;
    switch (command.kind) {
        case Command::WRITE:
            return writeAll(*connection, command.bytes.data(), command.bytes.size());
        case Command::CLOSE:
            if (connection->ssl) {
                // Sends the TLS close notice ahead of the FIN, so the client sees an orderly end.
                // The client's own notice isn't waited for.
                SSL_shutdown(connection->ssl);
                ERR_clear_error();
            }
            // Only the sending half: closing with unread bytes would turn the FIN into a reset.
            return ::shutdown(connection->fd, SHUT_WR) == 0;
        case Command::RESET: {
            // Lingering switched on with a time of 0 makes close() send a reset and discard unsent
            // data.
            const linger abort{1, 0};
            setsockopt(connection->fd, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
            // fd and ssl change under the lock because isOpen() reads fd from other threads.
            // clientClosed is left alone, as this end was not the client's doing.
            std::lock_guard<std::mutex> lock(_mutex);
            if (connection->ssl) SSL_free(connection->ssl);
            connection->ssl = nullptr;
            ::close(connection->fd);
            connection->fd = -1;
            connection->reading = false;
            return true;
        }
        case Command::PAUSE:
            break;
    }
    return true;
}

StalledTcpListener::StalledTcpListener() {
    _fd = bindLoopback(_port);
    if (_fd < 0) return;
    // A backlog of 0 holds one connection; with it taken, further handshakes get no answer.
    if (listen(_fd, 0) != 0) return;
    // Takes up the queue's one place: connect() succeeds in the kernel though nothing accepts, and
    // the socket stays open until the destructor so that the place stays taken.
    _filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(_port));
    if (_filler >= 0 && ::connect(_filler, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        ::close(_filler);
        _filler = -1;
    }
}

StalledTcpListener::~StalledTcpListener() {
    if (_filler >= 0) ::close(_filler);
    if (_fd >= 0) ::close(_fd);
}

}  // namespace test_support
