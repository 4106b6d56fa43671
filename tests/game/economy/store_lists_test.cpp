// The character and line-colour stores with their list pages: what a first start shows,
// how stored flags and selections are read (damaged ones included), and what a click
// buys or selects.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/prefs.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/economy/character_item.h"
#include "game/economy/character_manager.h"
#include "game/economy/character_selection.h"
#include "game/economy/coin_manager.h"
#include "game/economy/coins_manager.h"
#include "game/economy/color_item.h"
#include "game/economy/color_manager.h"
#include "game/economy/color_selection.h"
#include "game/levels/prefs_array_codec.h"
#include "game/scenes/scenes.h"
#include "tests/support/engine_fixture.h"

using namespace nimbrel;
using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using engine::Prefs;
using nimbrel::testing::EngineTest;

namespace {

using CS = CharacterItem::STATE;
using KS = ColorItem::STATE;

// Drives the stores as a player would: Start makes the managers, OpenPages builds the lists on top
// of them, and clicks on the items then change balances, flags and selections. Tests that only
// read stored data stop after Start.
class StoreListsTest : public EngineTest {
 protected:
  // The persistent components as the first scene makes them, after their first frame.
  void Start() {
    // The managers take up the stored flags and selections during this start, so a test must write
    // its preferences before calling Start.
    BuildPersistentComponents();
    Frame();
    ASSERT_TRUE(CharacterManager::Instance && ColorManager::Instance);
  }

  // The next start of the game: a new engine on the same preference store.
  void NewEngine() {
    // The driver was built on a reference to the engine, so it goes first, and the old engine is
    // gone before the next one is made. The preferences are left alone, which is what makes this a
    // restart. The page pointers are set again only by OpenPages, so call that before using them.
    driver.reset();
    engineInstance.reset();
    engineInstance = std::make_unique<engine::Engine>();
    driver = std::make_unique<engine::HeadlessDriver>(*engineInstance, 1.0f / 60.0f);
  }

  // Both list pages on a canvas, built on their first frame.
  void OpenPages() {
    // Needs Start first, because the colour page takes its list from ColorManager::Instance. The
    // item lists are ready only after the frame at the end.
    engine::Canvas* canvas = engine::Canvas::Create("StoreCanvas");
    auto page = [&](const char* name, int columns) -> GameObject& {
      GameObject* panel = engine::Canvas::CreateChild(*canvas->gameObject(), name, {1000, 1800});
      auto* grid = panel->AddComponent<engine::GridLayoutGroup>();
      grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
      grid->constraintCount = columns;
      return *panel;
    };
    GameObject& characters = page("Characters", 2);
    characters.GetComponent<engine::GridLayoutGroup>()->cellSize = {470, 330};
    characterPage = characters.AddComponent<CharacterSelection>();
    // The page sits on the same object as the grid, so the items it adds to its panel are laid out
    // by that grid.
    characterPage->charactersPanel = &characters;
    GameObject& colors = page("Colors", 3);
    colors.GetComponent<engine::GridLayoutGroup>()->cellSize = {300, 250};
    colorPage = colors.AddComponent<ColorSelection>();
    colorPage->colors = ColorManager::Instance->colors;
    colorPage->colorsPanel = &colors;
    Frame();
  }

  // A snapshot in id order, so index 2 is character 2. It does not follow later clicks and has to
  // be taken again after each one.
  std::vector<CS> CharacterStates() const {
    std::vector<CS> out;
    for (auto& item : characterPage->characterItems) out.push_back(item->state());
    return out;
  }
  std::vector<KS> ColorStates() const {
    std::vector<KS> out;
    for (auto& item : colorPage->colorItems) out.push_back(item->state());
    return out;
  }

