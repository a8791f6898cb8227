#pragma once

#include <string>
#include <vector>

#include "engine/2d/Director.h"
#include "engine/2d/Scene.h"
#include "engine/ui/InputInjector.h"
#include "engine/ui/Keyboard.h"
#include "engine/ui/Widget.h"
#include "support/EngineFixture.h"

namespace ludo_test {

// A running scene to put widgets in, a finger and the on-screen keyboard to work them with,
// and a log of what they report.
class UiFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        engine::ui::Keyboard::getInstance()->detach();
        EngineFixture::TearDown();
    }

    // A widget of size w x h centred at (x, y), added to the parent (the scene by default).
    template <typename T>
    T* place(const std::string& name, float x, float y, float w, float h, engine::Node* parent = nullptr) {
        T* widget = T::create();
        widget->setName(name);
        widget->setContentSize(engine::Size(w, h));
        widget->setPosition(x, y);
        (parent ? parent : scene)->addChild(widget);
        return widget;
    }

    // Records "<name> began" ... "<name> canceled" and "<name> click".
    void record(engine::ui::Widget* widget) {
        const std::string name = widget->getName();
        widget->addTouchEventListener([this, name](engine::Ref*, engine::ui::Widget::TouchEventType type) {
            static const char* kNames[] = {"began", "moved", "ended", "canceled"};
            calls.push_back(name + " " + kNames[static_cast<int>(type)]);
        });
        widget->addClickEventListener([this, name](engine::Ref*) { calls.push_back(name + " click"); });
    }

    engine::Scene* scene = nullptr;
    engine::InputInjector input;
    engine::ui::Keyboard* keyboard = engine::ui::Keyboard::getInstance();
    std::vector<std::string> calls;
};

}  // namespace ludo_test
