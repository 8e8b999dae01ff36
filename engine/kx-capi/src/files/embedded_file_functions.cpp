// Attached files: the exports over the engine's listing, reading and
// attaching of embedded files. A listed name is only text: no export opens,
// creates or names a file from it.
#include <climits>
#include <cstdlib>
#include <new>
#include <span>
#include <vector>

#include "annot/annot_access.h"
#include "common/frame.h"
#include "common/handle.h"
#include "kx/annot/doc_provider.h"
#include "kx/annot/embedded_files.h"
#include "kxengine.h"
#include "object/obj_handle.h"

namespace kx::capi {
namespace {

constexpr std::string_view kAttachLabel = "Attach file";

// The comparison is made in 64 bits before the cast, so a large value cannot wrap to a negative
// one: 3000000000 comes out as 2147483647.
int clamp_int(uint64_t value) { return value > uint64_t{INT_MAX} ? INT_MAX : static_cast<int>(value); }

// Works on a half-filled array too: records not yet reached still hold the NULL pointers calloc
// left, and std::free ignores those.
void free_files(KxEmbeddedFile* files, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    std::free(files[i].name);
    std::free(files[i].mime);
  }
  std::free(files);
}

// An array of exactly `rows.size()` records for kx_free_embedded_files;
// NULL when there are none.
KxEmbeddedFile* to_c_files(const std::vector<EmbeddedFileInfo>& rows) {
  if (rows.empty()) return nullptr;
  // The zeroing matters, not just the space: if a text copy throws midway, the handler below walks
  // all the records, including the ones never filled.
  auto* out = static_cast<KxEmbeddedFile*>(std::calloc(rows.size(), sizeof(KxEmbeddedFile)));
  if (!out) throw std::bad_alloc();
  try {
    for (size_t i = 0; i < rows.size(); ++i) {
      const EmbeddedFileInfo& row = rows[i];
      KxEmbeddedFile& file = out[i];
      file.name = to_c_text(row.name);
      file.mime = to_c_text(row.mime);
      file.size = row.size;
      file.mod_date = row.modified;
      // Page -1 marks a file that does not come from an annotation. Its annot is then 0, which is
      // also a possible index, so a reader has to look at page first.
      file.page = row.from_annotation ? clamp_int(row.page) : -1;
      file.annot = row.from_annotation ? clamp_int(row.annotation) : 0;
      file.object = clamp_int(row.object);
    }
  } catch (...) {
    free_files(out, rows.size());
    throw;
  }
  return out;
}

// The caller's buffer itself, in memory kx_free_buffer gives back with
// std::free: the engine decodes straight into it.
class MallocOutput final : public ByteOutput {
 public:
  MallocOutput() = default;
  MallocOutput(const MallocOutput&) = delete;
  MallocOutput& operator=(const MallocOutput&) = delete;
  // Frees whatever was decoded when an export returns early; after release() the pointer is NULL
  // and this does nothing.
  ~MallocOutput() override { std::free(data_); }

  // Zero is handled apart because realloc to size 0 does not behave alike everywhere. When realloc
  // fails, the old block stays valid and data_ still owns it, so the fields change only after the
  // NULL test.
  uint8_t* reallocate(size_t capacity, size_t) override {
    if (capacity == 0) {
      std::free(data_);
      data_ = nullptr;
      capacity_ = 0;
      return nullptr;
    }
    auto* grown = static_cast<uint8_t*>(std::realloc(data_, capacity));
    if (grown == nullptr) return nullptr;
    data_ = grown;
    capacity_ = capacity;
    return grown;
  }

  // Hands the bytes over: the output no longer owns them.
  KxBuffer release(size_t length) {
    // The capacity may exceed the length: 1500 bytes in a 4096-byte block go out with both
    // numbers. For length 0 the block is freed here and the caller gets NULL with capacity 0.
    KxBuffer out{length > 0 ? data_ : nullptr, length, length > 0 ? capacity_ : 0};
    if (length == 0) std::free(data_);
    data_ = nullptr;
    capacity_ = 0;
    return out;
  }

 private:
  uint8_t* data_ = nullptr;
  size_t capacity_ = 0;
};

}  // namespace
}  // namespace kx::capi

using namespace kx::capi;

extern "C" {

KX_API int kx_doc_embedded_files(KxDocument* doc, KxEmbeddedFile** out_files, int* out_count) {
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    if (out_files == nullptr || out_count == nullptr) {
      return kx::Error::invalid_argument("files and count must not be NULL");
    }
    const kx::DocumentProvider provider(*d);
    std::vector<kx::EmbeddedFileInfo> rows = kx::list_embedded_files(provider);
    // Cut before the array is built, so that the count handed out fits an int and equals the
    // number of records; the free function relies on that count to find every text.
    if (rows.size() > size_t{INT_MAX}) rows.resize(size_t{INT_MAX});
    *out_files = to_c_files(rows);
    *out_count = static_cast<int>(rows.size());
    return kx::ok_status();
  });
}

KX_API int kx_doc_embedded_file_data(KxDocument* doc, int index, KxBuffer* out) {
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    KX_TRY(check_out(out));
    if (index < 0) return kx::Error::invalid_argument("negative index");
    const kx::DocumentProvider provider(*d);
    MallocOutput bytes;
    KX_TRY_ASSIGN(const size_t length, kx::embedded_file_data(provider, static_cast<size_t>(index), bytes));
    *out = bytes.release(length);
    return kx::ok_status();
  });
}

KX_API KxObj* kx_doc_add_embedded_file(KxDocument* doc, const char* filename, const char* mime, const void* data,
                                       size_t len, int flags) {
  return pointer_call([&](Frame& frame) -> kx::Result<KxObj*> {
    KX_TRY_ASSIGN(KxDocument * handle, frame.handle(doc));
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    KX_TRY_ASSIGN(const std::string_view name, required_text(filename, "filename"));
    KX_TRY_ASSIGN(const std::optional<std::string_view> type, optional_text(mime, "mime"));
    // NULL data means empty contents whatever len says, so a stray length never leads to a read.
    const kx::Bytes contents =
        data != nullptr ? kx::Bytes(static_cast<const uint8_t*>(data), len) : kx::Bytes();
    const kx::DocumentProvider provider(*d);
    const auto attach = [&]() -> kx::Result<kx::ObjRef> {
      return kx::add_embedded_file(provider, name, type, contents, flags != 0);
    };
    KX_TRY_ASSIGN(const kx::ObjRef file_ref, locked_step(handle, provider, kAttachLabel, attach));
    return make_indirect_handle(binding_of(handle), file_ref).release();
  });
}

KX_API void kx_free_embedded_files(KxEmbeddedFile* files, int count) {
  // The count must be the one the listing gave: a smaller one leaks the texts of the remaining
  // records, a larger one reads past the array. An empty listing, NULL and 0, ends here.
  if (files == nullptr || count <= 0) return;
  free_files(files, static_cast<size_t>(count));
}

}  // extern "C"
