#pragma once

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace engine {

// The platform this build of the engine runs on, decided when it is compiled (an iOS build
// reports OS_IPHONE on iPads too).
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

constexpr TargetPlatform getTargetPlatform() {
#if defined(__ANDROID__)
    return TargetPlatform::OS_ANDROID;
#elif defined(__APPLE__)
#if defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
    return TargetPlatform::OS_IPHONE;
#else
    return TargetPlatform::OS_MAC;
#endif
#elif defined(WINAPI_FAMILY) && defined(WINAPI_FAMILY_PHONE_APP) && WINAPI_FAMILY == WINAPI_FAMILY_PHONE_APP
    return TargetPlatform::OS_WP8;
#elif defined(WINAPI_FAMILY) && defined(WINAPI_FAMILY_APP) && WINAPI_FAMILY == WINAPI_FAMILY_APP
    return TargetPlatform::OS_WINRT;
#elif defined(_WIN32)
    return TargetPlatform::OS_WINDOWS;
#elif defined(__linux__)
    return TargetPlatform::OS_LINUX;
#else
    return TargetPlatform::OS_UNKNOWN;
#endif
}

}  // namespace engine
