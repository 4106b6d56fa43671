/*
 * Keeps the id of one marked thread in an atomic, so that any thread can ask whether it is the
 * one. An empty id, held before marking and after clearing, matches every caller.
 */
#include "engine/core/game_thread.h"

#include <atomic>
#include <thread>

namespace engine {
namespace {
std::atomic<std::thread::id> gameThread{};
}  // namespace

void MarkGameThread() { gameThread.store(std::this_thread::get_id()); }
void ClearGameThread() { gameThread.store(std::thread::id{}); }

bool OnGameThread() {
  const std::thread::id id = gameThread.load();
  return id == std::thread::id{} || id == std::this_thread::get_id();
}

}  // namespace engine
