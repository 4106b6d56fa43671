/*
 * Keeps a single screen manager alive between scenes and runs dialogs, scene changes and the
 * offline-reward check through it. Awake settles which instance is the live one, and the engine
 * callbacks after it test live(), so a second copy schedules nothing. A scene change is a
 * coroutine that raises the overlay, loads, waits out the delay and then swaps scenes. The reward
 * check arrives by a delayed Invoke and ends in ShowDialog, whose currentDialog is also what
 * BackKeyTaken looks at.
 */
#include "game/screens/ui_manager.h"

#include <algorithm>
#include <chrono>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "game/economy/offline_reward.h"
#include "game/screens/ui_dialog.h"
#include "game/screens/screen_calls.h"
#include "game/sdk/sdk_proxy_controller.h"
#include "game/support/trace.h"

namespace nimbrel {

using namespace engine;

void UIManager::Awake() {
  if (Instance && Instance != this) {
    // A later scene's copy: only the manager goes; its object and canvas stay as they are.
    Destroy(this);
    return;
  }
  Instance = this;
  DontDestroyOnLoad(gameObject());
  DontDestroyOnLoad(canvas.Get());
  // Invoke finds the check by this string, so it must stay equal to the one used in OnEnable and
  // OnApplicationPause.
  RegisterInvokable("CheckOfflineReward", [this] { CheckOfflineReward(); });
}

void UIManager::OnEnable() {
  if (live() && checkOfflineRewardOnEnable) Invoke("CheckOfflineReward", kCheckAfterEnable);
}

void UIManager::Start() {
  // Until this is set, a resume schedules no check, so a pause event that comes before Start has
  // no effect.
  if (live()) IsStart = true;
}

void UIManager::OnApplicationPause(bool paused) {
  if (live() && !paused && IsStart) Invoke("CheckOfflineReward", kCheckAfterResume);
}

UIDialog* UIManager::GetDialog(DIALOG dialog) const {
  // The position in this list is the DIALOG value, so a new dialog must take the same place in
  // both.
  const Ref<GameObject>* objects[] = {&store, &exchange, &setting, &offlineReward, &coinsShortage, &heartsShortage};
  const auto index = static_cast<int32_t>(dialog);
  if (index < 0 || index >= static_cast<int32_t>(std::size(objects))) return nullptr;
  GameObject* obj = objects[index]->Get();
  return obj ? obj->GetComponent<UIDialog>() : nullptr;
}

void UIManager::ShowDialog(DIALOG dialog) {
  if (UIDialog* open = currentDialog.Get()) open->Hide();
  UIDialog* next = GetDialog(dialog);
  // A dialog that is not set leaves currentDialog empty, after the previous one was already told
  // to hide.
  currentDialog = next;
  if (next) next->Show();
}

void UIManager::HideDialog(DIALOG dialog) {
  if (UIDialog* d = GetDialog(dialog)) d->Hide();
}

void UIManager::ShowStore() {
  if (GameObject* s = store.Get()) s->SetActive(true);
}

void UIManager::ShowLoading() {
  if (GameObject* l = loading.Get()) l->SetActive(true);
}

void UIManager::HideLoadidng() {
  if (GameObject* l = loading.Get()) l->SetActive(false);
}

void UIManager::LoadScene(const std::string& name, float delay) { StartCoroutine(LoadSceneAsync(name, delay)); }

// The name is taken by value because the coroutine outlives the caller's string.
Routine UIManager::LoadSceneAsync(std::string name, float delay) {
  ShowLoading();
  float t = 0;
  const std::string from = SceneManager::GetActiveScene().name;
  // Reloading the active scene uses Single. Otherwise the old scene stays loaded beside the new
  // one until the swap at the end.
  const bool additive = from != name;
  Trace::Write("scene load: {} ({}, overlay at least {:.2f} s)", name, additive ? "additive" : "single", delay);
  auto op = SceneManager::LoadSceneAsync(name, additive ? LoadSceneMode::Additive : LoadSceneMode::Single);
  if (!op) {
    // Not a scene of the game: the scene manager said so; the player keeps the screen.
    HideLoadidng();
    co_return;
  }
  // The condition borrows the operation, which this frame keeps alive: g++ 12 destroys a
  // shared_ptr captured in a co_await's temporary twice.
  co_await WaitUntil{[loading = op.get()] { return loading->isDone; }};
  t += Time::deltaTime();
  while (!op->isDone) {
    co_await NextFrame{};
    t += Time::deltaTime();
  }
  while (t < delay) {
    co_await NextFrame{};
    t += Time::deltaTime();
  }
  co_await EndOfFrame{};
  HideLoadidng();
  if (additive) {
    // The new scene becomes active before the old one is unloaded, so the active scene is not the
    // one going away.
    if (Scene* loaded = SceneManager::GetSceneByName(name)) SceneManager::SetActiveScene(*loaded);
    if (SceneManager::GetSceneByName(from)) SceneManager::UnloadSceneAsync(from);
  }
  Trace::Write("scene shown: {} after {:.2f} s of overlay", name, t);
}

void UIManager::CheckOfflineReward() {
  SdkProxyController* sdk = SdkProxyController::Instance.Get();
  if (!sdk) return;
  const double minutes = std::chrono::duration<double, std::ratio<60>>(sdk->GetOfflineTimeSpan()).count();
  if (minutes >= kMinutesPerCoin) {
    // Fractions are dropped: 10 minutes / 3 gives 3 coins, and from 264 minutes on the offer stays
    // at 88.
    offlineRewardNumber = static_cast<int>(std::min(minutes / kMinutesPerCoin, kMaxOfflineReward));
    Trace::Write("offline reward: {:.2f} minutes away, {} coins offered", minutes, offlineRewardNumber);
    if (auto* dialog = dynamic_cast<OfflineReward*>(GetDialog(DIALOG::OFFLINE_REWARD))) dialog->Setup(offlineRewardNumber);
    ShowDialog(DIALOG::OFFLINE_REWARD);
  } else {
    Trace::Write("offline reward: {:.2f} minutes away, none", minutes);
  }
  // Runs with or without an offer, but not when there is no SDK controller, where the method has
  // already returned.
  sdk->RemoveLastTime();
}

bool UIManager::BackKeyTaken() {
  if (const GameObject* overlay = loading.Get(); overlay && overlay->activeInHierarchy()) return true;
  UIDialog* open = currentDialog.Get();
  if (!open || !open->isOpen()) return false;
  for (DIALOG mine : {DIALOG::STORE, DIALOG::SETTING, DIALOG::EXCHANGE})
    if (open == GetDialog(mine)) {
      screen::ButtonSound();
      open->Hide();
    }
  return true;
}

}  // namespace nimbrel
