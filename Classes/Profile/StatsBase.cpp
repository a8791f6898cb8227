/*
 * Stamps a record with the current second while it is built.
 */
#include "Profile/StatsBase.h"

#include "Core/Globals.h"

StatsBase::StatsBase() : _creationTime(Globals::secondNow()) {}
