#pragma once

// The built-in thumbnails: for each level, the picture the main camera takes of it standing
// built and at rest, before the first stroke, written by LevelManager::SnapShot to its
// ScreenshotPath under LevelManager::projectFolder. The level pipeline makes them for every
// level; nobody draws them.

#include "game/support/result.h"

namespace nimbrel {

// Builds "GameScene" for `level` in an engine of its own (no other engine may be running),
// headless, and takes its thumbnail. The player state it touches lives in the current data
// folder, so callers point that at a folder of their own.
Result<void> BakeThumbnail(int level);

}  // namespace nimbrel