  static int Coins() { return CoinsManager::Instance->Coins; }
  static void SetCoins(int coins) {
    CoinsManager& c = *CoinsManager::Instance;
    // Adds the difference, so going from 299 to 300 adds 1. It uses the normal way of changing the
    // balance, which also stores it under "Coins".
    c.AddCoins(coins - c.Coins);
  }
  // The template names of the heart store's selected pair's pictures.
  static std::string SelectedLook() {
    const auto& pair = Corbel::CoinManager::Instance->selectedPair;
    return PictureOf(pair[0]) + "+" + PictureOf(pair[1]);
  }
  // The picture can be seen only on a built ball, so one is created, read and removed at once. The
  // result is the sprite's address as text, or "0" without a sprite; it is good for comparing
  // looks within a run, not as a fixed expected value.
  static std::string PictureOf(const engine::Prefab& p) {
    GameObject* ball = engine::Instantiate(p);
    auto* sr = ball->GetComponent<engine::SpriteRenderer>();
    const void* sprite = sr && sr->sprite ? sr->sprite.get() : nullptr;
    engine::DestroyImmediate(ball);
    return std::to_string(reinterpret_cast<uintptr_t>(sprite));
  }
  // PairOf returns a pointer that is used here without a check, so the id must be one that has a
  // pair.
  static std::string LookOf(int id) {
    const auto* pair = CharacterManager::Instance->PairOf(id);
    return PictureOf((*pair)[0]) + "+" + PictureOf((*pair)[1]);
  }

  // Both pages are null until OpenPages has run.
  CharacterSelection* characterPage = nullptr;
  ColorSelection* colorPage = nullptr;
};

using Ints = std::vector<int>;
using Bools = std::vector<bool>;

}  // namespace

TEST_F(StoreListsTest, FirstStartOffersTwoCharactersAndOneColourAndWritesNothing) {
  Start();
  OpenPages();
  // Character 0 is open and character 1 is the selected one, so a first start does not select the
  // first entry here, unlike in the colour list.
  EXPECT_EQ(CharacterStates(), (std::vector<CS>{CS::UNLOCKED, CS::SECLECTED, CS::LOCKED, CS::LOCKED, CS::LOCKED,
                                                CS::LOCKED, CS::LOCKED, CS::LOCKED}));
  const CharacterManager& cm = *CharacterManager::Instance;
  EXPECT_EQ(cm.price, (std::vector<int>{0, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200, 1300, 1400}));
  // Gives 300 for id 2 up to 800 for id 7, the same amounts as in the price list above.
  for (int id = 2; id < 8; ++id)
    EXPECT_EQ(characterPage->characterItems[id]->priceText->text, std::to_string(300 + 100 * (id - 2)));
  EXPECT_EQ(SelectedLook(), LookOf(1)) << "the game starts with Pair2";

  std::vector<KS> colours(14, KS::LOCKED);
  colours[0] = KS::SECLECTED;
  EXPECT_EQ(ColorStates(), colours);
  const ColorManager& km = *ColorManager::Instance;
  EXPECT_EQ(km.price, (std::vector<int>{0, 20, 20, 20, 50, 50, 50, 50, 80, 80, 80, 80, 100, 100}));
  EXPECT_EQ(Corbel::CoinManager::Instance->selectedColor, km.colors[0]);
  // The defaults live in memory only; no flag or selection is stored until the player clicks
  // something.
  for (const char* key : {"PairID", "SelectedPlayerID", "IsColorUnlock", "SelectedColorId"})
    EXPECT_FALSE(Prefs::HasKey(key)) << key;
}

