/*
 * Turns a fatal signal into a text file and then lets the signal take its former course. The
 * handler formats a reason and calls write, which opens the file in the folder held by the shared
 * state and puts out the head, the message ring and the stack in turn. Text is built in fixed
 * buffers on the stack and goes out piece by piece. The state must be filled before the handlers
 * are installed, because nothing is prepared once a signal has arrived.
 */
#include "crash_report.h"

#include <csignal>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <ctime>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <ucontext.h>
#include <unistd.h>

namespace crash_report {

namespace {

// A line built in a fixed buffer; longer text is cut.
template <std::size_t N>
class Line {
public:
  Line& text(const char* s) {
    while (s && *s && m_size < N)
      m_buf[m_size++] = *s++;
    return *this;
  }
  // Reads at most max bytes, so a fixed-size field is never read past its end.
  Line& text(const char* s, std::size_t max) {
    for (std::size_t i = 0; s && i < max && s[i] && m_size < N; ++i)
      m_buf[m_size++] = s[i];
    return *this;
  }
  // Digits come out lowest first and are then added in reverse. The do loop gives 0 its one digit,
  // and width is a minimum: 7 with width 2 and pad '0' becomes "07", while 1970 with width 2 stays
  // whole.
  Line& number(std::uint64_t value, int width = 0, char pad = ' ') {
    char digits[24];
    int n = 0;
    do {
      digits[n++] = char('0' + value % 10);
      value /= 10;
    } while (value);
    for (int i = n; i < width; ++i)
      text(pad == '0' ? "0" : " ");
    while (n)
      one(digits[--n]);
    return *this;
  }
  Line& hex(std::uint64_t value) {
    char digits[20];
    int n = 0;
    do {
      digits[n++] = "0123456789abcdef"[value & 15];
      value >>= 4;
    } while (value);
    while (n)
      one(digits[--n]);
    return *this;
  }
  Line& endLine() { return text("\r\n"); }
  // out holds at least N + 1 bytes.
  void copyTo(char* out) const {
    std::memcpy(out, m_buf, m_size);
    out[m_size] = '\0';
  }
  // A single write call may take only part of the bytes, so the loop goes on from where it
  // stopped. An error or a zero result drops the rest of the line.
  void writeTo(int fd) const {
    std::size_t done = 0;
    while (done < m_size) {
      const ssize_t n = ::write(fd, m_buf + done, m_size - done);
      if (n <= 0)
        return;
      done += std::size_t(n);
    }
  }

private:
  void one(char c) {
    if (m_size < N)
      m_buf[m_size++] = c;
  }
  char m_buf[N];
  std::size_t m_size = 0;
};

const char* baseName(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '/')
      name = p + 1;
  }
  return name;
}

// The module holding the address and the address's offset in it.
struct Place {
  const char* module = "?";
  std::uintptr_t offset = 0;
  const char* symbol = "";
};

Place placeOf(const void* address) {
  Place place;
  // Stays the absolute address under the module "?" when no module is found. Otherwise the load
  // base is subtracted, which gives an offset that stays the same wherever the module is loaded.
  place.offset = reinterpret_cast<std::uintptr_t>(address);
  Dl_info info{};
  if (dladdr(address, &info) && info.dli_fname) {
    place.module = baseName(info.dli_fname);
    place.offset -= reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    if (info.dli_sname)
      place.symbol = info.dli_sname;
  }
  return place;
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civilFromDays(long long days, long long& year, unsigned& month, unsigned& day) {
  // Moves day 0 to 1 March of year 0, so that a leap day is the last day of its counted year. For
  // 1970-01-01, days becomes 719468, era 4, dayOfEra 135080, yearOfEra 369, dayOfYear 306 and
  // monthIndex 10. That gives day 1, month 1 and year 369 + 1600 + 1 = 1970, the last 1 because
  // January and February belong to the next civil year.
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned dayOfEra = unsigned(days - era * 146097);
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
  day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  year = (long long)yearOfEra + era * 400 + (month <= 2);
}

void writeLocalTime(Line<1024>& line) {
  const long long local = (long long)time(nullptr) + state().utcOffsetSeconds;
  // Rounds down for times before 1970 too: local = -1 gives day -1 and second 86399, where plain
  // division would give day 0 and a negative second.
  const long long days = (local >= 0 ? local : local - 86399) / 86400;
  const long long secondOfDay = local - days * 86400;
  long long year = 0;
  unsigned month = 0, day = 0;
  civilFromDays(days, year, month, day);
  line.number(std::uint64_t(year), 4, '0').text("-").number(month, 2, '0').text("-").number(day, 2, '0');
  line.text(" ").number(std::uint64_t(secondOfDay / 3600), 2, '0').text(":");
  line.number(std::uint64_t(secondOfDay / 60 % 60), 2, '0').text(":").number(std::uint64_t(secondOfDay % 60), 2, '0');
}

const void* instructionPointer(const void* signalContext) {
#if defined(__x86_64__)
  return reinterpret_cast<const void*>(static_cast<const ucontext_t*>(signalContext)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  return reinterpret_cast<const void*>(static_cast<const ucontext_t*>(signalContext)->uc_mcontext.pc);
#else
  (void)signalContext;
  // A null address leaves the "at" line out of the report.
  return nullptr;
#endif
}

void writeStack(int fd, const void* faultAddress) {
  Line<16>().endLine().text("stack:").endLine().writeTo(fd);
  // The 16 extra entries leave room for the handler's own frames, which are skipped below.
  void* frames[kMaxFrames + 16];
  const int count = backtrace(frames, kMaxFrames + 16);
  // The walk starts in this handler; the crash's own frames begin at the
  // faulting instruction.
  int first = 0;
  // If no frame matches the address, first stays 0 and the list starts with the handler's own
  // frames.
  for (int i = 0; i < count; ++i) {
    if (frames[i] == faultAddress) {
      first = i;
      break;
    }
  }
  for (int i = first, n = 0; i < count && n < kMaxFrames; ++i, ++n) {
    const Place place = placeOf(frames[i]);
    // Each frame is written as soon as it is built, so a fault during a later lookup keeps the
    // frames before it.
    Line<700> line;
    line.text("  ").number(std::uint64_t(n), 2).text(" ").text(place.module).text("+0x").hex(place.offset);
    line.text("  ").text(place.symbol).text("  ").text(":0").endLine().writeTo(fd);
  }
}

const char* signalName(int signal) {
  switch (signal) {
  case SIGSEGV:
    return "SIGSEGV";
  case SIGBUS:
    return "SIGBUS";
  case SIGILL:
    return "SIGILL";
  case SIGFPE:
    return "SIGFPE";
  case SIGABRT:
    return "SIGABRT";
  default:
    return "?";
  }
}

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// Entry i belongs to kFatalSignals[i]; installSignalHandlers fills it and restorePrevious reads
// it.
struct sigaction g_previous[std::size(kFatalSignals)];

// Hands the signal back to whoever had it before: a sanitizer's handler, or
// the default action.
void restorePrevious(int signal) {
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    if (kFatalSignals[i] != signal)
      continue;
    struct sigaction previous = g_previous[i];
    if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN)
      previous.sa_handler = SIG_DFL;  // an ignored fault would only repeat
    sigaction(signal, &previous, nullptr);
    return;
  }
}

