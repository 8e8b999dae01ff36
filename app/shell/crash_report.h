#pragma once
// The crash report writer: everything it reads is prepared before a crash,
// and it uses only async-signal-safe calls, fixed buffers and the stack.

#include <cstddef>

namespace crash_report {

constexpr int kRingSlots = 40;
constexpr std::size_t kSlotBytes = 300;
constexpr std::size_t kHeaderBytes = 256;
constexpr std::size_t kFileNameBytes = 256;
constexpr int kMaxFrames = 48;

struct State {
  int folderFd = -1;
  char fileName[kFileNameBytes] = {};
  char header[kHeaderBytes] = {};
  long utcOffsetSeconds = 0;  // local time = UTC + this, taken at install
  char ring[kRingSlots][kSlotBytes] = {};
  int nextSlot = 0;
};

// The one process-wide state; the message handler fills its ring under a
// lock, the writer reads it without one.
State& state();

// Writes the log: header, local time, reason, the "at" line when an address
// is given, the last messages, and the stack when a signal context is given.
void write(const char* reason, const void* address, const void* signalContext);

// Installs the signal handlers on an alternate stack and primes the stack
// walker (its first use may load a library, which a signal handler cannot).
void installSignalHandlers();

}  // namespace crash_report
