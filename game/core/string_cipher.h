#pragma once
// The pass-phrase cipher of the save file. Encrypt: the text as UTF-16
// little-endian (no byte-order mark), AES-256-CBC with PKCS#7 padding under
// a key and IV derived by PBKDF2-HMAC-SHA1 (1000 rounds, the salt below,
// 48 bytes: key then IV), then standard Base64 on one line. The same text
// and pass phrase always give the same cipher text.
//
// The salt and the steps are part of the save file's format: players and
// support decrypt files with the openssl command line (the README's "Save file" section),
// so none of this may change without breaking every saved game.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace game {

// A cipher text that is not Base64, not whole AES blocks, or whose padding
// does not check out (wrong pass phrase or a damaged file).
class CipherError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class StringCipher {
 public:
  // clearText is UTF-8; invalid sequences become U+FFFD.
  static std::string Encrypt(std::string_view clearText, std::string_view encryptionKey);
  // Spaces are read as "+" (Base64 whose plus signs a web form or a shell
  // turned into spaces) and line breaks are skipped; nothing else is
  // repaired. Returns UTF-8. Throws CipherError.
  static std::string Decrypt(std::string_view cipherText, std::string_view encryptionKey);

  static constexpr std::array<uint8_t, 13> kSalt = {0xcc, 0xcb, 0x58, 0xa7, 0x40, 0x71, 0xa2,
                                                    0x04, 0x7a, 0x1b, 0x72, 0x79, 0x0e};
};

// Text conversions of the cipher, correct for the whole of Unicode
// (surrogate pairs included). Malformed input becomes U+FFFD.
std::string utf8ToUtf16le(std::string_view utf8);
std::string utf16leToUtf8(std::string_view utf16le);

}  // namespace game
