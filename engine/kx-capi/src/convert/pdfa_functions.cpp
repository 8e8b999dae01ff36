// Checking a file against the PDF/A-2b rules.
#include <string>
#include <vector>

#include "common/frame.h"
#include "document/doc_handles.h"
#include "document/open_limits.h"
#include "kx/convert/pdfa/pdfa_check.h"
#include "kxengine.h"

extern "C" {

KX_API char* kx_pdfa_check_file(const char* path) {
  return kx::capi::pointer_call([&](kx::capi::Frame&) -> kx::Result<char*> {
    KX_TRY_ASSIGN(const std::string_view file, kx::capi::required_text(path, "path"));
    // Opened under the same limits as kx_open, but no handle is made: the document lives only for
    // this call.
    KX_TRY_ASSIGN(auto source, kx::capi::open_file_source(std::string(file), "", kx::capi::open_limits()));
    const kx::DocPtr doc = kx::Document::from_source(std::move(source));
    const std::vector<std::string> findings = kx::conversion::check_pdfa(*doc);
    std::string report;
    // The newline goes before each finding except the first, so findings A and B give "A\nB" with
    // no trailing newline, and no findings leave the report empty.
    for (size_t i = 0; i < findings.size(); ++i) report += (i ? "\n" : "") + findings[i];
    return kx::capi::to_c_text(report);
  });
}

}  // extern "C"
