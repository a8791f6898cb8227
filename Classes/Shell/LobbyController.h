#pragma once

#include "Core/Singleton.h"
#include "engine/2d/Node.h"
#include "engine/base/Ref.h"

class LobbyPage;

// The lobby's controller: makes the lobby page for the main scene and keeps a reference to the
// one it made last. Never placed in a scene. UI thread only.
class LobbyController : public engine::Node {
public:
    static LobbyController* sharedController() { return Singleton<LobbyController>::get(); }
    static void reset() { Singleton<LobbyController>::reset(); }

    // Releases the page it held, makes and keeps a new one.
    LobbyPage* createLobby();
    LobbyPage* getLobbyPage() const { return _lobby.get(); }
    // The controller listens to nothing: the page makes its own listeners on every entry.
    void initListeners() {}

private:
    friend class Singleton<LobbyController>;
    LobbyController();
    ~LobbyController() override;

    engine::RefPtr<LobbyPage> _lobby;
};
