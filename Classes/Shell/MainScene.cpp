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
    // Cached pages off the scene still hold the cache's reference; the shown one is the
    // scene's child and goes with it.
    for (auto& entry : _pageCache) {
        if (entry.second && entry.second != _activePage) entry.second->release();
    }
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
    base->removeFromParentAndCleanup(false);
    addChild(base, kPopupZ);
}

void MainScene::onExit() {
    // Only when it is still this scene's: the next scene may have taken it already.
    engine::Layer* base = PopupController::sharedController()->getBaseLayer();
    if (base->getParent() == this) base->removeFromParentAndCleanup(false);
    Scene::onExit();
}

bool MainScene::hasMaker(const std::string& name) {
    return name == PageNames::PAGE_LOBBY || name == PageNames::PAGE_BOARD || name == PageNames::PAGE_SAANP_SEEDHI;
}

Page* MainScene::getCachedPage(const std::string& name) const {
    auto it = _pageCache.find(name);
    return it == _pageCache.end() ? nullptr : it->second;
}

void MainScene::openPage(const std::string& name, const PageExtra& extra, bool reapply) {
    if (!hasMaker(name)) return;
    if (_activePage && name == _pageName) {
        if (!_activePage->recreateOnOpen) {
            if (reapply) {
                _activePage->pageExtra = extra;
                _activePage->reload();
            }
            return;
        }
        _activePage->removeFromParentAndCleanup(true);
        _activePage = nullptr;
    }
    if (_activePage) {
        if (!_activePage->recreateOnOpen) {
            _activePage->retain();
            Page*& slot = _pageCache[_pageName];
            if (slot && slot != _activePage) slot->release();
            slot = _activePage;
        }
        _activePage->removeFromParentAndCleanup(true);
        _activePage = nullptr;
    }
    auto cached = _pageCache.find(name);
    if (cached != _pageCache.end() && cached->second) {
        Page* page = cached->second;
        _activePage = page;
        if (reapply) {
            page->pageExtra = extra;
            page->reload();
        }
        addChild(page, kPageZ);
        // The scene holds it now; the entry stays and points at it.
        page->release();
    } else {
        _activePage = createNewPage(name, extra);
        if (_activePage) addChild(_activePage, kPageZ);
    }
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
