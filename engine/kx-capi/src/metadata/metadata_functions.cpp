// The metadata family: reading an information entry (or a computed
// description) and setting one.
#include <mutex>
#include <string>

#include "common/frame.h"
#include "common/handle.h"
#include "metadata/metadata_read.h"
#include "metadata/metadata_write.h"

namespace kx::capi {
namespace {

// Reads and sets document metadata by key for C callers. A read picks a computed description or an
// /Info lookup by key, while a write checks the key against the writable list before it locks the
// dictionary and changes /Info. The helper here joins that list with spaces for the refusal
// message.
std::string writable_keys_text() {
  std::string out;
  for (std::string_view key : kWritableInfoKeys) {
    if (!out.empty()) out += ' ';
    out += key;
  }
  return out;
}

}  // namespace
}  // namespace kx::capi

using namespace kx::capi;

extern "C" {

KX_API char* kx_doc_metadata(KxDocument* doc, const char* key) {
  return pointer_call([&](Frame& frame) -> kx::Result<char*> {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    KX_TRY_ASSIGN(std::string_view k, required_text(key, "key"));
    // The two reserved keys are compared exactly and win over /Info entries of the same name;
    // "Format" would be looked up in /Info.
    if (k == "format") return to_c_text(format_description(*d));
    KX_TRY_ASSIGN(const std::string text, k == "encryption" ? encryption_description(*d) : info_entry_text(*d, k));
    return to_c_text(text);
  });
}

KX_API int kx_doc_set_metadata(KxDocument* doc, const char* key, const char* value) {
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    KX_TRY_ASSIGN(std::string_view k, required_text(key, "key"));
    KX_TRY_ASSIGN(std::optional<std::string_view> v, optional_text(value, "value"));
    if (!is_writable_info_key(k)) {
      return kx::Error::invalid_argument("unknown metadata key '" + std::string(k) + "' (expected one of " +
                                         writable_keys_text() + ")");
    }
    // Setting an entry reads, changes and stores the whole /Info dictionary.
    std::lock_guard lock(doc->dictionary_writes());
    // A missing value becomes empty text, which set_info_entry turns into removal of the entry.
    return set_info_entry(*d, k, v.value_or(std::string_view()));
  });
}

}  // extern "C"
