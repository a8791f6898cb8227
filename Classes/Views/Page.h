#pragma once

#include "Match/PageExtra.h"
#include "Views/BaseLayer.h"

// A screen the main scene hosts (lobby, Ludo board, Snakes-and-Ladders board).
//
// The main scene assigns pageExtra before initChildren(). A page object that already exists and
// is shown again with its extras re-applied gets reload(). A transient page (isTransient) never
// enters the main scene's page cache: it is built anew each time it is opened.
class Page : public BaseLayer {
public:
    virtual void reload() = 0;

    PageExtra pageExtra;
    bool isTransient = false;
};
