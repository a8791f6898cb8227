#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Core/Singleton.h"
#include "Match/MatchTypes.h"
#include "Popups/PopupConfig.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Node.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"

class GameEndPopup;
class BoxOpenPopup;
class BoxPopup;
class EditUsernamePopup;
class FeedbackPopup;
class FriendMatchPopup;
class GameResultPkt;
class GenericPopup;
class IPacket;
class LevelupPopup;
class NewAppPopup;
class Overlay;
class Packet;
class PopupLayer;
class PrivateTablePopup;
class StartOfflinePopup;
class RateUsPopup;
class ReferralPopup;
class SelectRoomPopup;
class SearchingPopup;
class SelectFriendPopup;
class SettingsPopup;
class ShareChallengePopup;
class ShopPopup;
class WatchAdPopup;

namespace engine {
class LayerColor;
}  // namespace engine

// The popup stack: numbered levels 1..openCount, each a popup over its own dim (Overlay), all on
// one base layer that the login scene and the main scene add at z-order 99 while they are
// entered (open levels move with it from scene to scene).
//
// Each popup kind is built once, on its first opening, and kept: its opener calls the kind's
// initialize(...) and then showPopup(). A popup that is still shown changes in place (no new
// level); one still sliding out after a close is cut short and opens as a new level.
//
// Adding a kind: a `engine::RefPtr<Kind>` cache member, `bool initKind() { return
// buildPopup(kindPopup); }`, and an opener that builds, initializes and calls showPopup()
// (usually with PopupConfig::stacked(alpha, !popup->stubborn)).
//
// An engine node used only as a singleton: never added to a scene, schedules nothing. UI thread
// only.
class PopupController : public engine::Node {
public:
    static PopupController* sharedController() { return Singleton<PopupController>::get(); }
    // Drops the stack: every cached popup and the base layer leave the screen and are released.
    static void reset() { Singleton<PopupController>::reset(); }

    // The shared layer of every level; made on first call.
    engine::Layer* getBaseLayer();

    bool isPopupOpen() const { return openCount != 0; }
    // The number of open levels, which is also the number of the top one.
    int getOpenCount() const { return openCount; }
    // What is filed under a level; null when nothing is.
    PopupLayer* getPopup(int level) const;
    Overlay* getOverlay(int level) const;

    // Opens the popup as level openCount + 1 over a new overlay, then show(). A null popup is
    // ignored; a shown one only takes the config's closeOnTap and swallowing in place.
    void showPopup(PopupLayer* popup, PopupConfig config);
    // Closes one level: its popup slides out taking no more taps (the next opening takes them
    // again), its overlay goes at once. openCount is unchanged.
    void closePopup(int level);
    // true: every level, top first; false: the top level (nothing when none is open).
    void closePopup(bool all);
    void hideTopPopup() { closePopup(false); }
    // The top popup's stubborn flag; false when no level is open.
    bool isTopPopupStubborn() const;

    // --- build operations: the cached instance of the kind exists afterwards (false when it
    // cannot be made; a later call tries again)
    bool initGenericPopup();
    bool initGameEndPopup();
    bool initPrivateTablePopup();
    bool initStartOfflinePopup();
    bool initSelectRoomPopup();

    // --- openers
    // The message box: a button shows only when its callback is given; its tap calls the
    // callback and leaves the box open. Black dim at 150; a tap on it closes the box unless
    // stubborn.
    void openGenericPopup(const std::string& title, const std::string& text, const std::string& leftLabel,
                          const std::string& rightLabel, std::function<void()> leftCallback,
                          std::function<void()> rightCallback, bool stubborn);
    // The result of a match with the device's user seated: its rank, its coins and crowns won,
    // a subtitle (none when empty) and the table of every seat by rank. Stubborn; dim 150.
    void openGameEndPopup(const std::string& text, int rank, int coinsWon, int crownsWon, engine::ValueMapIntKey report);
    // The result of a pass-and-play match, where no seat is the device's user.
    void openGameEndPopupOffline(engine::ValueMapIntKey report);
    // The private table popup: "create" shows the create view, any other mode the join view.
    // Dim 190.
    void openPrivateTablePopup(const std::string& mode);
    // An invite's code: the join view with the code filled in; nothing is sent until the
    // player taps join.
    void sendJoinPrivateTable(std::string code);
    // Pass-and-play set-up: 2 to 4 named seats. Dim 150.
    void openStartOfflinePopup();
    // The six rooms of one kind of match. Dim 150.
    void openSelectRoomPopup(int players, Variation variation, BattleMode mode, GameType game);
    // A match in the given room without the room list: neither shown nor initialised.
    void goToGameDirectly(int players, RoomType room, BattleMode mode, Variation variation, GameType game);

    // --- answers of the server that belong to popups
    // A room-join answer ("RJA") for the private-table popup; false: not taken (the popup was
    // never built, or waits for no answer), so it goes to the match controller.
    bool onRoomJoinResult(IPacket* packet);

