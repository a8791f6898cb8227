#pragma once

#include <string>

#include "engine/2d/Node.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Widget.h"

// A root-node class for scene files that name their callbacks: it resolves "onTouch",
// "onClick" and "onEvent" (by exact name, each only as its own kind) to handlers that do
// nothing. The game registers it with the scene loader at launch, under kClassName.
class BattleWidget : public engine::Node, public engine::SceneCallbackResolver {
public:
    ENGINE_CREATE_FUNC(BattleWidget)

    // The "class" a scene file names it by.
    static constexpr const char* kClassName = "BattleWidget";

    engine::ui::Widget::TouchCallback onLocateTouchCallback(const std::string& callbackName) override;
    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;
    engine::ui::Widget::EventCallback onLocateEventCallback(const std::string& callbackName) override;

    void onTouch(engine::Ref* /*sender*/, engine::ui::Widget::TouchEventType /*type*/) {}
    void onClick(engine::Ref* /*sender*/) {}
    void onEvent(engine::Ref* /*sender*/, int /*eventType*/) {}
};
