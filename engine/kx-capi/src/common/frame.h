// The frame every exported function runs in: argument checks, the thread's
// last error, containment of internal failures, the per-call operation
// guard, and one wrapper per result kind, so that an exported function is
// a few lines:
//
//   extern "C" int kx_doc_page_count(KxDocument* doc) {
//     return kx::capi::count_call([&](kx::capi::Frame& frame) -> kx::Result<uint64_t> {
//       KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
//       return d->page_count();
//     });
//   }
//
// Errors are values all the way to the wrapper; an exception escaping the
// body is an internal failure (code 12), or the limit error (code 5, "out of
// memory") when memory ran out, never a crash of the caller.
#pragma once

#include <climits>
#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "kx/core/caller_stop.h"
#include "kx/render/contained_render.h"
#include "kx/result.h"
#include "kxengine.h"

namespace kx {
class Document;
struct Pixmap;
}  // namespace kx

namespace kx::capi {

// ===== Last error (per thread) =================================================
inline constexpr int kCancelled = 13;
// The message the render families' abort carries (kind Other); reported as 13.
inline constexpr std::string_view kRenderAborted = "render aborted by the caller";

// Stored in place of a message that there is no memory for.
inline constexpr std::string_view kNoMemoryText = "out of memory";

void clear_last_error();
// Stores the bytes with every NUL replaced by a space.
void set_last_error(std::string_view text) noexcept;
const char* last_error();
// Stores the error's message (kind prefix and detail) and returns its code;
// the render abort is stored bare and returns 13.
int report_error(const Error& error) noexcept;
// A cancellation of the caller's own: the message stored bare, 13 returned.
int report_cancelled(std::string_view message) noexcept;

// ===== Things handed to the caller ==============================================
// A new NUL-terminated text (NULs inside become spaces); kx_free_text frees it.
char* to_c_text(std::string_view text);
// An array of texts for kx_free_text_array; NULL for an empty list. A missing
// entry becomes a NULL pointer.
char** to_c_text_array(std::span<const std::string> texts);
char** to_c_text_array(std::span<const std::optional<std::string>> texts);
// Zeroes the caller's record (done as soon as its pointer is known).
void zero_record(KxBuffer* buffer);
void zero_record(KxPixmap* pixmap);
// Copies the bytes into an allocation that kx_free_buffer frees.
void hand_out(KxBuffer* out, std::span<const uint8_t> bytes);
// Copies the pixels into an allocation of exactly their length.
void hand_out(KxPixmap* out, const Pixmap& pixmap);
// Hands the pixels themselves to the caller (kx_free_pixmap gives them back).
void hand_out(KxPixmap* out, Pixmap&& pixmap);

// ===== Argument checks (each an invalid-argument error) ==========================
bool is_valid_utf8(std::string_view text);
// "out must not be NULL"
Status check_out(const void* out);
// "{name} must not be NULL"
Status check_not_null(const void* pointer, std::string_view name);
// A required string: "{name} must not be NULL", "{name} is not valid UTF-8".
Result<std::string_view> required_text(const char* text, std::string_view name);
// An optional string: NULL is absent; otherwise as required_text.
Result<std::optional<std::string_view>> optional_text(const char* text, std::string_view name);
// "page {page} out of range (document has {count} pages)"
Status check_page_index(int64_t page, uint64_t count);

// ===== The call frame =============================================================
// The thread's operation guard: armed by the first document check of a call
// with the document's operation depth at that moment.
struct OpGuard {
  bool armed = false;
  KxDocument* handle = nullptr;
  uint32_t depth = 0;
};

struct DocPage {
  KxDocument* handle = nullptr;
  Document* doc = nullptr;
  uint64_t index = 0;
};

// One exported call. Construction takes the thread's guard record and leaves
// it unarmed for this call; finish() puts it back (calls nest: a callback
// may call exported functions on the same thread) and, when the call ended
// in an internal failure or ran out of memory, cuts the guarded document's
// operations back to the depth they had when the guard was armed.
class Frame {
 public:
  Frame();
  ~Frame();
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  // "document handle must not be NULL"; arms the guard on the first check.
  Result<KxDocument*> handle(KxDocument* handle);
  Result<Document*> document(KxDocument* handle);
  // The document check, then the page range against the page count.
  Result<DocPage> doc_page(KxDocument* handle, int page);
  // The same, asking `stop` while the page tree is flattened; with a stop
  // that can be raised, the page is also found now, so that the work that
  // follows does not flatten the tree unasked.
  Result<DocPage> doc_page(KxDocument* handle, int page, const CallerStop& stop);

  // Ends the call; `failure` is its error, if any. Idempotent.
  void finish(const Error* failure) noexcept;