TEST_F(StoreListsTest, EveryPairIsTheSameBallInItsOwnPictures) {
  Start();
  const CharacterManager& cm = *CharacterManager::Instance;
  std::vector<std::string> looks;
  for (int id = 0; id < CharacterManager::PAIR_COUNT; ++id) {
    const auto* pair = cm.PairOf(id);
    ASSERT_TRUE(pair && (*pair)[0] && (*pair)[1]) << id;
    for (const engine::Prefab& ball : *pair) {
      // The tag, collider and body exist only on a built ball, so each prefab is instantiated for
      // the check and destroyed before the next one.
      GameObject* b = engine::Instantiate(ball);
      EXPECT_EQ(b->tag, "Ball");
      auto* circle = b->GetComponent<engine::CircleCollider2D>();
      ASSERT_TRUE(circle) << id;
      EXPECT_FLOAT_EQ(circle->radius(), 0.3f) << id;
      EXPECT_TRUE(b->GetComponent<engine::RigidBody2D>()) << id;
      engine::DestroyImmediate(b);
    }
    looks.push_back(LookOf(id));
  }
  EXPECT_EQ(cm.characterSprites.size(), 16u);
  for (auto& s : cm.characterSprites) EXPECT_TRUE(s);
  // The eight offered characters look different from each other, ball by ball.
  for (int a = 0; a < 8; ++a)
    for (int b = a + 1; b < 8; ++b) EXPECT_NE(looks[a], looks[b]) << a << " " << b;
}

TEST_F(StoreListsTest, StoredSelectionsOutsideTheListsPickTheFirstEntry) {
  struct Case {
    int storedPlayer;  // INT_MIN: none stored
    int player;
    int storedColor;
    int color;
  };
  // Character 7 is the last that can be selected: 8 and 13 fall back to 0 although both are
  // unlocked here and have a pair. Colours run to 13, so 14 is the first one outside. With nothing
  // stored the character is 1, but a bad stored value gives 0.
  const Case cases[] = {
      {INT_MIN, 1, INT_MIN, 0}, {7, 7, 13, 13}, {8, 0, 14, 0}, {13, 0, 99, 0}, {-1, 0, -1, 0}, {INT_MIN + 1, 0, INT_MIN + 1, 0},
  };
  for (const Case& c : cases) {
    NewEngine();
    Prefs::DeleteAll();
    // Every id unlocked, so only the clamp decides.
    PrefsArrayCodec::SetIntArray("PairID", std::vector<int>(14, 1));
    PrefsArrayCodec::SetBoolArray("IsColorUnlock", std::vector<bool>(14, true));
    // For INT_MIN the key stays absent, which is a different case from a stored number; INT_MIN +
    // 1 stands in as the very low stored value.
    if (c.storedPlayer != INT_MIN) Prefs::SetInt("SelectedPlayerID", c.storedPlayer);
    if (c.storedColor != INT_MIN) Prefs::SetInt("SelectedColorId", c.storedColor);
    Start();
    EXPECT_EQ(CharacterManager::Instance->selectedplayerId, c.player) << c.storedPlayer;
    EXPECT_EQ(SelectedLook(), LookOf(c.player)) << c.storedPlayer;
    EXPECT_EQ(ColorManager::Instance->selectedColorId, c.color) << c.storedColor;
    EXPECT_EQ(Corbel::CoinManager::Instance->selectedColor, ColorManager::Instance->colors[c.color]) << c.storedColor;
  }
}

