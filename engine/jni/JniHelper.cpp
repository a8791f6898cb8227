/*
 * Runs static Java methods from native code and converts texts between UTF-8 and the UTF-16 of
 * Java strings. invoke() is the centre: it builds or checks the signature, gets an environment
 * from getEnv(), resolves the class with findClass(), converts the arguments, makes the call and
 * clears what it threw. The VM pointer is an atomic read without a lock, while the class cache and
 * the class loader sit together behind one mutex. setJavaVM() has to come first, since getEnv()
 * yields null until then; setClassLoaderFrom() may follow, and without it classes are found
 * through FindClass.
 */
#include "engine/jni/JniHelper.h"

#include <atomic>
#include <map>
#include <mutex>

#include "engine/base/Log.h"

namespace engine {

namespace {

const char* const kTag = "JniHelper";

// Kept apart from Shared so that getEnv() and a thread's exit can read it without taking the
// mutex.
std::atomic<JavaVM*> g_vm{nullptr};

// The mutex guards the fields below it. loader and loadClass are set and dropped together, and
// findClass() uses them as a pair.
struct Shared {
    std::mutex mutex;
    JavaVM* owner = nullptr;  // the VM the references below belong to
    std::map<std::string, jclass> classes;  // global references
    jobject loader = nullptr;               // global reference
    jmethodID loadClass = nullptr;
};

Shared& shared() {
    static Shared* s = new Shared();  // never destroyed: threads may still detach at exit
    return *s;
}

// Detaches, when its thread ends, a thread that getEnv() attached.
struct AttachedThread {
    // Set by getEnv() after it attached the thread itself. It stays null on a thread that was
    // already attached, such as one created by Java, so the destructor leaves that one alone.
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm && vm == g_vm.load()) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread t_attached;

// Drops the cached references when they belong to another VM than the current one.
// References of a previous VM cannot be released through the new one: they are forgotten.
void adoptVmLocked(Shared& s, JavaVM* vm) {
    // The caller holds s.mutex. On the first use owner is null, so the current VM is simply
    // recorded.
    if (s.owner == vm) return;
    s.classes.clear();
    s.loader = nullptr;
    s.loadClass = nullptr;
    s.owner = vm;
}

// ClassLoader.loadClass takes names with dots where FindClass takes slashes: "org/hostshell/app/X"
// becomes "org.hostshell.app.X". Null gives "".
std::string dotted(const char* className) {
    std::string name = className ? className : "";
    for (char& c : name) {
        if (c == '/') c = '.';
    }
    return name;
}

// The one-letter result kind of a signature, in the codes invoke() uses: "(IZ)I" gives 'I' and a
// String result gives 'S'. Anything else, such as "(I)[I" or a text with nothing after ')', gives
// '?', which equals none of those codes and so makes invoke() refuse the call.
char returnCode(const std::string& signature) {
    std::string::size_type close = signature.find(')');
    if (close == std::string::npos || close + 1 >= signature.size()) return '?';
    std::string ret = signature.substr(close + 1);
    if (ret == "Ljava/lang/String;") return 'S';
    if (ret.size() == 1) return ret[0];
    return '?';
}

}  // namespace

// Touches no cached reference: those of an earlier VM are dropped by adoptVmLocked() the next time
// findClass() or setClassLoaderFrom() runs.
void JniHelper::setJavaVM(JavaVM* vm) {
    g_vm.store(vm);
}

JavaVM* JniHelper::getJavaVM() {
    return g_vm.load();
}

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (status == JNI_OK) return env;
    // Just a detached thread can be helped by attaching; another status, such as an unsupported
    // JNI version, ends in null.
    if (status != JNI_EDETACHED) return nullptr;
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        logTagged(LogLevel::Error, kTag, "cannot attach the thread to the Java VM");
        return nullptr;
    }
    // Recorded after the attach succeeded; from here on the thread's end triggers the detach.
    t_attached.vm = vm;
    return env;
}

