/*
 * Reads the process's current and peak resident memory from Linux's /proc and resets the peak, so
 * that the growth caused by one page can be measured. Readings that cannot be made come back as 0.
 */
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "kx/convert/page_lanes.h"
#include "lane_numbers_p.h"

namespace kx::conversion {
namespace {

// A "Name:   1234 kB" line of /proc/self/status, in bytes; 0 when absent.
uint64_t status_bytes(std::string_view field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The colon must follow directly, so a longer name with the same beginning does not match.
    if (line.size() <= field.size() || line.compare(0, field.size(), field) != 0 || line[field.size()] != ':')
      continue;
    uint64_t kib = 0;
    bool digits = false;
    for (size_t i = field.size() + 1; i < line.size(); ++i) {
      const char c = line[i];
      if (c >= '0' && c <= '9') {
        kib = saturating_add(saturating_mul(kib, 10), static_cast<uint64_t>(c - '0'));
        digits = true;
      } else if (digits) {
        break;
      }
    }
    // "VmRSS:   1234 kB" gives 1234 * 1024 = 1,263,616.
    return digits ? saturating_mul(kib, 1024) : 0;
  }
  return 0;
}

}  // namespace

uint64_t working_set_bytes() { return status_bytes("VmRSS"); }

uint64_t peak_working_set_bytes() { return status_bytes("VmHWM"); }

bool reset_peak_working_set() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  // Output is buffered, so a refused write shows in the stream's state only after the flush.
  clear.flush();
  return static_cast<bool>(clear);
}

}  // namespace kx::conversion
