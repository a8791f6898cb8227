#pragma once

#include <jni.h>

#include <string>

// Opens the crash reporter's native library by name and publishes its context record
// (Globals::crashlytics_global_context) for the breadcrumbs and the user identifier.
//
// The host calls the start callback from a thread of its own, so the record is filled first and
// then published with a release store; readers load it with acquire. Calls that race load the
// library once. A missing library, a missing entry point or a null handle from the reporter
// leaves no context, and the next call tries again. A loaded library stays open for good.
class CrashlyticsLoader {
public:
    CrashlyticsLoader() = delete;

    static constexpr const char* kDefaultLibraryName = "libcrashlytics.so";
    // The library dlopen is given (a name on the library path, or a path); a setting so that
    // tests can load libraries of their own.
    static std::string getLibraryName();
    static void setLibraryName(const std::string& name);

    // True when a context exists afterwards.
    static bool load();
};

// The host activity's start-up callback: loads the crash reporter once.
extern "C" JNIEXPORT void JNICALL Java_org_hostshell_app_AppActivity_nativeInitCrashlytics(JNIEnv* env, jobject thiz);
