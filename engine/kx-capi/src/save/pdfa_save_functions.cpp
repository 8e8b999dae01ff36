// Saving a PDF/A-2b copy of an open document, with or without the report of
// what the conversion changed.
#include <algorithm>
#include <string>

#include "common/frame.h"
#include "common/handle.h"
#include "kx/annot/doc_provider.h"
#include "kx/annot/signatures.h"
#include "kx/convert/pdfa/pdfa_save.h"
#include "kxengine.h"
#include "save/same_file.h"

namespace {

using kx::Status;
using kx::capi::Frame;

// The report's lines: fonts, then changes, then a word on signatures,
// which no copy keeps valid.
std::string report_text(const kx::Document& doc, const kx::conversion::PdfaReport& report) {
  std::vector<std::string> lines = report.fonts;
  lines.insert(lines.end(), report.changes.begin(), report.changes.end());
  const kx::DocumentProvider provider(doc);
  const std::vector<kx::SignatureField> fields = kx::signature_fields(provider);
  // The fields come from the open document, not from the written copy. One signed field is enough
  // for the line, and it is added once however many there are.
  if (std::any_of(fields.begin(), fields.end(), [](const kx::SignatureField& f) { return f.is_signed; }))
    lines.emplace_back("signatures are no longer valid in the copy");
  std::string text;
  // Newlines go between lines, not after the last: two lines A and B give A, a newline and B; no
  // lines give an empty text.
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
  return text;
}

// Common body of both entry points; a null report_out means that no report is wanted.
int save_pdfa_copy(KxDocument* doc, const char* path, const char* options, char** report_out) {
  return kx::capi::status_call([&](Frame& frame) -> Status {
    KX_TRY_ASSIGN(KxDocument * handle, frame.handle(doc));
    KX_TRY_ASSIGN(const std::string_view path_text, kx::capi::required_text(path, "path"));
    KX_TRY_ASSIGN(const std::optional<std::string_view> option_text, kx::capi::optional_text(options, "options"));
    // Cleared before the path comparison and the save, so a failure in either leaves the caller
    // with NULL and not a stale pointer.
    if (report_out) *report_out = nullptr;
    const std::string target(path_text);
    // Must come before save_pdfa receives the path, since the open document still has that file as
    // its source.
    if (kx::capi::same_file_as_source(*handle, target)) {
      return kx::Error::invalid_argument("the PDF/A copy cannot replace the open file: choose another path");
    }
    KX_TRY_ASSIGN(const kx::conversion::PdfaReport report,
                  kx::conversion::save_pdfa(*handle->document, target, option_text.value_or("")));
    // Reached only after a successful save, so a report always belongs to a copy that was written.
    if (report_out) *report_out = kx::capi::to_c_text(report_text(*handle->document, report));
    return kx::ok_status();
  });
}

}  // namespace

extern "C" {

KX_API int kx_doc_save_pdfa(KxDocument* doc, const char* path, const char* options) {
  return save_pdfa_copy(doc, path, options, nullptr);
}

KX_API int kx_doc_save_pdfa_report(KxDocument* doc, const char* path, const char* options, char** report) {
  // The shared body takes null as "no report", so without this check the call would save and
  // silently drop the report.
  if (!report) {
    return kx::capi::status_call([](Frame&) -> Status { return kx::Error::invalid_argument("report must not be NULL"); });
  }
  return save_pdfa_copy(doc, path, options, report);
}

}  // extern "C"
