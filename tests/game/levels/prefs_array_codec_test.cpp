/*
 * Checks the arrays stored in preferences as Base64 text over a small binary block. The block
 * opens with a type byte, 1 for integers and 2 for booleans; integers follow as four bytes each,
 * booleans as a four-byte count and then packed bits. The tests go both ways, from arrays to exact
 * text and bytes and back, then feed in damaged blocks and try the Base64 routines alone.
 */
#include "game/levels/prefs_array_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/prefs.h"
#include "tests/support/engine_fixture.h"

using namespace nimbrel;
using engine::LogCapture;
using engine::LogLevel;
using engine::Prefs;
using nimbrel::testing::EngineTest;

namespace {
class PrefsArrayCodecTest : public EngineTest {};

// Undoes only the Base64 layer, so a test can compare the block's bytes without relying on the
// array readers.
std::vector<uint8_t> StoredBlock(const char* key) {
  std::vector<uint8_t> block;
  EXPECT_TRUE(PrefsArrayCodec::DecodeBase64(Prefs::GetString(key), block));
  return block;
}
}  // namespace

TEST_F(PrefsArrayCodecTest, StoresTheDocumentedTexts) {
  EXPECT_TRUE(PrefsArrayCodec::SetIntArray("PairID", {0, 1}));
  EXPECT_EQ(Prefs::GetString("PairID"), "AQAAAAABAAAA");
  EXPECT_TRUE(PrefsArrayCodec::SetBoolArray("IsColorUnlock", {true, false, true}));
  EXPECT_EQ(Prefs::GetString("IsColorUnlock"), "AgMAAAAF");
  // Type 2, a count of 3 in little-endian order, then the bits from the lowest up: true, false,
  // true is 1 + 4 = 5.
  EXPECT_EQ(StoredBlock("IsColorUnlock"), (std::vector<uint8_t>{2, 3, 0, 0, 0, 5}));
  PrefsArrayCodec::SetIntArray("Empty", {});
  // Integers carry no count, their number follows from the block's length, so an empty array is
  // the type byte alone. Booleans need the count, as the last byte may be partly filled.
  EXPECT_EQ(StoredBlock("Empty"), (std::vector<uint8_t>{1}));
  PrefsArrayCodec::SetBoolArray("EmptyBools", {});
  EXPECT_EQ(StoredBlock("EmptyBools"), (std::vector<uint8_t>{2, 0, 0, 0, 0}));
  // Negative numbers are little-endian two's complement whatever the machine.
  PrefsArrayCodec::SetIntArray("Neg", {-2, 0x01020304});
  EXPECT_EQ(StoredBlock("Neg"), (std::vector<uint8_t>{1, 0xFE, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1}));
}

