/*
 * Draws the dim of one level and turns a touch on it into a close of the top level. The listener
 * calls back into this node, and closeOnTap is read when the touch ends, so resetChildren() can
 * change the tap rule while the level is open. Swallowing is set when a listener is made, so
 * changing it means replacing the listener.
 */
#include "Popups/Overlay.h"

#include "Popups/PopupController.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/base/EventListenerTouch.h"

bool Overlay::init() {
    return engine::Layer::init();
}

void Overlay::initChildren(const engine::Color4B& color, bool swallowTouches, bool closeOnTapped) {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    colorLayer = engine::LayerColor::create(color, visible.width, visible.height);
    if (colorLayer) addChild(colorLayer);
    addListeners(swallowTouches);
    resetChildren(color, swallowTouches, closeOnTapped);
}

void Overlay::addListeners(bool swallowTouches) {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    if (!listener) return;
    listener->setSwallowTouches(swallowTouches);
    listener->onTouchBegan = [this](engine::Touch*, engine::Event*) { return onTouchBegan(); };
    listener->onTouchMoved = [](engine::Touch*, engine::Event*) {};
    listener->onTouchEnded = [this](engine::Touch*, engine::Event*) { onTouchEnded(); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void Overlay::resetListeners(bool swallowTouches) {
    // Compares with the flag still stored, so resetChildren() must call this before it overwrites
    // swallow.
    if (swallowTouches == swallow) return;
    getEventDispatcher()->removeEventListenersForTarget(this);
    addListeners(swallowTouches);
}

void Overlay::resetChildren(const engine::Color4B&, bool swallowTouches, bool closeOnTapped) {
    resetListeners(swallowTouches);
    closeOnTap = closeOnTapped;
    swallow = swallowTouches;
}

bool Overlay::onTouchBegan() {
    // True claims the touch; after false the listener would not be told of its end.
    return true;
}

void Overlay::onTouchEnded() {
    if (!closeOnTap) return;
    // Closing the top level removes this overlay from the base layer, which held it.
    engine::RefPtr<Overlay> keepAlive(this);
    PopupController::sharedController()->closePopup(false);
}

void Overlay::hide() {
    if (!isVisible()) return;
    getEventDispatcher()->pauseEventListenersForTarget(this);
    setVisible(false);
    // This may free the overlay, so it stays the last step.
    removeFromParent();
}

void Overlay::show() {
    if (isVisible()) return;
    getEventDispatcher()->resumeEventListenersForTarget(this);
    setVisible(true);
}

void Overlay::onEnter() {
    engine::Layer::onEnter();
    // On the first entry relistenOnEnter is still false: initChildren() has already installed the
    // listener, and another one here would duplicate it.
    if (relistenOnEnter && isVisible()) addListeners(swallow);
    relistenOnEnter = false;
}

void Overlay::onExit() {
    engine::Layer::onExit();
    getEventDispatcher()->removeEventListenersForTarget(this);
    relistenOnEnter = true;
}
