/*
 * Silences libwebsockets' logging once per process; concurrent first callers wait until it is
 * done.
 */
#include "engine/network/LibWebSockets.h"

#include <libwebsockets.h>

#include <mutex>

namespace engine {

void prepareLibWebSockets() {
    static std::once_flag once;
    std::call_once(once, [] { lws_set_log_level(0, nullptr); });
}

}  // namespace engine
