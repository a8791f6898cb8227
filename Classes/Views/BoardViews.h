#pragma once

#include <map>
#include <string>

#include "Match/MatchTypes.h"
#include "engine/2d/Node.h"
#include "engine/base/Value.h"

namespace engine {
class ActionInterval;
class Animation;
class ParticleSystem;
class ProgressTimer;
class Sprite;
class SpriteFrame;
class Texture2D;
}  // namespace engine

class ChatLayer;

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
// A picture address without its query and fragment, so no token it carries reaches the crash
// log.
std::string withoutQuery(const std::string& url);

// The names of the tokens standing on field a and on field b of a token-to-field map.
struct FieldOccupants {
    engine::ValueVector onA;
    engine::ValueVector onB;
};
FieldOccupants tokensOn(const std::map<std::string, int>& fields, int a, int b);
engine::ActionInterval* backOut(engine::ActionInterval* action);

// --- player panels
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
