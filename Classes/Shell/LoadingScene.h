#pragma once

#include <string>

#include "Core/Constants.h"
#include "engine/2d/Layer.h"
#include "engine/base/Value.h"

namespace engine {
class Scene;
namespace ui {
class Widget;
}
}  // namespace engine

// The loading and login screen after the splash: a spinner while the start-up flow works, the
// login panel (Facebook, guest, and offline play for a returning player) while it waits for a
// login. Every frame it reads the start-up state, which is how the start and login states get
// their finishing events; at the ready state it moves the game to the lobby page. The popup base
// layer is its child while it is entered. UI thread only.
class LoadingScene : public engine::Layer {
public:
    static constexpr const char* kSceneFile = "loadingScene.csb";
    static constexpr const char* kSpinnerNode = "loadingNode";
    static constexpr const char* kLoginNode = "loginNode";
    static constexpr const char* kFacebookButton = "fbLoginButton";
    static constexpr const char* kGuestButton = "playGuestBtn";
    static constexpr const char* kOfflineButton = "playOfflineBtn";

    ENGINE_CREATE_FUNC(LoadingScene)
    LoadingScene();
    ~LoadingScene() override;

    static engine::Scene* createScene();

    bool init() override;
    void initialize();
    void setUpButtonsAndInitVar(engine::Node* root);
    void onButtonClicked(engine::ui::Widget* button, CustomButtonEvent event);
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

    void onFacebookAlertResponse(engine::Value value);
    void onFacebookLoginFailed(engine::Value value);
    void toggleLoadingSpinner(bool on);
    void toggleLoginButton(const std::string& name, bool enabled);
    void removeListeners();

    bool isLoginChoiceMade() const { return _loginChoiceMade; }
    int getPreloadCount() const { return _preloadCount; }
    engine::Node* getSpinnerNode() const { return _spinnerNode; }
    engine::Node* getLoginPanel() const { return _loginPanel; }

private:
    void pollState();
    void startFacebookLogin();
    void continueAsGuest();

    engine::Node* _spinnerNode = nullptr;
    engine::Node* _loginPanel = nullptr;
    bool _loginChoiceMade = false;
    int _preloadCount = 0;
};
