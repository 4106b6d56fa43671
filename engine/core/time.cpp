/*
 * Reads come from a constant default clock while no engine is current.
 */
#include "engine/core/time.h"

#include "engine/core/engine.h"

namespace engine {

const Clock& Time::Current() {
  static const Clock stopped;
  const Engine* e = Engine::Current();
  return e ? e->clock() : stopped;
}

}  // namespace engine
