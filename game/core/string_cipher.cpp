/*
 * Turns text into a one-line Base64 cipher text and back. Encrypt chains UTF-8 to UTF-16, AES and
 * Base64; Decrypt runs the inverse steps in reverse order, so a change to one direction needs its
 * mirror in the other. Both take key and IV from keyFor, whose mutex-guarded cache is the only
 * state kept between calls. A failed decoding or cipher step throws CipherError, while malformed
 * characters become U+FFFD and processing goes on.
 */
#include "game/core/string_cipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace game {
namespace {

constexpr int kIterations = 1000;
constexpr size_t kKeyBytes = 32, kIvBytes = 16;

// Filled by a single derivation of 48 bytes: 0 to 31 are the key, 32 to 47 the IV. Swapping or
// resizing the two parts would change both values.
struct KeyMaterial {
  std::array<unsigned char, kKeyBytes + kIvBytes> bytes{};
  const unsigned char* key() const { return bytes.data(); }
  const unsigned char* iv() const { return bytes.data() + kKeyBytes; }
};

// Deriving costs about two milliseconds; the game uses one pass phrase for
// the whole run, so each one is derived once. The result is what every call
// would derive anew, so no file can tell the difference.
KeyMaterial keyFor(std::string_view pass) {
  static std::mutex mu;
  static std::map<std::string, KeyMaterial, std::less<>> cache;
  // Held during the derivation too, so a second thread asking for the same new pass phrase waits
  // and then finds it in the cache.
  std::lock_guard lock(mu);
  if (auto it = cache.find(pass); it != cache.end()) return it->second;
  // Clearing cannot invalidate material already handed out, because keyFor returns copies.
  if (cache.size() >= 8) cache.clear();  // more pass phrases than that means a test or a fuzzer
  KeyMaterial k;
  if (PKCS5_PBKDF2_HMAC(pass.data(), static_cast<int>(pass.size()), StringCipher::kSalt.data(),
                        static_cast<int>(StringCipher::kSalt.size()), kIterations, EVP_sha1(),
                        static_cast<int>(k.bytes.size()), k.bytes.data()) != 1)
    throw CipherError("key derivation failed");
  return cache.emplace(std::string(pass), k).first->second;
}

using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::string aes(std::string_view in, const KeyMaterial& k, bool encrypt) {
  CtxPtr ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, k.key(), k.iv(), encrypt ? 1 : 0) != 1)
    throw CipherError("cipher set-up failed");
  // Padding adds 1 to 16 bytes, so one spare block is enough: 20 bytes encrypt to 32, and 16 bytes
  // also to 32. The real length is set from n1 and n2 at the end.
  std::string out(in.size() + 16, '\0');
  int n1 = 0, n2 = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx.get(), o, &n1, reinterpret_cast<const unsigned char*>(in.data()),
                       static_cast<int>(in.size())) != 1)
    throw CipherError(encrypt ? "encryption failed" : "decryption failed");
  // Writes behind the n1 bytes already produced. When encrypting it emits the padded last block;
  // when decrypting it checks the padding and strips it.
  if (EVP_CipherFinal_ex(ctx.get(), o + n1, &n2) != 1)
    throw CipherError(encrypt ? "encryption failed" : "bad padding after decryption (wrong pass phrase or damaged file)");
  out.resize(static_cast<size_t>(n1 + n2));
  return out;
}

std::string base64Encode(std::string_view bytes) {
  // EVP_EncodeBlock also writes a terminating zero, hence the extra byte, which the resize drops.
  // For 32 bytes that is 4 * 11 + 1 = 45, cut to 44.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

int base64Value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Strict standard Base64: whole quads, "=" only as the last one or two
// characters.
std::string base64Decode(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    if (c == ' ')
      clean.push_back('+');
    else if (c != '\n' && c != '\r' && c != '\t')
      clean.push_back(c);
  }
  if (clean.size() % 4 != 0) throw CipherError("not Base64 (length is not a multiple of 4)");
  // At most two "=" count as padding; a third one reaches the loop below and is rejected, since
  // base64Value gives -1 for it.
  size_t pad = 0;
  while (pad < 2 && pad < clean.size() && clean[clean.size() - 1 - pad] == '=') ++pad;
  std::string out;
  out.reserve(clean.size() / 4 * 3);
  // Only the low "bits" bits of acc are still pending; older ones may shift out at the top. "TQ=="
  // gives 19 and 16, so acc is 1232 with 12 bits: 1232 >> 4 is 77, "M", and the four leftover bits
  // are zero.
  uint32_t acc = 0;
  int bits = 0;
  for (size_t i = 0; i + pad < clean.size(); ++i) {
    const int v = base64Value(static_cast<unsigned char>(clean[i]));
    if (v < 0) throw CipherError("not Base64 (character " + std::to_string(i) + ")");
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xff));
    }
  }
  // Leftover bits must be zero, or two texts would decode to the same bytes.
  if (bits > 0 && (acc & ((1u << bits) - 1)) != 0) throw CipherError("not Base64 (bad padding bits)");
  return out;
}

