#pragma once

#include <cstdint>

#include "engine/base/Types.h"

// How showPopup() opens a level: over which dim, and what a touch on that dim does.
struct PopupConfig {
    // The dims the openers use: black at one of these alphas.
    static constexpr std::uint8_t kLightDim = 100;
    static constexpr std::uint8_t kDim = 150;
    static constexpr std::uint8_t kDeepDim = 190;

    // The level's overlay keeps every touch from whatever lies beneath the level.
    bool swallowTouches = false;
    // True stacks the popup on the open levels; false closes them all first.
    bool keepOpen = false;
    engine::Color4B dimColor{0, 0, 0, 0};
    // A tap on the overlay closes the top level.
    bool closeOnTap = false;

    // The form every opener of the running game uses: swallowing, stacked, black at the given
    // alpha. closeOnTap is the negation of the popup's stubborn flag.
    static PopupConfig stacked(std::uint8_t dimAlpha, bool closeOnTap) {
        PopupConfig config;
        config.swallowTouches = true;
        config.keepOpen = true;
        config.dimColor = engine::Color4B(0, 0, 0, dimAlpha);
        config.closeOnTap = closeOnTap;
        return config;
    }
};
