/*
 * Drives the JNI call helpers against a running Java VM, mostly through standard library classes
 * whose answers are known. Arguments become Java values to match a JNI signature, the method runs,
 * and the result comes back in a wrapper that is empty when the call failed. The tests check that
 * text and numbers survive the trip, that a Java exception ends as a failed call with one logged
 * error, and that native threads and local references leave nothing behind in the VM.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/android/java_call.h"
#include "tests/support/jvm/jvm_fixture.h"

using namespace engine;
using namespace engine::android;
using nimbrel::testing::JvmTest;

namespace {

using JavaCallJvmTest = JvmTest;

// Asks Java itself for the length, so text mangled on the way in cannot be hidden by the opposite
// mangling on the way back. A failed call gives -1, which no real length equals.
int JavaLength(const std::string& utf8) {
  LocalRef<jstring> s = NewJavaString(Env(), utf8);
  return Call<int>(s.get(), "length", "()I").value_or(-1);
}

TEST_F(JavaCallJvmTest, TextCrossesIntoJavaAndBackAsUtf8) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
    int javaLength;  // in UTF-16 units
  };
  // In these rows each byte of a malformed sequence becomes its own U+FFFD, written EF BF BD: the
  // two bytes E5 85 come back as two of them and count as 2 units. Text outside the BMP takes a
  // surrogate pair, so "ok " and one emoji make 3 + 2 = 5.
  const Case cases[] = {
      {"empty", "", "", 0},
      {"ascii", "getAppInfo", "getAppInfo", 10},
      {"chinese", "兑换码", "兑换码", 3},
      {"outside the BMP", "ok \xF0\x9F\x98\x80", "ok \xF0\x9F\x98\x80", 5},
      {"an embedded NUL", std::string("a\0b", 3), std::string("a\0b", 3), 3},
      {"a stray continuation byte", "a\x80z", "a\xEF\xBF\xBDz", 3},
      {"a cut sequence", "\xE5\x85", "\xEF\xBF\xBD\xEF\xBF\xBD", 2},
      {"an overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", 2},
      {"an encoded surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", 3},
  };
  for (const Case& c : cases) {
    auto back = CallStatic<std::string>("java.lang.String", "valueOf", "(Ljava/lang/Object;)Ljava/lang/String;",
                                        {c.in});
    ASSERT_TRUE(back) << c.name;
    EXPECT_EQ(*back, c.out) << c.name;
    EXPECT_EQ(JavaLength(c.in), c.javaLength) << c.name;
  }
}

TEST_F(JavaCallJvmTest, ArgumentsAndResultsConvert) {
  EXPECT_EQ(CallStatic<int>("java.lang.Math", "max", "(II)I", {-7, 3}), 3);
  EXPECT_EQ(CallStatic<float>("java.lang.Math", "abs", "(F)F", {-2.5f}), 2.5f);
  EXPECT_EQ(CallStatic<bool>("java.lang.Boolean", "logicalXor", "(ZZ)Z", {true, false}), true);
  EXPECT_EQ(CallStatic<std::string>("java.lang.String", "valueOf", "(I)Ljava/lang/String;", {42}), "42");
  auto list = NewObject("java.util.ArrayList", "()V");
  ASSERT_TRUE(list);
  EXPECT_EQ(Call<bool>(list.get(), "add", "(Ljava/lang/Object;)Z", {"x"}), true);
  // Two things can be missing: the outer value when the call fails, and the reference inside it
  // when Java returns null. Both are checked before the reference is used.
  auto first = Call<LocalRef<jobject>>(list.get(), "get", "(I)Ljava/lang/Object;", {0});
  ASSERT_TRUE(first && *first);
  EXPECT_EQ(Call<std::string>(first->get(), "toString", "()Ljava/lang/String;"), "x");
  // A null String is empty text.
  EXPECT_EQ(CallStatic<std::string>("java.lang.System", "getProperty", "(Ljava/lang/String;)Ljava/lang/String;",
                                    {"nimbrel.no.such.property"}),
            "");
}

TEST_F(JavaCallJvmTest, AJavaExceptionIsClearedAndLoggedInOneLineAndTheCallFails) {
  struct Case {
    const char* name;
    // Held as a function so that the call runs inside the loop, once the log capture exists.
    std::function<bool()> call;  // true when the call reported success
    const char* logged;
  };
  const Case cases[] = {
      {"a static call that throws",
       [] { return CallStatic<int>("java.lang.Integer", "parseInt", "(Ljava/lang/String;)I", {"x"}).has_value(); },
       "java.lang.Integer.parseInt threw java.lang.NumberFormatException: For input string: \"x\""},
      {"an instance call that throws",
       [] {
         auto list = NewObject("java.util.ArrayList", "()V");
         return Call<LocalRef<jobject>>(list.get(), "get", "(I)Ljava/lang/Object;", {5}).has_value();
       },
       "java.util.ArrayList.get threw java.lang.IndexOutOfBoundsException"},
      {"a void call that throws",
       [] {
         return CallStatic<void>("java.lang.System", "arraycopy", "(Ljava/lang/Object;ILjava/lang/Object;II)V",
                                 {nullptr, 0, nullptr, 0, 1});
       },
       "java.lang.System.arraycopy threw java.lang.NullPointerException"},
      {"a constructor that throws",
       [] { return bool(NewObject("java.lang.StringBuilder", "(I)V", {-1})); },
       "new java.lang.StringBuilder threw java.lang.NegativeArraySizeException"},
      {"a method that does not exist",
       [] { return CallStatic<void>("java.lang.Math", "noSuchMethod", "()V"); },
       "java.lang.Math.noSuchMethod()V not found: java.lang.NoSuchMethodError: noSuchMethod"},
      {"a class that does not exist",
       [] { return CallStatic<void>("com.nimbrel.NoSuchClass", "f", "()V"); },
       "class com.nimbrel.NoSuchClass lookup threw java.lang.ClassNotFoundException: com.nimbrel.NoSuchClass"},
  };
  for (const Case& c : cases) {
    // A new capture for each case keeps errors from earlier cases out of the count.
    LogCapture log;
    EXPECT_FALSE(c.call()) << c.name;
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.name;
    EXPECT_TRUE(log.Contains(c.logged, LogLevel::Error)) << c.name << ": " << (log.lines().empty() ? "" : log.lines()[0].text);
    // JNI allows very few calls while an exception is pending, so one left here would spoil
    // whatever this thread calls next.
    EXPECT_FALSE(Env()->ExceptionCheck()) << c.name;
    // The next call works: nothing was left pending.
    EXPECT_EQ(CallStatic<int>("java.lang.Math", "abs", "(I)I", {-4}), 4) << c.name;
  }
}

TEST_F(JavaCallJvmTest, ThreadsTheVmDidNotStartFindOurClassesAndAreDetachedWhenTheyEnd) {
  auto liveThreads = [] { return CallStatic<int>("java.lang.Thread", "activeCount", "()I").value_or(-1); };
  const int before = liveThreads();
  constexpr int kThreads = 4;
  // The extra place in each barrier is for this thread. The first holds it back until all four
  // workers have attached by looking up classes; the second keeps them alive while it counts.
  // Without the second, a worker could end and detach early, and the count would fall short of
  // before + 4.
  std::barrier attached(kThreads + 1), counted(kThreads + 1);
  std::atomic<int> found{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&] {
      // Both spellings of a class name are looked up, with dots and with slashes.
      if (FindClass("com.nimbrel.tolva.OnExitListener") && FindClass("com/tolva/sdkproxy/SdkProxy")) ++found;
      attached.arrive_and_wait();
      counted.arrive_and_wait();
    });
  attached.arrive_and_wait();
  EXPECT_EQ(liveThreads(), before + kThreads);
  counted.arrive_and_wait();
  // The count below is only meaningful once the threads have ended, since detaching happens at
  // their end.
  for (auto& t : threads) t.join();
  EXPECT_EQ(found.load(), kThreads);
  EXPECT_EQ(liveThreads(), before) << "threads attached here are detached when they end";
}

TEST_F(JavaCallJvmTest, ManyCallsOnOneThreadLeaveNoLocalReferencesBehind) {
  // -Xcheck:jni warns (and the fixture fails) when a thread's local references pile up.
  for (int i = 0; i < 5000; ++i) {
    auto s = CallStatic<std::string>("java.lang.String", "valueOf", "(I)Ljava/lang/String;", {i});
    ASSERT_EQ(s, std::to_string(i));
  }
}

}  // namespace
