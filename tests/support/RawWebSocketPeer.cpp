/*
 * Plays the server end of a WebSocket connection at byte level, so that a test can decide exactly
 * what a client receives. One thread accepts loopback connections and runs the script on them one
 * at a time; the script can call handshake(), exchange frames and then finish with awaitClose(),
 * hold() or drop(). Reads go through a buffer kept per connection, so bytes that arrive early are
 * there for the next read. The destructor writes to a pipe that the waiting reads also poll, which
 * ends them before their limit.
 */
#include "support/RawWebSocketPeer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace test_support {

namespace {

using Clock = std::chrono::steady_clock;

// Capped at one second, so 2500 ms left gives 1000 and the caller polls again; a deadline already
// past gives 0, which makes poll() return at once.
int remainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1000));
}

}  // namespace

RawWebSocketPeer::RawWebSocketPeer(Script script) : _script(std::move(script)) {
    if (::pipe2(_wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    // The port stays 0, so the system picks a free one and getsockname() reads it back.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return;
    }
    _port = ntohs(addr.sin_port);
    _listenFd = fd;
    _thread = std::thread([this] { run(); });
}

RawWebSocketPeer::~RawWebSocketPeer() {
    _stopping = true;
    if (_wakeFds[1] >= 0) {
        // Nothing reads this byte, so the pipe stays readable and later polls return at once as
        // well, wherever the thread is.
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(_wakeFds[1], &byte, 1);
    }
    // The descriptors are closed only after the join, as the thread polls them until it ends; a
    // script still running has to return first.
    if (_thread.joinable()) _thread.join();
    if (_listenFd >= 0) ::close(_listenFd);
    for (int fd : _wakeFds) {
        if (fd >= 0) ::close(fd);
    }
}

std::string RawWebSocketPeer::url(const std::string& path) const {
    return "ws://127.0.0.1:" + std::to_string(_port) + path;
}

std::vector<int> RawWebSocketPeer::closeCodes() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _closeCodes;
}

void RawWebSocketPeer::run() {
    while (!_stopping) {
        pollfd fds[2] = {{_listenFd, POLLIN, 0}, {_wakeFds[0], POLLIN, 0}};
        if (::poll(fds, 2, 1000) <= 0) continue;
        if (fds[1].revents) break;
        const int fd = ::accept4(_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, 1 /* TCP_NODELAY */, &one, sizeof(one));
        {
            Connection connection(fd, *this);
            if (_script) _script(connection);
        }
        ::close(fd);
        ++_done;
    }
}

// Writes what it is told without checking it, so reserved bits, unknown opcodes or a masked server
// frame can be produced on purpose. A final text frame (opcode 1) holding hi is 0x81 0x02 followed
// by the two letters.
std::string RawWebSocketPeer::frame(int opcode, const std::string& payload, bool fin, int rsv, bool masked) {
    std::string out;
    out += static_cast<char>((fin ? 0x80 : 0) | ((rsv & 7) << 4) | (opcode & 0x0f));
    const unsigned char maskBit = masked ? 0x80 : 0;
    const std::size_t n = payload.size();
    // The shortest length form is used: 125 fits in the first length byte, 126 becomes 126, 0,
    // 126, and 65536 takes 127 and eight bytes, highest first.
    if (n < 126) {
        out += static_cast<char>(maskBit | n);
    } else if (n <= 0xffff) {
        out += static_cast<char>(maskBit | 126);
        out += static_cast<char>(n >> 8);
        out += static_cast<char>(n & 0xff);
    } else {
        out += static_cast<char>(maskBit | 127);
        for (int shift = 56; shift >= 0; shift -= 8) out += static_cast<char>((static_cast<unsigned long long>(n) >> shift) & 0xff);
    }
    if (!masked) return out + payload;
    const unsigned char key[4] = {0x12, 0x34, 0x56, 0x78};
    out.append(reinterpret_cast<const char*>(key), 4);
    for (std::size_t i = 0; i < n; ++i) out += static_cast<char>(payload[i] ^ key[i % 4]);
    return out;
}

std::string RawWebSocketPeer::acceptFor(const std::string& request) {
    static const char kName[] = "sec-websocket-key:";
    std::string key;
    std::size_t start = 0;
    while (start < request.size()) {
        std::size_t end = request.find("\r\n", start);
        if (end == std::string::npos) end = request.size();
        const std::string line = request.substr(start, end - start);
        // A key line needs at least one character after the colon; if the header is repeated, the
        // last one counts.
        if (line.size() > sizeof(kName) - 1 && strncasecmp(line.c_str(), kName, sizeof(kName) - 1) == 0) {
            key = line.substr(sizeof(kName) - 1);
            key.erase(0, key.find_first_not_of(" \t"));
            key.erase(key.find_last_not_of(" \t") + 1);
        }
        start = end + 2;
    }
    if (key.empty()) return std::string();
    // The WebSocket standard's fixed GUID: the accept value is the Base64 of the SHA-1 of key and
    // GUID, 28 characters for the 20-byte digest.
    const std::string text = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    unsigned char encoded[64] = {0};
    const int n = EVP_EncodeBlock(encoded, digest, SHA_DIGEST_LENGTH);
    return std::string(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(n));
}

