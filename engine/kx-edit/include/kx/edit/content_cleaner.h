// Cleaning content: every operator one the content grammar knows, with
// operands of the right number and kinds, in balanced q/Q, BT/ET, BX/EX and
// marked-content brackets. Operators that fail are dropped, surplus leading
// operands cut, missing closing operators appended; each is one repair.
#pragma once

#include <cstdint>
#include <string>

#include "kx/edit/content_entries.h"
#include "kx/result.h"

namespace kx {

class Document;

class ContentCleaner {
 public:
  // Writes the entry cleaned, or nothing when it is dropped.
  Status feed(const ContentEntry& entry, std::string& out);
  // Appends what closes the brackets still open: ET, then EMC, EX and Q for
  // each open level.
  void finish(std::string& out);
  uint64_t repairs() const { return repairs_; }

 private:
  uint64_t saves_ = 0, marked_ = 0, compat_ = 0;
  bool in_text_ = false;
  uint64_t repairs_ = 0;
  std::vector<Object> kept_;  // the operands an entry keeps, reused
};

// The content cleaned in one pass; fails only past the entry cap.
struct CleanedContent {
  std::string bytes;
  uint64_t repairs = 0;
};
Result<CleanedContent> clean_content(Bytes content, uint64_t max_entries = kMaxContentEntries);

// The page's content, read strictly (a stream that cannot be decoded or
// content past the page budget is an error naming the page, never left
// out), cleaned and stored as one new stream, one step "Sanitize page";
// the repairs made. A failure changes nothing.
Result<uint64_t> sanitize_page(const Document& doc, uint64_t index);

}  // namespace kx
