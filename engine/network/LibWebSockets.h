#pragma once

namespace engine {

// One-time process set-up of libwebsockets, made before any of its contexts exists: its log
// formats into one shared buffer, so it stays silent (level 0) while several lws threads run.
// Everything in the process that creates an lws context calls this first.
void prepareLibWebSockets();

}  // namespace engine