bool JniHelper::clearPendingException(JNIEnv* env, const std::string& context) {
    if (!env || !env->ExceptionCheck()) return false;
    jthrowable thrown = env->ExceptionOccurred();
    // Few JNI functions may be called while an exception is pending, so it is cleared before
    // toString() is looked up. The local reference taken above keeps the throwable reachable.
    env->ExceptionClear();
    std::string description = "a Java exception";
    if (thrown) {
        jclass objectClass = env->FindClass("java/lang/Object");
        // Describing the exception may throw in turn. Each such failure is cleared on the spot,
        // and the log line falls back to the general description.
        if (env->ExceptionCheck()) env->ExceptionClear();
        jmethodID toString =
            objectClass ? env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;") : nullptr;
        if (env->ExceptionCheck()) env->ExceptionClear();
        if (toString) {
            auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
            if (env->ExceptionCheck()) {
                env->ExceptionClear();
            } else if (text) {
                description = jstring2string(env, text);
                env->DeleteLocalRef(text);
            }
        }
        if (objectClass) env->DeleteLocalRef(objectClass);
        env->DeleteLocalRef(thrown);
    }
    logTagged(LogLevel::Error, kTag, "%s threw %s", context.c_str(), description.c_str());
    return true;
}

bool JniHelper::setClassLoaderFrom(jobject object) {
    JNIEnv* env = getEnv();
    JavaVM* vm = g_vm.load();
    if (!env) return false;
    Shared& s = shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Must precede the deletions: afterwards the references still in s belong to the current VM,
    // so releasing them through env is valid.
    adoptVmLocked(s, vm);
    // Classes found through the previous loader may not be the new loader's: look them up again.
    for (auto& entry : s.classes) env->DeleteGlobalRef(entry.second);
    s.classes.clear();
    if (s.loader) {
        env->DeleteGlobalRef(s.loader);
        s.loader = nullptr;
        s.loadClass = nullptr;
    }
    // With null the work is done: the old loader is gone and findClass() falls through to
    // FindClass.
    if (!object) return true;

    bool ok = false;
    if (env->PushLocalFrame(8) != 0) {
        // A failed PushLocalFrame leaves an OutOfMemoryError pending and no frame to pop.
        env->ExceptionClear();
        return false;
    }
    jclass objectClass = env->GetObjectClass(object);
    jclass classClass = env->FindClass("java/lang/Class");
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    if (!env->ExceptionCheck() && objectClass && classClass && loaderClass) {
        jmethodID getLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
        jmethodID loadClass = env->ExceptionCheck()
                                  ? nullptr
                                  : env->GetMethodID(loaderClass, "loadClass",
                                                     "(Ljava/lang/String;)Ljava/lang/Class;");
        if (!env->ExceptionCheck() && getLoader && loadClass) {
            // getClassLoader is an instance method of Class, so it is called on objectClass, the
            // class object itself. It may return null for a class of the bootstrap loader; ok then
            // stays false and no loader is stored.
            jobject loader = env->CallObjectMethod(objectClass, getLoader);
            if (!env->ExceptionCheck() && loader) {
                // The local reference dies with the frame below, so a global one is needed to keep
                // the loader for other threads and later calls.
                s.loader = env->NewGlobalRef(loader);
                s.loadClass = loadClass;
                ok = s.loader != nullptr;
            }
        }
    }
    clearPendingException(env, "taking the class loader");
    env->PopLocalFrame(nullptr);
    return ok;
}

// Tries the cache, then the stored loader, then FindClass. The mutex is released before Java code
// runs, so a loadClass() that comes back into this function does not block on a lock its own
// thread holds.
jclass JniHelper::findClass(JNIEnv* env, const char* className) {
    if (!env || !className || !*className) return nullptr;
    JavaVM* vm = g_vm.load();
    Shared& s = shared();
    jobject loader = nullptr;
    jmethodID loadClass = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        adoptVmLocked(s, vm);
        auto it = s.classes.find(className);
        // The caller gets a local reference of its own; deleting it leaves the cached global one
        // intact.
        if (it != s.classes.end()) return static_cast<jclass>(env->NewLocalRef(it->second));
        // Keeps the loader alive for this call even if another thread replaces it once the lock is
        // released.
        if (s.loader) loader = env->NewLocalRef(s.loader);
        loadClass = s.loadClass;
    }

    jclass found = nullptr;
    if (loader && loadClass) {
        jstring name = newStringUTF8(env, dotted(className));
        if (name) {
            found = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name));
            if (env->ExceptionCheck()) {
                env->ExceptionClear();
                found = nullptr;
            }
            env->DeleteLocalRef(name);
        }
    }
    if (loader) env->DeleteLocalRef(loader);
    if (!found) {
        found = env->FindClass(className);
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            found = nullptr;
        }
    }
    if (!found) return nullptr;

    jclass global = static_cast<jclass>(env->NewGlobalRef(found));
    if (global) {
        std::lock_guard<std::mutex> lock(s.mutex);
        // When the entry is stored, the map owns the reference and global is nulled. If another
        // thread cached the same name meanwhile, or the VM changed, global stays set and is
        // released below.
        if (s.owner == vm && s.classes.emplace(className, global).second) global = nullptr;
    }
    if (global) env->DeleteGlobalRef(global);
    return found;
}

