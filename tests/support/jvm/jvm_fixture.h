#pragma once

// Tests against a real Java VM: one per test process, started with -Xcheck:jni on the
// classes of android/java and the stand-ins of tests/java (the publisher SDK, an activity,
// android.widget.Toast). The stand-in activity is the registered current activity. Each test
// starts with fresh stand-ins and fails when the VM printed a JNI warning.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/engine_fixture.h"

namespace nimbrel::testing {

class JvmTest : public EngineTest {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // The stand-ins' record since the last call: one "method(arg, arg)" per call.
  static std::vector<std::string> TakeCalls();
  // Starts the record afresh.
  static void ResetRecord();
  // How many distinct objects of the game's the stand-ins have been handed.
  static int DistinctObjects();

  // Scripting of the SDK stand-in (see tests/java/com/tolva/sdkproxy/SdkProxy.java).
  static void SdkText(const char* method, const char* value);
  static void SdkAppInfo(const char* key, const char* value);
  static void SdkStartFromGameCenter(bool value);
  static void SdkThrowFrom(const char* method, const char* message);
  static void ActivityThrowFrom(const char* method, const char* message);
  static void ScriptExit(const char* how);
  static void ScriptExcode(const char* how, const char* payload = "");
  static void AnswerFromOwnThread(bool value);
  static void AnswerLastExit(const char* how);
  // The stand-in's answer to is<Kind>AdLoaded, and a call of the listener the last load of a
  // kind ("banner", "interstitial", "video") handed over (see SdkProxy.callAdListener).
  static void SdkAdLoaded(const char* kind, bool value);
  static bool CallAdListener(const char* kind, const char* call, const char* text = "", float amount = 0);
  // Waits for answers sent from the stand-in's threads, and for the activity's UI thread.
  static void AwaitAnswers();
  static void AwaitUiThread();

  // The VM's own warnings so far (from -Xcheck:jni), emptied.
  static std::string TakeVmWarnings();
};

}  // namespace nimbrel::testing
