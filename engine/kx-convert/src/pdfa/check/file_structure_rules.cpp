/*
 * Checks the outer shell of the file: its first bytes for the version header and the binary
 * comment, its trailer for encryption and a document ID. The two header tests work on plain text
 * and can be called without a document.
 */
#include <algorithm>

#include "check_rules_p.h"
#include "kx/convert/pdfa/pdfa_check.h"

namespace kx::conversion::pdfa_rules {
namespace {

// The header and its comment line lie at the start; a header line longer
// than this is no header.
constexpr uint64_t kHeadBytes = 4096;

bool document_id_ok(const Dict& trailer) {
  // Passes just for an array of exactly two strings; their contents are not compared.
  const Object* id = trailer.get("ID");
  const Array* parts = id ? id->as_array() : nullptr;
  return parts && parts->size() == 2 &&
         std::all_of(parts->begin(), parts->end(), [](const Object& o) { return o.is_string(); });
}

}  // namespace

void check_file_structure(const Document& doc, Findings& findings) {
  const FileData& file = doc.source().file();
  // The size is capped for files shorter than the limit. A failed read gives an empty head, which
  // fails both header tests.
  const Result<Bytes> bytes = file.range(0, std::min(file.size(), kHeadBytes));
  const std::string_view head =
      bytes.ok() ? std::string_view(reinterpret_cast<const char*>(bytes.value().data()), bytes.value().size())
                 : std::string_view();
  if (!pdf_header_ok(head)) findings.emplace_back("header is not %PDF-1.0 .. %PDF-1.7");
  if (!binary_comment_ok(head)) findings.emplace_back("missing binary comment after the header");
  const Dict trailer = doc.trailer();
  if (trailer.get("Encrypt")) findings.emplace_back("the file is encrypted");
  if (!document_id_ok(trailer)) findings.emplace_back("trailer has no document ID");
}

}  // namespace kx::conversion::pdfa_rules

namespace kx::conversion {

// The header must start at byte 0: "%PDF-1.4" passes on its digit at index 7, "%PDF-2.0" does not.
bool pdf_header_ok(std::string_view head) {
  return head.size() >= 8 && head.substr(0, 7) == "%PDF-1." && head[7] >= '0' && head[7] <= '7';
}

bool binary_comment_ok(std::string_view head) {
  const size_t end = head.find_first_of("\r\n");
  if (end == std::string_view::npos) return false;
  size_t next = end + 1;
  // CR LF counts as one line end: after "%PDF-1.4" it sits at 8 and 9, so the comment is looked
  // for at 10.
  if (head[end] == '\r' && next < head.size() && head[next] == '\n') ++next;
  if (next >= head.size() || head[next] != '%') return false;
  const std::string_view marks = head.substr(next + 1, 4);
  // Without the cast, a platform with signed char would see these bytes as negative and below
  // 0x80.
  return std::all_of(marks.begin(), marks.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace kx::conversion
