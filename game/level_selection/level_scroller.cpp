/*
 * Fills the level selection screen with pages of level buttons and a row of pack cards, and
 * scrolls both to the right place. The list of level numbers is read first; the pages are built
 * from it, then the packs, and each step leaves counts that the later scrolling needs. Locks
 * follow from the stored solved marks, and thumbnails come from a cache that lives for one build.
 * Taps on the buttons and cards read their numbers back from the labels written here.
 */
#include "game/level_selection/level_scroller.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"
#include "engine/platform/resources.h"
#include "engine/render/textures.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/level_selection/better_scrollview.h"
#include "game/level_selection/level_button_controller.h"
#include "game/level_selection/level_pack_controller.h"
#include "game/levels/level_manager.h"
#include "game/levels/levels_resource.h"

namespace nimbrel {

using namespace engine;

namespace {

// The cream of the playing field: what a thumbnail shows around a level.
constexpr Color kPlaceholderColor = Color::FromBytes(253, 246, 236);

GameObject* Child(GameObject& parent, std::string_view name) {
  Transform* t = parent.transform.Find(name);
  return t ? t->gameObject() : nullptr;
}

void Show(GameObject* obj, bool shown) {
  if (obj) obj->SetActive(shown);
}

// A copy of `prefab` placed as a child of `parent`, at the parent's place and at scale 1.
GameObject* PlaceCopy(const Prefab& prefab, GameObject& parent) {
  GameObject* copy = Instantiate(prefab, parent.transform.position(), Quaternion::identity(), &parent.transform);
  if (copy) copy->transform.SetLocalScale(Vector3::one());
  return copy;
}

float Step(const GameObject& content) {
  const auto* grid = content.GetComponent<GridLayoutGroup>();
  return grid ? grid->cellSize.x + grid->spacing.x : 0;
}

void SetContentWidth(GameObject& content, float width) {
  // With no pages or cards the callers' formulas go below zero, so the width stops at 0.
  RectTransform::Of(content).SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, std::max(0.0f, width));
}

}  // namespace

// Reads the number at the start of the label and stops at the first other character, so "21/40"
// gives 21. A missing label, text that does not begin with a number, or a number too large for int
// gives 0, which the tap handlers treat as an error.
int LevelScroller::LabelNumber(const GameObject& obj) {
  const Text* label = obj.GetComponentInChildren<Text>(true);
  if (!label) return 0;
  const std::string& text = label->text;
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end != text.data() ? value : 0;
}

void LevelScroller::Start() {
  // A second call would add another set of pages and cards to the same content.
  if (built_) return;
  built_ = true;
  Build();
}

BetterScrollview* LevelScroller::Snapper(const Ref<ScrollRect>& view) const {
  ScrollRect* s = view.Get();
  return s ? s->GetComponent<BetterScrollview>() : nullptr;
}

// The order matters: building the pages sets the page count for the first scroll and raises
// maxUnlockedLevel, which is stored further down, and building the packs sets currentPack for the
// last scroll.
void LevelScroller::Build() {
  data.clear();
  for (const LevelData& level : LevelsResource::Levels()) data.push_back(level.levelNumber);

  // The page view is positioned once its pages exist, so that the button count per page
  // comes from the template itself.
  BuildPages();
  ScrollToSelectedPack();
  if (BetterScrollview* s = Snapper(levelDetailScrollview)) s->DisableInvisibleItems(-1);

  BuildPacks();
  if (BetterScrollview* s = Snapper(levelPackScrollview)) s->DisableInvisibleItems(-1);

  // Only ever raised; nothing decides anything by it.
  if (Prefs::GetInt(MAX_UNLOCKED_LEVEL_PPK, kDefaultMaxUnlockedLevel) < maxUnlockedLevel)
    Prefs::SetInt(MAX_UNLOCKED_LEVEL_PPK, maxUnlockedLevel);
  ScrollToCurrent();
  // The cache pays off only within a build, where a pack card shows the same picture as the button
  // of its first level.
  pictures_.clear();
}

void LevelScroller::BuildPages() {
  GameObject* content = levelDetailContent.Get();
  if (!content || !buttonGroupTemplate || data.empty()) return;
  const int count = static_cast<int>(data.size());
  // This first copy serves two ends: its children are counted, and it then becomes page 1, which
  // is why the loop makes copies only from page 2 on.
  GameObject* page = PlaceCopy(buttonGroupTemplate, *content);
  buttonsPerPage_ = page ? page->transform.childCount() : 0;
  if (buttonsPerPage_ == 0) {
    Debug::LogError("LevelScroller: the page template '{}' has no level buttons", buttonGroupTemplate.name);
    if (page) DestroyImmediate(page);
    return;
  }
  // A part-filled page counts as a whole one: 45 levels at 20 buttons a page give 3 pages, and the
  // last one hides its 15 spare buttons.
  pages_ = static_cast<int>(std::ceil(static_cast<double>(count) / buttonsPerPage_));
  for (int p = 1; p <= pages_; ++p) {
    if (p > 1) page = PlaceCopy(buttonGroupTemplate, *content);
    for (int k = 0; k < buttonsPerPage_; ++k) {
      GameObject& button = *page->transform.GetChild(k)->gameObject();
      // Position in the level list, counted from 0: with 20 buttons a page, the fourth button of
      // page 2 has p = 2 and k = 3, so it takes entry 23.
      const int d = (p - 1) * buttonsPerPage_ + k;
      if (d >= count) {
        button.SetActive(false);
        continue;
      }
      SetUpLevelButton(button, data[d]);
    }
  }
}

