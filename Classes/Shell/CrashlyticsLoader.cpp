/*
 * Binds the crash reporter at run time through dlopen and dlsym, so the program starts and runs
 * without the library. A load opens the library, looks up seven functions, starts the reporter,
 * fills a context record and publishes its pointer last. One mutex guards both the load and the
 * library name, so the name cannot change halfway through an attempt.
 */
#include "Shell/CrashlyticsLoader.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <new>

#include "Core/Globals.h"
#include "Shell/CrashlyticsContext.h"

namespace {

using InitializeFn = void* (*)();
using SetFn = void (*)(void*, const char*, const char*);
using LineFn = void (*)(void*, const char*);
using DisposeFn = void (*)(void*);

std::mutex& loadMutex() {
    static std::mutex m;
    return m;
}

// Callers hold loadMutex while they use this reference.
std::string& librarySlot() {
    static std::string name = CrashlyticsLoader::kDefaultLibraryName;
    return name;
}

// The forwarding entries: each hands the reporter its own handle first.
void forwardSet(CrashlyticsContext* c, const char* key, const char* value) { c->external_set(c->handle, key, value); }
void forwardLog(CrashlyticsContext* c, const char* line) { c->external_log(c->handle, line); }
void forwardUserIdentifier(CrashlyticsContext* c, const char* id) { c->external_set_user_identifier(c->handle, id); }
void forwardUserName(CrashlyticsContext* c, const char* name) { c->external_set_user_name(c->handle, name); }
void forwardUserEmail(CrashlyticsContext* c, const char* email) { c->external_set_user_email(c->handle, email); }

// Writes the output only when the symbol exists. Nothing checks that the function really has the
// type Fn; the alias chosen by the caller must match the library's signature.
template <typename Fn>
bool lookUp(void* library, const char* name, Fn* out) {
    void* symbol = dlsym(library, name);
    if (!symbol) return false;
    *out = reinterpret_cast<Fn>(symbol);
    return true;
}

}  // namespace

std::string CrashlyticsLoader::getLibraryName() {
    std::lock_guard<std::mutex> lock(loadMutex());
    return librarySlot();
}

// Only a load that still has to open the library reads the name; once a context is published, a
// new name changes nothing.
void CrashlyticsLoader::setLibraryName(const std::string& name) {
    std::lock_guard<std::mutex> lock(loadMutex());
    librarySlot() = name;
}

// The first check takes no lock, so calls after a success stay cheap. The check is repeated under
// the lock because two threads can both pass the first one.
bool CrashlyticsLoader::load() {
    if (Globals::crashlytics_global_context.load(std::memory_order_acquire)) return true;
    std::lock_guard<std::mutex> lock(loadMutex());
    // A racing call may have published it while this one waited.
    if (Globals::crashlytics_global_context.load(std::memory_order_acquire)) return true;

    void* library = dlopen(librarySlot().c_str(), RTLD_LAZY);
    if (!library) return false;

    // The lookups are chained with &&, so those after a missing symbol never run and their
    // pointers stay null.
    InitializeFn initialize = nullptr;
    SetFn set = nullptr;
    LineFn log = nullptr;
    DisposeFn dispose = nullptr;
    LineFn setUserIdentifier = nullptr;
    LineFn setUserName = nullptr;
    LineFn setUserEmail = nullptr;
    // In this order; the first one missing ends the attempt.
    const bool found = lookUp(library, "external_api_initialize", &initialize) &&
                       lookUp(library, "external_api_set", &set) && lookUp(library, "external_api_log", &log) &&
                       lookUp(library, "external_api_dispose", &dispose) &&
                       lookUp(library, "external_api_set_user_identifier", &setUserIdentifier) &&
                       lookUp(library, "external_api_set_user_name", &setUserName) &&
                       lookUp(library, "external_api_set_user_email", &setUserEmail);
    // The reporter is started only when all seven symbols were found, so a partly matching library
    // is closed again without having run its initializer.
    void* handle = found ? initialize() : nullptr;
    CrashlyticsContext* context = handle ? new (std::nothrow) CrashlyticsContext : nullptr;
    if (!context) {
        // A handle exists here only if the allocation failed. It has to be disposed before
        // dlclose, because the dispose function lives in the library being closed.
        if (handle) dispose(handle);
        dlclose(library);
        return false;
    }
    context->set = forwardSet;
    context->log = forwardLog;
    context->set_user_identifier = forwardUserIdentifier;
    context->set_user_name = forwardUserName;
    context->set_user_email = forwardUserEmail;
    context->external_set = set;
    context->external_log = log;
    context->external_set_user_identifier = setUserIdentifier;
    context->external_set_user_name = setUserName;
    context->external_set_user_email = setUserEmail;
    context->handle = handle;
    context->dispose = dispose;
    // Never freed: breadcrumbs may be written until the process ends.
    Globals::crashlytics_global_context.store(context, std::memory_order_release);
    return true;
}

// The result is dropped, so the Java side is not told about a failure.
extern "C" JNIEXPORT void JNICALL Java_org_hostshell_app_AppActivity_nativeInitCrashlytics(JNIEnv*, jobject) {
    CrashlyticsLoader::load();
}
