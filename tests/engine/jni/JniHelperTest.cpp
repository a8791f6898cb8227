/*
 * Exercises the JNI helper against a real JVM and a Java probe class. Calls go out in two forms:
 * the typed form derives the signature from the C++ arguments and logs a failed lookup, while the
 * explicit form carries its own signature and fails a lookup silently. Results are checked through
 * the return value, through the probe's static fields read with plain JNI, and through native
 * callbacks that record what Java sent. The VM pointer, class loader and callback records are
 * shared by the whole process, so the fixture restores the VM and clears the records around each
 * test.
 */
#include "engine/jni/JniHelper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "JvmHarness.h"
#include "engine/base/Log.h"

using engine::JniHelper;
using engine::JniMethod;
using engine::LogCapture;

namespace {

// JNI class lookup takes slashes between the package parts, not dots.
const char* const kProbe = "org/hostshell/app/JniProbe";
const std::string kDice = "\xF0\x9F\x8E\xB2";  // U+1F3B2 in UTF-8

// What the natives below received.
std::mutex g_mutex;
// Guarded by g_mutex, like the two lists below, because callbacks can arrive on other threads.
std::vector<std::string> g_texts;
std::vector<bool> g_flags;
// Filled by the text callback alone, one entry for each text.
std::vector<std::thread::id> g_callbackThreads;

}  // namespace

// Found by the JVM by name, as on the device; nothing registers them.
extern "C" JNIEXPORT void JNICALL Java_org_hostshell_app_JniProbe_onText(JNIEnv* env, jclass, jstring text) {
    // The lock is held until return, so a text and its thread id are added together.
    std::lock_guard<std::mutex> lock(g_mutex);
    g_texts.push_back(JniHelper::jstring2string(env, text));
    g_callbackThreads.push_back(std::this_thread::get_id());
}

extern "C" JNIEXPORT void JNICALL Java_org_hostshell_app_JniProbe_onFlag(JNIEnv*, jclass, jboolean flag) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_flags.push_back(flag != JNI_FALSE);
}

namespace {

// Gives each test the VM, this thread's JNI environment and a local reference to the probe class.
// The environment pointer is valid on this thread only; a test that starts a thread must not use
// it there.
class JniTest : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body but not TearDown, which is why TearDown checks its
    // pointers before using them.
    void SetUp() override {
        vm = testjvm::jvm();
        ASSERT_NE(vm, nullptr);
        env = JniHelper::getEnv();
        ASSERT_NE(env, nullptr);
        probe = env->FindClass(kProbe);
        ASSERT_NE(probe, nullptr);
        std::lock_guard<std::mutex> lock(g_mutex);
        g_texts.clear();
        g_flags.clear();
        g_callbackThreads.clear();
    }
    void TearDown() override {
        // Comes first because one test removes the VM and may stop at a failed assertion before
        // putting it back.
        JniHelper::setJavaVM(vm);
        if (env && probe) env->DeleteLocalRef(probe);
        if (env) {
            // An exception left pending would disturb the JNI calls of the next test on this
            // thread.
            EXPECT_FALSE(env->ExceptionCheck());
        }
    }

    // Reads the probe's fields with plain JNI, independent of the helper under test.
    jint intField(const char* name) { return env->GetStaticIntField(probe, env->GetStaticFieldID(probe, name, "I")); }
    // In JNI signatures J stands for long, because L begins a class name, and Z stands for
    // boolean.
    jlong longField(const char* name) { return env->GetStaticLongField(probe, env->GetStaticFieldID(probe, name, "J")); }
    jfloat floatField(const char* name) { return env->GetStaticFloatField(probe, env->GetStaticFieldID(probe, name, "F")); }
    jdouble doubleField(const char* name) {
        return env->GetStaticDoubleField(probe, env->GetStaticFieldID(probe, name, "D"));
    }
    bool boolField(const char* name) {
        return env->GetStaticBooleanField(probe, env->GetStaticFieldID(probe, name, "Z")) != JNI_FALSE;
    }
    // Returns Java's own UTF-16 units, so a fault in the helper's UTF-8 conversion cannot hide
    // itself here. A null field gives "<null>", which keeps it apart from an empty string.
    std::u16string stringField(const char* name) {
        auto s = static_cast<jstring>(
            env->GetStaticObjectField(probe, env->GetStaticFieldID(probe, name, "Ljava/lang/String;")));
        if (!s) return u"<null>";
        const jchar* chars = env->GetStringChars(s, nullptr);
        // The length is passed because JNI does not promise a terminating zero, and the copy is
        // made before the characters are released.
        std::u16string out(reinterpret_cast<const char16_t*>(chars), static_cast<std::size_t>(env->GetStringLength(s)));
        env->ReleaseStringChars(s, chars);
        env->DeleteLocalRef(s);
        return out;
    }

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    jclass probe = nullptr;
};

