#pragma once

#include <string>

#include "Core/Singleton.h"

// Still a minimal stand-in of the invite bridge: the two share calls, which reach no host yet.
class InviteInterface {
public:
    static InviteInterface* getInstance() { return Singleton<InviteInterface>::get(); }
    static void reset() { Singleton<InviteInterface>::reset(); }

    void shareWhatsApp(const std::string& message, const std::string& link);
    void shareViaOthers(const std::string& message, const std::string& link);

private:
    friend class Singleton<InviteInterface>;
    InviteInterface() = default;
};
