#pragma once

// The game runs on one thread. Code on other threads (JNI listener threads and the like)
// reaches it only through Engine::Post; in debug builds, the engine's objects, events and
// preferences check that they are used on the game thread.

#include <cassert>

namespace engine {

// The thread that made the current engine. Before any engine exists every thread counts as
// the game thread, so plain objects and events work in tools and tests without one.
void MarkGameThread();
void ClearGameThread();
bool OnGameThread();

}  // namespace engine

#define ENGINE_ASSERT_GAME_THREAD() assert(::engine::OnGameThread() && "used off the game thread")
