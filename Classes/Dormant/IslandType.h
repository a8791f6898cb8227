#pragma once

// The word length of a word-game puzzle set: 1 four letters, 2 five, 3 six; any other value
// is no island.
using IslandType = int;