 private:
  OpGuard saved_;
  bool finished_ = false;
};

// The internal error of a contained failure; without memory for its text,
// one with no text (which allocates nothing).
Error contained_error(const char* what) noexcept;

// Runs the body with failures contained: running out of memory becomes the
// memory-limit error, any other C++ exception an internal error ("unknown
// panic" when it carries no text).
template <class R, class F>
R run_contained(Frame& frame, F& body) noexcept {
  try {
    return body(frame);
  } catch (const std::bad_alloc&) {
    return out_of_memory_error();
  } catch (const std::exception& e) {
    return contained_error(e.what());
  } catch (...) {
    return contained_error("unknown panic");
  }
}

template <class F>
using BodyResult = std::invoke_result_t<F&, Frame&>;

// Status: 0, or the code.
template <class F>
int status_call(F&& body) noexcept {
  Frame frame;
  Status status = run_contained<Status>(frame, body);
  frame.finish(status.ok() ? nullptr : &status.error());
  if (!status.ok()) return report_error(status.error());
  clear_last_error();
  return 0;
}

// Count, index or flag: the value clamped to INT_MAX, or minus the code.
template <class F>
int count_call(F&& body) noexcept {
  using R = BodyResult<F>;
  Frame frame;
  R result = run_contained<R>(frame, body);
  frame.finish(result.ok() ? nullptr : &result.error());
  if (!result.ok()) return -report_error(result.error());
  clear_last_error();
  auto value = *result;
  if constexpr (std::is_signed_v<decltype(value)>) {
    if (value < 0) return 0;
  }
  return static_cast<uint64_t>(value) > uint64_t{INT_MAX} ? INT_MAX : static_cast<int>(value);
}

// Revision stamp: the low 31 bits, or -1.
template <class F>
int stamp_call(F&& body) noexcept {
  Frame frame;
  Result<uint64_t> result = run_contained<Result<uint64_t>>(frame, body);
  frame.finish(result.ok() ? nullptr : &result.error());
  if (!result.ok()) {
    report_error(result.error());
    return -1;
  }
  clear_last_error();
  return static_cast<int>(*result & uint64_t{INT_MAX});
}

// Handle, pointer or text: the pointer, or NULL.
template <class F>
auto pointer_call(F&& body) noexcept {
  using R = BodyResult<F>;
  Frame frame;
  R result = run_contained<R>(frame, body);
  frame.finish(result.ok() ? nullptr : &result.error());
  using Pointer = std::remove_cvref_t<decltype(*result)>;
  if (!result.ok()) {
    report_error(result.error());
    return Pointer{nullptr};
  }
  clear_last_error();
  return *result;
}

// Number or flag query: the value, or the family's fallback.
template <class T, class F>
T query_call(T fallback, F&& body) noexcept {
  Frame frame;
  Result<T> result = run_contained<Result<T>>(frame, body);
  frame.finish(result.ok() ? nullptr : &result.error());
  if (!result.ok()) {
    report_error(result.error());
    return fallback;
  }
  clear_last_error();
  return *result;
}

// Releases: failures are contained and dropped; the last error is untouched.
template <class F>
void release_call(F&& body) noexcept {
  Frame frame;
  Status status = run_contained<Status>(frame, body);
  frame.finish(status.ok() ? nullptr : &status.error());
}

// ===== Caller callbacks =============================================================
// KxProgressFn for the engine: (done, total) -> go on. A NULL callback never
// cancels; a 0 from the callback sets cancelled().
class ProgressAdapter {
 public:
  ProgressAdapter(KxProgressFn fn, void* user) : fn_(fn), user_(user) {}
  bool operator()(uint64_t done, uint64_t total);
  bool cancelled() const { return cancelled_; }

 private:
  KxProgressFn fn_;
  void* user_;
  bool cancelled_ = false;
};

// The render families' cancel record of five ints: {cancel flag, done,
// total, untouched, stopped}. Read and written without a lock; the caller
// may raise the flag from another thread.
class CancelRecord {
 public:
  explicit CancelRecord(int* record) : record_(record) {}
  bool cancel_requested() const;
  // The flag as the stop of a page-tree walk (the render's abort error);
  // a null record never stops.
  CallerStop as_stop() const;
  void report(uint64_t done, uint64_t total) const;
  void mark_stopped() const;

 private:
  int* record_;
};

// The signature capacity for a contents size: 8192 for 0, then at least 256
// and at most 1048576.
size_t signature_capacity(uint64_t contents_size);
// Calls the signing callback with a zeroed buffer of `capacity` bytes. A
// result below 1 fails with "the signature callback failed" (kind other),
// one above the capacity with the limit error "signature is {} bytes, only
// {} reserved": a signature cut to the buffer would be invalid.
Result<std::vector<uint8_t>> sign_with_callback(KxSignFn fn, void* user, std::span<const uint8_t> data,
                                                size_t capacity);

}  // namespace kx::capi
