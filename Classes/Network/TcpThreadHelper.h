#pragma once

#include <asio.hpp>

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/base/Ref.h"

class TCPSocket;
class TcpMessage;

// The network thread of one TCPSocket and the two lists that carry work between it and the UI
// thread: events go up through the UI list, emptied by the per-frame update; frames go down
// through the outgoing list, written one at a time in order. The two mutexes are never held
// together, nor across a delegate call, an asio call or a wait.
class TcpThreadHelper : public engine::Ref {
public:
    // Schedules the per-frame update (priority 0).
    TcpThreadHelper();
    // Joins the thread if no one has, and frees every event and frame still queued.
    ~TcpThreadHelper() override;

    // UI thread: hands the queued events to the socket, oldest first. Stops at once, touching
    // nothing, when a delegate call destroyed the socket (and with it this helper).
    virtual void update(float dt);

    // UI thread: links the socket and starts the network thread. False (with an error event
    // queued) when the thread cannot start.
    bool createThread(TCPSocket& socket);
    void quitSubThread() { quit.store(true); }
    void joinSubThread();

    // Network thread: queues an event for the UI thread and takes it over.
    void sendMessageToUIThread(TcpMessage* message);
    // UI thread: frames the text and queues it for the network thread.
    void sendMessageToSubThread(const std::string& text);

    // Network thread.
    void startRead();
    void handleRead(const asio::error_code& error, std::size_t bytes);
    void handleWrite(const asio::error_code& error, std::size_t bytes);

private:
    void tcpThreadEntryFunc();
    // Network thread: writes the oldest frame unless a write is running.
    void startWrite();

    std::deque<TcpMessage*> uiMessages;  // owned
    // Frames stay here until their write completes; a deque keeps the front frame in place
    // while the UI thread appends behind it.
    std::deque<std::string> outgoing;
    std::mutex uiMessagesMutex;
    std::mutex outgoingMutex;
    std::unique_ptr<std::thread> thread;
    TCPSocket* socket = nullptr;
    std::atomic<bool> quit{false};
    asio::streambuf readBuffer;
    std::shared_ptr<std::atomic<bool>> destroyed;
    // Network thread only: a write is on its way, so a new frame waits for handleWrite.
    bool writing = false;
};
