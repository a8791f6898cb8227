#pragma once

#include <map>
#include <string>

#include "engine/base/Value.h"

// The checker the word-game emulator runs on each scrambled word. It finds no solutions yet, so
// only four-letter scrambles (and the empty text) pass.
class PuzzleSolver {
public:
    // Always empty.
    static engine::ValueVector solvePuzzle(const std::string& puzzle, const std::string& word);
    // Any 4-byte puzzle; otherwise the puzzle's length must equal the number of solutions.
    static bool isSolvable(const std::string& puzzle, const std::string& word);
    // The keys of the walk from each start letter, in key order; empty while travel finds nothing.
    static engine::ValueVector allCombinations(const std::string& word);
    static void travel(std::map<std::string, engine::ValueVector>& found, const std::string& word, int position,
                       const engine::ValueVector& path, const std::string& prefix);
};