std::u16string JniHelper::utf8ToUtf16(const std::string& text) {
    std::u16string out;
    // Enough for any input: one to three bytes give at most one unit, and four bytes give at most
    // two.
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    auto isCont = [&](std::size_t k) { return k < n && (p[k] & 0xC0) == 0x80; };
    while (i < n) {
        unsigned char b = p[i];
        // The defaults for a malformed byte: one replacement, one byte consumed. As len is at
        // least 1, the loop always advances.
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else if (b >= 0xC2 && b <= 0xDF) {
            if (isCont(i + 1)) {
                // For example C3 A9 gives (3 << 6) | 0x29 = U+00E9. Lead bytes C0 and C1 match no
                // branch, because they could only start overlong forms.
                cp = (char32_t(b & 0x1F) << 6) | (p[i + 1] & 0x3F);
                len = 2;
            }
        } else if (b >= 0xE0 && b <= 0xEF) {
            // The second byte has a narrower range after two lead bytes: below A0 after E0 the
            // form is overlong, and above 9F after ED it would encode a surrogate.
            unsigned char lo = b == 0xE0 ? 0xA0 : 0x80;
            unsigned char hi = b == 0xED ? 0x9F : 0xBF;
            if (i + 1 < n && p[i + 1] >= lo && p[i + 1] <= hi) {
                if (isCont(i + 2)) {
                    cp = (char32_t(b & 0x0F) << 12) | (char32_t(p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F);
                    len = 3;
                } else {
                    len = 2;  // the valid start of a sequence becomes one replacement
                }
            }
        } else if (b >= 0xF0 && b <= 0xF4) {
            // Below 90 after F0 the form is overlong; above 8F after F4 the value would pass
            // U+10FFFF.
            unsigned char lo = b == 0xF0 ? 0x90 : 0x80;
            unsigned char hi = b == 0xF4 ? 0x8F : 0xBF;
            if (i + 1 < n && p[i + 1] >= lo && p[i + 1] <= hi) {
                if (isCont(i + 2)) {
                    if (isCont(i + 3)) {
                        cp = (char32_t(b & 0x07) << 18) | (char32_t(p[i + 1] & 0x3F) << 12) |
                             (char32_t(p[i + 2] & 0x3F) << 6) | (p[i + 3] & 0x3F);
                        len = 4;
                    } else {
                        len = 3;
                    }
                } else {
                    len = 2;
                }
            }
        }
        i += len;
        if (cp >= 0x10000) {
            // Splits the value into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits 0x3D
            // give D83D and whose lower ten bits 0x200 give DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string JniHelper::utf16ToUtf8(const char16_t* units, std::size_t count) {
    std::string out;
    if (!units) return out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        char32_t cp = units[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // The reverse of the split in utf8ToUtf16(): D83D DE00 gives 0x10000 + 0xF400 + 0x200
            // = U+1F600. The extra increment skips the low half.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;  // a lone surrogate
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            // U+1F600 comes out as F0 9F 98 80.
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::string JniHelper::jstring2string(jstring text) {
    if (!text) return std::string();
    return jstring2string(getEnv(), text);
}

// Copies the UTF-16 units and converts them here, because JNI's own UTF-8 functions use a modified
// form that writes NUL and characters beyond the BMP differently. GetStringRegion fills our
// buffer, so nothing has to be released.
std::string JniHelper::jstring2string(JNIEnv* env, jstring text) {
    if (!env || !text) return std::string();
    jsize length = env->GetStringLength(text);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return std::string();
    }
    std::u16string units(static_cast<std::size_t>(length > 0 ? length : 0), u'\0');
    if (length > 0) {
        env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            return std::string();
        }
    }
    return utf16ToUtf8(units.data(), units.size());
}

jstring JniHelper::newStringUTF8(JNIEnv* env, const std::string& text) {
    if (!env) return nullptr;
    std::u16string units = utf8ToUtf16(text);
    // The length is passed explicitly, so NUL characters inside the text survive.
    jstring s = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return nullptr;
    }
    return s;
}

// Each early return gives the default Result. Once the local frame is pushed, every way out has to
// pop it, which also frees the class, the text arguments and a returned string.
JniHelper::Result JniHelper::invoke(Kind kind, const char* className, const char* methodName,
                                    const char* signature, const std::vector<Arg>& args) {
    Result result;
    const bool typed = signature == nullptr;
    const char retCode = kind == Kind::Void      ? 'V'
                         : kind == Kind::Boolean ? 'Z'
                         : kind == Kind::Int     ? 'I'
                         : kind == Kind::Long    ? 'J'
                         : kind == Kind::Float   ? 'F'
                         : kind == Kind::Double  ? 'D'
                                                 : 'S';
    // Built from the argument codes: an int and a bool give "(IZ)".
    std::string params = "(";
    for (const Arg& a : args) {
        if (a.code == 'S') params += "Ljava/lang/String;";
        else params.push_back(a.code);
    }
    params += ")";
    const std::string built = params + (retCode == 'S' ? std::string("Ljava/lang/String;")
                                                       : std::string(1, retCode));
    const std::string sig = typed ? built : std::string(signature);
    const std::string cls = className ? className : "";
    const std::string name = methodName ? methodName : "";
    const std::string what = cls + "." + name + " " + sig;

    // The A-form calls read each jvalue as the signature says, so a mismatch would read the wrong
    // member. params ends in ')', so the prefix test also catches extra parameters: "(IZF)I" does
    // not start with "(IZ)".
    if (!typed && (sig.compare(0, params.size(), params) != 0 || returnCode(sig) != retCode)) {
        logTagged(LogLevel::Error, kTag, "%s does not fit the arguments %s; not called",
                  what.c_str(), built.c_str());
        return result;
    }

    JNIEnv* env = getEnv();
    if (!env) {
        if (typed) logTagged(LogLevel::Error, kTag, "no Java VM: cannot call %s", what.c_str());
        return result;
    }
    // Room for one string per argument, plus some for the class, the result and the helpers' own
    // references.
    if (env->PushLocalFrame(static_cast<jint>(args.size()) + 8) != 0) {
        clearPendingException(env, what);
        return result;
    }

    jclass classRef = findClass(env, cls.c_str());
    jmethodID method = nullptr;
    if (classRef) {
        method = env->GetStaticMethodID(classRef, name.c_str(), sig.c_str());
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            method = nullptr;
        }
    }
    if (!method) {
        if (typed) {
            logTagged(LogLevel::Error, kTag, "failed to find static method: class %s, method %s, signature %s",
                      cls.c_str(), name.c_str(), sig.c_str());
        }
        env->PopLocalFrame(nullptr);
        return result;
    }

    std::vector<jvalue> values(args.size());
    for (std::size_t k = 0; k < args.size(); ++k) {
        if (args[k].code == 'S') {
            jstring s = newStringUTF8(env, args[k].text);
            if (!s) {
                logTagged(LogLevel::Error, kTag, "cannot pass a text to %s; not called", what.c_str());
                env->PopLocalFrame(nullptr);
                return result;
            }
            values[k].l = s;
        } else {
            // The jvalue was filled by makeArg() in the member that matches its code.
            values[k] = args[k].value;
        }
    }
    const jvalue* argv = values.empty() ? nullptr : values.data();

    switch (kind) {
        case Kind::Void:
            env->CallStaticVoidMethodA(classRef, method, argv);
            break;
        case Kind::Boolean: {
            jboolean v = env->CallStaticBooleanMethodA(classRef, method, argv);
            // The returned value means nothing when the method threw, so it is stored just when no
            // exception is pending; otherwise the default stays.
            if (!env->ExceptionCheck()) result.z = v != JNI_FALSE;
            break;
        }
        case Kind::Int: {
            jint v = env->CallStaticIntMethodA(classRef, method, argv);
            if (!env->ExceptionCheck()) result.i = v;
            break;
        }
        case Kind::Long: {
            jlong v = env->CallStaticLongMethodA(classRef, method, argv);
            if (!env->ExceptionCheck()) result.j = v;
            break;
        }
        case Kind::Float: {
            jfloat v = env->CallStaticFloatMethodA(classRef, method, argv);
            if (!env->ExceptionCheck()) result.f = v;
            break;
        }
        case Kind::Double: {
            jdouble v = env->CallStaticDoubleMethodA(classRef, method, argv);
            if (!env->ExceptionCheck()) result.d = v;
            break;
        }
        case Kind::String: {
            jobject v = env->CallStaticObjectMethodA(classRef, method, argv);
            // The cast holds because the signature was built or checked to return
            // java.lang.String.
            if (!env->ExceptionCheck()) result.s = jstring2string(env, static_cast<jstring>(v));
            break;
        }
    }
    // Comes before the pop, since describing the exception creates local references that the frame
    // then takes away.
    clearPendingException(env, what);
    env->PopLocalFrame(nullptr);
    return result;
}

}  // namespace engine
