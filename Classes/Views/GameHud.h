#pragma once

#include <cstdint>
#include <string>

#include "Match/BoardHelper.h"
#include "Match/MatchTypes.h"
#include "Match/PageExtra.h"
#include "Views/BaseLayer.h"
#include "engine/base/Value.h"

// The bar across the top of a board page. For online-looking matches (modes 1 to 3): the
// coin and gem counts, the prize box, the fast variation's info, a menu with exit and
// settings, and the page's floating notices; for pass-and-play: exit, settings and a
// play-online button. Exits go to the match controller of the game type. Built from
// "gameHud.csb". UI thread only.
class GameHud : public BaseLayer {
public:
    ENGINE_CREATE_FUNC(GameHud)
    ~GameHud() override;

    static constexpr const char* kSceneFile = "gameHud.csb";
    static constexpr const char* kOnlineGroup = "onlineMode";
    static constexpr const char* kOfflineGroup = "offlineMode";
    static constexpr const char* kCoins = "buyCoins";
    static constexpr const char* kGems = "buyGems";
    static constexpr const char* kCountOnline = "countOnline";
    static constexpr const char* kExitButton = "exitButton";
    static constexpr const char* kCloseDropdownButton = "closeDropdownBtn";
    static constexpr const char* kSettingsButton = "settingsBtn";
    static constexpr const char* kOfflineExitButton = "exitBtn";
    static constexpr const char* kOfflineSettingsButton = "settingBtn";
    static constexpr const char* kPlayOnlineButton = "playOnlineBtn";
    static constexpr const char* kInfoButton = "infoButton";
    static constexpr const char* kMenuButton = "hiddenMenu";
    static constexpr const char* kWinButton = "winBtn";

    // The layer's set-up, then the bar's nodes and its bus listeners.
    bool init() override;
    void initChildren() override;
    void onButtonClicked(engine::ui::Widget* button, CustomButtonEvent event) override;
    void setUpButtonsAndInitVar(engine::Node* root) override;

    // Shows the group of the match's mode and, online, its prizes for 2 s.
    void initialize(PageExtra extra, GameType type);
    // An empty text changes nothing; auto-hide hides the notice 4 s later.
    void showFloatingMessage(engine::Value text, bool autoHide);
    void hideFloatingMessage();
    // Shows the node for that long (a new call starts the wait again).
    void showTooltip(engine::Node* node, float seconds);
    void toggleDropdown();
    void onUserCoinUpdate(engine::Value ignored);
    void onUserPotionUpdate(engine::Value ignored);
    // The 64-bit count, shortened, in the "count" text of the online group's child.
    void findAndUpdateCount(const std::string& nodeName, std::int64_t count);
    static void updateRewards(engine::Node* node, const GameEndRewards& rewards);
    // The prize box layout for the match (made visible; the others hidden when onlyOne).
    engine::Node* getCorrectNode(Variation variation, BattleMode mode, int players, bool onlyOne);
    void initListeners();
    void removeListeners();

    engine::Node* getRoot() const { return _root; }
    engine::Node* getRewardBox() const { return _rewardBox; }
    engine::Node* getInfoTooltip() const { return _infoTooltip; }
    engine::Node* getOnlineGroup() const { return _onlineGroup; }
    engine::Node* getOfflineGroup() const { return _offlineGroup; }
    engine::Node* getDropdown() const { return _dropdown; }
    engine::Node* getFloatingMessage() const { return _floatingMessage; }
    GameType getGameType() const { return _gameType; }

private:
    engine::Node* _rewardBox = nullptr;
    engine::Node* _infoTooltip = nullptr;
    engine::Node* _offlineGroup = nullptr;
    engine::Node* _onlineGroup = nullptr;
    engine::Node* _menuButton = nullptr;
    engine::Node* _dropdown = nullptr;
    engine::Node* _root = nullptr;
    engine::Node* _floatingMessage = nullptr;
    GameType _gameType = Game::LUDO;
};
