#include "Shell/SceneController.h"

void SceneController::moveToScene(const std::string&, const PageExtra&, bool) {}
