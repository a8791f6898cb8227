#include "Bridges/AdsInterface.h"

void AdsInterface::toggleBannerAd(bool) {}
