// The level pages and pack cards as the screen builds them: labels, locks, solved marks,
// pictures and where each view opens.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/level_selection/better_scrollview.h"
#include "game/level_selection/level_button_controller.h"
#include "game/level_selection/level_pack_controller.h"
#include "game/level_selection/level_scroller.h"
#include "game/levels/level_manager.h"
#include "tests/support/level_selection_fixture.h"

using namespace engine;
using namespace nimbrel;
using nimbrel::testing::LevelSelectionTest;

namespace {

// Reads the finished screen back by child names instead of through the scroller's internals, so
// these tests depend on the names and nesting of the button and card templates. Renaming "Mask",
// "Image", "Lock", "imgSolved" or "MainImg" there means changing the helpers here.
class LevelPagesTest : public LevelSelectionTest {
 protected:
  // Gives null for a name that is not found. Shown turns that into false, while the picture
  // helpers dereference it at once and so need the child to exist.
  static GameObject* Child(const GameObject& obj, const char* name) {
    Transform* t = obj.transform.Find(name);
    return t ? t->gameObject() : nullptr;
  }
  // Looks at the child's own active flag, not at whether its parents are active, so a button on a
  // page out of view can be checked too. A missing child counts as not shown.
  static bool Shown(const GameObject& obj, const char* name) {
    GameObject* c = Child(obj, name);
    return c && c->activeSelf();
  }
  static Image& LevelPicture(const GameObject& button) {
    return *Child(*Child(button, "Mask"), "Image")->GetComponent<Image>();
  }
  // A card nests its picture one level deeper than a level button does, under MainImg.
  static Image& PackPicture(const GameObject& card) {
    return *Child(*Child(*Child(card, "MainImg"), "Mask"), "Image")->GetComponent<Image>();
  }
  static std::string Label(const GameObject& obj) { return obj.GetComponentInChildren<Text>(true)->text; }

  // The controller's flag and the lock the player sees are kept apart, so a test notices when they
  // disagree. The last field is true only for an untinted picture.
  struct LevelState {
    bool locked, lockShown, solvedShown, white;
  };
  LevelState StateOf(int level) const {
    const GameObject& b = levelButton(level);
    return {b.GetComponent<LevelButtonController>()->isLocked, Shown(b, "Lock"), Shown(b, "imgSolved"),
            LevelPicture(b).color == Color::white()};
  }
  int PageCount() const { return scroller().levelDetailContent->transform.childCount(); }
  int CardCount() const { return scroller().levelPackContent->transform.childCount(); }
};

// Six levels to a page make five pages, and card i covers levels 6i + 1 to 6i + 6, so card 1 reads
// "7/12". With nothing solved, only level 1 and its pack are open.
TEST_F(LevelPagesTest, AFreshInstallationOfThirtyLevels) {
  WriteLevels(30);
  OpenScreen();
  EXPECT_EQ(PageCount(), 5);
  ASSERT_EQ(CardCount(), 5);
  const char* labels[] = {"1/6", "7/12", "13/18", "19/24", "25/30"};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const GameObject& card = packCard(i);
    EXPECT_EQ(Label(card), labels[i]);
    const bool locked = i > 0;
    EXPECT_EQ(card.GetComponent<LevelPackController>()->isLocked, locked);
    EXPECT_EQ(Shown(card, "Lock"), locked);
    EXPECT_EQ(PackPicture(card).color, locked ? scroller().lockedColor : Color::white());
  }
  for (int n = 1; n <= 30; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Label(levelButton(n)), std::to_string(n));
    LevelState s = StateOf(n);
    EXPECT_EQ(s.locked, n > 1);
    EXPECT_EQ(s.lockShown, n > 1);
    EXPECT_FALSE(s.solvedShown);
    EXPECT_EQ(s.white, n == 1);
  }
  EXPECT_EQ(scroller().currentPack, 1);
  EXPECT_FLOAT_EQ(ContentX(packSnapper()), 0);
  EXPECT_EQ(LevelScroller::maxUnlockedLevel, 0);
  // Opening the screen with nothing solved must not write the key at all, not even as 0.
  EXPECT_FALSE(Prefs::HasKey(LevelScroller::MAX_UNLOCKED_LEVEL_PPK));
}

// 32 is five full pages and two levels over. The sixth page still has all six buttons, with the
// four spare ones switched off, and its card's label ends at 32, not 36.
TEST_F(LevelPagesTest, ThirtyTwoLevelsMakeASixthPageOfTwo) {
  WriteLevels(32);
  OpenScreen();
  ASSERT_EQ(PageCount(), 6);
  ASSERT_EQ(CardCount(), 6);
  Transform& last = *scroller().levelDetailContent->transform.GetChild(5);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(last.GetChild(k)->gameObject()->activeSelf(), k < 2) << k;
  EXPECT_EQ(Label(*last.GetChild(1)->gameObject()), "32");
  EXPECT_EQ(Label(packCard(5)), "31/32");
}

