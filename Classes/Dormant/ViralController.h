#pragma once

#include <functional>

#include "Core/Singleton.h"
#include "engine/2d/Node.h"

// Decides when to ask the player for a rating: after two trigger moments, at most once in two
// days, and not for thirty days after the player agreed. The last prompt's time is stored
// ("KD:user:lastrateus"); the trigger count lives only as long as the instance. Nothing creates
// it in the running game. An engine node used only as a singleton, never in a scene. UI thread
// only.
class ViralController : public engine::Node {
public:
    static ViralController* sharedController() { return Singleton<ViralController>::get(); }
    static void reset() { Singleton<ViralController>::reset(); }

    // Trigger moments before a prompt may come.
    static constexpr int kTriggersNeeded = 2;

    // Where a due prompt goes: the host's rating dialog (AlertViewInterface::showRateUsDialog)
    // unless replaced; null puts the host's back. Kept for the process, across instances.
    using PromptHost = std::function<void()>;
    static void setPromptHost(PromptHost host);

    void updateRateUsTriggerIndex() { ++triggerCount; }
    // Shows the prompt when it is due, storing the time of showing.
    void checkRateUsDialog();
    void openRateUsDialog();
    // The player's answer to an open prompt; nothing without one.
    void onPositiveButtonPressed();
    void onNegativeButtonPressed();
    void initListeners() {}

    bool isPromptOpen() const { return promptOpen; }
    int getTriggerCount() const { return triggerCount; }

private:
    friend class Singleton<ViralController>;
    ViralController() = default;
    ~ViralController() override = default;

    bool promptOpen = false;
    int triggerCount = 0;
};
