#pragma once

#include <string>

#include "engine/base/Ref.h"

using namespace engine;

// One social-login result from the host's Facebook bridge.
class LoginData : public Ref {
public:
    static LoginData* create() { return createAutoreleased<LoginData>(); }
    bool init() { return true; }

    bool error = false;
    int snid = 0;
    std::string accessToken;
    std::string firstName;
    std::string lastName;
    std::string snuid;
    std::string extra;  // stored as the host sent it; nothing reads it
    std::string profilePic;
    std::string email;
};