bool RawWebSocketPeer::Connection::waitReadable(Clock::time_point deadline) const {
    for (;;) {
        if (_peer._stopping) return false;
        pollfd fds[2] = {{_fd, POLLIN, 0}, {_peer._wakeFds[0], POLLIN, 0}};
        const int ms = remainingMs(deadline);
        const int ready = ::poll(fds, 2, ms);
        if (ready < 0 && errno != EINTR) return false;
        if (ready > 0) {
            if (fds[1].revents) return false;
            // A hangup or an error counts as readable too; the recv() that follows reports it.
            if (fds[0].revents) return true;
        }
        if (ms == 0 || Clock::now() >= deadline) return false;
    }
}

// Takes bytes out of the buffer only once all n are there; after a timeout or a closed connection,
// those received so far stay buffered.
bool RawWebSocketPeer::Connection::readExact(std::string& out, std::size_t n, Clock::time_point deadline) {
    while (_buffered.size() < n) {
        if (!waitReadable(deadline)) return false;
        char chunk[64 * 1024];
        const ssize_t got = ::recv(_fd, chunk, sizeof(chunk), 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        _buffered.append(chunk, static_cast<std::size_t>(got));
    }
    out = _buffered.substr(0, n);
    _buffered.erase(0, n);
    return true;
}

std::string RawWebSocketPeer::Connection::readRequest(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    for (;;) {
        const std::size_t end = _buffered.find("\r\n\r\n");
        if (end != std::string::npos) {
            // Only the request head is taken: frames the client sent right behind it stay buffered
            // for readFrame().
            std::string request = _buffered.substr(0, end + 4);
            _buffered.erase(0, end + 4);
            return request;
        }
        if (_buffered.size() > 64 * 1024 || !waitReadable(deadline)) return std::string();
        char chunk[4096];
        const ssize_t got = ::recv(_fd, chunk, sizeof(chunk), 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return std::string();
        _buffered.append(chunk, static_cast<std::size_t>(got));
    }
}

bool RawWebSocketPeer::Connection::handshake() {
    const std::string accept = acceptFor(readRequest());
    if (accept.empty()) return false;
    return write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                 "Sec-WebSocket-Accept: " + accept + "\r\n\r\n");
}

bool RawWebSocketPeer::Connection::write(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        if (_peer._stopping) return false;
        // send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed
        // connection into an error return instead of SIGPIPE.
        const ssize_t n = ::send(_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

bool RawWebSocketPeer::Connection::readFrame(Frame& out, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    std::string head;
    if (!readExact(head, 2, deadline)) return false;
    const auto b0 = static_cast<unsigned char>(head[0]);
    const auto b1 = static_cast<unsigned char>(head[1]);
    unsigned long long n = b1 & 0x7f;
    std::string ext;
    if (n == 126) {
        if (!readExact(ext, 2, deadline)) return false;
        n = (static_cast<unsigned char>(ext[0]) << 8) | static_cast<unsigned char>(ext[1]);
    } else if (n == 127) {
        if (!readExact(ext, 8, deadline)) return false;
        n = 0;
        for (char c : ext) n = (n << 8) | static_cast<unsigned char>(c);
    }
    // Checked before the payload is read, so a large length field cannot make readExact() collect
    // more than 64 MiB for it.
    if (n > 64ull * 1024 * 1024) return false;
    std::string mask;
    if ((b1 & 0x80) && !readExact(mask, 4, deadline)) return false;
    std::string payload;
    if (!readExact(payload, static_cast<std::size_t>(n), deadline)) return false;
    if (!mask.empty()) {
        for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(payload[i] ^ mask[i % 4]);
    }
    // out changes only when a whole frame has arrived.
    out.opcode = b0 & 0x0f;
    out.fin = (b0 & 0x80) != 0;
    out.payload = std::move(payload);
    return true;
}

// Other frames are read and dropped until the close frame comes. Returns its code, for example
// 0x03 0xE8 as 1000, 1005 for a close frame without a code, or -1 when none came in time or the
// connection ended; the result is recorded in each case, -1 included.
int RawWebSocketPeer::Connection::awaitClose(bool echo, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    Frame frame;
    int code = -1;
    while (Clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (!readFrame(frame, left)) break;
        if (frame.opcode != 8) continue;
        code = frame.payload.size() >= 2
                   ? (static_cast<unsigned char>(frame.payload[0]) << 8) | static_cast<unsigned char>(frame.payload[1])
                   : 1005;
        if (echo) write(RawWebSocketPeer::frame(8, frame.payload.substr(0, 2)));
        break;
    }
    std::lock_guard<std::mutex> lock(_peer._mutex);
    _peer._closeCodes.push_back(code);
    return code;
}

// Reads and discards what the client sends, keeping the connection open until the limit, the
// peer's stop or the client's end.
void RawWebSocketPeer::Connection::hold(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    char chunk[4096];
    while (waitReadable(deadline)) {
        const ssize_t got = ::recv(_fd, chunk, sizeof(chunk), 0);
        if (got == 0 || (got < 0 && errno != EINTR)) return;
    }
}

// The descriptor stays open here, since run() closes it after the script returns.
void RawWebSocketPeer::Connection::drop() {
    linger off{1, 0};  // close now and reset: no orderly end
    ::setsockopt(_fd, SOL_SOCKET, SO_LINGER, &off, sizeof(off));
    ::shutdown(_fd, SHUT_RDWR);
}

}  // namespace test_support
