#pragma once

#include <string>

#include "engine/base/Ref.h"

// One social-login result as the host's Facebook bridge delivers it, handed on to the profile
// code (UserController::onFacebookConnect).
class LoginData : public engine::Ref {
public:
    static LoginData* create() { return engine::createAutoreleased<LoginData>(); }
    bool init() { return true; }

    bool error = false;  // the login failed
    int snid = 0;
    std::string accessToken;
    std::string firstName;
    std::string lastName;
    std::string snuid;
    std::string extra;  // stored as the host sent it; nothing reads it
    std::string profilePic;
    std::string email;
};
