/*
 * Keeps the first stop signal in one lock-free atomic, which the handler sets and stopSignal()
 * reads; later signals do not replace it until it is cleared.
 */
#include "HostSignals.h"

#include <signal.h>

#include <atomic>
#include <initializer_list>

namespace host {

namespace {

std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler may only touch lock-free state");

void onStopSignal(int signal) {
    requestStop(signal);
}

}  // namespace

void installStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked write returns at once
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaction(signal, &action, nullptr);
}

int stopSignal() {
    return received.load();
}

void requestStop(int signal) {
    int none = 0;
    // Stores only while the value is 0: SIGINT followed by SIGTERM stays SIGINT.
    received.compare_exchange_strong(none, signal);
}

void clearStopSignal() {
    received.store(0);
}

}  // namespace host