TEST_F(StoreListsTest, StoredFlagsArePaddedOrCutAndDamagedOnesRecover) {
  // Builds the stored form of an int array: a type byte 1, then four bytes for each int, lowest
  // byte first. {0, 0, 1} gives 13 bytes: the 1, eight zeros, then 1, 0, 0, 0.
  auto ints = [](Ints v) { return PrefsArrayCodec::EncodeBase64([&] {
                             std::vector<uint8_t> b{1};
                             for (int x : v)
                               for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(x) >> (8 * k)));
                             return b;
                           }()); };
  struct Case {
    const char* what;
    std::string pairs;   // stored "PairID" text
    int player;          // stored "SelectedPlayerID"
    std::string colours; // stored "IsColorUnlock" text
    int colour;          // stored "SelectedColorId"
    Ints unlocked;       // unlockPairIds after the start
    Bools open;          // isColorUnlock after the start
    int errors;          // log lines of level Error
  };
  // These two are the least that is ever open: characters 0 and 1, and colour 0. The expected
  // results below add to them.
  Ints firstTwo(14, 0);
  firstTwo[0] = firstTwo[1] = 1;
  Bools firstOne(14, false);
  firstOne[0] = true;
  // Takes the array by value and returns the changed copy, so firstTwo and firstOne stay as they
  // are for the next case. Assigning 1 works for ints and bools alike.
  auto with = [](auto v, int i) { v[i] = 1; return v; };
  // The stored selection is opened even when its flags cannot be read: damaged pairs with player 5
  // leave 0, 1 and 5 open. In the case with wrong type bytes each key holds a block of the other
  // key's kind. Two errors mean one for each damaged array; padding and cutting log none.
  const Case cases[] = {
      {"short arrays are padded", ints({0, 0, 1}), 2, PrefsArrayCodec::EncodeBase64({2, 3, 0, 0, 0, 0b100}), 2,
       with(firstTwo, 2), with(firstOne, 2), 0},
      {"long arrays are cut", ints(Ints(20, 1)), 1, PrefsArrayCodec::EncodeBase64({2, 20, 0, 0, 0, 0, 0, 0}), 0,
       Ints(14, 1), firstOne, 0},
      {"ids 0 and 1 and colour 0 always open", ints(Ints(14, 0)), 1, PrefsArrayCodec::EncodeBase64({2, 14, 0, 0, 0, 0, 0}), 0,
       firstTwo, firstOne, 0},
      {"wrong type bytes keep only the selection", PrefsArrayCodec::EncodeBase64({2, 14, 0, 0, 0, 0xFF, 0xFF}), 5,
       ints(Ints(14, 1)), 9, with(firstTwo, 5), with(firstOne, 9), 2},
      {"short blocks keep only the selection", PrefsArrayCodec::EncodeBase64({1, 1, 0}), 6,
       PrefsArrayCodec::EncodeBase64({2, 14}), 3, with(firstTwo, 6), with(firstOne, 3), 2},
      {"text that is not Base64", "%%%", 4, "not base64", 12, with(firstTwo, 4), with(firstOne, 12), 2},
  };
  for (const Case& c : cases) {
    NewEngine();
    Prefs::DeleteAll();
    // Stored as plain text and not through the codec's setters, since those could not produce the
    // damaged forms.
    Prefs::SetString("PairID", c.pairs);
    Prefs::SetInt("SelectedPlayerID", c.player);
    Prefs::SetString("IsColorUnlock", c.colours);
    Prefs::SetInt("SelectedColorId", c.colour);
    // The capture has to exist before Start, because the flags are read and the errors logged
    // during it.
    LogCapture log;
    Start();
    EXPECT_EQ(CharacterManager::Instance->unlockPairIds, c.unlocked) << c.what;
    EXPECT_EQ(ColorManager::Instance->isColorUnlock, c.open) << c.what;
    EXPECT_EQ(log.Count(LogLevel::Error), c.errors) << c.what;
    EXPECT_EQ(Prefs::GetString("PairID"), c.pairs) << c.what << ": reading writes nothing back";
    EXPECT_EQ(Prefs::GetString("IsColorUnlock"), c.colours) << c.what;
  }
}

