/*
 * Checks that JSON from outside is refused for its size or nesting before a parser builds anything
 * from it. The first test feeds ReadJson texts on both sides of small limits; the second sends
 * very deep texts through the level, replay and sketch readers and expects the depth error from
 * each.
 */
#include "game/support/json_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "game/levels/level_data.h"
#include "game/replay/replay.h"
#include "game/replay/solution_sketch.h"

using namespace nimbrel;

namespace {

// Repeats all openings, then all closings: Nested(3) is "[[[]]]".
std::string Nested(int depth, std::string_view open = "[", std::string_view close = "]") {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

}  // namespace

TEST(JsonReaderTest, DepthAndSizeAreCheckedBeforeParsing) {
  const JsonLimits limits{.maxBytes = 200, .maxDepth = 4};
  struct Case {
    const char* what;
    std::string text;
    const char* reason;  // empty: reads
  };
  // Positions count from 0, so the fifth bracket of Nested(5) is character 4. The size cases are 1
  // + 198 + 1 = 200 bytes, which passes, and 201, which does not. The unclosed text has six
  // openings and is also invalid JSON; getting the depth error shows which check comes first.
  const Case cases[] = {
      {"at the depth limit", Nested(4), ""},
      {"one deeper", Nested(5), "nested deeper than 4 levels (at character 4)"},
      {"objects count too", R"({"a":{"b":{"c":{"d":{}}}}})", "nested deeper than 4 levels"},
      {"brackets in strings do not count", R"([["[[[[[[", "{{{{{{"]])", ""},
      {"escaped quotes stay inside the string", R"([["\"[[[[[[\\", "\"{{{{{{"]])", ""},
      {"depth falls again after a close", "[[[[]],[[]],[[]]]]", ""},
      {"at the size limit", "[" + std::string(198, ' ') + "]", ""},
      {"one byte over", "[" + std::string(199, ' ') + "]", "201 bytes long, more than the 200 allowed"},
      {"deep but unclosed", Nested(3).substr(0, 3) + "[[[", "nested deeper than 4 levels"},
      {"invalid within the limits", R"({"a": tru})", "not valid JSON at character 10"},
      {"a string left open", R"(["[[[[[[)", "not valid JSON at character"},
  };
  for (const Case& c : cases) {
    auto j = ReadJson(c.text, limits);
    if (*c.reason == '\0') {
      EXPECT_TRUE(j) << c.what << ": " << j.error();
    } else {
      ASSERT_FALSE(j) << c.what;
      // Matches a part of the message, so a case may leave out the position.
      EXPECT_NE(j.error().find(c.reason), std::string::npos) << c.what << ": " << j.error();
    }
  }
}

// Every reader of outside JSON goes through the check: a deeply nested text well under each
// reader's size limit is refused for its depth, not parsed into a tree.
TEST(JsonReaderTest, EveryReaderRefusesDeepNesting) {
  // Each level takes 6 bytes, about 600,000 in all. The innermost object has no value after its
  // colon, so a parser would complain about syntax; the depth error shows that it was never
  // reached.
  const std::string deep = Nested(100000, R"({"a":)", "}");
  struct Case {
    const char* what;
    std::string error;
  };
  const Case cases[] = {
      {"level record", LevelRecords::Parse(deep).error()},
      {"replay", Replay::Parse(deep).error()},
      {"replay frames", Replay::Parse(R"({"format":"nimbrel-replay","version":1,"frames":)" + Nested(100000)).error()},
      {"solution sketches", ParseSketches(deep).error()},
  };
  for (const Case& c : cases) EXPECT_NE(c.error.find("nested deeper than 8 levels"), std::string::npos) << c.what << ": " << c.error;
}
