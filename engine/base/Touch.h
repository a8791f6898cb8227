#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

// One finger, in design space (the scene's coordinates): where it is, where it was at the
// previous report and where it went down.
class Touch : public Ref {
public:
    ENGINE_CREATE_FUNC(Touch)
    bool init() { return true; }

    // The first report also sets the start and previous locations.
    void setTouchInfo(int id, float x, float y) {
        _id = id;
        _previous = _started ? _location : Vec2(x, y);
        _location = Vec2(x, y);
        if (!_started) {
            _start = _location;
            _started = true;
        }
    }

    int getId() const { return _id; }
    Vec2 getLocation() const { return _location; }
    Vec2 getPreviousLocation() const { return _previous; }
    Vec2 getStartLocation() const { return _start; }
    Vec2 getDelta() const { return _location - _previous; }

private:
    int _id = 0;
    bool _started = false;
    Vec2 _location;
    Vec2 _previous;
    Vec2 _start;
};

}  // namespace engine
