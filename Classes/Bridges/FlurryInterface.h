#pragma once

#include <string>

#include "Core/Singleton.h"
#include "engine/base/Ref.h"

// The host's analytics bridge (Java class com/pennwickstudio/harbor/kite/one/FlurryInterface).
// Created on first use and kept for the life of the process. UI thread only.
class FlurryInterface : public engine::Ref {
public:
    static FlurryInterface* getInstance() { return Singleton<FlurryInterface>::get(); }

    void logEvent(const std::string& name, const std::string& value);

private:
    friend class Singleton<FlurryInterface>;
    FlurryInterface() = default;
};
