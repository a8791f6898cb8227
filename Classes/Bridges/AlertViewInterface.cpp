#include "Bridges/AlertViewInterface.h"

void AlertViewInterface::vibrate(int) {}
