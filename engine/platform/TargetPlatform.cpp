/*
 * Holds the process-wide platform setting in one atomic, and converts between platforms and their
 * names through a single table that both directions search.
 */
#include "engine/platform/TargetPlatform.h"

#include <atomic>

namespace engine {

namespace {

std::atomic<TargetPlatform> g_platform{TargetPlatform::OS_ANDROID};

struct NamedPlatform {
    TargetPlatform platform;
    const char* name;
};

constexpr NamedPlatform kNames[] = {
    {TargetPlatform::OS_UNKNOWN, "unknown"}, {TargetPlatform::OS_ANDROID, "android"},
    {TargetPlatform::OS_IPHONE, "iphone"},   {TargetPlatform::OS_IPAD, "ipad"},
    {TargetPlatform::OS_MAC, "mac"},         {TargetPlatform::OS_WINDOWS, "windows"},
    {TargetPlatform::OS_WINRT, "winrt"},     {TargetPlatform::OS_WP8, "wp8"},
    {TargetPlatform::OS_LINUX, "linux"},
};

}  // namespace

TargetPlatform getTargetPlatform() {
    return g_platform.load(std::memory_order_acquire);
}

// The release store pairs with the acquire load in getTargetPlatform(), so a thread that sees the
// new platform also sees what the setting thread wrote before it.
void setTargetPlatform(TargetPlatform platform) {
    g_platform.store(platform, std::memory_order_release);
}

const char* targetPlatformName(TargetPlatform platform) {
    for (const NamedPlatform& entry : kNames) {
        if (entry.platform == platform) return entry.name;
    }
    return "unknown";
}

bool targetPlatformFromName(const std::string& name, TargetPlatform* platform) {
    for (const NamedPlatform& entry : kNames) {
        if (name == entry.name) {
            // platform may be null when the caller only checks the name. The comparison is
            // case-sensitive, so "Android" gives false.
            if (platform) *platform = entry.platform;
            return true;
        }
    }
    return false;
}

}  // namespace engine
