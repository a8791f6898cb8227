#include "Popups/PopupLayer.h"

#include "Core/ViewUtils.h"
#include "engine/2d/ActionEase.h"
#include "engine/2d/ActionInstant.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/Director.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Layout.h"

PopupLayer::~PopupLayer() {
    ViewUtils::getInstance()->removeAllListenerByTarget(this);
}

void PopupLayer::hideComplete() {
    setVisible(false);
    removeFromParent();
}

engine::Node* PopupLayer::loadSceneRoot(const std::string& sceneFile, TabletPlacement placement) {
    engine::Node* root = engine::SceneLoader::createNode(sceneFile);
    if (!root) return nullptr;
    // The popup's own panel takes the taps that land on it; otherwise they would reach the dim
    // beneath, which closes the level.
    for (engine::Node* child : root->getChildren()) {
        if (auto* panel = dynamic_cast<engine::ui::Layout*>(child)) panel->setTouchEnabled(true);
    }
    addChild(root);
    setUpButtonsAndInitVar(root);
    if (placement == TabletPlacement::REPOSITION) ViewUtils::repositionTabletPopup(root);
    // The popup scenes are laid out on a 300 x 450 root: on a taller (or shorter) screen the root
    // goes to the middle, or it would sit (height - 450) / 2 below the centre.
    const float height = root->getContentSize().height * root->getScaleY();
    if (height > 0.f) {
        root->setPositionY((engine::Director::getInstance()->getVisibleSize().height - height) / 2.f);
    }
    return root;
}

void PopupLayer::slideIn(float duration, Easing easing) {
    stopAllActions();
    setVisible(true);
    setPosition(0.f, kSlideOffsetY);
    engine::ActionInterval* move = engine::MoveTo::create(duration, engine::Vec2(0.f, 0.f));
    if (easing == Easing::BACK_OUT) {
        runAction(engine::EaseBackOut::create(move));
    } else {
        runAction(move);
    }
}

void PopupLayer::slideOut() {
    runAction(engine::Sequence::create({engine::MoveTo::create(kSlideOut, engine::Vec2(0.f, kSlideOffsetY)),
                                        engine::CallFunc::create([this]() { hideComplete(); })}));
}
