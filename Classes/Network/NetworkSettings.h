#pragma once

#include <string>

// Where the game server is, as a setting: it starts at its default and a build, a host or a
// test may replace it before the connection controller is created.
class NetworkSettings {
public:
    NetworkSettings() = delete;

    // The game server's WebSocket address. wss with certificate and host-name verification by
    // default; plain ws only when the setting names a ws address.
    static const std::string& getGameServerUrl();
    static void setGameServerUrl(const std::string& url);
    static const char* const kDefaultGameServerUrl;

    static void restoreDefaults();
};
