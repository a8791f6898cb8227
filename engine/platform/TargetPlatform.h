#pragma once

#include <string>

namespace engine {

// The platform the game believes it runs on. A setting rather than what the build targets:
// the game is written for Android and takes decisions by platform (search paths, the OS it
// reports to its server), so every build reports Android unless told otherwise.
enum class TargetPlatform {
    OS_UNKNOWN = 0,
    OS_ANDROID,
    OS_IPHONE,
    OS_IPAD,
    OS_MAC,
    OS_WINDOWS,
    OS_WINRT,
    OS_WP8,
    OS_LINUX,
};

TargetPlatform getTargetPlatform();
void setTargetPlatform(TargetPlatform platform);

// Lower-case names ("android", "iphone", "ipad", "mac", "windows", "winrt", "wp8", "linux",
// "unknown"), for options and logs.
const char* targetPlatformName(TargetPlatform platform);
// False, leaving *platform alone, for a name that is none of the above.
bool targetPlatformFromName(const std::string& name, TargetPlatform* platform);

}  // namespace engine
