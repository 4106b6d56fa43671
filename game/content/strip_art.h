#pragma once

// The picture of a strip obstacle (spikes, lava, wires) laid out as repeats of a tile along
// the strip's local x axis, so the pattern keeps its proportions at whatever length a level
// scales the strip to, with an end piece on each free end. An end that meets another strip
// of the same kind end to end and in line gets no end piece, so strips laid together read
// as one.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace nimbrel {

class StripArt : public engine::Behaviour {
 public:
  std::vector<engine::SpritePtr> tiles;  // used in turn along the strip; at least one
  engine::SpritePtr end;                 // drawn on the left end, mirrored on the right; may be empty
  engine::Vector2 size{1, 1};            // the strip at unit scale, in world units
  int sortingOrder = 0;

  int tileCount() const { return tileCount_; }
  bool HasEnd(bool right) const { return right ? endRight_ : endLeft_; }

  // Lays the pieces out at once, for a copy drawn before its first frame (the editor's
  // palette pictures).
  void LayOutNow() { LateUpdate(); }

  void Start() override;
  void LateUpdate() override;

 private:
  struct Placement {
    engine::Vector3 position, scale;
    engine::Quaternion rotation;
    bool operator==(const Placement&) const = default;
  };
  Placement Current() const;
  // The world points where the strip ends on the left and on the right.
  engine::Vector3 EndPoint(bool right) const;
  bool MeetsAnother(bool right) const;
  void Layout();

  Placement laidOutFor_{};
  unsigned seenGeneration_ = 0;
  int tileCount_ = 0;
  bool endLeft_ = false, endRight_ = false;
  bool laidOut_ = false;
};

}  // namespace nimbrel
