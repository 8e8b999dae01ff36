// Redaction of a page the input describes, rewritten directly and through
// its Redact marks. Input, text with binary parts:
//
//   flags x1 y1 x2 y2 x3 y3 x4 y4 [x1 ... y4 ...]   areas as /QuadPoints (up to 8)
//   <content>                                        "%%repeat N" ... "%%end" lines repeat their block
//   %%obj
//   <object 10>                                      a stream's /Length is filled in
//   %%obj
//   <object 11> ...                                  up to object 41
//
// The page names objects 10..25 as resources (fonts F0-F3, XObjects X0-X5,
// colour spaces C0-C1, properties P0, graphics state G0, pattern Pt0,
// shading Sh0); 26..41 are for what those refer to. Each area becomes a
// Redact mark; a square and a filled text field lie over the first two.
// Nothing may crash; a call that fails must leave no operation open and the
// history as it was; one that succeeds adds one step that undoes; the
// rewritten content stays bounded.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kx/annot/annot_page.h"
#include "kx/annot/doc_provider.h"
#include "kx/annot/form_services.h"
#include "kx/annot/redaction.h"
#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"

namespace {

constexpr size_t kMaxInput = 256u << 10;
constexpr size_t kMaxExpanded = 8u << 20;
constexpr uint64_t kMaxRepeat = 1'000'000;
constexpr size_t kMaxAreas = 8;
constexpr uint32_t kFirstObject = 10;
constexpr uint32_t kLastObject = 41;
constexpr uint32_t kFirstMark = 50;
constexpr uint32_t kSquare = 60;
constexpr uint32_t kWidget = 61;
constexpr size_t kMaxStoredContent = 64u << 20;
constexpr std::string_view kObjectLine = "\n%%obj\n";
constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct FuzzPage {
  uint32_t flags = 0;
  std::vector<kx::Quad> quads;
  std::string content;
  std::vector<std::string> objects;  // from kFirstObject on
};

// "%%repeat N" and "%%end" lines repeat what lies between them N times;
// nothing comes out past kMaxExpanded.
std::string expand(std::string_view content) {
  std::string out;
  size_t at = 0;
  while (at < content.size() && out.size() < kMaxExpanded) {
    const size_t mark = content.find("%%repeat ", at);
    if (mark == std::string_view::npos) {
      out.append(content.substr(at));
      break;
    }
    out.append(content.substr(at, mark - at));
    const size_t line_end = content.find('\n', mark);
    const size_t end = line_end == std::string_view::npos ? std::string_view::npos : content.find("%%end", line_end);
    if (end == std::string_view::npos) {
      out.append(content.substr(mark));
      break;
    }
    const uint64_t times = std::min<uint64_t>(std::strtoull(content.data() + mark + 9, nullptr, 10), kMaxRepeat);
    const std::string_view block = content.substr(line_end + 1, end - line_end - 1);
    for (uint64_t i = 0; i < times && out.size() + block.size() <= kMaxExpanded; ++i) out.append(block);
    at = end + 5;
  }
  if (out.size() > kMaxExpanded) out.resize(kMaxExpanded);
  return out;
}

std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + separator.size());
  }
}

std::optional<FuzzPage> parse(std::string_view input) {
  const size_t line_end = input.find('\n');
  if (line_end == std::string_view::npos) return std::nullopt;
  FuzzPage fuzz_page;
  const std::string header(input.substr(0, line_end));
  std::vector<float> numbers;
  const char* at = header.c_str();
  for (char* next = nullptr;; at = next) {
    const double v = std::strtod(at, &next);
    if (next == at || numbers.size() > 1 + 8 * kMaxAreas) break;
    // Past float's range a value is an infinity (the conversion itself
    // would be undefined).
    constexpr double kLargest = std::numeric_limits<float>::max();
    numbers.push_back(v > kLargest ? kInfinity : v < -kLargest ? -kInfinity : static_cast<float>(v));
  }
  if (numbers.empty()) return std::nullopt;
  // The flags are the low six bits of the first number.
  fuzz_page.flags = std::isfinite(numbers[0]) ? static_cast<uint32_t>(std::fmod(std::fabs(numbers[0]), 64.0f)) : 0;
  for (size_t i = 1; i + 8 <= numbers.size() && fuzz_page.quads.size() < kMaxAreas; i += 8) {
    const float* n = &numbers[i];
    fuzz_page.quads.push_back(kx::Quad{{n[0], n[1]}, {n[2], n[3]}, {n[4], n[5]}, {n[6], n[7]}});
  }
  const std::vector<std::string_view> parts = split(input.substr(line_end + 1), kObjectLine);
  fuzz_page.content = expand(parts[0]);
  for (size_t i = 1; i < parts.size() && fuzz_page.objects.size() <= kLastObject - kFirstObject; ++i) {
    fuzz_page.objects.emplace_back(parts[i]);
  }
  return fuzz_page;
}

