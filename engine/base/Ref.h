#pragma once

#include <cassert>
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace engine {

// Intrusive reference counting. Objects start with one reference owned by the creator;
// autorelease() hands that reference to the pool, which drops it at the end of the frame.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    // Inline: every walk, hold and handover of an object goes through these.
    void retain() {
        assert(_referenceCount > 0 && "retain of a released object");
        ++_referenceCount;
    }
    void release() {
        assert(_referenceCount > 0 && "release of a released object");
        if (--_referenceCount == 0) delete this;
    }
    Ref* autorelease();
    unsigned int getReferenceCount() const { return _referenceCount; }

protected:
    Ref();

private:
    unsigned int _referenceCount = 1;
};

// The one pool of deferred releases; the main loop clears it once per frame.
class AutoreleasePool {
public:
    static AutoreleasePool* getInstance();

    void addObject(Ref* object);
    // Releases every pooled reference; objects autoreleased while clearing wait for the next clear.
    void clear();
    bool contains(const Ref* object) const;
    std::size_t size() const { return _objects.size(); }

private:
    std::vector<Ref*> _objects;
};

// Holds one reference for as long as it lives.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : _p(p) { if (_p) _p->retain(); }  // NOLINT: implicit by design
    RefPtr(const RefPtr& o) : RefPtr(o._p) {}
    RefPtr(RefPtr&& o) noexcept : _p(o._p) { o._p = nullptr; }
    ~RefPtr() { if (_p) _p->release(); }
    // Takes over a reference the caller already owns (a fresh `new`, a factory's extra one).
    static RefPtr adopt(T* p) { RefPtr r; r._p = p; return r; }
    RefPtr& operator=(RefPtr o) noexcept { std::swap(_p, o._p); return *this; }
    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    explicit operator bool() const { return _p != nullptr; }
    void reset(T* p = nullptr) { RefPtr(p).swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(_p, o._p); }
    bool operator==(const T* p) const { return _p == p; }
    bool operator!=(const T* p) const { return _p != p; }

private:
    T* _p = nullptr;
};

// Two-phase creation: construct without throwing, run init(args...), then autorelease.
// Returns null when allocation or init fails.
template <typename T, typename... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new (std::nothrow) T();
    if (object && object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

// The same with a named initialiser: init(object) runs in place of object->init().
template <typename T, typename Init>
T* createAutoreleasedBy(Init&& init) {
    T* object = new (std::nothrow) T();
    if (object && init(object)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace engine

// Declares the usual static T::create() for a class with a bool init().
#define ENGINE_CREATE_FUNC(T) \
    static T* create() { return ::engine::createAutoreleased<T>(); }
