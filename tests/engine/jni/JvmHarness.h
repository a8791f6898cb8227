#pragma once

#include <jni.h>

namespace testjvm {

// The process's embedded JVM, started on first use with the test classes on its class path,
// -Xcheck:jni and -Xrs, and with the natives of this executable bound by name (loaded as
// the built-in library "ludojnitest"). Null when it cannot start. The engine's JniHelper is
// pointed at it.
JavaVM* jvm();

}  // namespace testjvm