TEST_F(PrefsArrayCodecTest, ReadsBackWhatWasStored) {
  // Written by another machine: the integers are little-endian whatever this one is.
  Prefs::SetString("Given", "AQAAAAABAAAA");
  EXPECT_EQ(PrefsArrayCodec::GetIntArray("Given"), (std::vector<int>{0, 1}));
  Prefs::SetString("GivenBools", "AgMAAAAF");
  EXPECT_EQ(PrefsArrayCodec::GetBoolArray("GivenBools"), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(PrefsArrayCodec::ReadIntArray("Given", PrefsArrayCodec::EncodeBase64({1, 4, 3, 2, 1})),
            std::vector<int>{0x01020304});

  // The default and the length of 14 apply only while the key is missing.
  EXPECT_EQ(PrefsArrayCodec::GetIntArray("PairID", 0, 14), std::vector<int>(14, 0));
  EXPECT_FALSE(Prefs::HasKey("PairID")) << "defaults are not written";
  // The smallest int is written as a subtraction because 2147483648 does not fit an int before the
  // minus sign is applied.
  const std::vector<int> a = {1, 0, 1, 1, -5, 2147483647, -2147483647 - 1};
  PrefsArrayCodec::SetIntArray("PairID", a);
  EXPECT_EQ(PrefsArrayCodec::GetIntArray("PairID", 0, 14), a) << "stored length wins over the default";

  EXPECT_EQ(PrefsArrayCodec::GetBoolArray("IsColorUnlock", false, 14), std::vector<bool>(14, false));
  // The sizes lie around byte boundaries: 7 and 8 booleans take one byte of bits, 9 take two, so
  // the blocks are 6, 6 and 7 bytes long. With 0 the stored empty array must come back, not the 14
  // defaults.
  for (size_t n : {0u, 1u, 7u, 8u, 9u, 14u, 17u}) {
    std::vector<bool> bools(n);
    // True at 0, 3, 6 and so on. The first full byte is 1 + 8 + 64 = 73, which would differ if the
    // bits were packed in reverse.
    for (size_t i = 0; i < n; ++i) bools[i] = (i * 7 + 3) % 3 == 0;
    PrefsArrayCodec::SetBoolArray("IsColorUnlock", bools);
    EXPECT_EQ(PrefsArrayCodec::GetBoolArray("IsColorUnlock", false, 14), bools) << n;
    EXPECT_EQ(StoredBlock("IsColorUnlock").size(), 5 + (n + 7) / 8) << n;
  }
  EXPECT_EQ(PrefsArrayCodec::GetIntArray("Missing"), std::vector<int>{});
  EXPECT_EQ(PrefsArrayCodec::GetBoolArray("Missing"), std::vector<bool>{});
}

TEST_F(PrefsArrayCodecTest, BoolCountBeyondTheStoredBitsReadsFalse) {
  // Ten booleans need two bytes of bits but one is stored: 0 to 7 come from 0xFF, and 8 and 9 read
  // as false.
  Prefs::SetString("IsColorUnlock", PrefsArrayCodec::EncodeBase64({2, 10, 0, 0, 0, 0xFF}));
  std::vector<bool> expected(10, false);
  for (int i = 0; i < 8; ++i) expected[i] = true;
  EXPECT_EQ(PrefsArrayCodec::GetBoolArray("IsColorUnlock"), expected);
}

TEST_F(PrefsArrayCodecTest, DamagedBlocksGiveAnEmptyArrayAndOneLine) {
  struct Case {
    const char* key;
    std::string stored;
    bool asInts;
    const char* line;
  };
  // A block of the other type gets the "is not a" line. The others are corrupt: two bytes where an
  // integer needs four, no type byte at all, text that is not Base64, a count cut short or one out
  // of all proportion to the data.
  const Case cases[] = {
      {"PairID", PrefsArrayCodec::EncodeBase64({2, 0, 0, 0, 0}), true, "PairID is not a Int32 array"},
      {"PairID", PrefsArrayCodec::EncodeBase64({1, 0, 0}), true, "Corrupt preference file for PairID"},
      {"PairID", "", true, "Corrupt preference file for PairID"},
      {"PairID", "not base64!", true, "Corrupt preference file for PairID"},
      {"IsColorUnlock", PrefsArrayCodec::EncodeBase64({2, 1, 0, 0}), false,
       "Corrupt preference file for IsColorUnlock"},
      {"IsColorUnlock", PrefsArrayCodec::EncodeBase64({1, 0, 0, 0, 0}), false, "IsColorUnlock is not a boolean array"},
      {"IsColorUnlock", PrefsArrayCodec::EncodeBase64({2, 0xFF, 0xFF, 0xFF, 0x7F}), false,
       "Corrupt preference file for IsColorUnlock"},  // two billion elements asked for
      {"IsColorUnlock", PrefsArrayCodec::EncodeBase64({2, 0xFF, 0xFF, 0xFF, 0xFF}), false,
       "Corrupt preference file for IsColorUnlock"},  // a negative count
      {"IsColorUnlock", "AgMAAAAF=", false, "Corrupt preference file for IsColorUnlock"},
  };
  for (const Case& c : cases) {
    Prefs::SetString(c.key, c.stored);
    LogCapture log;
    // A damaged value gives an empty array even though 14 defaults are asked for, unlike a missing
    // key.
    if (c.asInts)
      EXPECT_TRUE(PrefsArrayCodec::GetIntArray(c.key, 0, 14).empty()) << c.line;
    else
      EXPECT_TRUE(PrefsArrayCodec::GetBoolArray(c.key, false, 14).empty()) << c.line;
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.line;
    EXPECT_TRUE(log.Contains(c.line, LogLevel::Error)) << c.line;
  }
}

TEST_F(PrefsArrayCodecTest, Base64MatchesTheStandardAlphabetAndPadding) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char* text;
  };
  // One byte left over takes two padding signs, two bytes take one, and three take none. The last
  // case splits into 62, 63, 62, 63, the two symbols at the end of the alphabet.
  const Case cases[] = {{{}, ""},
                        {{'f'}, "Zg=="},
                        {{'f', 'o'}, "Zm8="},
                        {{'f', 'o', 'o'}, "Zm9v"},
                        {{'f', 'o', 'o', 'b', 'a', 'r'}, "Zm9vYmFy"},
                        {{0xFB, 0xFF, 0xBF}, "+/+/"}};
  for (const Case& c : cases) {
    EXPECT_EQ(PrefsArrayCodec::EncodeBase64(c.bytes), c.text);
    std::vector<uint8_t> back;
    EXPECT_TRUE(PrefsArrayCodec::DecodeBase64(c.text, back)) << c.text;
    EXPECT_EQ(back, c.bytes) << c.text;
  }
  std::vector<uint8_t> out;
  // In order: a length that is not a multiple of four, a single symbol with too few bits for a
  // byte, data after padding, a line break, a sign from the URL alphabet, and padding at the
  // front.
  for (const char* bad : {"Zg=", "Z===", "Zg==Zg==", "Zm9v\n", "Zm-v", "=Zm9"})
    EXPECT_FALSE(PrefsArrayCodec::DecodeBase64(bad, out)) << bad;
}