// A stream object's body with the /Length of its data: the data runs from
// the line after the first "stream" to the last "endstream".
std::string with_length(const std::string& body) {
  const size_t keyword = body.find("stream\n");
  const size_t end = body.rfind("endstream");
  const size_t dict = body.find("<<");
  if (keyword == std::string::npos || end == std::string::npos || dict == std::string::npos || dict > keyword ||
      end < keyword + 7) {
    return body;
  }
  size_t data_end = end;
  if (data_end > keyword + 7 && body[data_end - 1] == '\n') --data_end;
  const size_t length = data_end - (keyword + 7);
  return body.substr(0, dict + 2) + " /Length " + std::to_string(length) + " " + body.substr(dict + 2);
}

std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(v));
  return buf;
}

std::string rect_text(const kx::Quad& q) {
  const float xs[] = {q.p1.x, q.p2.x, q.p3.x, q.p4.x};
  const float ys[] = {q.p1.y, q.p2.y, q.p3.y, q.p4.y};
  float x0 = xs[0], x1 = xs[0], y0 = ys[0], y1 = ys[0];
  for (int i = 1; i < 4; ++i) {
    x0 = std::fmin(x0, xs[i]);
    x1 = std::fmax(x1, xs[i]);
    y0 = std::fmin(y0, ys[i]);
    y1 = std::fmax(y1, ys[i]);
  }
  return "[" + number(x0) + " " + number(y0) + " " + number(x1) + " " + number(y1) + "]";
}

std::string build_pdf(const FuzzPage& fuzz_page) {
  std::vector<std::string> objects(kWidget + 1, "null");
  std::string annots;
  for (size_t i = 0; i < fuzz_page.quads.size(); ++i) {
    const kx::Quad& q = fuzz_page.quads[i];
    std::string points;
    for (const kx::Point& p : {q.p1, q.p2, q.p3, q.p4}) points += number(p.x) + " " + number(p.y) + " ";
    // Every other mark asks for an overlay text.
    const std::string overlay = i % 2 ? " /IC [0.2 0.4 0.6] /OverlayText (Redacted) /DA (/Helv 8 Tf 1 g) /Q 1" : "";
    objects[kFirstMark + i] = "<< /Type /Annot /Subtype /Redact /Rect " + rect_text(q) + " /QuadPoints [" + points +
                              "]" + overlay + " >>";
    annots += std::to_string(kFirstMark + i) + " 0 R ";
  }
  if (!fuzz_page.quads.empty()) {
    objects[kSquare] = "<< /Type /Annot /Subtype /Square /Rect " + rect_text(fuzz_page.quads[0]) + " /C [1 0 0] >>";
    annots += std::to_string(kSquare) + " 0 R ";
  }
  if (fuzz_page.quads.size() > 1) {
    objects[kWidget] = "<< /Type /Annot /Subtype /Widget /FT /Tx /T (f) /V (secret) /DA (/Helv 10 Tf 0 g) /Rect " +
                       rect_text(fuzz_page.quads[1]) + " >>";
    annots += std::to_string(kWidget) + " 0 R ";
  }
  objects[1] = "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [61 0 R] /DA (/Helv 0 Tf 0 g) >> >>";
  objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
  objects[3] =
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Annots [" + annots +
      "] /Resources << /Font << /F0 10 0 R /F1 11 0 R /F2 12 0 R /F3 13 0 R >> /XObject << /X0 14 0 R /X1 15 0 R "
      "/X2 16 0 R /X3 17 0 R /X4 18 0 R /X5 19 0 R >> /ColorSpace << /C0 20 0 R /C1 21 0 R >> /Properties << /P0 "
      "22 0 R >> /ExtGState << /G0 23 0 R >> /Pattern << /Pt0 24 0 R >> /Shading << /Sh0 25 0 R >> >> >>";
  objects[4] = "<< /Length " + std::to_string(fuzz_page.content.size()) + " >>\nstream\n" + fuzz_page.content + "\nendstream";
  for (size_t i = 0; i < fuzz_page.objects.size(); ++i) objects[kFirstObject + i] = with_length(fuzz_page.objects[i]);

  std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
  std::vector<size_t> offsets(objects.size(), 0);
  for (size_t n = 1; n < objects.size(); ++n) {
    offsets[n] = out.size();
    out += std::to_string(n) + " 0 obj\n" + objects[n] + "\nendobj\n";
  }
  const size_t xref = out.size();
  out += "xref\n0 " + std::to_string(objects.size()) + "\n0000000000 65535 f \n";
  for (size_t n = 1; n < objects.size(); ++n) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets[n]);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size()) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
}