// Buttons must be set up in list order, because the lock depends on the highest solved level met
// so far. With 1 and 2 solved, button 2 leaves maxUnlockedLevel at 2, so 3 opens; 3 does not raise
// it, so 4 is locked. If 5 is solved as well, it raises the mark to 5 and 6 opens too.
void LevelScroller::SetUpLevelButton(GameObject& button, int n) {
  if (Text* label = button.GetComponentInChildren<Text>(true)) label->text = std::to_string(n);
  auto* controller = button.GetComponent<LevelButtonController>();
  GameObject* mask = Child(button, "Mask");
  GameObject* pictureObj = mask ? Child(*mask, "Image") : nullptr;
  Image* picture = pictureObj ? pictureObj->GetComponent<Image>() : nullptr;
  if (!controller || !picture) {
    Debug::LogError("LevelScroller: level button '{}' lacks its controller or its Mask/Image picture", button.name);
    return;
  }
  SetPicture(*picture, n);
  const bool solved = LevelManager::IsLevelSolved(n);
  Show(Child(button, "imgSolved"), solved);
  if (solved) {
    // The template's lock flag and tint stay as they are.
    Show(Child(button, "Lock"), false);
    maxUnlockedLevel = n;
  } else if (n == maxUnlockedLevel + 1) {
    Show(Child(button, "Lock"), false);
    controller->isLocked = false;
    picture->color = Color::white();
  } else {
    Show(Child(button, "Lock"), true);
    controller->isLocked = true;
    picture->color = lockedColor;
  }
}

void LevelScroller::BuildPacks() {
  GameObject* content = levelPackContent.Get();
  if (!content || !levelPackTemplate) return;
  const int count = static_cast<int>(data.size());
  const int packs = static_cast<int>(std::ceil(count / static_cast<double>(LEVELS_PER_PACK)));
  for (int i = 1; i <= packs; ++i) {
    GameObject* card = PlaceCopy(levelPackTemplate, *content);
    // First and last are positions counted from 1. If packs held 10 levels, 45 levels would make 5
    // cards, the last one labelled "41/45".
    const int first = LEVELS_PER_PACK * (i - 1) + 1;
    // A short last pack (and a first pack that is also the last) ends at the last level.
    const int last = std::min(LEVELS_PER_PACK * i, count);
    if (Text* label = card->GetComponentInChildren<Text>(true))
      label->text = std::to_string(first) + "/" + std::to_string(last);
    auto* controller = card->GetComponent<LevelPackController>();
    GameObject* frame = Child(*card, "MainImg");
    GameObject* mask = frame ? Child(*frame, "Mask") : nullptr;
    GameObject* pictureObj = mask ? Child(*mask, "Image") : nullptr;
    Image* picture = pictureObj ? pictureObj->GetComponent<Image>() : nullptr;
    if (!controller || !picture) {
      Debug::LogError("LevelScroller: pack card '{}' lacks its controller or its MainImg/Mask/Image picture", card->name);
      continue;
    }
    // Always within the list: the pack count is rounded up from the level count, so each pack has
    // at least its first level.
    SetPicture(*picture, data[first - 1]);
    // The first pack is open from the start; a later one asks about the pack before it, using that
    // pack's last level, first - 1.
    const bool unlocked = i == 1 || LevelManager::IsLevelPackSolved(first - 1);
    Show(Child(*card, "Lock"), !unlocked);
    picture->color = unlocked ? Color::white() : lockedColor;
    controller->isLocked = !unlocked;
    // Overwritten by each open pack, so after the loop it names the last open one, where the row
    // is scrolled to.
    if (unlocked) currentPack = i;
  }
  SetContentWidth(*content, static_cast<float>(packs - 1) * Step(*content));
}

