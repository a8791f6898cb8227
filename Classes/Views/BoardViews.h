#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Match/MatchTypes.h"
#include "Views/FieldView.h"
#include "engine/2d/Node.h"
#include "engine/base/Value.h"

namespace engine {
class ActionInterval;
class Animation;
class FiniteTimeAction;
class ParticleSystem;
class ProgressTimer;
class Sprite;
class SpriteFrame;
class Texture2D;
namespace ui {
class Widget;
}  // namespace ui
}  // namespace engine

class ChatLayer;
class Player;

// What the two board pages (Ludo and Snakes-and-Ladders) draw alike: scene look-ups that
// tolerate a missing parent, the dice frames, and the player-panel, speech-bubble, gift, chat
// and fireworks views that both pages show the same way. Each takes the nodes it works on and
// does nothing for a missing one. UI thread only.
namespace BoardViews {

// The direct child of that name; null for a null parent or when there is none.
inline engine::Node* child(engine::Node* parent, const std::string& name) {
    return parent ? parent->getChildByName(name) : nullptr;
}

template <typename T>
T* childAs(engine::Node* parent, const std::string& name) {
    return dynamic_cast<T*>(child(parent, name));
}

std::string colorWord(LudoColor color);
engine::SpriteFrame* frameNamed(const std::string& name);
// Re-initialises the sprite with the cached frame; leaves it as it is when the cache lacks it.
void showFrame(engine::Sprite* sprite, const std::string& name);
// "dice/<colour><number>.png".
std::string diceFace(LudoColor color, int number);
// `count` rolling frames (2, 3, 4, 5, 6, 1, ...) and then the face, 0.05 s each; missing frames
// are left out.
engine::Animation* rollAnimation(LudoColor color, int count, int face);
void playSound(const std::string& name);
void publish(const std::string& name, engine::Value value);
// A picture address as scheme://host/path: without its user-info, query and fragment, so no
// credential or token it carries reaches the crash log.
std::string withoutSecrets(const std::string& url);

// The names of the tokens standing on field a and on field b of a token-to-field map.
struct FieldOccupants {
    engine::ValueVector onA;
    engine::ValueVector onB;
};
FieldOccupants tokensOn(const std::map<std::string, int>& fields, int a, int b);
// Re-stacks field a (when it is a field and still has tokens) and field b (when it is a field)
// through restack; returns the names on b. -1 stands for no field.
engine::ValueVector restackFields(const std::map<std::string, int>& fields, int a, int b,
                                  const std::function<void(const engine::ValueVector&, int)>& restack);
engine::ActionInterval* backOut(engine::ActionInterval* action);

// The seat after this one, round the board: RED, GREEN, YELLOW, BLUE, RED.
LudoColor nextColor(LudoColor color);

// --- the back key
// What the back key asks of the match controller behind a page; plain functions, as each
// controller is a singleton.
struct BackKeyMatch {
    bool (*inResultScreen)();
    std::string (*exitWarning)();
    // Leaves the ended match; may release the page.
    void (*leaveEndedMatch)();
    // The "YES" of the exit question.
    void (*exitMatch)();
};
// The back key on a board page; the first that applies: an ended match closes every popup and
// goes to the lobby; an open chat closes; a stubborn popup stays; another popup hides; else the
// question "Exit?".
void backKeyReleased(ChatLayer* chatLayer, const BackKeyMatch& match);
// The hooks of a controller singleton, whose leaveEnded leaves an ended match.
template <typename Controller, void (Controller::*leaveEnded)()>
BackKeyMatch backKeyMatchOf() {
    return {[] { return Controller::sharedController()->isGameInResultScreen(); },
            [] { return Controller::sharedController()->getGameExitWarnMessage(); },
            [] { (Controller::sharedController()->*leaveEnded)(); },
            [] { Controller::sharedController()->gameExit(); }};
}

// --- player panels
// What setUpPanel found of a panel: its turn ring and speech bubble, null when missing.
struct PanelParts {
    engine::ProgressTimer* ring = nullptr;
    engine::Node* speech = nullptr;
};
// Readies a panel at set-up: the dice button wired, tagged with the colour, disabled and dim;
// names shown; result hidden; the turn ring made; the speech bubble hidden (with
// withBlockButton its "blockBtn" wired and tagged); the gift button wired, hidden, at z 100
// and tagged.
PanelParts setUpPanel(engine::Node* panel, LudoColor color, bool withHearts, bool withBlockButton,
                      const std::function<void(engine::ui::Widget*)>& wire);
// Shows the panel with the player's name, level and picture, and its dice at face "dice/1.png"
// and full size. The picture request is logged as logPrefix and the address without its secrets,
// its arrival too with logArrival; target owns the request.
void showPlayerInfo(engine::Node* panel, Player* player, const void* target, const std::string& logPrefix,
                    bool logArrival);
// The ring of a colour; null when it has none.
engine::ProgressTimer* ringOf(const std::map<LudoColor, engine::ProgressTimer*>& rings, LudoColor color);
// A panel in or out of its turn: the dice button enabled when active and canRoll, bright when
// active; the ring shown when active; the names shown.
void setPanelActive(engine::Node* panel, engine::ProgressTimer* ring, bool active, bool canRoll, bool withHearts);
// The player's unspent numbers as dice in the panel's "rolledNumbers" strip ("roll1" to
// "roll5", the rest hidden) in place of the names; without numbers the names. A slot
// missing from the strip takes no number (the rest close up). A panel without the strip hides its names only with hideNamesWithoutStrip.
void showRolledNumbers(engine::Node* panel, Player* player, bool withHearts, bool hideNamesWithoutStrip);
// The turn arrows root/"turn1" to "turn4": all hidden with hide, else only the colour's, at its
// place on a board turned to rotation, bouncing by bounce (inwards for rotation and the seat
// after it).
void pointTurn(engine::Node* root, LudoColor color, bool hide, LudoColor rotation, float bounce);

// --- tokens
// Walks the piece, at scale 1.25, over the path's boxes (fields without a view skipped), step
// seconds a box with a step sound each and the z-order of each box; then runs arrived.
void walkPiece(engine::Node* piece, const std::map<int, std::unique_ptr<FieldView>>& fields,
               const engine::ValueVector& path, float step, engine::FiniteTimeAction* arrived);
// Stands the named pieces of the board on the box: one alone at full size on it, more at 0.65
// spread around it along x (alongX) or y, odd counts at 0, -s, +s, -2s, ..., even ones at +s,
// -s, +2s, -2s, ...; a null box leaves one alone in place and spreads more around the origin. Each
// piece's action tagged stopTag is stopped first (a negative tag stops none).
void stackPieces(engine::Node* board, const engine::ValueVector& names, engine::Node* box, bool alongX, int stopTag);

// Name, level and (withHearts) hearts, or the rolled numbers in their place.
void setRollAndNameView(engine::Node* panel, bool showName, bool withHearts = true);
// The opacity of the dice button's "base".
void setDiceButtonOpacity(engine::Node* button, int opacity);
// A short pulse of the panel's picture ("imageshadow" and "imageBase", both needed).
void wobbleImage(engine::Node* panel);
// Hearts 1 to missed grey and small, the rest green.
void updateTurns(engine::Node* panel, int missed);
// Wraps the panel's "roundTimer" sprite in a radial ring (a child of the panel at z-order 99,
// hidden, full) and removes the sprite; the ring holds its own reference to it. Null without
// the sprite.
engine::ProgressTimer* makeTurnTimer(engine::Node* panel);
// Shows a downloaded picture in the panel's picture sprite, 40 units high.
void showPicture(engine::Sprite* picture, engine::Texture2D* texture);

// --- messages, chat, gifts, fireworks
// Fills and shows the centre message: title, message, the share buttons with showShare, its
// "loudOkBtn" with withOk. Returns whether it has that button; nothing for a null node.
bool showLoudMessage(engine::Node* loud, const std::string& title, const std::string& message, bool showShare,
                     bool withOk);
// The notice a page pops up from below: shown at y -50, rising 64 while it grows to full size;
// with autoHide gone after 4 s. An empty text or a missing node changes nothing.
void popNotice(engine::Node* notice, const engine::Value& text, bool autoHide);
void hideNotice(engine::Node* notice);
// The bubble pops from 0.8 to 1.0 with the text and hides itself 4 s later.
void showChat(engine::Node* speech, const std::string& text);
// The chat button's "enabled" mark under root/"extramenu"/"chatOpenBtn": shown while chat is
// switched off.
void chatSettingToggle(engine::Node* root);
// The chat button's press: the chat box when chat is on, else the question whether to switch it
// on (which does not open the box).
void chatButtonPressed(ChatLayer* chatLayer);
// Flies the gift's picture on the layer from one "gift" node to another; nothing for an unknown
// or invalid gift or a missing node.
void giftSendAnimation(engine::Node* layer, engine::Node* from, engine::Node* to, const std::string& giftId);
// The star burst under the holder (hidden until it plays); null without a holder.
engine::ParticleSystem* makeFireworks(engine::Node* holder);
// Restarts the burst, when there is one, and plays its sound in any case.
void playFireworks(engine::ParticleSystem* emitter);

}  // namespace BoardViews
