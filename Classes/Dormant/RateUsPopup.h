#pragma once

#include <string>

#include "Popups/PopupLayer.h"

// One to five stars ("rateUsPopup.csb"): four or five open the application's page in the
// store, fewer (or none) the rating web page (PopupSettings); either way the player counts as
// having rated. Only PopupController::initRateUsPopup builds it and nothing shows it. The
// picked stars survive a close. UI thread only.
class RateUsPopup : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(RateUsPopup)

    static constexpr const char* kSubmitBtn = "submitBtn";
    static constexpr int kNoRating = -1;

    RateUsPopup() { stubborn = false; }
    ~RateUsPopup() override = default;

    bool init() override { return engine::Layer::init(); }
    void initChildren() override { root = loadSceneRoot("rateUsPopup.csb"); }
    void onButtonClicked(engine::ui::Widget* button, CustomButtonEvent event) override;
    void setUpButtonsAndInitVar(engine::Node* sceneRoot) override;
    void show() override { slideIn(kSlowSlideIn); }
    void hide() override { slideOut(); }

    void initialize() {}
    // 1 to 5 for "1starRating" to "5starRating", 0 for any other name.
    static int getStarForString(const std::string& name);
    // The stars of one star button: lit (opaque yellow) or dimmed (155, white).
    void setStarsEnabled(const std::string& buttonName, bool on);
    int getSelectedRating() const { return selectedRating; }

private:
    int selectedRating = kNoRating;
    engine::Node* root = nullptr;
};
