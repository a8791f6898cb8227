#pragma once

#include <functional>
#include <vector>

#include "engine/base/EventListener.h"
#include "engine/base/EventTouch.h"

namespace engine {

// Touches one at a time. onTouchBegan returns true to claim a touch; only the claimer receives
// its moves, end or cancel. A swallowing claimer keeps the touch from the listeners after it.
class EventListenerTouchOneByOne : public EventListener {
public:
    static constexpr const char* LISTENER_ID = "__touch_one_by_one";

    ENGINE_CREATE_FUNC(EventListenerTouchOneByOne)
    bool init();

    void setSwallowTouches(bool swallow) { _swallowTouches = swallow; }
    bool isSwallowTouches() const { return _swallowTouches; }

    bool checkAvailable() override;
    EventListenerTouchOneByOne* clone() override;

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    friend class EventDispatcher;
    bool _swallowTouches = false;
    std::vector<int> _claimedTouches;  // touch ids
};

}  // namespace engine
