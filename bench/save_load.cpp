// The save file's two hot paths and the preference store.
//   build/default/bench/bench_save_load
// Goals on this machine: a save (JSON, encrypt, backup, atomic replace with
// fsync) under 2 ms; a load under 0.3 ms once the key is derived.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <filesystem>

#include "engine/data/log.h"
#include "engine/data/prefs.h"
#include "game/core/pref_keys.h"
#include "game/core/save_file.h"
#include "game/core/string_cipher.h"
#include "tests/support/temp_dir.h"

namespace {

const char* kKey = "QH748#";

game::PlayerData shopper() {
  game::PlayerData d;
  d.SetMoney(48250);
  d.SetHighestScore(91500);
  for (const char* id : {"car2", "car3", "char2", "level2"}) d.AddItemToPurchasedList(id);
  return d;
}

void BM_SaveWithFsync(benchmark::State& state) {
  const testsupport::TempDir dir;
  game::SaveFile f(dir.path(), kKey);
  game::PlayerData d = shopper();
  f.save(d);
  for (auto _ : state) {
    d.SetMoneyAdditive(1);
    f.save(d);
  }
}
BENCHMARK(BM_SaveWithFsync)->Unit(benchmark::kMicrosecond);

void BM_Load(benchmark::State& state) {
  const testsupport::TempDir dir;
  game::SaveFile f(dir.path(), kKey);
  f.save(shopper());
  f.load();  // derives and keeps the key
  for (auto _ : state) benchmark::DoNotOptimize(f.load());
}
BENCHMARK(BM_Load)->Unit(benchmark::kMicrosecond);

void BM_EncryptRecord(benchmark::State& state) {
  const std::string json = game::playerDataToJson(shopper());
  for (auto _ : state) benchmark::DoNotOptimize(game::StringCipher::Encrypt(json, kKey));
}
BENCHMARK(BM_EncryptRecord)->Unit(benchmark::kMicrosecond);

void BM_DecryptAndParseRecord(benchmark::State& state) {
  const std::string file = game::encodeSaveText(shopper(), kKey);
  for (auto _ : state) benchmark::DoNotOptimize(game::decodeSaveText(file, kKey));
}
BENCHMARK(BM_DecryptAndParseRecord)->Unit(benchmark::kMicrosecond);

// What every call would cost if the key were derived each time.
void BM_DeriveKeyOnce(benchmark::State& state) {
  unsigned char out[48];
  for (auto _ : state)
    PKCS5_PBKDF2_HMAC(kKey, 6, game::StringCipher::kSalt.data(), 13, 1000, EVP_sha1(), 48, out);
}
BENCHMARK(BM_DeriveKeyOnce)->Unit(benchmark::kMicrosecond);

void BM_PrefsSetNumberWithFsync(benchmark::State& state) {
  const testsupport::TempDir dir;
  engine::Prefs store(dir.path() / engine::kPrefsFileName);
  game::GamePrefs prefs(store, game::PrefReader::MainMenu);
  int i = 0;
  for (auto _ : state) prefs.setNumber(game::PrefKeys::DashM, ++i);
}
BENCHMARK(BM_PrefsSetNumberWithFsync)->Unit(benchmark::kMicrosecond);

void BM_PrefsGetNumber(benchmark::State& state) {
  const testsupport::TempDir dir;
  engine::Prefs store(dir.path() / engine::kPrefsFileName);
  game::GamePrefs prefs(store, game::PrefReader::MainMenu);
  prefs.setNumber(game::PrefKeys::DashM, 48250);
  for (auto _ : state) benchmark::DoNotOptimize(prefs.getNumber(game::PrefKeys::DashM));
}
BENCHMARK(BM_PrefsGetNumber)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::setQuiet(true);  // each fresh folder warns about its missing save file
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
