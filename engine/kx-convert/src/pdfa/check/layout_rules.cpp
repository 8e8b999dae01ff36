#include <set>

#include "check_rules_p.h"
#include "kx/core/stream_data.h"
#include "kx/core/xref.h"

namespace kx::conversion::pdfa_rules {
namespace {

// Sections chained by /Prev beyond this are not looked at.
constexpr int kMaxSections = 64;
// Bytes read at a subsection header: "xref", its end of line and two numbers.
constexpr uint64_t kHeaderBytes = 64;
constexpr uint64_t kEntryBytes = 20;

std::string_view text_of(const Result<Bytes>& bytes) {
  return bytes.ok() ? std::string_view(reinterpret_cast<const char*>(bytes.value().data()), bytes.value().size())
                    : std::string_view();
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }

size_t digits(std::string_view text, size_t at) {
  size_t end = at;
  while (end < text.size() && is_digit(text[end])) ++end;
  return end;
}

size_t end_of_line(std::string_view text, size_t at) {
  if (at < text.size() && text[at] == '\r') ++at;
  if (at < text.size() && text[at] == '\n') ++at;
  return at;
}

// One classic section: "xref" and a single end of line, then each
// subsection header as two numbers with one space between. Nothing is said
// where the entries do not line up (the reading already coped with it).
bool table_section_ok(const FileData& file, uint64_t offset) {
  std::string_view head = text_of(file.range(offset, std::min(kHeaderBytes, file.size() - offset)));
  while (!head.empty() && is_space(head.front())) {
    head.remove_prefix(1);
    ++offset;
  }
  if (!head.starts_with("xref")) return true;
  uint64_t at = offset + end_of_line(head, 4);
  if (at == offset + 4) return false;
  for (;;) {
    head = text_of(file.range(at, std::min(kHeaderBytes, file.size() - at)));
    if (head.empty() || head.starts_with("trailer")) return true;
    const size_t first_end = digits(head, 0);
    // A second end of line after the keyword; anything else is no header.
    if (first_end == 0) return !is_space(head[0]);
    if (first_end + 1 >= head.size() || head[first_end] != ' ' || !is_digit(head[first_end + 1])) return false;
    const size_t count_end = digits(head, first_end + 1);
    const std::string_view count_text = head.substr(first_end + 1, count_end - first_end - 1);
    if (count_text.size() > 12) return true;
    uint64_t count = 0;
    for (const char c : count_text) count = count * 10 + static_cast<uint64_t>(c - '0');
    size_t line_end = count_end;
    while (line_end < head.size() && head[line_end] == ' ') ++line_end;
    line_end = end_of_line(head, line_end);
    if (line_end == count_end) return false;
    at += line_end + count * kEntryBytes;
    if (at >= file.size()) return true;
    // Entries of another width: the next header cannot be found.
    head = text_of(file.range(at, std::min(kHeaderBytes, file.size() - at)));
    size_t skip = 0;
    while (skip < head.size() && is_space(head[skip])) ++skip;
    if (skip == head.size() || (!is_digit(head[skip]) && !head.substr(skip).starts_with("trailer"))) return true;
    at += skip;
  }
}

bool cross_references_ok(const Document& doc) {
  const FileData& file = doc.source().file();
  const LastXref last = doc.last_xref();
  if (last.kind == 2) return true;
  std::set<uint64_t> seen;
  uint64_t offset = last.offset;
  bool table = last.kind == 0;
  for (int section = 0; section < kMaxSections && offset < file.size() && seen.insert(offset).second; ++section) {
    if (table && !table_section_ok(file, offset)) return false;
    const Result<XrefSection> read = table ? Xref::read_table_section(file, offset, doc.limits())
                                           : Xref::read_stream_section(file, offset, doc.limits());
    if (!read.ok()) return true;
    const std::optional<int64_t> prev = read.value().trailer.get_int("Prev");
    if (!prev || *prev < 0) return true;
    offset = static_cast<uint64_t>(*prev);
    const std::string_view next = text_of(file.range(offset, std::min<uint64_t>(4, file.size() - offset)));
    table = next == "xref";
  }
  return true;
}

// The stream keyword ends its line with CR LF or LF, never CR alone.
bool stream_keywords_ok(const Document& doc) {
  const FileData& file = doc.source().file();
  for (const ObjRef& ref : doc.live_object_numbers()) {
    const Result<RawStream> raw = doc.raw_stream(ref.num);
    if (!raw.ok() || !raw.value().in_file()) continue;
    const uint64_t start = raw.value().file_range->start;
    if (start < 8) continue;
    const std::string_view before = text_of(file.range(start - 8, 8));
    if (!before.ends_with("stream\n") && !before.ends_with("stream\r\n")) return false;
  }
  return true;
}

}  // namespace

void check_file_layout(const Document& doc, Findings& findings) {
  if (!cross_references_ok(doc)) findings.emplace_back("cross-reference keyword or subsection header badly separated");
  if (!stream_keywords_ok(doc)) findings.emplace_back("stream keyword not followed by CR LF or LF");
}

}  // namespace kx::conversion::pdfa_rules
