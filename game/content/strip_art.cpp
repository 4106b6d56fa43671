#include "game/content/strip_art.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"

namespace nimbrel {

using namespace engine;

namespace {
// Ends closer than this, in world units, meet. Level records keep two decimals.
constexpr float kMeetDistance = 0.02f;
// Strips whose directions differ by less than about a degree are in line.
constexpr float kInLine = 0.9998f;
// Neighbouring pieces, and strips that meet, overlap by about a pixel: quads that only
// touch leave hairline gaps where their edges round apart.
constexpr float kOverlap = 0.006f;
// Grows whenever a strip is placed or moved, so that every strip looks at its ends again.
unsigned layoutGeneration = 1;
}  // namespace

StripArt::Placement StripArt::Current() const {
  const Transform& t = transform();
  return {t.position(), t.lossyScale(), t.rotation()};
}

Vector3 StripArt::EndPoint(bool right) const {
  return transform().TransformPoint({(right ? 0.5f : -0.5f) * size.x, 0, 0});
}

bool StripArt::MeetsAnother(bool right) const {
  if (tiles.empty() || !tiles[0]) return false;
  const Vector3 at = EndPoint(right);
  const Vector3 axis = transform().right();
  for (StripArt* other : FindObjectsOfType<StripArt>()) {
    // Strips of one kind share the picture their tiles are cut from.
    if (other == this || other->tiles.empty() || !other->tiles[0] || other->tiles[0]->texture != tiles[0]->texture)
      continue;
    if (std::abs(Vector3::Dot(axis, other->transform().right())) < kInLine) continue;
    for (bool otherRight : {false, true})
      if ((other->EndPoint(otherRight) - at).Magnitude() < kMeetDistance) return true;
  }
  return false;
}

void StripArt::Start() { LateUpdate(); }

void StripArt::LateUpdate() {
  const bool moved = !laidOut_ || Current() != laidOutFor_;
  if (moved) ++layoutGeneration;
  if (!moved && seenGeneration_ == layoutGeneration) return;
  seenGeneration_ = layoutGeneration;
  Layout();
}

void StripArt::Layout() {
  // The old pieces go at once from the picture and at the end of the frame from the scene.
  for (auto& child : gameObject()->children())
    if (child->name == "Art" && child->activeSelf()) {
      child->SetActive(false);
      Destroy(child.get());
    }
  laidOut_ = true;
  laidOutFor_ = Current();
  if (tiles.empty() || !tiles[0]) return;

  // Lengths along the strip are worked out in world units, then divided by the strip's own
  // scale, which its pieces inherit.
  const float scaleX = std::max(std::abs(laidOutFor_.scale.x), 1e-4f);
  const float length = size.x * scaleX;
  endLeft_ = end && !MeetsAnother(false);
  endRight_ = end && !MeetsAnother(true);
  const float endLength = end ? end->bounds().x * size.y / end->bounds().y : 0;
  const float ends = endLength * ((endLeft_ ? 1 : 0) + (endRight_ ? 1 : 0));
  const float tileNative = tiles[0]->bounds().x * size.y / tiles[0]->bounds().y;
  const float inner = std::max(length - ends, 0.0f);
  tileCount_ = std::max(1, static_cast<int>(std::lround(inner / tileNative)));
  const float tileLength = inner / static_cast<float>(tileCount_);

  auto piece = [&](const SpritePtr& sprite, float from, float worldLength, bool mirrored) {
    GameObject* art = GameObject::Create("Art");
    art->transform.SetParent(&transform(), false);
    auto* sr = art->AddComponent<SpriteRenderer>();
    sr->sprite = sprite;
    sr->sortingOrder = sortingOrder;
    sr->flipX = mirrored;
    const Vector2 native = sprite->bounds();
    const float drawn = worldLength + kOverlap;
    art->transform.SetLocalPosition({(from + worldLength / 2 - length / 2) / scaleX, 0, 0});
    art->transform.SetLocalScale({drawn / scaleX / native.x, size.y / native.y, 1});
  };
  float x = 0;
  if (endLeft_) piece(end, x, endLength, false), x += endLength;
  for (int i = 0; i < tileCount_; ++i, x += tileLength) {
    const SpritePtr& tile = tiles[static_cast<size_t>(i) % tiles.size()];
    if (tile) piece(tile, x, tileLength, false);
  }
  if (endRight_) piece(end, x, endLength, true);
}

}  // namespace nimbrel