// The level after the last solved one decides the pack. With 1 to 6 solved that is level 7, so
// pack 2 opens; with 1 to 9 solved it is level 10, still pack 2; with 1 to 12 solved it is 13, in
// pack 3.
TEST_F(LevelPagesTest, SolvingAPackOpensTheNextAndTheViewOpensOnIt) {
  struct Case {
    int solvedUpTo;
    int currentPack, maxUnlocked, storedMax;
    int open, locked;  // a playable unsolved level, and the first locked one
  };
  for (const Case& c : std::vector<Case>{{6, 2, 6, 6, 7, 8}, {9, 2, 9, 9, 10, 11}, {12, 3, 12, 12, 13, 14}}) {
    SCOPED_TRACE(c.solvedUpTo);
    WriteLevels(30);
    SolveUpTo(c.solvedUpTo);
    // This is static and outlives a screen, so it is zeroed for the value checked below to come
    // from this opening.
    LevelScroller::maxUnlockedLevel = 0;
    OpenScreen();
    EXPECT_EQ(scroller().currentPack, c.currentPack);
    // Packs count from 1 and cards from 0: pack 3 lies two steps along, with the content at -2
    // steps.
    EXPECT_FLOAT_EQ(ContentX(packSnapper()), -packSnapper().ItemStep() * static_cast<float>(c.currentPack - 1));
    EXPECT_EQ(LevelScroller::maxUnlockedLevel, c.maxUnlocked);
    EXPECT_EQ(Prefs::GetInt(LevelScroller::MAX_UNLOCKED_LEVEL_PPK, 6), c.storedMax);
    for (int n = 1; n <= c.solvedUpTo; ++n) {
      LevelState s = StateOf(n);
      EXPECT_FALSE(s.lockShown) << n;
      EXPECT_TRUE(s.solvedShown) << n;
    }
    LevelState open = StateOf(c.open), locked = StateOf(c.locked);
    EXPECT_FALSE(open.locked);
    EXPECT_TRUE(open.white);
    EXPECT_TRUE(locked.locked);
    EXPECT_TRUE(locked.lockShown);
    EXPECT_FALSE(packCard(c.currentPack - 1).GetComponent<LevelPackController>()->isLocked);
    // The last pack has no card after it to look at.
    if (c.currentPack < 5) {
      EXPECT_TRUE(packCard(c.currentPack).GetComponent<LevelPackController>()->isLocked);
    }
  }
}

// The static value follows the solved marks down to 9, while the stored one keeps the higher 20.
// The store has to be filled before the screen opens.
TEST_F(LevelPagesTest, TheStoredHighestLevelIsOnlyRaised) {
  WriteLevels(30);
  Prefs::SetInt(LevelScroller::MAX_UNLOCKED_LEVEL_PPK, 20);
  SolveUpTo(9);
  OpenScreen();
  EXPECT_EQ(LevelScroller::maxUnlockedLevel, 9);
  EXPECT_EQ(Prefs::GetInt(LevelScroller::MAX_UNLOCKED_LEVEL_PPK), 20);
}

// Solving 14 opens 15, which is in the same pack. A pack's sixth level would open the next pack's
// first instead, hence five. Nothing is opened backwards: level 2 stays locked because level 1 is
// unsolved.
TEST_F(LevelPagesTest, AnyOfAPacksFirstFiveLevelsOpensIt) {
  WriteLevels(30);
  Solve({14});  // opens pack 3 (14 is among 13 ... 17) but not pack 2
  OpenScreen();
  EXPECT_TRUE(packCard(1).GetComponent<LevelPackController>()->isLocked);
  EXPECT_FALSE(packCard(2).GetComponent<LevelPackController>()->isLocked);
  EXPECT_TRUE(packCard(3).GetComponent<LevelPackController>()->isLocked);
  EXPECT_EQ(scroller().currentPack, 3);
  EXPECT_FALSE(StateOf(15).locked);  // the one after the last solved
  EXPECT_TRUE(StateOf(2).locked);
}

// The page is (level - 1) / 6 in whole numbers: level 13 gives 2, so the content stands at -2160.
// Level 97 would give 16 and is held to the last page, 4.
TEST_F(LevelPagesTest, TheLevelViewOpensOnThePackOfTheSnappedLevel) {
  struct Case {
    int levelSnapped, page;
  };
  for (const Case& c : std::vector<Case>{{1, 0}, {7, 1}, {13, 2}, {25, 4}, {97, 4}}) {
    SCOPED_TRACE(c.levelSnapped);
    WriteLevels(30);
    LevelScroller::levelSnapped = c.levelSnapped;
    OpenScreen();
    EXPECT_FLOAT_EQ(ContentX(levelSnapper()), -1080.0f * static_cast<float>(c.page));
  }
}

