/*
 * Returns the NIMBREL_VERSION text, which is fixed at compile time.
 */
#include "game/version.h"

namespace nimbrel {
const char* GameVersion() { return NIMBREL_VERSION; }
}  // namespace nimbrel
