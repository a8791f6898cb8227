/*
 * Runs one real JVM inside the test executable and gives each test a recording Java host to talk
 * to. The first call to hostJvm() creates the JVM and has a Java helper open the host classes; the
 * result is kept in a function-local static that the later calls share. Fixture setup then points
 * the engine's JniHelper at that JVM and at the host's class loader, and resets the record. The
 * remaining fixture methods are thin calls through JniHelper to static methods of the Java record
 * class, so they need that setup to have succeeded.
 */
#include "support/jvm/HostJvm.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/jni/JniHelper.h"

// The JVM takes the natives of a "built-in library" from the executable itself once
// System.loadLibrary("ludogamejni") sees this symbol; it must ask for JNI 1.8 or later.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad_ludogamejni(JavaVM* vm, void*) {
    engine::JniHelper::setJavaVM(vm);
    return JNI_VERSION_1_8;
}

namespace test_support {

namespace {

const char* const kRecord = "org/hostshell/test/HostRecord";

struct Host {
    JavaVM* vm = nullptr;
    jobject hostObject = nullptr;  // global: an object of the host classes' loader
};

Host start() {
    Host host;
    // Must stay alive until JNI_CreateJavaVM returns, because the option below holds only a
    // pointer into this string.
    std::string classPath = std::string("-Djava.class.path=") + LUDO_HOST_SUPPORT_JAR;
    JavaVMOption options[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        {const_cast<char*>("-Xrs"), nullptr},
        {const_cast<char*>("-Xmx64m"), nullptr},
        {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(sizeof options / sizeof options[0]);
    args.options = options;
    // With JNI_FALSE, an option the JVM doesn't know makes creation fail instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&host.vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        std::fprintf(stderr, "HostJvm: cannot create the JVM\n");
        return Host{};
    }
    engine::JniHelper::setJavaVM(host.vm);
    jclass classes = env->FindClass("org/hostshell/test/HostClasses");
    // Each step runs only if the one before gave a non-null result, so after a failed lookup no
    // further lookup or call is made with a Java exception pending. The single check below then
    // covers the whole chain.
    jmethodID open = classes ? env->GetStaticMethodID(classes, "open",
                                                      "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/Object;")
                             : nullptr;
    jstring jar = open ? env->NewStringUTF(LUDO_HOST_CLASSES_JAR) : nullptr;
    jstring natives = jar ? env->NewStringUTF("ludogamejni") : nullptr;
    jobject object = natives ? env->CallStaticObjectMethod(classes, open, jar, natives) : nullptr;
    if (env->ExceptionCheck() || !object) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        std::fprintf(stderr, "HostJvm: cannot open the host classes\n");
        return Host{};
    }
    // A local reference is valid only on this thread, so the kept one has to be global. No Java
    // caller's return will free the locals here, hence the explicit deletes.
    host.hostObject = env->NewGlobalRef(object);
    env->DeleteLocalRef(object);
    env->DeleteLocalRef(natives);
    env->DeleteLocalRef(jar);
    env->DeleteLocalRef(classes);
    return host;
}

Host& host() {
    // Initialised once, so a failed start is remembered too: later calls get the same null fields
    // and don't try again.
    static Host h = start();
    return h;
}

}  // namespace

JavaVM* hostJvm() {
    Host& h = host();
    engine::JniHelper::setJavaVM(h.vm);
    return h.hostObject ? h.vm : nullptr;
}

bool setHostClassesPresent(bool present) {
    if (!hostJvm()) return false;
    return engine::JniHelper::setClassLoaderFrom(present ? host().hostObject : nullptr);
}

void HostJvmTest::SetUp() {
    EngineFixture::SetUp();
    // A fatal assertion leaves SetUp at once, so the reset below is never tried without a JVM.
    ASSERT_NE(hostJvm(), nullptr);
    ASSERT_TRUE(setHostClassesPresent(true));
    engine::JniHelper::callStaticVoidMethod(engine::JniMethod{kRecord, "reset", "()V"});
}

void HostJvmTest::TearDown() {
    // Undoes a test's setHostClassesPresent(false), as the loader setting outlives the fixture.
    // Without a JVM it just returns false.
    setHostClassesPresent(true);
    EngineFixture::TearDown();
}

std::string HostJvmTest::hostCalls() {
    return engine::JniHelper::callStaticStringMethod(engine::JniMethod{kRecord, "take", "()Ljava/lang/String;"});
}

void HostJvmTest::setAnswer(const std::string& key, const std::string& value) {
    engine::JniHelper::callStaticVoidMethod(
        engine::JniMethod{kRecord, "setAnswer", "(Ljava/lang/String;Ljava/lang/String;)V"}, key, value);
}

void HostJvmTest::setNullAnswer(const std::string& key) {
    engine::JniHelper::callStaticVoidMethod(engine::JniMethod{kRecord, "setNullAnswer", "(Ljava/lang/String;)V"},
                                            key);
}

void HostJvmTest::setAnswerCodePoints(const std::string& key, const std::string& hex) {
    engine::JniHelper::callStaticVoidMethod(
        engine::JniMethod{kRecord, "setAnswerCodePoints", "(Ljava/lang/String;Ljava/lang/String;)V"}, key, hex);
}

void HostJvmTest::throwOnce(const std::string& key) {
    engine::JniHelper::callStaticVoidMethod(engine::JniMethod{kRecord, "throwOnce", "(Ljava/lang/String;)V"}, key);
}

std::string HostJvmTest::lastArgCodePoints(int index) {
    return engine::JniHelper::callStaticStringMethod(
        engine::JniMethod{kRecord, "lastArgCodePoints", "(I)Ljava/lang/String;"}, index);
}

}  // namespace test_support