kx::DocPtr open_document(const std::string& bytes) {
  kx::Limits limits;
  limits.byte_limit = 32u << 20;
  limits.pixel_limit = 1u << 24;
  limits.alloc_limit = 64u << 20;
  limits.decode_budget = 64u << 20;
  limits.count_limit = 1u << 16;
  limits.calculator_budget = 1u << 20;
  auto source = kx::Source::open(kx::FileData::from_bytes(kx::as_bytes(bytes)), "", limits, false);
  if (!source.ok()) return nullptr;
  return kx::Document::from_source(std::move(source).value());
}

void check_content(const kx::DocProvider& provider) {
  auto page = provider.page(0);
  if (!page.ok()) return;
  const kx::Object* contents = page->dict.get("Contents");
  if (contents == nullptr) return;
  const std::optional<std::vector<uint8_t>> data = provider.resolve_stream_data(*contents);
  if (data && data->size() > kMaxStoredContent) std::abort();
}

// The direct rewrite, inside an operation of the caller's.
void redact_directly(const std::string& bytes, const FuzzPage& fuzz_page) {
  const kx::DocPtr doc = open_document(bytes);
  if (!doc) return;
  const kx::DocumentProvider provider(*doc);
  const uint64_t steps = doc->history_len();
  const std::optional<kx::FillColor> fill = kx::FillColor{0.25f, 0.5f, 0.75f};
  bool ok = false;
  {
    kx::ProviderOp op(provider, "redact");
    ok = kx::redact_page_content(provider, 0, kx::RedactionAreas::from_quads(fuzz_page.quads), fuzz_page.flags, fill).ok();
    if (ok) op.commit();
  }
  if (doc->op_depth() != 0) std::abort();
  if (!ok && doc->history_len() != steps) std::abort();
  if (ok) check_content(provider);
  kx::evict_annot_caches(provider.identity());
}

// The marks applied: one step, taken back by one undo.
void apply_marks(const std::string& bytes, const FuzzPage& fuzz_page) {
  const kx::DocPtr doc = open_document(bytes);
  if (!doc) return;
  const kx::DocumentProvider provider(*doc);
  const uint64_t steps = doc->history_len();
  const kx::Result<uint32_t> applied = kx::apply_page_redactions(provider, 0, fuzz_page.flags);
  if (doc->op_depth() != 0) std::abort();
  const uint64_t added = applied.ok() && *applied > 0 ? 1 : 0;
  if (doc->history_len() != steps + added) std::abort();
  if (added != 0) {
    check_content(provider);
    if (!doc->undo() || doc->op_depth() != 0) std::abort();
  }
  kx::evict_annot_caches(provider.identity());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = (kx::install_form_services(), true);
  (void)installed;
  if (size > kMaxInput) return 0;
  const std::optional<FuzzPage> fuzz_page = parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!fuzz_page) return 0;
  const std::string bytes = build_pdf(*fuzz_page);
  redact_directly(bytes, *fuzz_page);
  apply_marks(bytes, *fuzz_page);
  return 0;
}
