#pragma once

#include <string>

#include "Core/Singleton.h"
#include "Match/PageExtra.h"
#include "engine/2d/Node.h"
#include "engine/base/Value.h"

class MainScene;
class Page;

// Page navigation: the one way to change pages once start-up is done. The first moveToScene
// makes the main scene and pushes it over the running (loading) scene; then a board page that
// opens is told to its match controller. Also opens the loading scene for the splash scene, and
// holds the network-problem banner's hooks.
//
// An engine node used only as a singleton. The main scene is not retained: the director's scene
// stack holds it (the scene forgets itself here when it goes). UI thread only.
class SceneController : public engine::Node {
public:
    static SceneController* sharedController() { return Singleton<SceneController>::get(); }
    static void reset() { Singleton<SceneController>::reset(); }

    void moveToScene(const std::string& name, const PageExtra& extra, bool reapply);
    void openLoadingScene();

    MainScene* getMainScene() const { return _mainScene; }
    // The main scene's active page; null before the main scene exists.
    Page* getCurrentPage() const;
    // True when the main scene exists and shows the page of that name.
    bool checkCurrentPage(const std::string& name) const;

    // Banner hooks ("eventNetworkProblem", "eventNetworkFixed"); nothing while no main scene exists.
    void networkProblem(engine::Value text);
    void networkFixed(engine::Value text);
    bool isBannerShown() const { return _bannerShown; }

    // The main scene is going away.
    void forgetMainScene(const MainScene* scene);

    // The last moveToScene request ("" before any), for the callers' tests.
    const std::string& requestedPage() const { return _requestedPage; }
    const PageExtra& requestedExtra() const { return _requestedExtra; }
    bool requestedReapply() const { return _requestedReapply; }

private:
    friend class Singleton<SceneController>;
    SceneController() = default;
    ~SceneController() override;
    void onSingletonCreated();

    MainScene* _mainScene = nullptr;
    bool _bannerShown = false;
    std::string _requestedPage;
    PageExtra _requestedExtra;
    bool _requestedReapply = false;
};
