#pragma once

// The embedded JVM of the game-side JNI tests: the executable game_jni_tests, made of every .cpp
// under tests/<Area>/jni/ (the engine's own JNI tests aside).
//
// The recording host classes in support/jvm/host (the host's org.hostshell.app bridges and the
// two other class paths the game calls) are opened by a class loader of their own, as an app's
// loader is on a device, and their native methods bind to the game's exported callbacks in this
// executable. They record every call in org.hostshell.test.HostRecord (support/jvm/java, on the
// class path), answer what a test sets, throw when asked, and their fire* methods call the
// exported callbacks back from a Java thread of their own (never the UI thread). The JVM starts
// once per process, with -Xcheck:jni.
//
// A test derives from HostJvmTest (an EngineFixture), calls the game, then reads hostCalls():
// "org/hostshell/app/AdsInterface.playAd(vungle|true)", one call a line, a null text as "<null>".
// Answers and throws are keyed "class/path.method". New host methods go into the classes of
// support/jvm/host, so every area's tests share one recording host.

#include <jni.h>

#include <string>

#include "support/EngineFixture.h"

namespace test_support {

// Null when the JVM cannot start. Points the engine's JniHelper at it.
JavaVM* hostJvm();

// True: the engine finds the host classes through their loader. False: only through FindClass,
// which cannot see them, so every host class is missing (HostRecord stays reachable).
bool setHostClassesPresent(bool present);

class HostJvmTest : public ludo_test::EngineFixture {
protected:
    // A fresh director, the JVM with the host classes present, and an empty record.
    void SetUp() override;
    void TearDown() override;

    // The calls recorded since the last take, one a line; then forgotten.
    static std::string hostCalls();
    static void setAnswer(const std::string& key, const std::string& value);
    static void setNullAnswer(const std::string& key);
    // The answer from code points in hex, separated by spaces ("1f600 41").
    static void setAnswerCodePoints(const std::string& key, const std::string& hex);
    static void throwOnce(const std::string& key);
    // The code points (hex, spaces) of the last recorded call's argument at index, as Java got it.
    static std::string lastArgCodePoints(int index);
};

}  // namespace test_support