TEST_F(StoreListsTest, BuyingACharacterTakesItsPriceAndSelectsIt) {
  Start();
  OpenPages();
  // Character 2 costs 300, so 299 and 300 test both sides of the price check.
  SetCoins(299);
  characterPage->characterItems[2]->OnButtonClick();
  EXPECT_EQ(Coins(), 299) << "one coin short buys nothing";
  EXPECT_FALSE(Prefs::HasKey("PairID"));
  EXPECT_FALSE(Prefs::HasKey("SelectedPlayerID"));
  EXPECT_EQ(CharacterStates()[2], CS::LOCKED);
  EXPECT_EQ(SelectedLook(), LookOf(1));

  SetCoins(300);
  characterPage->characterItems[2]->OnButtonClick();
  EXPECT_EQ(Coins(), 0) << "exactly the price is enough";
  EXPECT_EQ(Prefs::GetInt("Coins", -1), 0);
  // The whole array of 14 is stored at the first purchase, including characters 0 and 1, which
  // were open before without being stored.
  Ints stored(14, 0);
  stored[0] = stored[1] = stored[2] = 1;
  EXPECT_EQ(PrefsArrayCodec::GetIntArray("PairID"), stored);
  EXPECT_EQ(Prefs::GetInt("SelectedPlayerID", -1), 2);
  EXPECT_EQ(CharacterStates(), (std::vector<CS>{CS::UNLOCKED, CS::UNLOCKED, CS::SECLECTED, CS::LOCKED, CS::LOCKED,
                                                CS::LOCKED, CS::LOCKED, CS::LOCKED}));
  EXPECT_EQ(SelectedLook(), LookOf(2));

  // Choosing a bought character again costs nothing and writes only the selection.
  SetCoins(1000);
  const std::string pairs = Prefs::GetString("PairID");
  // Character 0 was open from the start. With 1000 coins at hand a mistaken charge would show, and
  // the unchanged text shows that the flags stay the same.
  characterPage->characterItems[0]->OnButtonClick();
  EXPECT_EQ(Coins(), 1000);
  EXPECT_EQ(Prefs::GetString("PairID"), pairs);
  EXPECT_EQ(Prefs::GetInt("SelectedPlayerID", -1), 0);
  EXPECT_EQ(CharacterStates()[0], CS::SECLECTED);
  EXPECT_EQ(CharacterStates()[2], CS::UNLOCKED);
  EXPECT_EQ(SelectedLook(), LookOf(0));
}

TEST_F(StoreListsTest, BuyingAColourTakesItsPriceAndSelectsIt) {
  Start();
  OpenPages();
  const ColorManager& km = *ColorManager::Instance;
  // Colour 4 costs 50, so this is one below its price.
  SetCoins(49);
  colorPage->colorItems[4]->OnButtonClick();
  EXPECT_EQ(Coins(), 49) << "one coin short buys nothing";
  EXPECT_FALSE(Prefs::HasKey("IsColorUnlock"));
  EXPECT_FALSE(Prefs::HasKey("SelectedColorId"));
  EXPECT_EQ(ColorStates()[4], KS::LOCKED);

  SetCoins(50);
  colorPage->colorItems[4]->OnButtonClick();
  EXPECT_EQ(Coins(), 0);
  Bools stored(14, false);
  // Colour 0 is stored as open too, though it was never bought.
  stored[0] = stored[4] = true;
  EXPECT_EQ(PrefsArrayCodec::GetBoolArray("IsColorUnlock"), stored);
  EXPECT_EQ(Prefs::GetInt("SelectedColorId", -1), 4);
  EXPECT_EQ(ColorStates()[4], KS::SECLECTED);
  EXPECT_EQ(ColorStates()[0], KS::UNLOCKED);
  EXPECT_EQ(Corbel::CoinManager::Instance->selectedColor, km.colors[4]);

  const std::string flags = Prefs::GetString("IsColorUnlock");
  // The balance is 0 here, so going back to an open colour must not depend on having coins.
  colorPage->colorItems[0]->OnButtonClick();
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(Prefs::GetString("IsColorUnlock"), flags);
  EXPECT_EQ(Prefs::GetInt("SelectedColorId", -1), 0);
  EXPECT_EQ(Corbel::CoinManager::Instance->selectedColor, km.colors[0]);

  // What was bought is there at the next start.
  NewEngine();
  Start();
  OpenPages();
  EXPECT_EQ(ColorStates()[4], KS::UNLOCKED);
  // Colour 0 was clicked last, so it comes back selected, while the bought colour 4 is merely
  // open.
  EXPECT_EQ(ColorStates()[0], KS::SECLECTED);
}