void LevelScroller::ScrollToSelectedPack() {
  GameObject* content = levelDetailContent.Get();
  if (!content) return;
  const auto* grid = content->GetComponent<GridLayoutGroup>();
  if (!grid) return;
  // One cell fewer than there are pages, but a gap for each: 3 pages with cells of 700 and gaps of
  // 20 give 2 × 700 + 3 × 20 = 1460.
  SetContentWidth(*content, static_cast<float>(pages_ - 1) * grid->cellSize.x + static_cast<float>(pages_) * grid->spacing.x);
  // Integer division turns the first level of a pack into a page index from 0: with packs of 10,
  // level 21 gives 2, the third page. This holds only while a page has as many buttons as a pack
  // has levels.
  int page = levelSnapped / LEVELS_PER_PACK;
  // A level snapped in an earlier visit may lie beyond the levels there are now.
  if (pages_ > 0) page = std::clamp(page, 0, pages_ - 1);
  // The content moves left to bring later pages into view, hence the minus sign.
  const Vector2 pos{-Step(*content) * static_cast<float>(page), 0};
  if (ScrollRect* view = levelDetailScrollview.Get()) view->SetContentPosition(pos);
  else RectTransform::Of(*content).SetAnchoredPosition(pos);
  if (BetterScrollview* s = Snapper(levelDetailScrollview)) s->DisableInvisibleItems(-1);
}

void LevelScroller::ScrollToCurrent() {
  GameObject* content = levelPackContent.Get();
  // The first card needs no scrolling, so the row stays where the scene put it.
  if (!content || currentPack < 2) return;
  const Vector2 pos{-Step(*content) * static_cast<float>(currentPack - 1), 0};
  if (ScrollRect* view = levelPackScrollview.Get()) view->SetContentPosition(pos);
  else RectTransform::Of(*content).SetAnchoredPosition(pos);
  if (BetterScrollview* s = Snapper(levelPackScrollview)) s->DisableInvisibleItems(-1);
}

void LevelScroller::SetPicture(Image& image, int levelNumber) {
  RectTransform& rect = image.rectTransform();
  // The height must be read before SetNativeSize, which resizes the rectangle to the sprite.
  const float height = rect.rect().height;
  SpritePtr sprite = PictureOf(levelNumber);
  image.sprite = sprite;
  image.SetNativeSize();
  // Scales the picture back to the height the frame had, keeping its proportions: a sprite 600
  // high in a frame of 300 gets 0.5. A sprite without height keeps scale 1, which avoids a
  // division by zero.
  const float s = sprite->rect.height > 0 ? height / sprite->rect.height : 1;
  image.transform().SetLocalScale({s, s, 1});
}

// Tries the cache, then the end picture of a solved level, then the built-in one. Caching the
// fallback too means that a missing file is looked up and logged once per build. SetPicture uses
// the result without a null check, so the last source must always deliver a sprite.
SpritePtr LevelScroller::PictureOf(int n) {
  if (auto it = pictures_.find(n); it != pictures_.end()) return it->second;
  SpritePtr sprite;
  if (LevelManager::IsLevelSolved(n)) sprite = EndPicture(n);
  if (!sprite) sprite = BuiltInPicture(n);
  pictures_.emplace(n, sprite);
  return sprite;
}

// The player's own picture of the level as it was won; null (with one line) when it is
// missing or cannot be decoded, and the built-in one stands in.
SpritePtr LevelScroller::EndPicture(int n) {
  // The same name under which GameManager writes the picture of a won level.
  const std::string file = std::to_string(n) + ".png";
  std::optional<std::string> bytes = Application::ReadDataFile(file);
  if (!bytes) {
    Debug::LogWarning("Level {} is solved but its end picture {} is missing; showing the built-in picture", n, file);
    return nullptr;
  }
  auto texture = std::make_shared<Texture2D>(2, 2, TextureFormat::ARGB32, false);
  if (!texture->LoadImage({reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()})) {
    Debug::LogWarning("Level {}: the end picture {} cannot be decoded; showing the built-in picture", n, file);
    return nullptr;
  }
  // The size is taken after decoding, since the width of an end picture depends on the shape of
  // the screen it was captured on.
  const Rect whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  return Sprite::Create(texture, whole, {0, 0});
}

// The thumbnail the level pipeline made; a plain placeholder of the same size when the
// resources lack it.
SpritePtr LevelScroller::BuiltInPicture(int n) {
  const std::string path = "Screenshots/" + std::to_string(n);
  SpritePtr sprite;
  // The lookup stays silent because the warning below already reports the missing picture.
  if (Resources::Find(path, {".png", ".svg"}, /*logMissing=*/false)) sprite = Textures::LoadSprite(path);
  if (sprite) return sprite;
  Debug::LogWarning("Level {} has no usable built-in picture {}; showing a plain placeholder", n, path);
  // Made on first need and then shared by the levels that lack a picture.
  if (!placeholder_) {
    auto texture = std::make_shared<Texture2D>(LevelManager::ssWidth, LevelManager::ssHeight);
    const Color32 c = ToColor32(kPlaceholderColor);
    // Four bytes per pixel; the cast comes first so that the product is worked out in size_t
    // rather than int.
    std::vector<uint8_t> px(static_cast<size_t>(LevelManager::ssWidth) * LevelManager::ssHeight * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
      px[i] = c.r;
      px[i + 1] = c.g;
      px[i + 2] = c.b;
      px[i + 3] = c.a;
    }
    texture->SetPixels32(px);
    texture->Apply();
    placeholder_ = Sprite::Create(texture, {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())});
  }
  return placeholder_;
}

}  // namespace nimbrel
