// The T.4 code tables of the fax decoder: every mode code and every run
// code is resolved with one index of the next 7 or 13 bits.
#pragma once

#include <array>
#include <cstdint>

namespace kx::ccitt {

enum class ModeKind : uint8_t { Invalid, Pass, Horizontal, Vertical };

struct ModeEntry {
  ModeKind kind = ModeKind::Invalid;
  int8_t offset = 0;   // Vertical: a1 = b1 + offset
  uint8_t length = 0;  // code bits; 0 for Invalid
};

struct RunEntry {
  uint16_t run = 0xFFFF;  // 0xFFFF: no code
  uint8_t length = 0;     // code bits; 0 when there is no code
};

enum class Colour : uint8_t { White = 0, Black = 1 };

using ModeTable = std::array<ModeEntry, 128>;
using RunTable = std::array<RunEntry, 8192>;

inline constexpr unsigned kModeBits = 7;
inline constexpr unsigned kRunBits = 13;

// Built once, at first use, and read-only afterwards.
const ModeTable& mode_table();
const RunTable& run_table(Colour colour);

// One code of the lists the tables are built from: first character is the
// first bit on the wire.
struct RunCode {
  const char* bits;
  uint16_t run;
};

// The codes of one colour: terminating, makeup and the shared extended
// makeup codes (tests check the lists form a complete prefix code).
struct RunCodeLists {
  const RunCode* terminating;  // 64 entries, runs 0..63
  const RunCode* makeup;       // 27 entries, runs 64..1728
  const RunCode* extended;     // 13 entries, runs 1792..2560
};
RunCodeLists run_codes(Colour colour);

}  // namespace kx::ccitt
