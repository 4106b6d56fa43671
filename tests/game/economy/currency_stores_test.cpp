/*
 * Checks two balance stores side by side: CoinsManager, kept under the preference key "Coins", and
 * CoinManager, kept under "CORBEL_COINS". The tests register a scene that builds the stores on one
 * object, load it, run a frame and then work through the static Instance pointers. A change is
 * followed along three paths: the balance in memory, the stored preference and the value raised by
 * CoinsUpdated. Those events belong to the classes and not to a scene, so a Recorder listens for a
 * limited scope and unsubscribes when it is destroyed.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/prefs.h"
#include "game/economy/coin_manager.h"
#include "game/economy/coins_manager.h"
#include "tests/support/engine_fixture.h"

using namespace nimbrel;
using Corbel::CoinManager;
using engine::Prefs;
using nimbrel::testing::EngineTest;

namespace {

struct StoreSettings {
  int initialCoins = 0;
  int initialHearts = 0;
};

// A scene holding both stores with their scene-set starting balances.
void RegisterStoresScene(const std::string& name, StoreSettings s) {
  // The settings are captured by value because the builder runs later, at each LoadScene, when the
  // caller's temporary no longer exists.
  engine::SceneManager::RegisterScene(name, [s](engine::Scene&) {
    engine::GameObject* go = engine::GameObject::Create("Stores");
    go->AddComponent<CoinsManager>()->initialCoins = s.initialCoins;
    // CoinManager holds the hearts, although its member is also called initialCoins.
    go->AddComponent<CoinManager>()->initialCoins = s.initialHearts;
  });
}

// Records every raise of an event for the life of the test.
template <typename E>
class Recorder {
 public:
  // The handler keeps this recorder's address, so the recorder must stay where it is until its
  // destructor unsubscribes.
  explicit Recorder(E& e) : event_(e) { token_ = e.Subscribe([this](int v) { values.push_back(v); }); }
  ~Recorder() { event_.Unsubscribe(token_); }
  std::vector<int> values;

 private:
  E& event_;
  typename E::Token token_;
};

class CurrencyStoresTest : public EngineTest {
 protected:
  // The frame after the load means that the tests look at stores which have been through their
  // first frame.
  void Load(const std::string& scene) {
    engine::SceneManager::LoadScene(scene);
    Frame();
  }
};

}  // namespace

TEST_F(CurrencyStoresTest, FirstStartUsesTheSceneBalancesAndWritesNothing) {
  RegisterStoresScene("StoresFirst", {100, 3});
  Load("StoresFirst");
  ASSERT_TRUE(CoinsManager::Instance);
  ASSERT_TRUE(CoinManager::Instance);
  EXPECT_EQ(CoinsManager::Instance->Coins, 100);
  EXPECT_EQ(CoinManager::Instance->Coins(), 3);
  // Starting alone must leave both keys absent; the scene's 100 and 3 are stored only once a
  // change is made.
  EXPECT_FALSE(Prefs::HasKey("Coins"));
  EXPECT_FALSE(Prefs::HasKey("CORBEL_COINS"));
}

TEST_F(CurrencyStoresTest, StoredBalancesWinOverTheSceneValues) {
  // The keys are written before the scene loads, because the stores pick them up as they start.
  // Both values differ from the scene's, so a store that ignored its key would show 100 or 3.
  Prefs::SetInt("Coins", 42);
  Prefs::SetInt("CORBEL_COINS", 9);
  RegisterStoresScene("StoresStored", {100, 3});
  Load("StoresStored");
  EXPECT_EQ(CoinsManager::Instance->Coins, 42);
  EXPECT_EQ(CoinManager::Instance->Coins(), 9);
}

TEST_F(CurrencyStoresTest, EveryChangeIsStoredAndRaisedWithTheNewBalance) {
  // Class-level events start with their do-nothing handler.
  EXPECT_GE(CoinsManager::CoinsUpdated.count(), 1u);
  EXPECT_GE(CoinManager::CoinsUpdated.count(), 1u);

  RegisterStoresScene("StoresChange", {100, 5});
  Load("StoresChange");
  Recorder coins(CoinsManager::CoinsUpdated);
  Recorder hearts(CoinManager::CoinsUpdated);

  CoinsManager& c = *CoinsManager::Instance;
  c.AddCoins(20);
  EXPECT_EQ(Prefs::GetInt("Coins", -1), 120);
  c.MinusCoins(5);
  EXPECT_EQ(c.Coins, 115);
  EXPECT_EQ(Prefs::GetInt("Coins", -1), 115);
  c.MinusCoins(200);  // no bound: the caller checks first
  // 100 + 20 = 120, 120 - 5 = 115 and 115 - 200 = -85: one raise for each call, in call order.
  EXPECT_EQ(coins.values, (std::vector<int>{120, 115, -85}));
  EXPECT_TRUE(hearts.values.empty()) << "coins and hearts are separate";

  CoinManager& h = *CoinManager::Instance;
  h.AddCoins(1);
  h.RemoveCoins(2);
  h.AddCoins(10);
  // 5 + 1 = 6, 6 - 2 = 4 and 4 + 10 = 14.
  EXPECT_EQ(hearts.values, (std::vector<int>{6, 4, 14}));
  EXPECT_EQ(Prefs::GetInt("CORBEL_COINS", -1), 14);
  EXPECT_EQ(coins.values.size(), 3u);

  // Reset reads the stored balance again.
  Prefs::SetInt("CORBEL_COINS", 2);
  // The 2 was stored behind the manager's back, so the balance in memory is still 14 until this
  // call replaces it.
  h.Reset();
  EXPECT_EQ(h.Coins(), 2);
}

// The balance is worked out in 64 bits and stops at the ends of the int range the
// preference store keeps, so no change wraps around or overflows.
TEST_F(CurrencyStoresTest, ChangesStopAtTheEndsOfTheIntRange) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  enum Op { Add, Subtract };
  struct Case {
    const char* what;
    int start;
    Op op;
    int amount;
    int expected;
  };
  // Each result is the exact sum or difference, limited only at the end. Zero minus the lowest int
  // is 2147483648, one more than an int holds, so it stops at 2147483647.
  const Case cases[] = {
      {"adding past the top stops there", kMax - 5, Add, 10, kMax},
      {"the top plus the top", kMax, Add, kMax, kMax},
      {"adding the lowest int", 100, Add, kMin, kMin + 100},
      {"subtracting past the bottom stops there", kMin + 3, Subtract, 10, kMin},
      {"subtracting the lowest int from it", kMin, Subtract, kMin, 0},
      {"subtracting the lowest int from zero", 0, Subtract, kMin, kMax},
      {"below zero is allowed", -85, Add, 100, 15},
      {"just reaching the top", kMax - 10, Add, 10, kMax},
  };
  RegisterStoresScene("StoresRange", {0, 0});
  Load("StoresRange");
  CoinsManager& c = *CoinsManager::Instance;
  CoinManager& h = *CoinManager::Instance;
  for (const Case& k : cases) {
    // New recorders for each case keep the values of earlier cases out of the comparison.
    Recorder coins(CoinsManager::CoinsUpdated);
    Recorder hearts(CoinManager::CoinsUpdated);
    c.Coins = k.start;
    Prefs::SetInt("CORBEL_COINS", k.start);
    // The heart balance is set through the preference and Reset, while Coins is assigned directly.
    // The recorders are already listening, so the single value expected below also requires that
    // Reset raises nothing.
    h.Reset();
    if (k.op == Add) {
      c.AddCoins(k.amount);
      h.AddCoins(k.amount);
    } else {
      c.MinusCoins(k.amount);
      h.RemoveCoins(k.amount);
    }
    EXPECT_EQ(c.Coins, k.expected) << "coins: " << k.what;
    EXPECT_EQ(h.Coins(), k.expected) << "hearts: " << k.what;
    EXPECT_EQ(Prefs::GetInt("Coins", -1), k.expected) << k.what;
    EXPECT_EQ(Prefs::GetInt("CORBEL_COINS", -1), k.expected) << k.what;
    EXPECT_EQ(coins.values, std::vector<int>{k.expected}) << k.what;
    EXPECT_EQ(hearts.values, std::vector<int>{k.expected}) << k.what;
  }
}

TEST_F(CurrencyStoresTest, LaterCopiesDestroyThemselvesAndTheFirstStaysInUse) {
  RegisterStoresScene("StoresA", {100, 3});
  RegisterStoresScene("StoresB", {555, 77});
  Load("StoresA");
  engine::Ref<CoinsManager> coins = CoinsManager::Instance;
  engine::Ref<CoinManager> hearts = CoinManager::Instance;
  coins->AddCoins(1);
  hearts->AddCoins(1);
  // A new copy could read the right balances back from the preferences, so they alone would not
  // prove that the first object survived. StoresB sets no colour, so this one shows it.
  hearts->selectedColor = engine::Color{0.2f, 0.4f, 0.6f, 1};

  // The second visit loads StoresB while it is already the current scene; its 555 and 77 must not
  // appear then either.
  for (int visit = 0; visit < 2; ++visit) {
    Load("StoresB");
    EXPECT_EQ(CoinsManager::Instance, coins);
    EXPECT_EQ(CoinManager::Instance, hearts);
    EXPECT_EQ(engine::FindObjectsOfType<CoinsManager>().size(), 1u) << "visit " << visit;
    EXPECT_EQ(engine::FindObjectsOfType<CoinManager>().size(), 1u) << "visit " << visit;
    EXPECT_EQ(coins->Coins, 101);
    EXPECT_EQ(hearts->Coins(), 4);
    EXPECT_EQ(hearts->selectedColor, (engine::Color{0.2f, 0.4f, 0.6f, 1}));
    EXPECT_EQ(Prefs::GetInt("Coins", -1), 101) << "a duplicate writes nothing";
    EXPECT_EQ(Prefs::GetInt("CORBEL_COINS", -1), 4);
  }
}

TEST_F(CurrencyStoresTest, SelectedLookIsWhatTheSceneGave) {
  engine::SceneManager::RegisterScene("StoresLook", [](engine::Scene&) {
    auto* m = engine::GameObject::Create("Stores")->AddComponent<CoinManager>();
    // Only the names are compared and no ball is created, so builders that do nothing are enough.
    m->selectedPair = {engine::Prefab{"BlueBall", [](engine::GameObject&) {}},
                       engine::Prefab{"PinkBall", [](engine::GameObject&) {}}};
    m->selectedColor = engine::Color::FromBytes(30, 60, 90);
  });
  Load("StoresLook");
  const CoinManager& m = *CoinManager::Instance;
  EXPECT_EQ(m.selectedPair[0].name, "BlueBall");
  EXPECT_EQ(m.selectedPair[1].name, "PinkBall");
  EXPECT_EQ(m.selectedColor, engine::Color::FromBytes(30, 60, 90));
}
