#pragma once

#include <string>

#include "Core/Singleton.h"
#include "Match/PageExtra.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"

// Page navigation. Still a minimal stand-in: there is no main scene and no page yet, so the
// network banner is never shown and moveToScene opens nothing; it only keeps the last request.
class SceneController : public engine::Ref {
public:
    static SceneController* sharedController();
    static void reset();

    // Hides the network-problem banner; nothing while no main scene exists.
    void networkFixed(engine::Value text);
    void moveToScene(const std::string& name, const PageExtra& extra, bool reapply);

    // The last moveToScene request ("" before any).
    const std::string& requestedPage() const { return _requestedPage; }
    const PageExtra& requestedExtra() const { return _requestedExtra; }
    bool requestedReapply() const { return _requestedReapply; }
    // Whether the page shown is the named one; the page last asked for stands in for it.
    bool checkCurrentPage(const std::string& name) const { return _requestedPage == name; }

private:
    friend class Singleton<SceneController>;
    SceneController() = default;

    std::string _requestedPage;
    PageExtra _requestedExtra;
    bool _requestedReapply = false;
};