TEST_F(JniTest, EveryArgumentKindReachesJava) {
    // The counter is a Java static that lives on between tests, so it is compared with its earlier
    // value and not with a fixed number.
    const jint before = intField("calls");
    // Argument types matter here, since the signature is built from them: the int64 cast gives J,
    // where a plain int would give I. The values sit at limits or have no short binary form, so
    // narrowing on the way would show.
    JniHelper::callStaticVoidMethod(kProbe, "record", true, INT_MIN, std::int64_t(INT64_MAX), 0.1f, 1.0 / 3.0,
                                    std::string("text ") + kDice);
    EXPECT_EQ(intField("calls"), before + 1);
    EXPECT_TRUE(boolField("lastZ"));
    EXPECT_EQ(intField("lastI"), INT_MIN);
    EXPECT_EQ(longField("lastJ"), INT64_MAX);
    EXPECT_EQ(floatField("lastF"), 0.1f);
    EXPECT_EQ(doubleField("lastD"), 1.0 / 3.0);
    EXPECT_EQ(stringField("lastS"), u"text \U0001F3B2");

    // The same through the host's own signature; a C string argument works as a text.
    JniHelper::callStaticVoidMethod(JniMethod{kProbe, "record", "(ZIJFDLjava/lang/String;)V"}, false, 8,
                                    std::int64_t(-9), -2.5f, 1e300, "plain");
    EXPECT_EQ(intField("calls"), before + 2);
    EXPECT_FALSE(boolField("lastZ"));
    EXPECT_EQ(intField("lastI"), 8);
    EXPECT_EQ(longField("lastJ"), -9);
    EXPECT_EQ(floatField("lastF"), -2.5f);
    EXPECT_EQ(doubleField("lastD"), 1e300);
    EXPECT_EQ(stringField("lastS"), u"plain");

    JniHelper::callStaticVoidMethod(kProbe, "none");
    EXPECT_EQ(intField("calls"), before + 3);
}

TEST_F(JniTest, EveryResultKindComesBack) {
    EXPECT_FALSE(JniHelper::callStaticBooleanMethod(kProbe, "flip", true));
    EXPECT_TRUE(JniHelper::callStaticBooleanMethod(JniMethod{kProbe, "flip", "(Z)Z"}, false));
    EXPECT_EQ(JniHelper::callStaticIntMethod(kProbe, "twice", 21), 42);
    EXPECT_EQ(JniHelper::callStaticIntMethod(JniMethod{kProbe, "twice", "(I)I"}, -300), -600);
    // A trip through int or double would not keep INT64_MAX - 1 exact, and the sum would come back
    // wrong.
    EXPECT_EQ(JniHelper::callStaticLongMethod(kProbe, "plusOne", std::int64_t(INT64_MAX - 1)), INT64_MAX);
    EXPECT_EQ(JniHelper::callStaticFloatMethod(kProbe, "half", 3.0f), 1.5f);
    EXPECT_EQ(JniHelper::callStaticDoubleMethod(kProbe, "negate", 0.1), -0.1);
    EXPECT_EQ(JniHelper::callStaticStringMethod(kProbe, "echo", "back"), "back");
    EXPECT_EQ(JniHelper::callStaticStringMethod(JniMethod{kProbe, "dice", "()Ljava/lang/String;"}), "dice " + kDice);
    // A null Java string reads as the empty text.
    EXPECT_EQ(JniHelper::callStaticStringMethod(kProbe, "nothing"), "");
}

