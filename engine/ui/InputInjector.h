#pragma once

#include <map>
#include <string>

#include "engine/base/EventKeyboard.h"
#include "engine/base/Ref.h"
#include "engine/base/Touch.h"
#include "engine/base/Types.h"

namespace engine {

class Node;

// Plays a finger and the keys for the host and for tests: touches at design-space points go
// through the director's event dispatcher exactly as the window's touches do, so listeners get
// them hit-tested, topmost first, with swallowing. Nobody calls a click handler directly.
//
// UI thread only, outside a frame (tapping drives one frame first).
class InputInjector {
public:
    enum class TapResult {
        TAPPED,    // began and ended at the node's centre were dispatched
        NO_SCENE,  // no running scene to look in
        MISSING,   // nothing at the path
        HIDDEN,    // found, but it or an ancestor is hidden
    };

    InputInjector() = default;
    InputInjector(const InputInjector&) = delete;
    InputInjector& operator=(const InputInjector&) = delete;

    // One finger by id. Moves and ends of a finger that is not down are dropped, as the
    // window drops them; a began for a finger already down starts it afresh.
    void touchBegan(int id, const Vec2& point);
    void touchMoved(int id, const Vec2& point);
    void touchEnded(int id, const Vec2& point);
    void touchCancelled(int id, const Vec2& point);
    bool isDown(int id) const { return _touches.count(id) > 0; }

    // Began and ended at one point.
    void tap(const Vec2& point, int id = kTapTouchId);
    // Began at `from`, `steps` moves evenly to `to` (at least one), ended at `to`.
    void drag(const Vec2& from, const Vec2& to, int steps = 4, int id = kTapTouchId);

    // Drives one frame (so that a pending scene switch is applied and listeners added on
    // entering exist), then taps the centre of the node's bounds in world space.
    // The path is looked up in the running scene: its first name anywhere in the tree, the rest
    // as children ("root/mainMenu/button1"), or from the scene's children with a leading "/".
    // Of several matches the topmost shown one is tapped.
    TapResult tapNode(const std::string& path);
    // The path below a given node.
    TapResult tapNode(Node* from, const std::string& path);
    TapResult tapNode(Node* node);

    // World-space centre of the node's content rectangle.
    static Vec2 worldCenterOf(const Node* node);
    static const char* describe(TapResult result);

    // Press and release of a key (the back key is KEY_BACK).
    void pressKey(EventKeyboard::KeyCode key);
    void pressBack() { pressKey(EventKeyboard::KeyCode::KEY_BACK); }

    static constexpr int kTapTouchId = 0;

private:
    void dispatch(int phase, int id, const Vec2& point);
    TapResult tapResolved(Node* node);
    static void driveFrame();

    std::map<int, RefPtr<Touch>> _touches;
};

}  // namespace engine
