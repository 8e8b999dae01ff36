/*
 * Runs the conversion stages in order over one document, and holds two helpers, one making a file
 * identifier and one patching the version in a file's header. The stages change the document in
 * place and pass their results on through it, through the report, and through the catalog
 * reference that goes from the first stage to the last. The first error ends the pass, and changes
 * made before it stay in the document.
 */
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "catalog_stage_p.h"
#include "kx/convert/pdfa/device_cmyk_scan.h"
#include "kx/convert/pdfa/pdfa_font_embedding.h"
#include "kx/convert/pdfa/pdfa_repair.h"

namespace kx::conversion {
namespace {

constexpr uint64_t kFnvPrime = 0x100000001B3ull;

// bits must be 1 to 63: a count of 0 would shift right by 64, which is undefined.
uint64_t rotate_left(uint64_t v, int bits) { return (v << bits) | (v >> (64 - bits)); }

// Reads errno, so it has to be called straight after the call that failed.
Error io_error(const std::string& what, const std::string& path) {
  return Error::io(what + " '" + path + "': " + std::strerror(errno));
}

// The highest number a reference names, in the objects and the trailer,
// below the numbers the document can hand out at all.
uint32_t highest_referenced_number(const Document& doc) {
  uint32_t highest = 0;
  const uint32_t limit = doc.limits().count_limit;
  std::vector<Object> pending;
  // Keeps its own stack, so deep nesting does not use up the call stack. References are counted
  // but not followed, which rules out endless cycles; the loop over live objects reaches their
  // targets.
  auto walk = [&](Object root) {
    pending.push_back(std::move(root));
    while (!pending.empty()) {
      const Object value = std::move(pending.back());
      pending.pop_back();
      if (const std::optional<ObjRef> ref = value.as_ref()) {
        if (ref->num < limit) highest = std::max(highest, ref->num);
      } else if (const Array* items = value.as_array()) {
        pending.insert(pending.end(), items->begin(), items->end());
      } else if (const Dict* dict = value.dict_like()) {
        for (const DictEntry& entry : *dict) pending.push_back(entry.value);
      }
    }
  };
  walk(Object::from_dict(doc.trailer()));
  for (const ObjRef& ref : doc.live_object_numbers()) {
    if (Result<Object> loaded = doc.object(ref.num); loaded.ok()) walk(std::move(loaded).value());
  }
  return highest;
}

}  // namespace

Result<PdfaReport> convert_to_pdfa(const Document& doc) {
  PdfaReport report;
  // A damaged file may name an object it lacks (its page tree's root, say):
  // the objects the conversion adds must not take that number, or the
  // reference would lead to them.
  doc.note_used_number(highest_referenced_number(doc));
  KX_TRY_ASSIGN(const ObjRef catalog, pdfa_pass::catalog_stage(doc, report));
  // Runs before object_stage, so that stage also meets the appearances generated here.
  KX_TRY_ASSIGN(const AnnotationRepair annotations, repair_annotations(doc));
  if (annotations.removed != 0) {
    report.changes.push_back("removed " + std::to_string(annotations.removed) +
                             " annotation(s) PDF/A-2b does not allow (media, attachments, no appearance)");
  }
  if (annotations.drawn != 0) {
    report.changes.push_back("drew the appearances of " + std::to_string(annotations.drawn) +
                             " removed annotation(s) into their pages");
  }
  if (annotations.generated != 0)
    report.changes.push_back("generated " + std::to_string(annotations.generated) + " missing annotation appearance(s)");
  KX_TRY(pdfa_pass::object_stage(doc, report));
  KX_TRY_ASSIGN(const uint64_t widths, repair_font_widths(doc));
  if (widths != 0) report.changes.push_back("repaired out-of-range widths of " + std::to_string(widths) + " font(s)");
  KX_TRY(embed_missing_fonts(doc, report.fonts));
  KX_TRY_ASSIGN(const uint64_t cmaps, embed_named_cmaps(doc));
  if (cmaps != 0) report.changes.push_back("embedded the CMaps of " + std::to_string(cmaps) + " font(s)");
  // Asked only now because the scan reads the document as it stands: annotations removed above no
  // longer count, and appearances drawn or generated do.
  if (uses_device_cmyk(doc)) {
    KX_TRY(add_default_cmyk(doc));
    report.changes.emplace_back("added an ICC colour space for DeviceCMYK");
  }
  KX_TRY(pdfa_pass::closing_stage(doc, catalog));
  return report;
}

// An identifier, not a digest of the content: time and process number go into the text, so
// converting the same file twice gives different results. Both halves hash the same text in FNV
// style; separate starting values and the rotation of b set them apart.
std::array<uint8_t, 16> new_document_id(const Document& doc, const PdfDate& now) {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  // A clock set before 1970 counts as 0.
  const int64_t nanos = std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count());
  const std::string text = std::to_string(nanos) + "-" + std::to_string(getpid()) + "-" +
                           std::to_string(doc.source().file().size()) + "-" + std::to_string(doc.object_count()) + "-" +
                           xmp_date_text(now);
  uint64_t a = 0xCBF29CE484222325ull, b = 0x84222325CBF29CE4ull;
  for (const char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    a = (a ^ byte) * kFnvPrime;
    b = rotate_left((b ^ byte) * kFnvPrime, 7);
  }
  std::array<uint8_t, 16> id{};
  for (int i = 0; i < 8; ++i) {
    // Highest byte first: i = 0 shifts by 56, i = 7 by 0.
    id[i] = static_cast<uint8_t>(a >> (56 - 8 * i));
    id[8 + i] = static_cast<uint8_t>(b >> (56 - 8 * i));
  }
  return id;
}

// Overwrites three bytes in place, so the file keeps its length and its cross-reference offsets
// stay right: %PDF-1.4 becomes %PDF-1.7. A file that does not begin with %PDF- is left alone and
// still gives ok.
Status set_header_version(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return io_error("cannot open", path);
  char head[8];
  size_t got = 0;
  // A read may return fewer bytes than asked for, so it repeats until eight are there. End of file
  // and a read error both leave the loop and end in the short-file error below.
  while (got < sizeof head) {
    const ssize_t n = ::read(fd, head + got, sizeof head - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  Status result = ok_status();
  if (got < sizeof head) {
    result = Error::io("failed to fill whole buffer");
  } else if (std::memcmp(head, "%PDF-", 5) == 0 && std::memcmp(head + 5, "1.7", 3) != 0) {
    ssize_t n;
    // Writes at offset 5 whatever the file position, which the reads have moved.
    do n = ::pwrite(fd, "1.7", 3, 5);
    while (n < 0 && errno == EINTR);
    if (n != 3) result = io_error("cannot write", path);
  }
  // Closing can report a write that failed late; an error found earlier takes precedence.
  if (::close(fd) != 0 && result.ok()) result = io_error("cannot close", path);
  return result;
}

}  // namespace kx::conversion