void onFatalSignal(int signal, siginfo_t* info, void* context) {
  // Never reset, so a process writes at most one report from here. A second fatal signal, perhaps
  // raised by the writer itself, goes straight to the previous handler.
  static volatile sig_atomic_t entered = 0;
  if (!entered) {
    entered = 1;
    if (signal == SIGABRT) {
      // With neither address nor context, an abort's report has no "at" line and no stack.
      write("abort (qFatal or std::terminate)", nullptr, nullptr);
    } else {
      Line<64> reason;
      reason.text("signal ").number(std::uint64_t(signal)).text(" (").text(signalName(signal)).text(")");
      // One byte longer than the Line, for the terminator that copyTo adds.
      char text[65] = {};
      reason.copyTo(text);
      write(text, instructionPointer(context), context);
    }
  }
  // Must come before the raise below: the signal is blocked while its handler runs, so the raised
  // one waits until the return and then meets the restored action.
  restorePrevious(signal);
  // A fault returns to its instruction, which faults again under the
  // previous handler with its own context (and core dump); a sent or
  // raised signal (abort) is raised again.
  if (signal == SIGABRT || !info || info->si_code <= 0)
    raise(signal);
}

}  // namespace

State& state() {
  static State s;
  return s;
}

void write(const char* reason, const void* address, const void* signalContext) {
  const State& s = state();
  if (s.folderFd < 0)
    return;
  // The file is opened relative to the held folder, so no path has to be built here. O_TRUNC lets
  // each report replace the last, and 0600 keeps it readable by its owner alone.
  const int fd = openat(s.folderFd, s.fileName, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
    return;
  Line<1024> head;
  head.text(s.header, kHeaderBytes).endLine();
  writeLocalTime(head);
  head.endLine().text(reason).endLine();
  // Written before the address and stack lookups, so the version, time and reason are already in
  // the file if one of those faults.
  head.writeTo(fd);
  if (address) {
    const Place place = placeOf(address);
    Line<1024>().text("at ").text(place.module).text("+0x").hex(place.offset).endLine().writeTo(fd);
  }
  Line<32>().endLine().text("last messages:").endLine().writeTo(fd);
  for (int i = 0; i < kRingSlots; ++i) {
    // Runs from oldest to newest. After only 3 messages nextSlot is 3, so slots 3 to 39 are empty
    // and skipped, and then 0, 1 and 2 are written.
    const char* slot = s.ring[(s.nextSlot + i) % kRingSlots];
    if (slot[0])
      Line<kSlotBytes + 2>().text(slot, kSlotBytes).endLine().writeTo(fd);
  }
  if (signalContext)
    writeStack(fd, address);
  close(fd);
}

void installSignalHandlers() {
  void* primer[2];
  backtrace(primer, 2);

  // A stack overflow leaves no room on the normal stack, so the handler needs this one. It is
  // static because it must last as long as the handlers do.
  static char alternateStack[64 * 1024];
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  sigaltstack(&stack, nullptr);

  struct sigaction action {};
  action.sa_sigaction = onFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i)
    sigaction(kFatalSignals[i], &action, &g_previous[i]);
}

}  // namespace crash_report
