#pragma once

#include <jni.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A static Java method named by its slash-separated class path, its name and its JNI
// signature, as the host's classes declare it.
struct JniMethod {
    const char* className;
    const char* methodName;
    const char* signature;
};

// Static Java method calls and the string conversions of native callbacks.
//
// Two forms of call:
// - typed: callStaticIntMethod("org/hostshell/app/X", "m", 1, true) builds the signature
//   from the argument types ("(IZ)I"); when the class or method cannot be found (or there is
//   no Java VM) it writes one error line to the platform log naming class, method and
//   signature;
// - explicit: callStaticIntMethod(JniMethod{"org/hostshell/app/X", "m", "(IZ)I"}, 1, true)
//   takes the signature as the host declares it and skips a failed lookup silently. The
//   signature must match the arguments and the result kind; a mismatch is logged and the
//   call is not made.
//
// Arguments: bool (Z), int (I), 64-bit integers (J), float (F), double (D) and texts
// (std::string or const char*, as java.lang.String). Texts cross in real UTF-8 both ways,
// so characters outside the BMP survive; a null Java string reads as "".
//
// Every call runs in its own local reference frame, so no local reference outlives it, and
// ends with no pending Java exception: one thrown by the method is logged and cleared, and
// the call returns the default (false, 0, 0.0 or ""). With no Java VM set every call does
// nothing and returns the default. Any thread may call: a thread that is not attached to
// the VM is attached on first use and detached when it ends.
class JniHelper {
public:
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The calling thread's environment, attaching the thread when needed; null without a VM.
    static JNIEnv* getEnv();

    // Loads classes through the class loader of this object's class from now on (the app's
    // loader on Android, where FindClass from a native thread only sees system classes).
    // Null goes back to FindClass. Classes found before are looked up afresh. True when the
    // loader was taken.
    static bool setClassLoaderFrom(jobject object);
    // A local reference to the class, or null; found classes are remembered for every
    // thread. Leaves no exception pending.
    static jclass findClass(JNIEnv* env, const char* className);

    // For native callbacks: the Java string as UTF-8 ("" for null).
    static std::string jstring2string(jstring text);
    static std::string jstring2string(JNIEnv* env, jstring text);
    // A new local Java string from UTF-8 text; null when it cannot be made.
    static jstring newStringUTF8(JNIEnv* env, const std::string& text);

    // UTF-8 <-> UTF-16. Malformed input becomes U+FFFD; NUL characters are kept.
    static std::u16string utf8ToUtf16(const std::string& text);
    static std::string utf16ToUtf8(const char16_t* units, std::size_t count);

    // Clears a pending exception; when there was one, logs it with the context and returns
    // true.
    static bool clearPendingException(JNIEnv* env, const std::string& context);

    template <typename... Ts>
    static void callStaticVoidMethod(const std::string& className, const std::string& methodName,
                                     const Ts&... args) {
        typedCall<Ts...>(Kind::Void, className, methodName, args...);
    }
    template <typename... Ts>
    static bool callStaticBooleanMethod(const std::string& className,
                                        const std::string& methodName, const Ts&... args) {
        return typedCall<Ts...>(Kind::Boolean, className, methodName, args...).z;
    }
    template <typename... Ts>
    static int callStaticIntMethod(const std::string& className, const std::string& methodName,
                                   const Ts&... args) {
        return typedCall<Ts...>(Kind::Int, className, methodName, args...).i;
    }
    template <typename... Ts>
    static std::int64_t callStaticLongMethod(const std::string& className,
                                             const std::string& methodName, const Ts&... args) {
        return typedCall<Ts...>(Kind::Long, className, methodName, args...).j;
    }
    template <typename... Ts>
    static float callStaticFloatMethod(const std::string& className,
                                       const std::string& methodName, const Ts&... args) {
        return typedCall<Ts...>(Kind::Float, className, methodName, args...).f;
    }
    template <typename... Ts>
    static double callStaticDoubleMethod(const std::string& className,
                                         const std::string& methodName, const Ts&... args) {
        return typedCall<Ts...>(Kind::Double, className, methodName, args...).d;
    }
    template <typename... Ts>
    static std::string callStaticStringMethod(const std::string& className,
                                              const std::string& methodName, const Ts&... args) {
        return typedCall<Ts...>(Kind::String, className, methodName, args...).s;
    }

