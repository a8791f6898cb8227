#pragma once

#include "Core/Singleton.h"
#include "engine/2d/Node.h"
#include "engine/base/Ref.h"

class LobbyPage;

// The lobby's controller. Still a minimal stand-in: it only makes and holds the bare lobby page.
class LobbyController : public engine::Node {
public:
    static LobbyController* sharedController() { return Singleton<LobbyController>::get(); }
    static void reset() { Singleton<LobbyController>::reset(); }

    // Releases the page it held, makes and keeps a new one.
    LobbyPage* createLobby();
    LobbyPage* getLobbyPage() const { return _lobby.get(); }

private:
    friend class Singleton<LobbyController>;
    LobbyController();
    ~LobbyController() override;

    engine::RefPtr<LobbyPage> _lobby;
};
