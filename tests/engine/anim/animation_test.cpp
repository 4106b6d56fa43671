// Clips played by name on the real frame loop (dt = 1/60 s).

#include "engine/anim/animation.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

AnimationClip Pulse() {
  AnimationClip clip;
  clip.name = "HeartIncrease";
  clip.Track(AnimatedProperty::Scale, {{0, {1, 1, 1}}, {0.25f, {1.5f, 1.5f, 1}}, {0.5f, {1, 1, 1}}});
  return clip;
}

AnimationClip Fade(const char* name, float from, float to, float length) {
  AnimationClip clip;
  clip.name = name;
  clip.length = length;
  clip.Track(AnimatedProperty::Opacity, {{0, {from, 0, 0}}, {length, {to, 0, 0}}}, "Panel");
  clip.Track(AnimatedProperty::Position, {{0, {0, -300, 0}}, {length, {0, 0, 0}}}, "Panel");
  return clip;
}

class AnimationTest : public nimbrel::testing::EngineTest {
 protected:
  AnimationTest() {
    // A root canvas is the screen and keeps its scale: the animated dialog lies on one.
    dialog = Canvas::CreateChild(*Canvas::Create("Canvas")->gameObject(), "Dialog", {800, 600});
    panel = Canvas::CreateChild(*dialog, "Panel", {600, 400});
    anim = dialog->AddComponent<Animation>();
    anim->AddClip(Pulse());
    anim->AddClip(Fade("Show", 0, 1, 0.3f));
    anim->AddClip(Fade("Hide", 1, 0, 0.2f));
  }
  float Alpha() const { return CanvasGroup::AlphaOf(*panel); }
  GameObject* dialog;
  GameObject* panel;
  Animation* anim;
};

TEST_F(AnimationTest, ClipLengthsAreReadable) {
  struct Case {
    const char* name;
    float length;
  };
  const Case cases[] = {{"HeartIncrease", 0.5f}, {"Show", 0.3f}, {"Hide", 0.2f}};
  for (const auto& c : cases) {
    ASSERT_NE(anim->GetClip(c.name), nullptr) << c.name;
    EXPECT_FLOAT_EQ(anim->GetClip(c.name)->length, c.length) << c.name;
    EXPECT_FLOAT_EQ(anim->GetClipLength(c.name), c.length) << c.name;
  }
  EXPECT_EQ(anim->GetClip("Missing"), nullptr);
  EXPECT_EQ(anim->GetClipLength("Missing"), 0);
  // A clip not on any player knows its length too: set, or its last key's time.
  EXPECT_FLOAT_EQ(Pulse().Length(), 0.5f);
  EXPECT_FLOAT_EQ(Fade("Long", 0, 1, 0.3f).Length(), 0.3f);
  AnimationClip longer = Pulse();
  longer.length = 2;
  EXPECT_FLOAT_EQ(longer.Length(), 2);
}

TEST_F(AnimationTest, PlaySamplesTheClipOverTimeAndEnds) {
  ASSERT_TRUE(anim->Play("Show"));
  EXPECT_FLOAT_EQ(Alpha(), 0);  // the first frame shows at once
  EXPECT_FLOAT_EQ(RectTransform::Of(*panel).anchoredPosition().y, -300);
  Frames(9);  // 0.15 s: each frame after Play advances it by dt
  EXPECT_NEAR(Alpha(), 0.5f, 1e-4f);
  EXPECT_NEAR(RectTransform::Of(*panel).anchoredPosition().y, -150, 1e-2f);
  EXPECT_TRUE(anim->isPlaying());
  Frames(9);
  EXPECT_FLOAT_EQ(Alpha(), 1);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FLOAT_EQ(RectTransform::Of(*panel).anchoredPosition().y, 0);
}

TEST_F(AnimationTest, PlayRestartsTheClip) {
  anim->Play("HeartIncrease");
  Frames(15);  // a quarter second in: the peak
  EXPECT_NEAR(dialog->transform.localScale().x, 1.5f, 1e-3f);
  anim->Play("HeartIncrease");
  EXPECT_FLOAT_EQ(dialog->transform.localScale().x, 1);
  EXPECT_FLOAT_EQ(anim->time(), 0);
  Frames(6);
  EXPECT_NEAR(dialog->transform.localScale().x, 1.2f, 1e-3f);
  // Another clip takes over.
  anim->Play("Hide");
  EXPECT_TRUE(anim->IsPlaying("Hide"));
  EXPECT_FALSE(anim->IsPlaying("HeartIncrease"));
}

TEST_F(AnimationTest, DeactivatingInTheSameStepStopsTheClip) {
  anim->Play("Show");
  Frames(30);
  anim->Play("Hide");
  dialog->SetActive(false);
  EXPECT_FALSE(anim->isPlaying());
  Frames(30);
  EXPECT_FLOAT_EQ(Alpha(), 1);  // nothing ran while hidden
  dialog->SetActive(true);
  EXPECT_FALSE(anim->isPlaying());
  anim->Play("Show");
  EXPECT_FLOAT_EQ(Alpha(), 0);
}

TEST_F(AnimationTest, UnknownClipIsAnErrorNotACrash) {
  LogCapture log;
  EXPECT_FALSE(anim->Play("Nope"));
  EXPECT_TRUE(log.Contains("Nope", LogLevel::Error));
  EXPECT_FALSE(anim->isPlaying());
  // A track whose path names no object is reported and skipped.
  AnimationClip bad = Pulse();
  bad.name = "Bad";
  bad.tracks[0].path = "NoSuchChild";
  anim->AddClip(bad);
  EXPECT_TRUE(anim->Play("Bad"));
  EXPECT_TRUE(log.Contains("NoSuchChild", LogLevel::Error));
  Frames(5);
}

TEST_F(AnimationTest, AnimatorPlaysStatesByName) {
  auto* label = Canvas::CreateChild(*dialog, "Label", {100, 50});
  auto* animator = label->AddComponent<Animator>();
  animator->AddClip(Pulse());
  EXPECT_EQ(label->GetComponent<Animation>(), animator);
  EXPECT_TRUE(animator->Play("HeartIncrease"));
  Frames(40);
  EXPECT_FALSE(animator->isPlaying());
  EXPECT_FLOAT_EQ(label->transform.localScale().x, 1);
}

}  // namespace