    // --- the watch-ad, settings, name-edit, feedback and new-app popups, and the popups the
    // running game never opens (their openers, forwarders, the store page and the spinner layer)
    bool initWatchAdPopup();
    bool initSettingsPopup();
    bool initEditUsernamePopup();
    bool initFeedbackPopup();
    bool initNewAppPopup();
    bool initSearchingPopup();
    bool initShareChallengePopup();
    bool initSelectFriendPopup();
    bool initBoxPopup();
    bool initBoxOpenPopup();
    bool initShopPopup();
    bool initFriendMatchPopup();
    bool initRateUsPopup();
    bool initLevelupPopup();
    bool initReferralPopup();

    // The rewarded-video offers, dim 150.
    void openWatchAdPopup();
    // Every shop request: the rewarded-video offers, whatever is asked for.
    void openShopPopup(const std::string& title, const std::string& kind);
    // The settings, with or without the name and its edit button; dim 150.
    void openSettingsPopup(bool showChangeName);
    // Dim 190.
    void openEditUsernamePopup();
    // Dim 150.
    void openFeedbackPopup();
    // Stubborn, dim 150.
    void openNewAppPopup();
    // The application's page in the store; no popup.
    void openRateUsPopup();

    // Closes every level first; dim 100.
    void openSearchingPopup(std::string code, int waitingMode);
    // Closes every level first; dim 100.
    void openShareChallengePopup(GameResultPkt* result, int island, engine::ValueVector& words);
    // Dim 100.
    void openSelectFriendPopup(int number, const std::function<void()>& callback);
    void openBoxPopup();
    // Dim 150.
    void openBoxOpenPopup();
    // The friend-match openers, dim 150, tap rules fixed: closing on a tap except while checking.
    void openFriendMatchEnterCode();
    void openFriendMatchConnecting(const std::string& code, bool send, const std::string& text);
    void openFriendMatchPopup();
    // Dim 190.
    void openLevelupPopup(int level, int coins, int potions, const std::function<void()>& callback);
    void openReferralPopup(int mode);

    // A chest-open result ("MR"): to the chest-opening popup once built, which acts on it while
    // shown and, hidden, keeps only the answer to its request still out; else dropped.
    void onBoxOpenPacket(Packet* packet);
    // A room look-up answer, with the reference it carries for its handler: to the friend-match
    // popup once built (which releases it), else released here.
    void onRoomFindResultPacket(Packet* packet);
    // A referral-code result ("RCS"): to the referral popup once built, else dropped.
    void onRedeemResponse(Packet* packet);

    // A dim over everything with a message and a turning spinner ("spin.csb"), catching every
    // tap; built on the first call. Shown: on the base layer above every level.
    engine::LayerColor* getSpinnerLayer();
    // Nothing when already shown (the message stays).
    void showSpinnerLayer(const std::string& message);
    void hideSpinnerLayer();

private:
    friend class Singleton<PopupController>;
    PopupController();
    ~PopupController() override;

    // Builds the kind into its cache unless it is there: nothrow allocation and init, one
    // reference held by the cache, the scene loaded, then invisible until shown.
    template <typename T>
    bool buildPopup(engine::RefPtr<T>& cache) {
        if (cache) return true;
        T* popup = engine::createAutoreleased<T>();
        if (!popup) return false;
        cache = popup;
        builtPopups.push_back(popup);
        popup->initChildren();
        popup->setVisible(false);
        return true;
    }

    // The level a popup is filed under; 0 when it is not filed.
    int levelOf(const PopupLayer* popup) const;

    // "popupN" and "overlayN"; neither map holds a reference (the base layer does while shown).
    std::map<std::string, PopupLayer*> popups;
    std::map<std::string, Overlay*> overlays;
    int openCount = 0;
    engine::RefPtr<engine::Layer> baseLayer;

    // Every popup the build operations made, to take them off the screen on reset.
    std::vector<PopupLayer*> builtPopups;
    // The cached kinds.
    engine::RefPtr<GenericPopup> genericPopup;
    engine::RefPtr<GameEndPopup> gameEndPopup;
    engine::RefPtr<PrivateTablePopup> privateTablePopup;
    engine::RefPtr<StartOfflinePopup> startOfflinePopup;
    engine::RefPtr<SelectRoomPopup> selectRoomPopup;

    // The watch-ad, settings, name-edit, feedback, new-app and dormant kinds, and the spinner.
    engine::RefPtr<WatchAdPopup> watchAdPopup;
    engine::RefPtr<SettingsPopup> settingsPopup;
    engine::RefPtr<EditUsernamePopup> editUsernamePopup;
    engine::RefPtr<FeedbackPopup> feedbackPopup;
    engine::RefPtr<NewAppPopup> newAppPopup;
    engine::RefPtr<SearchingPopup> searchingPopup;
    engine::RefPtr<ShareChallengePopup> shareChallengePopup;
    engine::RefPtr<SelectFriendPopup> selectFriendPopup;
    engine::RefPtr<BoxPopup> boxPopup;
    engine::RefPtr<BoxOpenPopup> boxOpenPopup;
    engine::RefPtr<ShopPopup> shopPopup;
    engine::RefPtr<FriendMatchPopup> friendMatchPopup;
    engine::RefPtr<RateUsPopup> rateUsPopup;
    engine::RefPtr<LevelupPopup> levelupPopup;
    engine::RefPtr<ReferralPopup> referralPopup;
    engine::RefPtr<engine::LayerColor> spinnerLayer;
};
