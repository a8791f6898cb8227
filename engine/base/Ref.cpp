#include "engine/base/Ref.h"

#include <algorithm>

namespace engine {

Ref::Ref() = default;
Ref::~Ref() = default;

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance()->addObject(this);
    return this;
}

AutoreleasePool* AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return &pool;
}

void AutoreleasePool::addObject(Ref* object) {
    _objects.push_back(object);
}

void AutoreleasePool::clear() {
    std::vector<Ref*> pending;
    pending.swap(_objects);
    for (Ref* object : pending) {
        object->release();
    }
    // The storage goes back for the next frame, so a frame that pools objects allocates nothing.
    if (_objects.empty()) {
        pending.clear();
        _objects.swap(pending);
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

}  // namespace engine
