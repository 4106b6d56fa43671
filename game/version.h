#pragma once

namespace nimbrel {
// The game's version, as written into replay files and shown in settings.
const char* GameVersion();
}  // namespace nimbrel