// Expects a code point up to 0x10ffff that is no surrogate; the callers replace lone surrogates
// first. U+20AC becomes e2 82 ac.
void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xc0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xe0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
  } else {
    out.push_back(static_cast<char>(0xf0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
  }
}

void appendUnit(std::string& out, uint32_t u) {
  out.push_back(static_cast<char>(u & 0xff));
  out.push_back(static_cast<char>(u >> 8));
}

constexpr uint32_t kReplacement = 0xfffd;

}  // namespace

// A rejected sequence leaves len at 1, so scanning resumes at the very next byte and each bad byte
// yields its own U+FFFD: a cut-off e2 82 gives two.
std::string utf8ToUtf16le(std::string_view s) {
  std::string out;
  out.reserve(s.size() * 2);
  size_t i = 0;
  while (i < s.size()) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    uint32_t cp = kReplacement;
    size_t len = 1;
    // Checks the bounds as well as the 10xxxxxx pattern, so at(k) may be called only after cont(k)
    // has succeeded.
    auto cont = [&](size_t k) { return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xc0) == 0x80; };
    auto at = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(s[i + k]) & 0x3f); };
    if (b0 < 0x80) {
      cp = b0;
    } else if (b0 >= 0xc2 && b0 <= 0xdf && cont(1)) {
      cp = ((b0 & 0x1fu) << 6) | at(1);
      len = 2;
    } else if (b0 >= 0xe0 && b0 <= 0xef && cont(1) && cont(2)) {
      const uint32_t c = ((b0 & 0x0fu) << 12) | (at(1) << 6) | at(2);
      // Overlong forms and UTF-16 surrogates are not characters.
      if (c >= 0x800 && (c < 0xd800 || c > 0xdfff)) {
        cp = c;
        len = 3;
      }
    } else if (b0 >= 0xf0 && b0 <= 0xf4 && cont(1) && cont(2) && cont(3)) {
      const uint32_t c = ((b0 & 0x07u) << 18) | (at(1) << 12) | (at(2) << 6) | at(3);
      // Rejects overlong forms after f0 and values past the end of Unicode after f4.
      if (c >= 0x10000 && c <= 0x10ffff) {
        cp = c;
        len = 4;
      }
    }
    if (cp >= 0x10000) {
      // Split into two 10-bit halves: U+1F600 leaves 0xf600, giving d83d and de00.
      const uint32_t v = cp - 0x10000;
      appendUnit(out, 0xd800 | (v >> 10));
      appendUnit(out, 0xdc00 | (v & 0x3ff));
    } else {
      appendUnit(out, cp);
    }
    i += len;
  }
  return out;
}

std::string utf16leToUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  const size_t units = s.size() / 2;
  auto unit = [&](size_t k) {
    return static_cast<uint32_t>(static_cast<unsigned char>(s[2 * k])) |
           (static_cast<uint32_t>(static_cast<unsigned char>(s[2 * k + 1])) << 8);
  };
  for (size_t k = 0; k < units; ++k) {
    const uint32_t u = unit(k);
    // The test for k + 1 comes first, since unit() does not check its range. A valid pair is
    // joined, d83d de00 back to U+1F600, and the extra ++k skips its second half.
    if (u >= 0xd800 && u <= 0xdbff && k + 1 < units && unit(k + 1) >= 0xdc00 && unit(k + 1) <= 0xdfff) {
      appendUtf8(out, 0x10000 + ((u - 0xd800) << 10) + (unit(k + 1) - 0xdc00));
      ++k;
    } else if (u >= 0xd800 && u <= 0xdfff) {
      appendUtf8(out, kReplacement);
    } else {
      appendUtf8(out, u);
    }
  }
  // An odd last byte is half a unit and shows up as one U+FFFD instead of vanishing.
  if (s.size() % 2 != 0) appendUtf8(out, kReplacement);
  return out;
}

std::string StringCipher::Encrypt(std::string_view clearText, std::string_view encryptionKey) {
  return base64Encode(aes(utf8ToUtf16le(clearText), keyFor(encryptionKey), true));
}

std::string StringCipher::Decrypt(std::string_view cipherText, std::string_view encryptionKey) {
  const std::string bytes = base64Decode(cipherText);
  // Padding makes even an empty text encrypt to one 16-byte block, so zero bytes can never be a
  // result of Encrypt. Checking here also spares the key derivation.
  if (bytes.empty() || bytes.size() % 16 != 0)
    throw CipherError("cipher text of " + std::to_string(bytes.size()) + " bytes is not whole AES blocks");
  return utf16leToUtf8(aes(bytes, keyFor(encryptionKey), false));
}

}  // namespace game
