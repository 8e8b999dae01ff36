// Conversions of a file, and of an open document with its unsaved edits,
// into a rewritten PDF, DOCX, text, PNG page images or a searchable PDF.
#include <optional>
#include <string>
#include <string_view>

#include "common/frame.h"
#include "common/handle.h"
#include "kx/convert/conversions.h"
#include "kx/convert/option_checks.h"
#include "kx/core/output_path.h"
#include "kxengine.h"

namespace {

using kx::Error;
using kx::Status;
using kx::capi::Frame;
using kx::conversion::OutputFormat;

}  // namespace

extern "C" {

KX_API int kx_convert(const char* input, const char* output, const char* format, const char* options) {
  // Null callback and user data take the same path as a call with progress, where `told` then
  // stays unset.
  return kx_convert_with_progress(input, output, format, options, nullptr, nullptr);
}

KX_API int kx_convert_with_progress(const char* input, const char* output, const char* format, const char* options,
                                    KxProgressFn progress, void* user) {
  // Lives outside the lambda because `told` captures it by reference and calls it while the
  // conversion runs.
  kx::capi::ProgressAdapter adapter(progress, user);
  // A cancelled conversion comes back as a successful result with a flag set. The flag is carried
  // out of the lambda here, since `result` ends with it, and becomes the cancelled status after
  // status_call returns.
  bool cancelled = false;
  const int status = kx::capi::status_call([&](Frame&) -> Status {
    KX_TRY_ASSIGN(const std::string_view in, kx::capi::required_text(input, "input"));
    KX_TRY_ASSIGN(const std::string_view out, kx::capi::required_text(output, "output"));
    KX_TRY_ASSIGN(const std::string_view name, kx::capi::required_text(format, "format"));
    KX_TRY_ASSIGN(const std::optional<std::string_view> text, kx::capi::optional_text(options, "options"));
    KX_TRY_ASSIGN(const OutputFormat parsed, OutputFormat::parse(name));
    const std::string_view option_text = text.value_or("");
    // Runs before convert_file, so a refused option ends the call with no conversion started.
    KX_TRY(kx::conversion::refuse_unknown_conversion_options(option_text));
    kx::conversion::ConversionProgress told;
    // Set only when there is a callback; otherwise convert_file receives `told` as
    // default-constructed.
    if (progress) told = [&](uint64_t done, uint64_t listed) { return adapter(done, listed); };
    KX_TRY_ASSIGN(const kx::conversion::DocumentConversion result,
                  kx::conversion::convert_file(std::string(in), std::string(out), parsed, option_text, told));
    cancelled = result.cancelled;
    return kx::ok_status();
  });
  // An error keeps its own status: cancellation is reported only when the call itself succeeded.
  if (status == 0 && cancelled) return kx::capi::report_cancelled("conversion cancelled");
  return status;
}

KX_API int kx_doc_convert(KxDocument* doc, const char* output, const char* format, const char* options,
                          KxProgressFn progress, void* user) {
  kx::capi::ProgressAdapter adapter(progress, user);
  bool cancelled = false;
  const int status = kx::capi::status_call([&](Frame& frame) -> Status {
    // The handle is needed, not just its document, because the source path is kept on the handle.
    KX_TRY_ASSIGN(KxDocument * handle, frame.handle(doc));
    KX_TRY_ASSIGN(const std::string_view out, kx::capi::required_text(output, "output"));
    KX_TRY_ASSIGN(const std::string_view name, kx::capi::required_text(format, "format"));
    KX_TRY_ASSIGN(const OutputFormat parsed, OutputFormat::parse(name));
    KX_TRY_ASSIGN(const std::optional<std::string_view> text, kx::capi::optional_text(options, "options"));
    // Empty for a document without a source path, such as one opened from memory or newly made;
    // the own-file check below is then skipped.
    const std::string own_file = handle->source_path().value_or("");
    if (parsed != OutputFormat::Png && !own_file.empty()) {
      // Any refusal is replaced by a message that points to kx_doc_save, the call meant for
      // writing over the open file. PNG output does not go through this check.
      if (!kx::conversion::refuse_input_as_output(own_file, std::string(out)).ok()) {
        return Error::invalid_argument("output is the document's own file; use kx_doc_save to save over it");
      }
    }
    // Unlike in kx_convert_with_progress, this is set even without a callback: a null `progress`
    // short-circuits to true, so the adapter is not called.
    const kx::conversion::ConversionProgress told = [&](uint64_t done, uint64_t listed) {
      return !progress || adapter(done, listed);
    };
    KX_TRY_ASSIGN(const kx::conversion::DocumentConversion result,
                  kx::conversion::convert_document(handle->document, own_file, std::string(out), parsed,
                                                   text.value_or(""), told));
    // Set only once convert_document has returned a result; after an earlier failure it stays
    // false and the error status is returned as it is.
    cancelled = result.cancelled;
    return kx::ok_status();
  });
  if (status == 0 && cancelled) return kx::capi::report_cancelled("conversion cancelled");
  return status;
}

}  // extern "C"
