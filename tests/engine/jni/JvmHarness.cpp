/*
 * Starts one JVM inside the test process and binds its natives to functions in this executable.
 * The first call to jvm() creates the VM, then has the Java class JniProbe load the built-in
 * library, which runs JNI_OnLoad_ludojnitest while start() is still on the stack. Later calls
 * reuse that VM.
 */
#include "JvmHarness.h"

#include <cstdio>
#include <string>

#include "engine/jni/JniHelper.h"

// The JVM finds the natives of a "built-in library" in the executable itself once
// System.loadLibrary("ludojnitest") sees this symbol; it must ask for JNI 1.8 or later.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad_ludojnitest(JavaVM* vm, void*) {
    // Set here already, since jvm() does so only after start() has returned.
    engine::JniHelper::setJavaVM(vm);
    return JNI_VERSION_1_8;
}

namespace testjvm {

namespace {

JavaVM* start() {
    std::string classPath = std::string("-Djava.class.path=") + LUDO_JNI_TEST_JAR;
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
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        std::fprintf(stderr, "JvmHarness: cannot create the JVM\n");
        return nullptr;
    }
    jclass probe = env->FindClass("org/hostshell/app/JniProbe");
    // Each lookup runs only if the one before it succeeded, as few JNI calls are allowed with an
    // exception pending; a null name then means that some step failed.
    jmethodID load = probe ? env->GetStaticMethodID(probe, "loadNatives", "(Ljava/lang/String;)V") : nullptr;
    jstring name = load ? env->NewStringUTF("ludojnitest") : nullptr;
    if (name) env->CallStaticVoidMethod(probe, load, name);
    if (env->ExceptionCheck() || !name) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        std::fprintf(stderr, "JvmHarness: cannot load the test natives\n");
        return nullptr;
    }
    env->DeleteLocalRef(name);
    env->DeleteLocalRef(probe);
    return vm;
}

}  // namespace

JavaVM* jvm() {
    // A failed start is kept as well: later calls return the stored null without another try.
    static JavaVM* vm = start();
    engine::JniHelper::setJavaVM(vm);
    return vm;
}

}  // namespace testjvm
