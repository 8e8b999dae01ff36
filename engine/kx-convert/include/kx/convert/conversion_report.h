// The report of one conversion, shared by every thread of it: option notes
// first, then one line per skipped page in page order, then the document's
// warnings; the skipped pages' numbers; and the failure of the lowest
// skipped page, which the conversion ends with when no page succeeded.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kx/error.h"

namespace kx::conversion {

// The key that puts a line after every page line: document warnings.
inline constexpr uint64_t kLastLineKey = UINT64_MAX;

struct FinishedReport {
  std::vector<std::string> lines;
  // 1-based, ascending, each once.
  std::vector<uint64_t> skipped_pages;
};

class ConversionReport {
 public:
  // Adds a line under `key` unless a line of the same text is held.
  void add_line(uint64_t key, std::string text);
  // The same under key 0: the option notes.
  void add_note(std::string text);
  // "page {n} skipped: {error}" under the page index, for 0-based `page`;
  // the error is kept when no lower page's is.
  void skip_page(uint64_t page, const Error& error);
  // The lowest skipped page's failure, taken out of the report, when all
  // `listed` pages (at least one) were skipped; none otherwise.
  std::optional<Error> all_failed(uint64_t listed);
  // The lines in key order (recorded order among equal keys) and the
  // skipped page numbers.
  FinishedReport finish();

 private:
  std::mutex mutex_;
  std::optional<std::pair<uint64_t, Error>> first_failure_;
  std::vector<std::pair<uint64_t, std::string>> lines_;
  std::vector<uint64_t> failed_pages_;
};

}  // namespace kx::conversion
