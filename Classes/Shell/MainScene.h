#pragma once

#include <map>
#include <string>

#include "Match/PageExtra.h"
#include "Views/Page.h"
#include "engine/2d/Scene.h"
#include "engine/base/Ref.h"

// The scene of the game proper: one page at a time ("lobbyPage", "boardPage",
// "saanpSeedhiPage"), made by the page's controller. Pages that are not transient (the lobby) are
// kept in a cache by name while another page shows, and come back without being rebuilt; the
// board pages are rebuilt on every opening. The popup base layer is a child while the scene is
// entered.
//
// The cache keeps a reference on each page it has taken in, also while that page is shown (the
// scene, as parent, holds one more then). UI thread only.
class MainScene : public engine::Scene {
public:
    ENGINE_CREATE_FUNC(MainScene)
    MainScene() = default;
    ~MainScene() override;

    bool init() override;
    void initChildren() {}
    void onEnter() override;
    void onExit() override;

    // A name no maker handles changes nothing.
    void openPage(const std::string& name, const PageExtra& extra, bool reapply);
    // The controller's new page, its extras copied and its nodes built; null for an unknown name.
    Page* createNewPage(const std::string& name, const PageExtra& extra);

    Page* getActivePage() const { return _activePage.get(); }
    const std::string& getPageName() const { return _pageName; }
    // The page filed under the name, or null.
    Page* getCachedPage(const std::string& name) const;

    // The network banner: built from "network.csb" (nothing calls it), and a text that shows
    // nothing.
    void setNetworkNode();
    void toggleErrorMessage(const std::string& text);

private:
    static bool hasMaker(const std::string& name);

    std::string _pageName;
    engine::RefPtr<Page> _activePage;
    std::map<std::string, engine::RefPtr<Page>> _pageCache;
    engine::Node* _bannerNode = nullptr;
};
