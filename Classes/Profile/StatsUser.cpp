/*
 * Stores the two texts that serialize() later joins.
 */
#include "Profile/StatsUser.h"

void StatsUser::setFields(const std::string& first, const std::string& second) {
    _first = first;
    _second = second;
}
