#pragma once

// Builds the two lists of the level selection on its first frame: the level view, one page
// per pack with one button per level, and the pack view, one card per pack of six. For each
// level and pack it picks the picture (the player's own end picture of a solved level, else
// the built-in thumbnail), the solved mark and the lock. The first unsolved level after the
// last solved one is open, later ones are locked; a pack opens once the last level of the
// pack before it, or any of its own first five levels, is solved.
//
// Template structure it looks up by name:
// - a page's direct children are its level buttons; each has a text label (the first one on
//   it or below it), a LevelButtonController, children "Lock" and "imgSolved", and a child
//   "Mask" whose child "Image" holds the picture;
// - a pack card has a text label, a LevelPackController, a child "Lock" and a child
//   "MainImg" > "Mask" > "Image" for the picture.

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/render/texture.h"

namespace engine {
class Image;
class ScrollRect;
}  // namespace engine

namespace nimbrel {

class BetterScrollview;

class LevelScroller : public engine::Behaviour {
 public:
  static constexpr int LEVELS_PER_PACK = 6;
  static constexpr const char* JSON_PATH = "Json/LevelsData";
  static constexpr const char* MAX_UNLOCKED_LEVEL_PPK = "CORBEL_MAX_UNLOCKED_LEVEL";
  static constexpr int kDefaultMaxUnlockedLevel = 6;

  // Kept for the whole run: the last solved level met while building the level pages, and
  // the first level of the pack the level view is positioned on.
  static inline int maxUnlockedLevel = 0;
  static inline int levelSnapped = 1;

  engine::Ref<engine::ScrollRect> levelDetailScrollview;
  engine::Ref<engine::ScrollRect> levelPackScrollview;
  engine::Ref<engine::GameObject> levelDetailContent;
  engine::Ref<engine::GameObject> levelPackContent;
  engine::Prefab buttonGroupTemplate;
  engine::Prefab levelPackTemplate;
  engine::Color lockedColor = engine::Color::FromBytes(150, 150, 160);

  // The level numbers of the records, in resource order.
  std::vector<int> data;
  // The last unlocked pack met while building the cards (from 1); 0 before.
  int currentPack = 0;

  // Sizes the level view's content and moves it to the page of levelSnapped.
  void ScrollToSelectedPack();
  // Moves the pack view to the last unlocked pack.
  void ScrollToCurrent();

  // The leading number of the first text label on `obj` or below it (a button's level, a
  // card's first level), or 0 when there is none.
  static int LabelNumber(const engine::GameObject& obj);

  // Buttons per page, as the page template has them; 0 before the pages are built.
  int buttonsPerPage() const { return buttonsPerPage_; }
  bool built() const { return built_; }

  void Start() override;

 private:
  void Build();
  void BuildPages();
  void BuildPacks();
  void SetUpLevelButton(engine::GameObject& button, int levelNumber);
  // Puts the picture of `levelNumber` into `image`, keeping the height the template gave it.
  void SetPicture(engine::Image& image, int levelNumber);
  // The picture of `levelNumber`, made once per build: a pack card shows the picture its
  // first level's button already has, without reading or logging anything again.
  engine::SpritePtr PictureOf(int levelNumber);
  engine::SpritePtr BuiltInPicture(int levelNumber);
  engine::SpritePtr EndPicture(int levelNumber);
  BetterScrollview* Snapper(const engine::Ref<engine::ScrollRect>& view) const;

  int buttonsPerPage_ = 0;
  int pages_ = 0;
  bool built_ = false;
  engine::SpritePtr placeholder_;
  std::unordered_map<int, engine::SpritePtr> pictures_;
};

}  // namespace nimbrel
