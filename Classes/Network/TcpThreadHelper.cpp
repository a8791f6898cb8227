/*
 * Runs a socket's network thread and passes traffic across it through two queues, each under its
 * own mutex. Outgoing texts are framed and queued by the sender, then written one at a time by
 * handlers on the network thread. Incoming pieces and errors become TcpMessage objects that
 * update() hands to the socket. createThread must come before any send, since it sets the socket
 * both directions use.
 */
#include "Network/TcpThreadHelper.h"

#include <system_error>
#include <utility>
#include <vector>

#include "Network/TCPSocket.h"
#include "Network/TcpMessage.h"
#include "engine/2d/Director.h"
#include "engine/base/Scheduler.h"

namespace {

engine::Scheduler* scheduler() {
    return engine::Director::getInstance()->getScheduler();
}

}  // namespace

TcpThreadHelper::TcpThreadHelper() : readBuffer(TCPSocket::MAX_READ_BYTES) {
    scheduler()->scheduleUpdate(this, 0, false);
}

TcpThreadHelper::~TcpThreadHelper() {
    scheduler()->unscheduleUpdate(this);
    // The thread must have ended before the queues are emptied, because its handlers still use
    // them; after the join no lock is needed.
    quitSubThread();
    joinSubThread();
    thread.reset();
    for (TcpMessage* message : uiMessages) delete message;
    uiMessages.clear();
    outgoing.clear();
}

bool TcpThreadHelper::createThread(TCPSocket& owner) {
    socket = &owner;
    // Set before the thread starts, which uses the socket at once. Sharing the flag lets update()
    // read it after the socket is gone.
    destroyed = owner.destroyed;
    try {
        thread = std::make_unique<std::thread>(&TcpThreadHelper::tcpThreadEntryFunc, this);
    } catch (const std::system_error& e) {
        // Reported like a connection that failed: the socket never opens.
        sendMessageToUIThread(new TcpMessage(TcpMessage::ERROR, e.what()));
        return false;
    }
    return true;
}

void TcpThreadHelper::joinSubThread() {
    if (thread && thread->joinable()) thread->join();
}

void TcpThreadHelper::tcpThreadEntryFunc() {
    socket->onSubThreadStarted();
    while (!quit.load()) {
        if (socket->onSubThreadLoop()) break;
    }
    socket->onSubThreadEnded();
}

void TcpThreadHelper::update(float) {
    std::vector<TcpMessage*> batch;
    {
        std::lock_guard<std::mutex> lock(uiMessagesMutex);
        if (uiMessages.empty()) return;
        // Moved out under the lock so delegates run without it; events queued meanwhile wait for a
        // later update.
        batch.assign(uiMessages.begin(), uiMessages.end());
        uiMessages.clear();
    }
    // A delegate call may destroy the socket and this helper with it: from then on only the
    // local batch and this share of the flag may be touched.
    const std::shared_ptr<std::atomic<bool>> gone = destroyed;
    std::size_t next = 0;
    while (next < batch.size()) {
        TcpMessage* message = batch[next++];
        if (gone && !gone->load() && socket) socket->onUIThreadReceiveMessage(message);
        delete message;
        if (gone && gone->load()) break;
    }
    while (next < batch.size()) delete batch[next++];
}

void TcpThreadHelper::sendMessageToUIThread(TcpMessage* message) {
    std::lock_guard<std::mutex> lock(uiMessagesMutex);
    uiMessages.push_back(message);
}

void TcpThreadHelper::sendMessageToSubThread(const std::string& text) {
    std::string frame = text;
    frame.push_back(TCPSocket::TERMINATOR);
    {
        std::lock_guard<std::mutex> lock(outgoingMutex);
        outgoing.push_back(std::move(frame));
    }
    // Posted, not called, so that the stream and the writing flag are touched on the network
    // thread alone.
    asio::post(socket->ioService, [this]() { startWrite(); });
}

void TcpThreadHelper::startWrite() {
    // One write at a time, or frames could interleave. With "a" and "b" queued, the second call
    // returns here and handleWrite starts "b" once "a" is done.
    if (writing) return;
    const std::string* frame = nullptr;
    {
        std::lock_guard<std::mutex> lock(outgoingMutex);
        if (outgoing.empty()) return;
        // The write reads this string in place, so it stays at the front of the queue until
        // handleWrite pops it.
        frame = &outgoing.front();
    }
    writing = true;
    socket->withStream([this, frame](auto& stream) {
        asio::async_write(stream, asio::buffer(*frame),
                          [this](const asio::error_code& error, std::size_t bytes) { handleWrite(error, bytes); });
    });
}

void TcpThreadHelper::handleWrite(const asio::error_code& error, std::size_t) {
    if (error) sendMessageToUIThread(new TcpMessage(TcpMessage::ERROR, error.message()));
    {
        std::lock_guard<std::mutex> lock(outgoingMutex);
        if (!outgoing.empty()) outgoing.pop_front();
    }
    writing = false;
    startWrite();
}

void TcpThreadHelper::startRead() {
    try {
        socket->withStream([this](auto& stream) {
            asio::async_read_until(stream, readBuffer, TCPSocket::TERMINATOR,
                                   [this](const asio::error_code& error, std::size_t bytes) { handleRead(error, bytes); });
        });
    } catch (const std::exception& e) {
        sendMessageToUIThread(new TcpMessage(TcpMessage::ERROR, e.what()));
    }
}

void TcpThreadHelper::handleRead(const asio::error_code& error, std::size_t bytes) {
    if (error) {
        sendMessageToUIThread(new TcpMessage(TcpMessage::ERROR, error.message()));
        return;
    }
    // bytes runs up to and including the first terminator; what follows stays for the next read.
    const auto data = readBuffer.data();
    // Drops the terminator: "hi`" gives bytes 3 and the piece "hi", while a lone "`" gives an
    // empty piece, which is skipped.
    const std::size_t length = bytes > 0 ? bytes - 1 : 0;
    std::string piece(asio::buffers_begin(data), asio::buffers_begin(data) + static_cast<std::ptrdiff_t>(length));
    readBuffer.consume(bytes);
    if (!piece.empty()) sendMessageToUIThread(new TcpMessage(TcpMessage::MESSAGE, piece));
    startRead();
}
