#pragma once
// The records the speech library's C interface takes and gives, laid out
// byte by byte as its 1.13.8 header has them (little-endian, 64-bit
// pointers, every byte not named zero), so that no header of the library
// is needed to build the program.

#include <array>
#include <cstdint>
#include <cstring>

namespace speech_records {

// The synthesiser's configuration: the model's thread count and execution
// provider, then the seven files of a Supertonic model.
inline constexpr std::size_t kTtsConfigSize = 448;
inline constexpr std::size_t kThreadsOffset = 56;
inline constexpr std::size_t kProviderOffset = 64;
inline constexpr std::size_t kModelFilesOffset = 360;  // seven pointers, 8 bytes apart
inline constexpr int kModelFileCount = 7;
// In the order of their pointers.
inline constexpr const char* kModelFiles[kModelFileCount] = {"duration_predictor.int8.onnx",
                                                             "text_encoder.int8.onnx",
                                                             "vector_estimator.int8.onnx",
                                                             "vocoder.int8.onnx",
                                                             "tts.json",
                                                             "unicode_indexer.bin",
                                                             "voice.bin"};

// The configuration of one generation.
inline constexpr std::size_t kGenerationConfigSize = 56;

template <std::size_t N, class T>
void put(std::array<unsigned char, N>& record, std::size_t offset, T value) {
  static_assert(sizeof(T) <= N);
  std::memcpy(record.data() + offset, &value, sizeof value);
}

inline std::array<unsigned char, kTtsConfigSize> ttsConfig(std::int32_t threads, const char* provider,
                                                           const char* const (&files)[kModelFileCount]) {
  std::array<unsigned char, kTtsConfigSize> r{};
  put(r, kThreadsOffset, threads);
  put(r, kProviderOffset, provider);
  for (int i = 0; i < kModelFileCount; ++i)
    put(r, kModelFilesOffset + 8 * static_cast<std::size_t>(i), files[i]);
  return r;
}

// The two fixed values are what the library's own defaults for this
// model's generation are (0.2 at 0, 4 steps at 40).
inline std::array<unsigned char, kGenerationConfigSize> generationConfig(float speed, std::int32_t speaker,
                                                                         const char* extraJson) {
  std::array<unsigned char, kGenerationConfigSize> r{};
  put(r, 0, 0.2f);
  put(r, 4, speed);
  put(r, 8, speaker);
  put(r, 40, std::int32_t{4});
  put(r, 48, extraJson);
  return r;
}

// What a generated-audio record holds.
struct Audio {
  const float* samples;
  std::int32_t count;
  std::int32_t sampleRate;
};

inline Audio readAudio(const void* record) {
  Audio a;
  const auto* bytes = static_cast<const unsigned char*>(record);
  std::memcpy(&a.samples, bytes, sizeof a.samples);
  std::memcpy(&a.count, bytes + 8, sizeof a.count);
  std::memcpy(&a.sampleRate, bytes + 12, sizeof a.sampleRate);
  return a;
}

}  // namespace speech_records
