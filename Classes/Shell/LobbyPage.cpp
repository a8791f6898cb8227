#include "Shell/LobbyPage.h"

#include "Core/Constants.h"

bool LobbyPage::init() {
    if (!engine::Layer::init()) return false;
    setName(PageNames::PAGE_LOBBY);
    return true;
}
