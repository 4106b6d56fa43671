#pragma once

// Baking the levels' pictures: for every level of the levels file, its built-in thumbnail
// and its hint picture (drawn from its recorded solution in the frame of the record's
// hint), and a play of that solution. The levels file is only read: a record's hintData is
// where the designer put the hint, and the picture is drawn to fit it.

#include <cstdio>

namespace nimbrel {

// Runs with no engine running (each step makes its own), in a temporary data folder of its
// own, and writes one line a level to `out`. 0 when every level has its thumbnail and hint
// picture and a solution that wins; 1 otherwise, the faults named.
int BakeLevels(std::FILE* out);

}  // namespace nimbrel
