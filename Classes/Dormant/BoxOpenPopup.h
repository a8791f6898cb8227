#pragma once

#include <vector>

#include "Popups/PopupLayer.h"
#include "engine/base/Ref.h"
#include "engine/scene/ActionTimeline.h"

class Packet;

namespace engine::ui {
class Text;
class Widget;
}  // namespace engine::ui

// The kinds of currency a chest holds, revealed one per tap.
namespace CurrencyType {
inline constexpr int COIN = 1;
inline constexpr int POTION = 2;
inline constexpr int XP = 3;
}  // namespace CurrencyType

// Opens one mystery box ("boxOpenPopup.csb", the chest timeline of "chest.csb"): showing asks
// the server ("us"/"mb"), its answer ("MR") fills the chest, each tap reveals one currency
// (gems, then crowns, then coins), and the tap after the last collects: the whole reward goes
// to the top bar's queue and the hourly-chest countdown starts again.
//
// Cached by PopupController, so amounts and what is left to reveal survive a close. An answer
// that arrives while the popup is closed with its request out is kept, and the next showing
// reveals it instead of asking again (the server spends a box per request); a showing while the
// request is still out sends nothing new and waits for its answer. UI thread only.
class BoxOpenPopup : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(BoxOpenPopup)

    // The chest timeline's animations.
    static constexpr const char* kBoxOpenAnimation = "boxOpen";
    static constexpr const char* kWaitingAnimation = "waiting";
    // The chest's shrink while the request is out.
    static constexpr int kShrinkTag = 1;
    // The bundle shown in the reward holder, and one back in the pool.
    static constexpr int kShownBundleTag = 2;
    static constexpr int kPooledBundleTag = 0;

    BoxOpenPopup() = default;
    ~BoxOpenPopup() override;

    bool init() override { return engine::Layer::init(); }
    void initChildren() override;
    void onButtonClicked(engine::ui::Widget* button, CustomButtonEvent event) override;
    void setUpButtonsAndInitVar(engine::Node* root) override;
    void show() override;
    void hide() override;
    // The end of the slide-out; also asks for the hourly-chest reminder.
    void hideComplete();

    // Readies the chest before each showing: the timeline paused on it, the close button hidden.
    void initialize();
    // Asks for a box, reveals the next currency or collects, by where the cycle stands.
    void onChestTap();
    // A chest-open result ("MR"); other packets are ignored.
    void onBoxResultPacket(Packet* packet);
    // The next pending currency into the reward holder; false when none was left (the chest
    // then rests, the close button shows and the next tap asks for a new box).
    bool setRewardInsideBox();
    // The tap button and its message, together.
    void toggleUserAction(bool enabled);

    bool isAwaitingBox() const { return awaitingBox; }
    bool isRequestOut() const { return requestOut; }
    int getCoins() const { return coins; }
    int getPotions() const { return potions; }
    int getXp() const { return xp; }
    const std::vector<int>& getPendingCurrencies() const { return pendingCurrencies; }

private:
    void takeResult(int resultCoins, int resultPotions, int resultXp);
    void collect();

    engine::Node* tapMessage = nullptr;
    engine::ui::Widget* tapButton = nullptr;
    engine::ui::Widget* closeButton = nullptr;
    engine::Node* chestNode = nullptr;
    engine::Node* rewardHolder = nullptr;
    engine::Node* revealSpot = nullptr;
    // Off the scene; holds the bundles not shown.
    engine::RefPtr<engine::Node> bundlePool;
    engine::RefPtr<engine::ActionTimeline> chestTimeline;

    bool awaitingBox = true;
    // "mb" sent and no "MR" yet.
    bool requestOut = false;
    int coins = 0;
    int potions = 0;
    int xp = 0;
    // Revealed from the back.
    std::vector<int> pendingCurrencies;
};
