#include "tests/support/jvm/jvm_fixture.h"

#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <sstream>

#include "engine/platform/android/java_call.h"
#include "engine/platform/android/java_vm.h"

namespace nimbrel::testing {

using namespace engine::android;

namespace {

constexpr const char* kSdk = "com.tolva.sdkproxy.SdkProxy";
constexpr const char* kActivity = "com.nimbrel.test.TestActivity";
constexpr const char* kRecord = "com.nimbrel.test.CallRecord";

// Guards vmWarnings, because the VM may print from one of its own threads while the test thread
// takes the text.
std::mutex vmOutputMutex;
std::string vmWarnings;

// Everything the VM prints comes through here: it goes to stderr as usual, and warnings are
// kept for the test to fail on.
jint JNICALL VmPrint(FILE* stream, const char* format, va_list args) {
  char buffer[4096];
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  std::fputs(buffer, stream ? stream : stderr);
  std::lock_guard lock(vmOutputMutex);
  if (std::string_view(buffer).find("WARNING") != std::string_view::npos) vmWarnings += buffer;
  return n;
}

void StartVm() {
  // A process cannot create a second VM, so later suites reuse the first one together with its
  // registered activity.
  if (Vm()) return;
  // The option array points into this string's buffer, so the string has to live until
  // JNI_CreateJavaVM has returned.
  std::string classPath = std::string("-Djava.class.path=") + NIMBREL_JVM_CLASSPATH;
  JavaVMOption options[] = {
      {const_cast<char*>(classPath.c_str()), nullptr},
      {const_cast<char*>("-Xcheck:jni"), nullptr},
      {const_cast<char*>("-XX:-UsePerfData"), nullptr},  // no hsperfdata files in /tmp
      {const_cast<char*>("-Xss1m"), nullptr},
      {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&VmPrint)},
  };
  JavaVMInitArgs init{};
  init.version = JNI_VERSION_1_8;
  init.nOptions = static_cast<jint>(std::size(options));
  init.options = options;
  // An option the VM does not know makes the creation fail instead of being skipped silently.
  init.ignoreUnrecognized = JNI_FALSE;
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  ASSERT_EQ(JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &init), JNI_OK) << "no Java VM";
  RegisterVm(vm);
  LocalRef<jobject> activity = NewObject(kActivity, "()V");
  ASSERT_TRUE(activity) << "the stand-in activity is missing from " << NIMBREL_JVM_CLASSPATH;
  ASSERT_TRUE(RegisterActivity(activity.get()));
}

// A failed ASSERT returns from this helper only: the failure is recorded, but the calling method
// goes on with its next line.
void Static(const char* cls, const char* method, const char* signature, JavaArgs args = {}) {
  ASSERT_TRUE(CallStatic<void>(cls, method, signature, args)) << cls << "." << method;
}

}  // namespace

void JvmTest::SetUpTestSuite() { StartVm(); }

void JvmTest::SetUp() {
  ASSERT_TRUE(HasActivity());
  Static(kSdk, "reset", "()V");
  Static(kActivity, "reset", "()V");
  Static(kRecord, "reset", "()V");
  // Drops what the VM printed before this test, so that the check in TearDown concerns this test
  // alone.
  TakeVmWarnings();
}

void JvmTest::TearDown() {
  // Both waits come before the checks, so that work still under way on the Java threads has had
  // its chance to cause a warning.
  AwaitAnswers();
  AwaitUiThread();
  JNIEnv* env = Env();
  ASSERT_TRUE(env);
  EXPECT_FALSE(env->ExceptionCheck()) << "a Java exception was left pending";
  EXPECT_EQ(TakeVmWarnings(), "") << "the VM warned about JNI use";
}

std::vector<std::string> JvmTest::TakeCalls() {
  // A failed call counts as an empty record, and an empty record gives an empty vector. A final
  // newline adds no empty entry: "a(1)\nb()\n" gives two lines.
  std::string all = CallStatic<std::string>(kRecord, "take", "()Ljava/lang/String;").value_or("");
  std::vector<std::string> lines;
  std::istringstream in(all);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void JvmTest::ResetRecord() { Static(kRecord, "reset", "()V"); }

// -1 marks a failed call, as no real count can be negative.
int JvmTest::DistinctObjects() { return CallStatic<int>(kRecord, "distinctObjects", "()I").value_or(-1); }

void JvmTest::SdkText(const char* method, const char* value) {
  Static(kSdk, "setText", "(Ljava/lang/String;Ljava/lang/String;)V", {method, value});
}
void JvmTest::SdkAppInfo(const char* key, const char* value) {
  Static(kSdk, "setAppInfo", "(Ljava/lang/String;Ljava/lang/String;)V", {key, value});
}
void JvmTest::SdkStartFromGameCenter(bool value) { Static(kSdk, "setStartFromGameCenter", "(Z)V", {value}); }
void JvmTest::SdkThrowFrom(const char* method, const char* message) {
  Static(kSdk, "throwFrom", "(Ljava/lang/String;Ljava/lang/String;)V", {method, message});
}
void JvmTest::ActivityThrowFrom(const char* method, const char* message) {
  Static(kActivity, "throwFrom", "(Ljava/lang/String;Ljava/lang/String;)V", {method, message});
}
void JvmTest::ScriptExit(const char* how) { Static(kSdk, "scriptExit", "(Ljava/lang/String;)V", {how}); }
void JvmTest::ScriptExcode(const char* how, const char* payload) {
  Static(kSdk, "scriptExcode", "(Ljava/lang/String;Ljava/lang/String;)V", {how, payload});
}
void JvmTest::AnswerFromOwnThread(bool value) { Static(kSdk, "answerFromOwnThread", "(Z)V", {value}); }
void JvmTest::AnswerLastExit(const char* how) { Static(kSdk, "answerLastExit", "(Ljava/lang/String;)V", {how}); }
void JvmTest::SdkAdLoaded(const char* kind, bool value) {
  Static(kSdk, "setAdLoaded", "(Ljava/lang/String;Z)V", {kind, value});
}
// False stands both for a false answer from Java and for a call that failed.
bool JvmTest::CallAdListener(const char* kind, const char* call, const char* text, float amount) {
  return CallStatic<bool>(kSdk, "callAdListener", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;F)Z",
                          {kind, call, text, amount})
      .value_or(false);
}
void JvmTest::AwaitAnswers() { Static(kSdk, "awaitAnswers", "()V"); }
void JvmTest::AwaitUiThread() { Static("android.app.Activity", "awaitUiThread", "()V"); }

std::string JvmTest::TakeVmWarnings() {
  std::lock_guard lock(vmOutputMutex);
  // Reads and empties the text under one lock, so a warning printed in between cannot be lost.
  return std::exchange(vmWarnings, {});
}

}  // namespace nimbrel::testing
