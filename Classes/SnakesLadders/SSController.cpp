#include "SnakesLadders/SSController.h"

#include "SnakesLadders/SaanpSeedhiPage.h"

SaanpSeedhiPage* SSController::createSaanpSeedhiPage() {
    _page = engine::createAutoreleased<SaanpSeedhiPage>();
    if (_page) _page->recreateOnOpen = true;
    return _page.get();
}

void SSController::onBoardReady(PageExtra) {
    ++_boardReadyCalls;
}

SSController::SSController() = default;
SSController::~SSController() = default;
