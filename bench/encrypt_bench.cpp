// Encryption for saving: stream bodies (RC4, AES-128/256-CBC with padding and
// a fresh IV) against a memcpy floor, short strings (one random IV read per
// string), and the making of a new /Encrypt dictionary per method.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "kx/core/encrypt_for_save.h"
#include "kx/core/security.h"

namespace {

// Times the encryption work of a save at three levels: a whole 1 MiB stream, one short string, and
// the setup that both rely on. The benchmark argument 0, 1 or 2 is cast straight to the crypt
// method, so these numbers must stay valid values of that enum. Setup is done ahead of the timed
// loop, except in the benchmark that measures setup itself.
constexpr size_t kStreamSize = 1 << 20;

kx::Security make_security(kx::SaveCryptMethod method) {
  auto made = kx::Security::for_writing(method, "user", "owner", -3904, "0123456789abcdef");
  // Callers get a plain value and have no error path, so a failed setup ends the process here
  // instead of timing a half-made object.
  if (!made.ok()) std::abort();
  return made->security;
}

std::string stream_body(size_t size) {
  std::string data(size, '\0');
  // The cast keeps the low eight bits: 7, 138, then 269 - 256 = 13. As 131 is odd, all 256 byte
  // values occur before the pattern repeats.
  for (size_t k = 0; k < size; ++k) data[k] = static_cast<char>(k * 131 + 7);
  return data;
}

void BM_MemcpyFloor(benchmark::State& state) {
  const std::string data = stream_body(kStreamSize);
  std::vector<uint8_t> out(kStreamSize);
  for (auto _ : state) {
    std::memcpy(out.data(), data.data(), data.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kStreamSize));
}
BENCHMARK(BM_MemcpyFloor);

void BM_EncryptStream(benchmark::State& state) {
  const kx::Security sec = make_security(static_cast<kx::SaveCryptMethod>(state.range(0)));
  const std::string data = stream_body(kStreamSize);
  for (auto _ : state) {
    auto out = sec.encrypt_stream(12, 0, kx::as_bytes(data), std::nullopt);
    benchmark::DoNotOptimize(out->data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kStreamSize));
}
BENCHMARK(BM_EncryptStream)->Arg(0)->Arg(1)->Arg(2);

void BM_EncryptShortString(benchmark::State& state) {
  const kx::Security sec = make_security(static_cast<kx::SaveCryptMethod>(state.range(0)));
  const std::string text = "D:20240101120000+09'00'";
  uint32_t num = 1;
  for (auto _ : state) {
    // The object number moves on with each call, so consecutive strings never belong to the same
    // object.
    auto out = sec.encrypt_string(num++, 0, text);
    benchmark::DoNotOptimize(out->data());
  }
}
BENCHMARK(BM_EncryptShortString)->Arg(0)->Arg(1)->Arg(2);

void BM_ForWriting(benchmark::State& state) {
  const auto method = static_cast<kx::SaveCryptMethod>(state.range(0));
  for (auto _ : state) {
    auto made = kx::Security::for_writing(method, "user", "owner", -3904, "0123456789abcdef");
    benchmark::DoNotOptimize(made->security.key.data());
  }
}
BENCHMARK(BM_ForWriting)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
