#include "Shell/StateMachineController.h"

#include "Bridges/SoundController.h"
#include "Core/PWEventListener.h"
#include "Core/PWEventPublisher.h"
#include "Core/ViewUtils.h"
#include "Match/BoardController.h"
#include "Network/NetworkController.h"
#include "Popups/PopupController.h"
#include "Profile/AnalyticsController.h"
#include "Profile/UserController.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/base/Scheduler.h"

void StateMachineController::reloadGame() {
    NetworkController::reset();
    BoardController::reset();
    UserController::reset();
    SoundController::reset();
    ViewUtils::reset();
    AnalyticsController::reset();
    PopupController::reset();

    engine::Director* director = engine::Director::getInstance();
    director->getScheduler()->unscheduleAll();
    director->reregisterActionManager();
    director->getEventDispatcher()->removeAllEventListeners();
    PWEventListener::removeAllListener();
    PWEventPublisher::reset();
}
