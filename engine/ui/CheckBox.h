#pragma once

#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

// A box that a tap ticks or unticks. Only the user's taps report: after the touch's ENDED and
// click, the new state arrives as SELECTED (0) or UNSELECTED (1). setSelected reports nothing.
// A disabled box ignores taps.
class CheckBox : public Widget {
public:
    enum class EventType { SELECTED = 0, UNSELECTED = 1 };
    using CheckBoxCallback = std::function<void(Ref*, EventType)>;

    ENGINE_CREATE_FUNC(CheckBox)
    // Pictures by sprite-frame name: the box and its tick.
    static CheckBox* create(const std::string& background, const std::string& cross);

    bool init() override;
    bool init(const std::string& background, const std::string& cross);

    void setSelected(bool selected) { _selected = selected; }
    bool isSelected() const { return _selected; }

    // One listener; a later one replaces it.
    void addEventListener(const CheckBoxCallback& callback) { _eventCallback = callback; }

    void loadTextures(const std::string& background, const std::string& backgroundSelected,
                      const std::string& cross, const std::string& backgroundDisabled,
                      const std::string& crossDisabled);
    void loadTextureBackground(const std::string& frameName);
    void loadTextureCross(const std::string& frameName);
    const std::string& getBackgroundTextureName() const { return _background; }
    const std::string& getCrossTextureName() const { return _cross; }

    void setContentSize(const Size& size) override;

    std::string getKindName() const override { return "checkbox"; }
    void draw() override;

protected:
    void handleRelease() override;
    Widget* createEmptyCopy() override { return CheckBox::create(); }
    void copyKindProperties(Widget* model) override;

private:
    void adoptFrameSize();

    bool _selected = false;
    CheckBoxCallback _eventCallback;
    std::string _background;
    std::string _backgroundSelected;
    std::string _cross;
    std::string _backgroundDisabled;
    std::string _crossDisabled;
    bool _sizeSet = false;
};

}  // namespace ui
}  // namespace engine
