#pragma once

#include <string>

#include "Core/Singleton.h"
#include "Match/PageExtra.h"

// Still a minimal stand-in of page navigation: moveToScene does nothing yet (there is no main
// scene to show a page on).
class SceneController {
public:
    static SceneController* sharedController() { return Singleton<SceneController>::get(); }
    static void reset() { Singleton<SceneController>::reset(); }

    void moveToScene(const std::string& page, const PageExtra& extra, bool apply);

private:
    friend class Singleton<SceneController>;
    SceneController() = default;
};
