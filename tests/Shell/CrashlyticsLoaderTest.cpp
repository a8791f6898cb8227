#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Bridges/DeviceInfoInterface.h"
#include "Core/Globals.h"
#include "Shell/CrashlyticsContext.h"
#include "Shell/CrashlyticsLoader.h"

namespace {

// Each test starts without a crash reporter; the published record is the program's and is never
// freed there, so the test frees it when it takes it back.
class CrashReporter : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override {
        clear();
        // The library name is static state and would otherwise carry a test's choice into the next
        // one.
        CrashlyticsLoader::setLibraryName(CrashlyticsLoader::kDefaultLibraryName);
    }
    static void clear() { delete Globals::crashlytics_global_context.exchange(nullptr); }

    template <typename Fn>
    static Fn symbol(const char* library, const char* name) {
        // RTLD_NOLOAD finds the library only if it is already in memory, so asking for a counter
        // cannot itself load what the test is examining.
        void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
        return handle ? reinterpret_cast<Fn>(dlsym(handle, name)) : nullptr;
    }
    static int initializeCalls(const char* library) {
        auto calls = symbol<int (*)()>(library, "fake_crashlytics_initialize_calls");
        // -1 means the library or its counter was not found, which keeps that apart from a real
        // count of 0.
        return calls ? calls() : -1;
    }
    static std::string record() {
        auto text = symbol<const char* (*)()>(LUDO_FAKE_CRASHLYTICS_FULL, "fake_crashlytics_record");
        return text ? text() : "<not loaded>";
    }
};

TEST_F(CrashReporter, ALibraryWithoutTheReporterLeavesNoContextAndALaterCallRetries) {
    EXPECT_EQ(CrashlyticsLoader::getLibraryName(), "libcrashlytics.so");
    Java_org_hostshell_app_AppActivity_nativeInitCrashlytics(nullptr, nullptr);  // none on this machine
    EXPECT_EQ(Globals::crashlytics_global_context.load(), nullptr);
    // There is no context yet, so the call has to return quietly; the test passes this point
    // simply by not crashing.
    DeviceInfoInterface::getInstance()->sendCrashlyticsLog("nothing happens");

    CrashlyticsLoader::setLibraryName(LUDO_FAKE_CRASHLYTICS_MISSING);
    EXPECT_FALSE(CrashlyticsLoader::load());
    EXPECT_EQ(Globals::crashlytics_global_context.load(), nullptr);

    // Here the initialise function exists and is called, as the counter below shows, but load
    // still reports failure and publishes nothing.
    CrashlyticsLoader::setLibraryName(LUDO_FAKE_CRASHLYTICS_NULLINIT);
    EXPECT_FALSE(CrashlyticsLoader::load());
    EXPECT_EQ(Globals::crashlytics_global_context.load(), nullptr);
    // A failed attempt closes the library again; held open here, the retry's call is seen.
    // (The library may stay loaded from an earlier run in this process: count from here.)
    void* keep = dlopen(LUDO_FAKE_CRASHLYTICS_NULLINIT, RTLD_LAZY);
    const int callsBefore = initializeCalls(LUDO_FAKE_CRASHLYTICS_NULLINIT);
    EXPECT_FALSE(CrashlyticsLoader::load());
    EXPECT_EQ(initializeCalls(LUDO_FAKE_CRASHLYTICS_NULLINIT), callsBefore + 1);
    dlclose(keep);

    // Earlier failures are not remembered: once a working library is named, the same call
    // succeeds.
    CrashlyticsLoader::setLibraryName(LUDO_FAKE_CRASHLYTICS_FULL);
    EXPECT_TRUE(CrashlyticsLoader::load());
    EXPECT_NE(Globals::crashlytics_global_context.load(), nullptr);
}

TEST_F(CrashReporter, LoadsOnceAndTheForwardersPassTheReportersHandle) {
    CrashlyticsLoader::setLibraryName(LUDO_FAKE_CRASHLYTICS_FULL);
    Java_org_hostshell_app_AppActivity_nativeInitCrashlytics(nullptr, nullptr);
    CrashlyticsContext* context = Globals::crashlytics_global_context.load();
    ASSERT_NE(context, nullptr);
    const int calls = initializeCalls(LUDO_FAKE_CRASHLYTICS_FULL);
    // The second call finds a context already published and leaves both the pointer and the
    // initialise count as they were.
    Java_org_hostshell_app_AppActivity_nativeInitCrashlytics(nullptr, nullptr);
    EXPECT_EQ(Globals::crashlytics_global_context.load(), context);
    EXPECT_EQ(initializeCalls(LUDO_FAKE_CRASHLYTICS_FULL), calls);  // loaded once

    // The log grows for as long as the library stays loaded, so only the text added after this
    // point is compared.
    const std::string before = record();
    // Callers pass the context itself, yet the log shows handle: each forwarder replaces its first
    // argument with the reporter's own handle.
    context->set(context, "k", "v");
    context->log(context, "a line");
    context->set_user_identifier(context, "p1");
    context->set_user_name(context, "Asha");
    context->set_user_email(context, "a@example.org");
    DeviceInfoInterface::getInstance()->sendCrashlyticsLog("applicationDidEnterBackground");
    EXPECT_EQ(record().substr(before.size()),
              "set(handle,k,v)\nlog(handle,a line)\nset_user_identifier(handle,p1)\nset_user_name(handle,Asha)\n"
              "set_user_email(handle,a@example.org)\nlog(handle,applicationDidEnterBackground)\n");
    EXPECT_NE(context->handle, nullptr);
    EXPECT_NE(context->dispose, nullptr);
}

TEST_F(CrashReporter, TwoThreadsAtOncePublishOneContext) {
    CrashlyticsLoader::setLibraryName(LUDO_FAKE_CRASHLYTICS_FULL);
    // A race may not show in one attempt, so it is repeated. Clearing at the start of each round
    // makes both threads find no context.
    for (int round = 0; round < 20; ++round) {
        clear();
        std::vector<CrashlyticsContext*> seen(2, nullptr);
        std::vector<std::thread> threads;
        for (int i = 0; i < 2; ++i) {
            threads.emplace_back([&seen, i] {
                Java_org_hostshell_app_AppActivity_nativeInitCrashlytics(nullptr, nullptr);
                // Each thread writes only its own slot, and the slots are read after both joins,
                // so the vector needs no lock.
                seen[i] = Globals::crashlytics_global_context.load(std::memory_order_acquire);
            });
        }
        for (std::thread& t : threads) t.join();
        ASSERT_NE(seen[0], nullptr);
        // Whichever thread publishes first wins, and the other must end up with that same context,
        // not one of its own.
        EXPECT_EQ(seen[0], seen[1]);
        // A reader on another thread sees the whole record.
        EXPECT_NE(seen[0]->log, nullptr);
        EXPECT_NE(seen[0]->external_log, nullptr);
    }
}

}  // namespace
