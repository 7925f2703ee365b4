#include <gtest/gtest.h>

#include "game/core/string_cipher.h"

using game::CipherError;
using game::StringCipher;

namespace {
const std::string kKey = "QH748#";

std::string hex(std::string_view s) {
  static const char* d = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    out.push_back(d[c >> 4]);
    out.push_back(d[c & 15]);
  }
  return out;
}
}  // namespace

// Made with the openssl command line (the README's "Save file" section): the game and the
// documented recipe agree on salt, derivation, cipher and text encoding.
TEST(CoreCipher, MatchesTheOpensslRecipe) {
  EXPECT_EQ(StringCipher::Encrypt("abc", kKey), "oVWbMZkee0mPQGv7NaxouQ==");
  EXPECT_EQ(StringCipher::Decrypt("oVWbMZkee0mPQGv7NaxouQ==", kKey), "abc");
  EXPECT_EQ(StringCipher::kSalt.size(), 13u);
}

TEST(CoreCipher, RoundTripsAndCipherLength) {
  const std::string texts[] = {
      "",
      "1234567",   // 14 bytes of UTF-16: one block
      "12345678",  // 16 bytes: a whole block of padding follows
      "{\n    \"Money\": 100\n}",
      "T\xC3\xBCrk\xC3\xA7" "e \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",  // two- and three-byte forms
      "\xF0\x9F\x98\x80 \xF0\x9F\x9A\x97",                              // surrogate pairs
  };
  for (const auto& t : texts) {
    const std::string c = StringCipher::Encrypt(t, kKey);
    EXPECT_EQ(StringCipher::Decrypt(c, kKey), t);
    EXPECT_EQ(StringCipher::Encrypt(t, kKey), c);  // fixed salt and IV: same text, same file
    EXPECT_EQ(c.find_first_of("\n\r "), std::string::npos);
    const size_t n = game::utf8ToUtf16le(t).size();
    EXPECT_EQ(c.size(), 4 * ((16 * (n / 16 + 1) + 2) / 3)) << t;
  }
  EXPECT_NE(StringCipher::Encrypt("abc", "other"), StringCipher::Encrypt("abc", kKey));
}

TEST(CoreCipher, Utf16IsCorrectForAllOfUnicode) {
  struct Case {
    std::string utf8, utf16hex;
  } cases[] = {
      {"A", "4100"},
      {"\xC3\xA9", "e900"},
      {"\xE2\x82\xAC", "ac20"},
      {"\xF0\x9F\x98\x80", "3dd800de"},  // U+1F600 as a surrogate pair
      {"\xF4\x8F\xBF\xBF", "ffdbffdf"},  // U+10FFFF
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hex(game::utf8ToUtf16le(c.utf8)), c.utf16hex);
    EXPECT_EQ(game::utf16leToUtf8(game::utf8ToUtf16le(c.utf8)), c.utf8);
  }
  // Malformed input in either direction becomes U+FFFD, never a crash or a
  // silently dropped character.
  const std::string fffd = "\xEF\xBF\xBD";
  EXPECT_EQ(game::utf8ToUtf16le("\xFF"), std::string("\xFD\xFF", 2));
  EXPECT_EQ(game::utf8ToUtf16le("\xC0\xAF"), std::string("\xFD\xFF\xFD\xFF", 4));  // overlong "/"
  EXPECT_EQ(game::utf8ToUtf16le("\xED\xA0\x80"), std::string("\xFD\xFF\xFD\xFF\xFD\xFF", 6));  // a surrogate
  EXPECT_EQ(game::utf16leToUtf8(std::string("\x3d\xd8", 2)), fffd);             // lone high surrogate
  EXPECT_EQ(game::utf16leToUtf8(std::string("\x00\xdc\x41\x00", 4)), fffd + "A");  // lone low surrogate
  EXPECT_EQ(game::utf16leToUtf8(std::string("\x41\x00\x42", 3)), "A" + fffd);     // odd byte count
}

TEST(CoreCipher, SpacesReadAsPlusAndLineBreaksAreSkipped) {
  // Find a cipher text with a "+" in it.
  std::string clear, c;
  for (int i = 0; c.find('+') == std::string::npos; ++i) {
    clear = "record " + std::to_string(i);
    c = StringCipher::Encrypt(clear, kKey);
  }
  std::string spaced = c, broken = c;
  for (char& ch : spaced)
    if (ch == '+') ch = ' ';
  broken.insert(4, "\r\n");
  broken += "\n";
  EXPECT_EQ(StringCipher::Decrypt(spaced, kKey), clear);
  EXPECT_EQ(StringCipher::Decrypt(broken, kKey), clear);
}

TEST(CoreCipher, BadCipherTextsAreErrors) {
  const std::string good = StringCipher::Encrypt("{\"Money\": 12345678}", kKey);
  std::string lastBlock = good;
  lastBlock[lastBlock.size() - 4] = lastBlock[lastBlock.size() - 4] == 'A' ? 'B' : 'A';
  const std::string cases[] = {
      "",                       // no blocks at all
      "abc",                    // not whole quads
      "ab*d",                   // not the alphabet
      "AB=D",                   // padding inside
      "QUJD",                   // 3 bytes: not whole AES blocks
      "oVWbMZkee0mPQGv7NaxouR==",  // padding bits that are not zero
      lastBlock,                // damaged last block: the padding does not check out
      good.substr(0, good.size() - 24) + "====",
  };
  for (const auto& c : cases) EXPECT_THROW(StringCipher::Decrypt(c, kKey), CipherError) << c;
  // The wrong pass phrase fails on the padding, or at worst gives noise.
  try {
    EXPECT_NE(StringCipher::Decrypt(good, "QH748"), "{\"Money\": 12345678}");
  } catch (const CipherError&) {
  }
}
