#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Core/Singleton.h"
#include "Popups/PopupConfig.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Node.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"

class GenericPopup;
class IPacket;
class Overlay;
class Packet;
class PopupLayer;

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
    // Closes one level: its popup slides out, its overlay goes at once. openCount is unchanged.
    void closePopup(int level);
    // true: every level, top first; false: the top level (nothing when none is open).
    void closePopup(bool all);
    void hideTopPopup() { closePopup(false); }
    // The top popup's stubborn flag; false when no level is open.
    bool isTopPopupStubborn() const;

    // --- build operations: the cached instance of the kind exists afterwards (false when it
    // cannot be made; a later call tries again)
    bool initGenericPopup();

    // --- openers
    // The message box: a button shows only when its callback is given; its tap calls the
    // callback and leaves the box open. Black dim at 150; a tap on it closes the box unless
    // stubborn.
    void openGenericPopup(const std::string& title, const std::string& text, const std::string& leftLabel,
                          const std::string& rightLabel, std::function<void()> leftCallback,
                          std::function<void()> rightCallback, bool stubborn);

    // Still a minimal stand-in: the watch-ad popup it opens does not exist yet, so nothing opens.
    void openShopPopup(const std::string& title, const std::string& tab);

    // Still a minimal stand-in: the game end popup does not exist yet, so nothing opens; the
    // request is only kept (lastGameEnd).
    void openGameEndPopup(const std::string& text, int rank, int coinsWon, int crownsWon, engine::ValueMapIntKey report);
    struct GameEndRequest {
        std::string text;
        int rank = 0;
        int coinsWon = 0;
        int crownsWon = 0;
        engine::ValueMapIntKey report;
        int count = 0;
    };
    const GameEndRequest& lastGameEnd() const { return gameEndRequest; }

    // --- answers of the server that belong to popups
    // A room-join answer for the private-table popup; false: not taken (no such popup yet).
    bool onRoomJoinResult(IPacket* packet);
    // A chest-open result ("MR") for the chest popup while it is shown; none exists yet.
    void onBoxOpenPacket(Packet* packet);
    // A referral-code result ("RCS") for the referral popup; none exists yet.
    void onRedeemResponse(Packet* packet);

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
    GameEndRequest gameEndRequest;
};
