/*
 * Stores the fields of a counter record and joins them with commas, the creation second last; an
 * empty text still leaves its comma, so positions stay fixed.
 */
#include "Profile/StatsCounter.h"

void StatsCounter::setFields(const std::string& group, int value, const std::string& s1, const std::string& s2,
                             const std::string& s3, const std::string& s4, const std::string& s5) {
    _group = group;
    _value = value;
    _s1 = s1;
    _s2 = s2;
    _s3 = s3;
    _s4 = s4;
    _s5 = s5;
}

std::string StatsCounter::serialize() const {
    return _group + "," + std::to_string(_value) + "," + _s1 + "," + _s2 + "," + _s3 + "," + _s4 + "," + _s5 +
           "," + std::to_string(getCreationTime());
}
