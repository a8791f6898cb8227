#pragma once

#include <string>

#include "Core/Singleton.h"
#include "engine/base/Ref.h"

// The host's sharing bridge (Java class org/hostshell/app/InviteInterface): e-mail, WhatsApp,
// the system share sheet and screenshots. Created on first use and kept for the life of the
// process. UI thread only.
class InviteInterface : public engine::Ref {
public:
    static InviteInterface* getInstance() { return Singleton<InviteInterface>::get(); }

    void initiateEmail(const std::string& subject, const std::string& body, const std::string& recipient);
    void shareWhatsApp(const std::string& message, const std::string& link);
    void shareViaOthers(const std::string& message, const std::string& link);
    // The saved screenshot at path, with the text.
    void shareScreenshot(const std::string& path, const std::string& text);

private:
    friend class Singleton<InviteInterface>;
    InviteInterface() = default;
};
