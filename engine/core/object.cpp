/*
 * Gives each object a slot in one shared table and takes the slot back on destruction. Freed slots
 * are reused before the table grows, and the raised generation tells the new occupant from the
 * old.
 */
#include "engine/core/object.h"

#include <cassert>
#include <vector>

#include "engine/core/game_thread.h"

namespace engine {
namespace {
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 0;
};
struct HandleTable {
  std::vector<Slot> slots{Slot{}};  // index 0 stays unused: a zero handle is empty
  std::vector<uint32_t> freeList;
};
HandleTable& Table() {
  static HandleTable table;
  return table;
}
}  // namespace

Object::Object() {
  ENGINE_ASSERT_GAME_THREAD();
  HandleTable& t = Table();
  if (t.freeList.empty()) {
    index_ = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back({});
  } else {
    index_ = t.freeList.back();
    t.freeList.pop_back();
  }
  Slot& s = t.slots[index_];
  // The first object gets index 1, generation 1. If it dies, the next takes index 1 with
  // generation 2, and a lookup of the old pair returns null.
  generation_ = ++s.generation;
  s.object = this;
}

Object::~Object() {
  HandleTable& t = Table();
  Slot& s = t.slots[index_];
  assert(s.object == this);
  // The generation stays as it is until reuse, so old handles still match the slot and must find a
  // null pointer in it.
  s.object = nullptr;
  t.freeList.push_back(index_);
}

Object* Object::Lookup(uint32_t index, uint32_t generation) {
  HandleTable& t = Table();
  if (index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[index];
  return s.generation == generation ? s.object : nullptr;
}

}  // namespace engine
