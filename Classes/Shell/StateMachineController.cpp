#include "Shell/StateMachineController.h"

#include "Bridges/SoundController.h"
#include "Core/PWEventListener.h"
#include "Core/PWEventPublisher.h"
#include "Core/ViewUtils.h"
#include "Match/BoardController.h"
#include "Network/NetworkController.h"
#include "Profile/AnalyticsController.h"
#include "Profile/UserController.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Scheduler.h"

void StateMachineController::reloadGame() {
    NetworkController::reset();
    BoardController::reset();
    UserController::reset();
    SoundController::reset();
    ViewUtils::reset();
    AnalyticsController::reset();

    engine::Director* director = engine::Director::getInstance();
    director->getScheduler()->unscheduleAll();
    director->reregisterActionManager();
    director->getEventDispatcher()->removeAllEventListeners();
    PWEventListener::removeAllListener();
    PWEventPublisher::reset();
}
