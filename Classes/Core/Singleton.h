#pragma once

#include <cstdlib>
#include <type_traits>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"

// The one create-on-first-use / reset() slot the game's controllers share.
//
//   class UserController : public Node {
//   public:
//       static UserController* sharedController() { return Singleton<UserController>::get(); }
//       static void reset() { Singleton<UserController>::reset(); }
//   private:
//       friend class Singleton<UserController>;
//       UserController() = default;
//   };
//
// get() never returns null: callers do not guard it. A class with a `bool init()` (every
// engine node) is initialised once right after construction; an init that fails is a
// programming error and stops the process with one log line rather than handing out a
// half-made controller. A class may add `void onSingletonCreated()` for work that needs the
// slot already filled (a controller whose set-up asks for itself).
//
// reset() empties the slot before the old instance goes, so anything its destructor calls that
// asks for the singleton again gets a new one instead of the dying one. Reference-counted
// instances are released (the slot held the creator's reference), others deleted. Single
// threaded: the UI thread owns every slot.
template <typename T>
class Singleton {
public:
    static T* get() {
        if (!s_instance) {
            T* made = new T();
            if constexpr (hasInit<T>(0)) {
                if (!made->init()) {
                    engine::log("singleton: init failed, cannot continue");
                    std::abort();
                }
            }
            s_instance = made;
            if constexpr (hasCreatedHook<T>(0)) made->onSingletonCreated();
        }
        return s_instance;
    }

    static void reset() {
        T* old = s_instance;
        s_instance = nullptr;
        if (!old) return;
        if constexpr (std::is_base_of_v<engine::Ref, T>) {
            old->release();
        } else {
            delete old;
        }
    }

    // True while an instance lives; never creates one.
    static bool exists() { return s_instance != nullptr; }

private:
    template <typename U>
    // Only a two-phase `bool init()`; a service whose init() is an ordinary void operation is not one.
    static constexpr auto hasInit(int)
        -> std::enable_if_t<std::is_same_v<decltype(std::declval<U&>().init()), bool>, bool> {
        return true;
    }
    template <typename U>
    static constexpr bool hasInit(...) { return false; }
    template <typename U>
    static constexpr auto hasCreatedHook(int) -> decltype(std::declval<U&>().onSingletonCreated(), bool()) {
        return true;
    }
    template <typename U>
    static constexpr bool hasCreatedHook(...) { return false; }

    static inline T* s_instance = nullptr;
};