TEST_F(LevelPagesTest, ASolvedLevelShowsItsEndPictureAtTheTemplatesHeight) {
  WriteLevels(12);
  Solve({1, 2});
  // Two different colours, so that the pixel check below proves level 1 got its own picture and
  // not level 2's.
  WriteEndPicture(1, SolidPng(146, 260, Color::FromBytes(240, 80, 140)));
  WriteEndPicture(2, SolidPng(146, 260, Color::FromBytes(60, 140, 240)));
  OpenScreen();
  const Image& solved = LevelPicture(levelButton(1));
  ASSERT_NE(solved.sprite, nullptr);
  EXPECT_EQ(solved.sprite->texture->width(), 146);
  EXPECT_EQ(solved.sprite->texture->height(), 260);
  EXPECT_EQ(solved.sprite->texture->GetPixel(10, 10), Color::FromBytes(240, 80, 140));
  const Image& builtIn = LevelPicture(levelButton(3));
  ASSERT_NE(builtIn.sprite, nullptr);
  EXPECT_EQ(builtIn.sprite->texture->width(), LevelManager::ssWidth);
  EXPECT_EQ(builtIn.sprite->texture->height(), LevelManager::ssHeight);
  // Both as high as the frame the template gave them.
  const float frame = Child(levelButton(1), "Mask")->GetComponent<RectTransform>()->rect().height;
  for (const Image* img : {&solved, &builtIn})
    EXPECT_NEAR(img->rectTransform().worldRect().height, frame, 0.01f);
  // The pack card of pack 1 shows level 1's end picture too.
  EXPECT_EQ(PackPicture(packCard(0)).sprite->texture->height(), 260);
  // Pack 2 begins with level 7, which is unsolved, so its card shows the built-in picture.
  EXPECT_EQ(PackPicture(packCard(1)).sprite->texture->height(), LevelManager::ssHeight);
}

TEST_F(LevelPagesTest, AMissingOrDamagedPictureFallsBackAndTheScreenStillBuilds) {
  struct Case {
    const char* name;
    bool endPicture;
    std::string bytes;
    bool builtInPictures;
    int height;  // of the picture shown
    const char* logged;
    int lines = 1;  // one for each fallback taken
    int level = 3;  // the solved level
  };
  const std::vector<Case> cases{
      {"damaged end picture", true, "\x89PNG\r\n\x1a\n this is not the rest of a picture", true,
       LevelManager::ssHeight, "end picture 3.png cannot be decoded"},
      {"truncated end picture", true, SolidPng(146, 260, Color::white()).substr(0, 60), true, LevelManager::ssHeight,
       "end picture 3.png cannot be decoded"},
      {"empty end picture", true, "", true, LevelManager::ssHeight, "end picture 3.png cannot be decoded"},
      {"missing end picture", false, "", true, LevelManager::ssHeight, "end picture 3.png is missing"},
      {"missing end and built-in pictures", false, "", false, LevelManager::ssHeight,
       "Screenshots/3; showing a plain placeholder", 2},
      // Its pack card shows the same picture, and says nothing more about it.
      {"damaged end picture of a pack's first level", true, "not a picture", true, LevelManager::ssHeight,
       "end picture 7.png cannot be decoded", 1, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what an earlier row left, or the row without built-in pictures could still find some.
    // A path that does not exist is no error here.
    std::filesystem::remove(resources / "Screenshots");
    WriteLevels(12, c.builtInPictures);
    Solve({c.level});
    // Most rows use level 3, so an earlier row's file would otherwise stand in for the missing
    // one.
    std::filesystem::remove(dataDir.path() / (std::to_string(c.level) + ".png"));
    if (c.endPicture) WriteEndPicture(c.level, c.bytes);
    // Capturing starts after the setup, so only lines logged while the screen opens are counted.
    LogCapture log;
    OpenScreen();
    EXPECT_EQ(PageCount(), 2);
    EXPECT_EQ(CardCount(), 2);
    const Image& picture = LevelPicture(levelButton(c.level));
    ASSERT_NE(picture.sprite, nullptr);
    EXPECT_EQ(picture.sprite->texture->height(), c.height);
    // The solved mark and the opening of the next level must not depend on the picture being
    // readable.
    EXPECT_TRUE(StateOf(c.level).solvedShown);
    EXPECT_FALSE(StateOf(c.level + 1).locked);
    int mine = 0;
    const std::string level = "Level " + std::to_string(c.level);
    // A plain substring search: "Level 1" would also match "Level 12", but among twelve levels no
    // other number begins with 3 or 7.
    for (const auto& line : log.lines()) mine += line.text.find(level) != std::string::npos;
    EXPECT_EQ(mine, c.lines);
    EXPECT_TRUE(log.Contains(c.logged)) << c.name;
    if (!c.builtInPictures) {
      EXPECT_EQ(picture.sprite->texture->GetPixel(5, 5), Color::FromBytes(253, 246, 236));
    }
    if (c.level == 7) {
      // The very same sprite, not an equal copy: button and card share one load, which fits the
      // single logged line.
      EXPECT_EQ(PackPicture(packCard(1)).sprite, picture.sprite);
    }
  }
}

}  // namespace
