/*
 * Shows one page at a time and carries the shared popup layer while it is on screen. openPage does
 * the switching: it files or drops the page that leaves, then takes the next one from the cache or
 * has createNewPage build it. The page's name doubles as its cache key.
 */
#include "Shell/MainScene.h"

#include "Core/Constants.h"
#include "Match/BoardController.h"
#include "Popups/PopupController.h"
#include "Shell/LobbyController.h"
#include "Shell/SceneController.h"
#include "SnakesLadders/SSController.h"
#include "Views/GameBoard.h"
#include "Views/Page.h"
#include "SnakesLadders/SaanpSeedhiPage.h"
#include "Shell/LobbyPage.h"
#include "engine/2d/Director.h"
#include "engine/scene/SceneLoader.h"

namespace {
constexpr int kPageZ = 1;
constexpr int kPopupZ = 99;
constexpr int kBannerZ = 100;
}  // namespace

MainScene::~MainScene() {
    // The soft restart resets the scene controller before the scenes are popped, so this can run
    // with no controller left to tell.
    if (Singleton<SceneController>::exists()) SceneController::sharedController()->forgetMainScene(this);
}

bool MainScene::init() {
    if (!Scene::init()) return false;
    setName("MainScene");
    return true;
}

void MainScene::onEnter() {
    Scene::onEnter();
    engine::Layer* base = PopupController::sharedController()->getBaseLayer();
    // The layer may still hang in the former scene and must leave it first. No cleanup, as it is
    // only moving.
    base->removeFromParentAndCleanup(false);
    addChild(base, kPopupZ);
}

void MainScene::onExit() {
    // Only when it is still this scene's: the next scene may have taken it already.
    engine::Layer* base = PopupController::sharedController()->getBaseLayer();
    if (base->getParent() == this) base->removeFromParentAndCleanup(false);
    Scene::onExit();
}

// Must name the same pages as the branches of createNewPage: a page added only there would be
// turned away by openPage.
bool MainScene::hasMaker(const std::string& name) {
    return name == PageNames::PAGE_LOBBY || name == PageNames::PAGE_BOARD || name == PageNames::PAGE_SAANP_SEEDHI;
}

Page* MainScene::getCachedPage(const std::string& name) const {
    auto it = _pageCache.find(name);
    return it == _pageCache.end() ? nullptr : it->second.get();
}

void MainScene::openPage(const std::string& name, const PageExtra& extra, bool reapply) {
    if (!hasMaker(name)) return;
    // Asking for the page already shown keeps a cacheable one, reloaded only on reapply, but drops
    // a transient one and builds it anew below.
    if (_activePage && name == _pageName) {
        if (!_activePage->isTransient) {
            if (reapply) {
                _activePage->pageExtra = extra;
                _activePage->reload();
            }
            return;
        }
        _activePage->removeFromParentAndCleanup(true);
        _activePage.reset();
    }
    if (_activePage) {
        // Filed under the old name, before _pageName changes. The cache's reference keeps the page
        // alive through the reset below. From lobby to board and back, the same lobby object
        // returns, with a new board next time.
        if (!_activePage->isTransient) _pageCache[_pageName] = _activePage;
        _activePage->removeFromParentAndCleanup(true);
        _activePage.reset();
    }
    auto cached = _pageCache.find(name);
    if (cached != _pageCache.end() && cached->second) {
        _activePage = cached->second;
        if (reapply) {
            _activePage->pageExtra = extra;
            _activePage->reload();
        }
    } else {
        _activePage = createNewPage(name, extra);
    }
    if (_activePage) addChild(_activePage.get(), kPageZ);
    _pageName = name;
}

Page* MainScene::createNewPage(const std::string& name, const PageExtra& extra) {
    Page* page = nullptr;
    if (name == PageNames::PAGE_LOBBY) {
        page = LobbyController::sharedController()->createLobby();
    } else if (name == PageNames::PAGE_BOARD) {
        page = BoardController::sharedController()->createGameBoard();
    } else if (name == PageNames::PAGE_SAANP_SEEDHI) {
        page = SSController::sharedController()->createSaanpSeedhiPage();
    }
    if (!page) return nullptr;
    // The extras go in before initChildren, so the nodes can be built from them.
    page->pageExtra = extra;
    page->initChildren();
    return page;
}

void MainScene::setNetworkNode() {
    if (_bannerNode) return;
    engine::Node* banner = engine::SceneLoader::createNode("network.csb");
    if (!banner) return;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    banner->setPosition(engine::Vec2(visible.width * 0.5f, visible.height * 0.7f));
    addChild(banner, kBannerZ);
    banner->setVisible(false);
    _bannerNode = banner;
}

void MainScene::toggleErrorMessage(const std::string&) {}