TEST_F(JniTest, TextsCrossInRealUtf8BothWays) {
    struct Case {
        std::string text;
        std::string javaCodePoints;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"Ludo", "4c 75 64 6f"},
        {"\xC3\xA9\xE2\x82\xAC", "e9 20ac"},                 // two- and three-byte forms
        {kDice, "1f3b2"},                                    // outside the BMP: one code point, not two
        {"a" + kDice + kDice + "b", "61 1f3b2 1f3b2 62"},
        {std::string("x\0y", 3), "78 0 79"},                 // NUL is a character, not the end
        {"\xFF", "fffd"},                                    // malformed input becomes U+FFFD
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.javaCodePoints);
        // The probe reports the code points Java received. An echo alone could pass with two
        // conversion errors that cancel out.
        EXPECT_EQ(JniHelper::callStaticStringMethod(kProbe, "codePoints", c.text), c.javaCodePoints);
        // The malformed byte reached Java as U+FFFD, so an echo cannot return the original.
        if (c.text != "\xFF") {
            EXPECT_EQ(JniHelper::callStaticStringMethod(kProbe, "echo", c.text), c.text);
        }
    }
}

TEST_F(JniTest, JavaExceptionIsLoggedClearedAndGivesTheDefault) {
    LogCapture capture;
    EXPECT_EQ(JniHelper::callStaticIntMethod(kProbe, "boom", "kaboom"), 0);
    // JNI allows very few calls while an exception is pending, so the helper has to clear it
    // before returning.
    EXPECT_FALSE(env->ExceptionCheck());
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].level, engine::LogLevel::Error);
    EXPECT_NE(capture.lines()[0].text.find("java.lang.IllegalStateException: kaboom"), std::string::npos);
    EXPECT_NE(capture.lines()[0].text.find("boom"), std::string::npos);

    // The explicit form clears and logs it too, and the next call works.
    capture.clear();
    EXPECT_EQ(JniHelper::callStaticIntMethod(JniMethod{kProbe, "boom", "(Ljava/lang/String;)I"}, "again"), 0);
    EXPECT_TRUE(capture.contains("again"));
    EXPECT_EQ(JniHelper::callStaticIntMethod(kProbe, "twice", 2), 4);
}

TEST_F(JniTest, FailedLookupOfTheTypedFormGivesTheDefaultAndOneLogLine) {
    struct Case {
        const char* className;
        const char* method;
        const char* signature;  // as the helper builds it
    };
    const std::vector<Case> cases = {
        {"org/hostshell/app/Missing", "twice", "(I)I"},
        {kProbe, "missingMethod", "(I)I"},
        {"", "twice", "(I)I"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.className) + "." + c.method);
        // A fresh capture for each row, so that the count of one line below belongs to this call
        // alone.
        LogCapture capture;
        EXPECT_EQ(JniHelper::callStaticIntMethod(c.className, c.method, 1), 0);
        // A failed JNI lookup raises a Java exception of its own, which must be cleared as well.
        EXPECT_FALSE(env->ExceptionCheck());
        const auto lines = capture.lines();
        ASSERT_EQ(lines.size(), 1u);
        const auto& line = lines[0];
        EXPECT_EQ(line.level, engine::LogLevel::Error);
        EXPECT_NE(line.text.find(c.className), std::string::npos);
        EXPECT_NE(line.text.find(c.method), std::string::npos);
        EXPECT_NE(line.text.find(c.signature), std::string::npos);
    }
    // Arguments of other kinds than Java declares make another signature: not found.
    LogCapture capture;
    // Asking for a text result from an int argument builds "(I)Ljava/lang/String;", while the
    // probe declares twice as "(I)I".
    EXPECT_EQ(JniHelper::callStaticStringMethod(kProbe, "twice", 1), "");
    EXPECT_TRUE(capture.contains("(I)Ljava/lang/String;"));
}

TEST_F(JniTest, FailedLookupOfTheExplicitFormIsSilent) {
    LogCapture capture;
    EXPECT_FALSE(JniHelper::callStaticBooleanMethod(JniMethod{"org/hostshell/app/NotificationInterface", "x", "(Z)Z"}, false));
    JniHelper::callStaticVoidMethod(JniMethod{kProbe, "missingMethod", "()V"});
    // The probe has an echo method, but it takes a text, so the lookup with an int signature
    // fails.
    EXPECT_EQ(JniHelper::callStaticStringMethod(JniMethod{kProbe, "echo", "(I)Ljava/lang/String;"}, 1), "");
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(capture.lines().empty());
}