    template <typename... Ts>
    static void callStaticVoidMethod(const JniMethod& method, const Ts&... args) {
        explicitCall<Ts...>(Kind::Void, method, args...);
    }
    template <typename... Ts>
    static bool callStaticBooleanMethod(const JniMethod& method, const Ts&... args) {
        return explicitCall<Ts...>(Kind::Boolean, method, args...).z;
    }
    template <typename... Ts>
    static int callStaticIntMethod(const JniMethod& method, const Ts&... args) {
        return explicitCall<Ts...>(Kind::Int, method, args...).i;
    }
    template <typename... Ts>
    static std::int64_t callStaticLongMethod(const JniMethod& method, const Ts&... args) {
        return explicitCall<Ts...>(Kind::Long, method, args...).j;
    }
    template <typename... Ts>
    static float callStaticFloatMethod(const JniMethod& method, const Ts&... args) {
        return explicitCall<Ts...>(Kind::Float, method, args...).f;
    }
    template <typename... Ts>
    static double callStaticDoubleMethod(const JniMethod& method, const Ts&... args) {
        return explicitCall<Ts...>(Kind::Double, method, args...).d;
    }
    template <typename... Ts>
    static std::string callStaticStringMethod(const JniMethod& method, const Ts&... args) {
        return explicitCall<Ts...>(Kind::String, method, args...).s;
    }

    // One argument of a call, as the templates hand it over.
    struct Arg {
        char code;  // 'Z', 'I', 'J', 'F', 'D' or 'S' (a text)
        jvalue value;
        std::string text;
    };
    static Arg makeArg(bool v) { Arg a{'Z', {}, {}}; a.value.z = v ? JNI_TRUE : JNI_FALSE; return a; }
    static Arg makeArg(int v) { Arg a{'I', {}, {}}; a.value.i = v; return a; }
    static Arg makeArg(long v) { Arg a{'J', {}, {}}; a.value.j = static_cast<jlong>(v); return a; }
    static Arg makeArg(long long v) { Arg a{'J', {}, {}}; a.value.j = static_cast<jlong>(v); return a; }
    static Arg makeArg(float v) { Arg a{'F', {}, {}}; a.value.f = v; return a; }
    static Arg makeArg(double v) { Arg a{'D', {}, {}}; a.value.d = v; return a; }
    static Arg makeArg(const std::string& v) { Arg a{'S', {}, v}; return a; }
    static Arg makeArg(const char* v) { Arg a{'S', {}, v ? v : ""}; return a; }

private:
    enum class Kind { Void, Boolean, Int, Long, Float, Double, String };
    struct Result {
        bool z = false;
        int i = 0;
        std::int64_t j = 0;
        float f = 0.f;
        double d = 0.0;
        std::string s;
    };

    template <typename... Ts>
    static Result typedCall(Kind kind, const std::string& className, const std::string& methodName,
                            const Ts&... args) {
        std::vector<Arg> list{makeArg(args)...};
        return invoke(kind, className.c_str(), methodName.c_str(), nullptr, list);
    }
    template <typename... Ts>
    static Result explicitCall(Kind kind, const JniMethod& method, const Ts&... args) {
        std::vector<Arg> list{makeArg(args)...};
        return invoke(kind, method.className, method.methodName,
                      method.signature ? method.signature : "", list);
    }

    // signature null: the typed form (signature built here, lookup failures logged).
    static Result invoke(Kind kind, const char* className, const char* methodName,
                         const char* signature, const std::vector<Arg>& args);
};

}  // namespace engine
