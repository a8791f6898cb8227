#include "Bridges/InviteInterface.h"

void InviteInterface::shareWhatsApp(const std::string&, const std::string&) {}

void InviteInterface::shareViaOthers(const std::string&, const std::string&) {}