TEST_F(JniTest, ExplicitSignatureThatDoesNotFitTheArgumentsIsNotCalled) {
    const jint before = intField("calls");
    LogCapture capture;
    // Java would read an int where a text was passed: never made.
    EXPECT_EQ(JniHelper::callStaticIntMethod(JniMethod{kProbe, "twice", "(I)I"}, "21"), 0);
    JniHelper::callStaticVoidMethod(JniMethod{kProbe, "none", "()I"});  // result kind differs
    EXPECT_EQ(intField("calls"), before);
    // Lookup failures in this form log nothing, so two lines mean that both calls were stopped by
    // the signature check.
    EXPECT_EQ(capture.lines().size(), 2u);
    EXPECT_TRUE(capture.contains("does not fit"));
}

TEST_F(JniTest, NativeCallbacksAreFoundByTheirExportedNames) {
    JniHelper::callStaticVoidMethod(kProbe, "sendText", "hi " + kDice);
    JniHelper::callStaticVoidMethod(kProbe, "sendFlag", true);
    JniHelper::callStaticVoidMethod(kProbe, "sendFlag", false);
    // Taken only after the Java calls: the callbacks run on this same thread and lock the same
    // non-recursive mutex, so holding it earlier would deadlock.
    std::lock_guard<std::mutex> lock(g_mutex);
    EXPECT_EQ(g_texts, std::vector<std::string>{"hi " + kDice});
    // The outer parentheses keep the preprocessor from splitting the macro argument at the comma
    // inside the braces.
    EXPECT_EQ(g_flags, (std::vector<bool>{true, false}));
    EXPECT_EQ(JniHelper::jstring2string(env, nullptr), "");
    EXPECT_EQ(JniHelper::jstring2string(nullptr), "");
}

TEST_F(JniTest, ThreadNotAttachedIsAttachedForTheCallAndDetachedWhenItEnds) {
    // Both status values start as the opposite of what is expected, so a worker that never set
    // them would fail the test.
    jint statusBefore = JNI_OK;
    jint statusAfter = JNI_ERR;
    int answer = 0;
    std::string javaThreadName;
    std::thread::id worker;
    std::thread t([&] {
        worker = std::this_thread::get_id();
        JNIEnv* mine = nullptr;
        // GetEnv reports whether the thread is attached without attaching it, so it can be used on
        // both sides of the calls.
        statusBefore = vm->GetEnv(reinterpret_cast<void**>(&mine), JNI_VERSION_1_6);
        answer = JniHelper::callStaticIntMethod(kProbe, "twice", 5);
        javaThreadName = JniHelper::callStaticStringMethod(kProbe, "currentThreadName");
        JniHelper::callStaticVoidMethod(kProbe, "sendText", "from a native thread");
        // Still attached after three calls: the helper leaves the thread attached between calls
        // instead of detaching after each one.
        statusAfter = vm->GetEnv(reinterpret_cast<void**>(&mine), JNI_VERSION_1_6);
    });
    // The join has to come before the captured variables are read, and before asking Java whether
    // the thread is still alive.
    t.join();
    EXPECT_EQ(statusBefore, JNI_EDETACHED);
    EXPECT_EQ(statusAfter, JNI_OK);
    EXPECT_EQ(answer, 10);
    // The last check looks the thread up by this name, so an empty one would make it meaningless.
    ASSERT_FALSE(javaThreadName.empty());
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        ASSERT_EQ(g_callbackThreads.size(), 1u);
        EXPECT_EQ(g_callbackThreads[0], worker);  // the callback ran on the calling thread
    }
    // The thread left the VM when it ended.
    EXPECT_FALSE(JniHelper::callStaticBooleanMethod(kProbe, "isThreadAlive", javaThreadName));
}

TEST_F(JniTest, WithoutJavaVmEveryCallDoesNothingAndGivesTheDefault) {
    const jint before = intField("calls");
    JniHelper::setJavaVM(nullptr);
    EXPECT_EQ(JniHelper::getEnv(), nullptr);
    {
        LogCapture capture;
        JniHelper::callStaticVoidMethod(JniMethod{kProbe, "none", "()V"});
        EXPECT_FALSE(JniHelper::callStaticBooleanMethod(JniMethod{kProbe, "flip", "(Z)Z"}, false));
        EXPECT_EQ(JniHelper::callStaticStringMethod(JniMethod{kProbe, "echo", "(Ljava/lang/String;)Ljava/lang/String;"}, "x"), "");
        EXPECT_TRUE(capture.lines().empty());  // the explicit form is silent

        EXPECT_EQ(JniHelper::callStaticIntMethod(kProbe, "twice", 4), 0);
        EXPECT_EQ(JniHelper::callStaticDoubleMethod(kProbe, "negate", 1.0), 0.0);
        // The three explicit calls added nothing, so both lines come from the two typed calls just
        // above.
        EXPECT_EQ(capture.lines().size(), 2u);  // the typed form reports each
        EXPECT_TRUE(capture.contains("twice"));
    }
    // Without a VM even a null object is refused; the class loader test gets true for the same
    // call with the VM present.
    EXPECT_FALSE(JniHelper::setClassLoaderFrom(nullptr));
    JniHelper::setJavaVM(vm);
    // The probe's none method adds to this counter, so an unchanged count shows that it did not
    // run.
    EXPECT_EQ(intField("calls"), before);
}

