#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Core/Constants.h"
#include "Core/Singleton.h"
#include "Match/MatchTypes.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Node.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "engine/ui/Widget.h"

// What every screen shares in the way it shows things and handles taps: one registry of button
// callbacks that gives every button the same press feedback and click sound, and the tables per
// seat colour, the order in which seats are visited, room backgrounds, spinners, tablet
// placement and a few message texts.
//
// Seat colours are LudoColor values passed as ints: 0 none, 1 red, 2 green, 3 yellow, 4 blue.
// UI thread only.
class ViewUtils {
public:
    // The four seat colours in the order every walk over the seats uses.
    static constexpr LudoColor allColors[4] = {Color::RED, Color::GREEN, Color::YELLOW, Color::BLUE};

    // The code a registered button's callback receives for a click.
    static constexpr CustomButtonEvent kClicked = 0;
    using ButtonCallback = std::function<void(engine::ui::Widget*, CustomButtonEvent)>;

    static ViewUtils* getInstance() { return Singleton<ViewUtils>::get(); }
    // Deletes the registry; the next getInstance() makes an empty one.
    static void reset() { Singleton<ViewUtils>::reset(); }

    // --- the shared button handling
    // Routes the button's touches to the shared handler (replacing its touch callback), keeps
    // callback for it (replacing an earlier one) and files the button under owner. The registry
    // holds a reference to the button until its owner's registrations are removed.
    void addButtonListener(engine::ui::Widget* button, const ButtonCallback& callback, engine::Node* owner);
    // Registers each name's direct child of root that is a widget; other names are skipped.
    static void addListenerToButtons(engine::Node* root, const engine::ValueVector& names,
                                     const ButtonCallback& callback, engine::Node* owner);
    // The owner's buttons stop receiving touches and lose their callbacks.
    void removeAllListenerByTarget(engine::Node* owner);
    // The shared touch handler. Press: tint and shrink by 0.1. Cancel: white and back. Release
    // after a press: white and back, then for a registered button the click sound and the
    // callback. The press state lives in the widget's action tag: 0 while pressed, 2 after a
    // click, 3 after a cancel.
    void buttonTouchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // Sets the text of node's direct child text widget of that name, when there is one.
    static void findAndSetText(engine::Node* node, const std::string& childName, const std::string& text);

    // --- tables per colour (any colour outside 1 to 4: empty texts, white)
    static std::string getLudoColorAsString(int color);
    static std::string getLudoPlayerNodeNameByColor(int color);
    static engine::Color3B getPieceHighlightColor(int color);
    static engine::Color3B getFlatColor(int color);
    static std::string getButtonTextureName(int color);
    // Exact player-panel names; 0 for anything else.
    static int getLudoColorByNodeName(const std::string& name);
    // The first colour word found in the text, tried red, green, yellow, blue; -1 for none.
    static int getGuesColorByName(const std::string& name);
    // "redpiece2" for colour 1 and index 2.
    static std::string getPieceName(int color, int index);
    // The tint of box n of the Snakes-and-Ladders board.
    static engine::Color3B getSnakeBoxColor(int box);
    // 130 when color is the reference colour or the one after it in seat order, else 172.
    static float getTurnPosX(int color, int reference);

    // --- layout
    // A new full-screen background in the room's colours (autoreleased); the variation is not
    // used.
    static engine::LayerGradient* getGradientLayer(int roomType, int variation);
    // On tablets: scale 0.8 and centred horizontally (for a node anchored at its left edge).
    static void repositionTabletPopup(engine::Node* popup);
    // A full-screen layout on a tablet (tabletScale) or a lower-dimension screen (lowerScale):
    // scaled, anchored at its bottom centre in the middle of the width. Elsewhere it keeps the
    // file's scale, anchor and position.
    static void fitRootToScreen(engine::Node* root, float tabletScale, float lowerScale);
    // The clouds and sky of a word-game screen.
    static void setUpCloudAndBackground(engine::Node* root);

    // --- spinners
    // A spinner node holds "spinnerLarge" (turning +360 degrees every 1.5 s, for ever) and
    // "spinnerSmall" (-360 degrees); starting shows it, stopping hides it and stops the turning
    // where it is. Missing children are skipped.
    static void startSpinnerWithSpinNode(engine::Node* spinner);
    static void stopSpinnerWithSpinNode(engine::Node* spinner);
    // The same on parent's direct child "spinnerNode"; nothing without one.
    static void startSpinner(engine::Node* parent);
    // The turning of one spinner picture: degrees every secondsPerTurn, for ever, in place of
    // what it ran; nothing for a null part.
    static void turnForever(engine::Node* part, float degrees, float secondsPerTurn);
    static void stopSpinner(engine::Node* parent);
    // A new sprite of the frame "activity.png", named "spinnerSmall"; null without that frame.
    static engine::Sprite* getActivitySpinner();

    // --- numbers and texts
    // At most ten parts adding up to amount (empty for 0 or less), for the lobby's fly-in.
    static engine::ValueVector getRewardSplitCount(int amount);
    static std::string getTurnMissMessage(int misses, bool opponent);
    // The referral-bonus notice of a user record's special-reward map; empty when it is not one.
    static std::string getSpecialRewardMessage(const engine::ValueMap& reward);

    // --- word-game islands (1 to 3; anything else: 0 or empty)
    static int getIslandType(const std::string& buttonName);
    static int getIslandWordLength(int island);
    static std::string getIslandName(int island);

private:
    friend class Singleton<ViewUtils>;
    ViewUtils() = default;

    // Every key is held by a list of _buttonsByOwner.
    std::map<engine::ui::Widget*, ButtonCallback> _buttonCallbacks;
    std::map<engine::Node*, std::vector<engine::RefPtr<engine::ui::Widget>>> _buttonsByOwner;
};
