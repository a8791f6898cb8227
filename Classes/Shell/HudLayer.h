#pragma once

#include <map>
#include <string>

#include "Views/BaseLayer.h"
#include "engine/base/Ref.h"
#include "engine/scene/ActionTimeline.h"
#include "engine/base/Types.h"

namespace engine {
class Sprite;
namespace ui {
class Text;
}  // namespace ui
}  // namespace engine

class Reward;

// The lobby's top bar ("hudLayer.csb"): picture, name, level, crowns, coins and gems, the
// shop, video, settings, offline and games-service buttons, and the reward fly-in: a reward
// bursts out of the middle of the screen as up to ten coin or gem sprites that fly into their
// counter and credit the player chunk by chunk as they land, without telling the server.
//
// Busy from the start of a fly-in until 2.0 s after its last landing; HudController starts no
// reward while busy. Without its icon a kind is credited at once. Cleaned up mid-fly-in (its
// page leaves for good), the chunks still in the air are credited and the bar is free again.
// UI thread only.
class HudLayer : public BaseLayer {
public:
    ENGINE_CREATE_FUNC(HudLayer)

    static constexpr float kEndPause = 2.0f;
    static constexpr float kPictureHeight = 40.f;

    HudLayer() = default;
    ~HudLayer() override;

    bool init() override;
    void initChildren() override;
    void onButtonClicked(engine::ui::Widget* button, CustomButtonEvent event) override;
    void setUpButtonsAndInitVar(engine::Node* root) override;
    void onEnter() override;
    void cleanup() override;

    void setCoinCount(std::int64_t coins);
    void setGemCount(int gems);
    // Both arguments are ignored: the current user's progress in the level is shown.
    void setCrown(int xp, const std::string& text);
    void setLevel(int level);
    void setPlayerName(const std::string& name);

    // Takes over the queue's reference on the reward.
    void dispenseHudChange(Reward* reward);
    // Returns when, counted from now, the sprites have all landed (plus 0.05 s).
    float displayAnimation(float delay, int amount, const std::string& frameName, engine::Vec2 target, int type);
    void eraseSprite(engine::Sprite* sprite, int amount, int type);
    void dispenseEnded() { busy = false; }
    bool canShowPendingHudChange() const { return !busy; }
    void toggleContainer(const std::string& name, bool visible);

    engine::ActionTimeline* getTimeline() const { return timeline.get(); }
    engine::Node* getRootNode() const { return rootNode; }

private:
    static void credit(int amount, int type);

    engine::ui::Text* gemText = nullptr;
    engine::ui::Text* levelText = nullptr;
    engine::ui::Text* crownText = nullptr;
    engine::ui::Text* coinText = nullptr;
    engine::ui::Text* nameText = nullptr;
    bool busy = false;
    engine::RefPtr<engine::ActionTimeline> timeline;
    engine::Node* gemIcon = nullptr;
    engine::Node* coinIcon = nullptr;
    engine::Node* rootNode = nullptr;
    // Sprites in the air and what each carries (amount, type), for a clean-up mid-flight.
    std::map<engine::Sprite*, std::pair<int, int>> inFlight;
};