TEST_F(JniTest, ClassLoaderOfTheAppFindsClassesFindClassCannotSee) {
    const char* const isolated = "org/hostshell/app/LoaderOnly";
    {
        // First shows that the class cannot be found without the extra loader; otherwise the 42
        // below would prove nothing.
        LogCapture capture;
        EXPECT_EQ(JniHelper::callStaticIntMethod(isolated, "answer"), 0);
        EXPECT_TRUE(capture.contains(isolated));
    }

    // The probe returns an object tied to the separate jar, and the helper is then given that
    // object to take its class loader from.
    jmethodID make = env->GetStaticMethodID(probe, "isolatedObject", "(Ljava/lang/String;)Ljava/lang/Object;");
    ASSERT_NE(make, nullptr);
    jstring jar = env->NewStringUTF(LUDO_JNI_ISOLATED_JAR);
    jobject object = env->CallStaticObjectMethod(probe, make, jar);
    ASSERT_FALSE(env->ExceptionCheck());
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(JniHelper::setClassLoaderFrom(object));
    // The local reference goes away before the loader is used, so the helper cannot rely on this
    // object reference staying valid.
    env->DeleteLocalRef(object);
    env->DeleteLocalRef(jar);

    EXPECT_EQ(JniHelper::callStaticIntMethod(isolated, "answer"), 42);
    int fromThread = 0;
    // JNI local references belong to one thread, so this also shows that the stored loader works
    // from a thread other than the one that set it.
    std::thread([&] { fromThread = JniHelper::callStaticIntMethod(isolated, "answer"); }).join();
    EXPECT_EQ(fromThread, 42);
    // Classes of the system loader are still found through the app's loader.
    EXPECT_EQ(JniHelper::callStaticIntMethod(kProbe, "twice", 1), 2);
    EXPECT_TRUE(JniHelper::setClassLoaderFrom(nullptr));
}

// A plain TEST without the fixture, since these conversions are called without a VM or JNI
// environment.
TEST(JniUtf, ConvertsBetweenUtf8AndUtf16) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const std::vector<Case> both = {
        {"", u""},
        {"abc", u"abc"},
        {"\xC3\xA9", u"\u00E9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xEF\xBF\xBF", u"\uFFFF"},
        {"\xF0\x9F\x8E\xB2", u"\U0001F3B2"},
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {std::string("\0", 1), std::u16string(1, u'\0')},
    };
    for (const auto& c : both) {
        EXPECT_EQ(JniHelper::utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(JniHelper::utf16ToUtf8(c.utf16.data(), c.utf16.size()), c.utf8);
    }

    // These rows are checked in one direction only, because U+FFFD does not lead back to the bytes
    // it replaced. A valid start that is cut short gives one replacement, while bytes that cannot
    // form a sequence give one each. Literals such as "\x8E" "a" are split because a hex escape
    // would otherwise take the letter as another digit.
    const std::vector<Case> malformed8 = {
        {"\xFF", u"\uFFFD"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                  // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},        // an encoded surrogate (CESU)
        {"\xF0\x9F\x8E", u"\uFFFD"},                    // cut short
        {"\xF0\x9F\x8E" "a", u"\uFFFDa"},
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"a\x80" "b", u"a\uFFFDb"},
    };
    for (const auto& c : malformed8) EXPECT_EQ(JniHelper::utf8ToUtf16(c.utf8), c.utf16);

    // Side by side, D83C and DFB2 would form U+1F3B2. Separated by a letter each is a lone
    // surrogate and becomes EF BF BD, the UTF-8 form of U+FFFD.
    const std::u16string lone = {u'a', char16_t(0xD83C), u'b', char16_t(0xDFB2)};
    EXPECT_EQ(JniHelper::utf16ToUtf8(lone.data(), lone.size()), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

}  // namespace
