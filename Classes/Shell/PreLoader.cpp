/*
 * Brings up the notification builder by asking for its instance.
 */
#include "Shell/PreLoader.h"

#include "Bridges/NotificationBuilder.h"

void PreLoader::init() {
    NotificationBuilder::getInstance();
}
