// Decryption hot paths: stream bodies (RC4, AES-128/256-CBC) against a memcpy
// floor, short strings with their per-object key, and the password checks
// that run once per open (the revision 6 hash dominates those).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "kx/core/crypto.h"
#include "kx/core/security.h"

namespace {

constexpr size_t kStreamSize = 1 << 20;

// Sets the key directly instead of deriving it from a password, so the loops time decryption
// alone. Revision and key length must agree with the method: AesV3 gets revision 6 and 32 bytes,
// the others revision 4 and 16 bytes.
kx::Security make_security(kx::CryptMethod method) {
  kx::Security sec;
  sec.revision = method == kx::CryptMethod::AesV3 ? 6 : 4;
  sec.key = std::string(method == kx::CryptMethod::AesV3 ? 32 : 16, '\x5a');
  sec.stream_method = method;
  sec.string_method = method;
  return sec;
}

// Each byte is the low eight bits of k * 131 + 7: 7, 138, then 269 - 256 = 13. As 131 is odd, all
// 256 values occur before the pattern repeats.
std::string stream_body(size_t size) {
  std::string data(size, '\0');
  for (size_t k = 0; k < size; ++k) data[k] = static_cast<char>(k * 131 + 7);
  return data;
}

void BM_MemcpyFloor(benchmark::State& state) {
  const std::string data = stream_body(kStreamSize);
  std::vector<uint8_t> out(kStreamSize);
  for (auto _ : state) {
    std::memcpy(out.data(), data.data(), data.size());
    // Without this the compiler could drop the copy, since nothing reads out.
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kStreamSize));
}
BENCHMARK(BM_MemcpyFloor);

void BM_DecryptStream(benchmark::State& state) {
  const auto method = static_cast<kx::CryptMethod>(state.range(0));
  const kx::Security sec = make_security(method);
  const std::string data = stream_body(kStreamSize);
  for (auto _ : state) {
    // The result is a new vector on each pass, so its allocation is timed too, unlike in the
    // memcpy floor.
    std::vector<uint8_t> plain = sec.decrypt_stream(12, 0, kx::as_bytes(data), std::nullopt);
    benchmark::DoNotOptimize(plain.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kStreamSize));
}
BENCHMARK(BM_DecryptStream)
    ->Arg(static_cast<int>(kx::CryptMethod::Rc4))
    ->Arg(static_cast<int>(kx::CryptMethod::AesV2))
    ->Arg(static_cast<int>(kx::CryptMethod::AesV3));

void BM_DecryptShortString(benchmark::State& state) {
  const auto method = static_cast<kx::CryptMethod>(state.range(0));
  const kx::Security sec = make_security(method);
  // For AES, 48 bytes are a 16-byte initialisation vector and two cipher blocks.
  const std::string data = stream_body(48);
  uint32_t num = 1;
  for (auto _ : state) {
    // A new object number each pass means a new per-object key for RC4 and AesV2; AesV3 uses the
    // file key as it is.
    std::string plain = sec.decrypt_bytes(method, num++, 0, data);
    benchmark::DoNotOptimize(plain.data());
  }
}
BENCHMARK(BM_DecryptShortString)
    ->Arg(static_cast<int>(kx::CryptMethod::Rc4))
    ->Arg(static_cast<int>(kx::CryptMethod::AesV2))
    ->Arg(static_cast<int>(kx::CryptMethod::AesV3));

void BM_PasswordHash(benchmark::State& state) {
  const int64_t revision = state.range(0);
  const std::string user_data(48, 'u');
  for (auto _ : state) {
    std::string hash = kx::aes256_password_hash(revision, "a password", "saltsalt", user_data);
    benchmark::DoNotOptimize(hash.data());
  }
}
// Revision 5 is a single SHA-256, revision 6 an iterated hash.
BENCHMARK(BM_PasswordHash)->Arg(5)->Arg(6);

void BM_LegacyUserCheck(benchmark::State& state) {
  // Filler entries, not computed from the password, so the timed check is one that does not match.
  const std::string o(32, 'o'), u(32, 'u'), id(16, 'i');
  for (auto _ : state) {
    auto key = kx::check_user_password("password", o, -4, id, 4, 16, true, u);
    benchmark::DoNotOptimize(key);
  }
}
BENCHMARK(BM_LegacyUserCheck);

}  // namespace
