#include "Shell/SceneController.h"

SceneController* SceneController::sharedController() {
    return Singleton<SceneController>::get();
}

void SceneController::reset() {
    Singleton<SceneController>::reset();
}

void SceneController::networkFixed(engine::Value) {}

void SceneController::moveToScene(const std::string& name, const PageExtra& extra, bool reapply) {
    _requestedPage = name;
    _requestedExtra = extra;
    _requestedReapply = reapply;
}
