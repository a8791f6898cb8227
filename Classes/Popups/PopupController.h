#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"

using namespace engine;

class Packet;

// The popup stack. Only the two hand-overs of user-route answers are here so far; no chest or
// referral popup exists yet, so both answers find no popup to take them.
class PopupController : public Ref {
public:
    static PopupController* sharedController();

    // A chest-open result ("MR") for the chest popup while it is shown.
    void onBoxOpenPacket(Packet* packet);
    // A referral-code result ("RCS") for the referral popup when it exists.
    void onRedeemResponse(Packet* packet);

    // Still minimal: the stack below only counts the open levels and their stubborn flags; no
    // message box, shop or dimming layer is shown and no button can be tapped yet.
    void openGenericPopup(const std::string& title, const std::string& text, const std::string& leftLabel,
                          const std::string& rightLabel, const std::function<void()>& leftCallback,
                          const std::function<void()>& rightCallback, bool stubborn);
    void openShopPopup(const std::string& title, const std::string& tab);
    // false: the top level; true: every level.
    void closePopup(bool all);
    void hideTopPopup() { closePopup(false); }
    bool isTopPopupStubborn() const { return !_stubborn.empty() && _stubborn.back(); }
    bool isPopupOpen() const { return !_stubborn.empty(); }
    // Still minimal: a match's result only opens a stubborn level; no result screen is shown.
    void openGameEndPopup(const std::string& text, int rank, int coinsWon, int crownsWon, ValueMapIntKey report);
    void openGameEndPopupOffline(ValueMapIntKey report);

private:
    PopupController() = default;
    std::vector<bool> _stubborn;
    static PopupController* _instance;
};
