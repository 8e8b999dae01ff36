/*
 * Ties the steps of an exported call together through two thread-local records, the last error
 * text and the operation guard. A Frame saves and clears the guard, the first document check arms
 * it, and finish restores the outer call's guard before it takes back operations a failed call
 * left open. Failures travel as Error values until they become a stored message and a code.
 * Results leave as malloc blocks or adopted pixel buffers, and 64-bit counts are narrowed to int
 * on the way.
 */
#include "common/frame.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "common/handed_pixels.h"
#include "common/handle.h"
#include "kx/core/document.h"
#include "kx/core/page_tree.h"
#include "kx/core/text_string.h"
#include "kx/pixmap.h"

namespace kx::capi {
namespace {

thread_local std::string t_last_error;
thread_local OpGuard t_guard;

constexpr uint64_t kIntMax = 2147483647;

// Saturates instead of wrapping: 3000000000 becomes 2147483647, so a large count never reaches the
// caller as a negative int.
int clamp_to_int(uint64_t value) { return static_cast<int>(std::min(value, kIntMax)); }

// Allocations the caller frees through the kx_free_ functions (std::free).
void* allocate(size_t bytes) {
  // malloc(0) may return null, which the next check would take for exhausted memory, so an empty
  // request asks for one byte.
  void* memory = std::malloc(bytes == 0 ? 1 : bytes);
  if (!memory) throw std::bad_alloc();
  return memory;
}

}  // namespace

// ===== Last error =================================================================

void clear_last_error() { std::string().swap(t_last_error); }

void set_last_error(std::string_view text) noexcept {
  try {
    std::string stored(text);
    std::replace(stored.begin(), stored.end(), '\0', ' ');
    t_last_error = std::move(stored);
  } catch (...) {
    // Out of memory for the message itself: this text fits the string's own
    // buffer, so storing it cannot fail, and the caller still gets its code.
    t_last_error.assign(kNoMemoryText);
  }
}

// The pointer reaches into this thread's string, so it goes stale once a later call on the thread
// sets or clears the error.
const char* last_error() { return t_last_error.c_str(); }

int report_error(const Error& error) noexcept {
  // The abort is recognised by its kind and exact text together, so it must be built from the same
  // constant, as as_stop does.
  if (error.kind() == ErrorKind::Other && error.message() == kRenderAborted) return report_cancelled(kRenderAborted);
  try {
    set_last_error(error.to_string());
  } catch (...) {
    set_last_error(kNoMemoryText);
  }
  return error.code();
}

Error contained_error(const char* what) noexcept {
  try {
    return Error::internal(what);
  } catch (...) {
    return Error::internal(std::string());
  }
}

int report_cancelled(std::string_view message) noexcept {
  set_last_error(message);
  return kCancelled;
}

// ===== Things handed to the caller ==================================================

char* to_c_text(std::string_view text) {
  char* out = static_cast<char*>(allocate(text.size() + 1));
  std::memcpy(out, text.data(), text.size());
  // A NUL left inside would end the text early for a C reader.
  std::replace(out, out + text.size(), '\0', ' ');
  out[text.size()] = '\0';
  return out;
}

namespace {
template <class Text, class Get>
char** texts_to_array(std::span<const Text> texts, Get get) {
  if (texts.empty()) return nullptr;
  char** array = static_cast<char**>(allocate(texts.size() * sizeof(char*)));
  // Cleared up front so that the catch block can free every slot: those not yet filled hold null,
  // which free ignores.
  std::fill(array, array + texts.size(), nullptr);
  try {
    for (size_t i = 0; i < texts.size(); ++i) {
      // Points into the span's own element, so no string is copied before to_c_text; null marks a
      // missing entry and leaves its slot null.
      const std::string* text = get(texts[i]);
      if (text) array[i] = to_c_text(*text);
    }
  } catch (...) {
    for (size_t i = 0; i < texts.size(); ++i) std::free(array[i]);
    std::free(array);
    throw;
  }
  return array;
}
}  // namespace

char** to_c_text_array(std::span<const std::string> texts) {
  return texts_to_array(texts, [](const std::string& text) { return &text; });
}

char** to_c_text_array(std::span<const std::optional<std::string>> texts) {
  return texts_to_array(texts, [](const std::optional<std::string>& text) { return text ? &*text : nullptr; });
}

void zero_record(KxBuffer* buffer) { *buffer = KxBuffer{nullptr, 0, 0}; }

void zero_record(KxPixmap* pixmap) { *pixmap = KxPixmap{0, 0, 0, 0, nullptr, 0}; }

void hand_out(KxBuffer* out, std::span<const uint8_t> bytes) {
  // Done before the allocation, so that a throw leaves the caller an empty record rather than
  // stale fields.
  zero_record(out);
  if (bytes.empty()) return;
  auto* data = static_cast<uint8_t*>(allocate(bytes.size()));
  std::memcpy(data, bytes.data(), bytes.size());
  *out = KxBuffer{data, bytes.size(), bytes.size()};
}

void hand_out(KxPixmap* out, const Pixmap& pixmap) {
  zero_record(out);
  uint8_t* data = nullptr;
  if (!pixmap.data.empty()) {
    data = static_cast<uint8_t*>(allocate(pixmap.data.size()));
    std::memcpy(data, pixmap.data.data(), pixmap.data.size());
  }
  *out = KxPixmap{clamp_to_int(pixmap.width), clamp_to_int(pixmap.height), pixmap.channels, pixmap.stride, data,
                  pixmap.data.size()};
}

void hand_out(KxPixmap* out, Pixmap&& pixmap) {
  zero_record(out);
  // Read before the move below, after which the vector no longer tells its length.
  const size_t len = pixmap.data.size();
  uint8_t* data = adopt_handed_pixels(std::move(pixmap.data));
  *out = KxPixmap{clamp_to_int(pixmap.width), clamp_to_int(pixmap.height), pixmap.channels, pixmap.stride, data, len};
}

// ===== Argument checks ================================================================

bool is_valid_utf8(std::string_view text) { return kx::is_valid_utf8(text); }

Status check_out(const void* out) { return check_not_null(out, "out"); }

Status check_not_null(const void* pointer, std::string_view name) {
  if (pointer) return ok_status();
  return Error::invalid_argument(std::string(name) + " must not be NULL");
}

Result<std::string_view> required_text(const char* text, std::string_view name) {
  KX_TRY(check_not_null(text, name));
  // The view borrows the caller's string, so it is usable only while that string lives.
  std::string_view view(text);
  if (!is_valid_utf8(view)) return Error::invalid_argument(std::string(name) + " is not valid UTF-8");
  return view;
}

Result<std::optional<std::string_view>> optional_text(const char* text, std::string_view name) {
  if (!text) return std::optional<std::string_view>();
  KX_TRY_ASSIGN(std::string_view view, required_text(text, name));
  return std::optional<std::string_view>(view);
}

Status check_page_index(int64_t page, uint64_t count) {
  // The sign is tested first because -1 cast to uint64_t would be a huge number. With 3 pages, 0
  // to 2 pass; with none, every index fails.
  if (page >= 0 && static_cast<uint64_t>(page) < count) return ok_status();
  return Error::invalid_argument("page " + std::to_string(page) + " out of range (document has " +
                                 std::to_string(count) + " pages)");
}

// ===== The call frame =================================================================

Frame::Frame() : saved_(t_guard) { t_guard = OpGuard{}; }

Frame::~Frame() { finish(nullptr); }

Result<KxDocument*> Frame::handle(KxDocument* handle) {
  if (!handle) return Error::invalid_argument("document handle must not be NULL");
  // Later checks in the same call leave the guard as it is, so the depth stays the one from before
  // the body's own operations, and only the first document is guarded.
  if (!t_guard.armed) t_guard = OpGuard{true, handle, handle->document->op_depth()};
  return handle;
}

Result<Document*> Frame::document(KxDocument* handle) {
  KX_TRY_ASSIGN(KxDocument * checked, this->handle(handle));
  return checked->document.get();
}

Result<DocPage> Frame::doc_page(KxDocument* handle, int page) { return doc_page(handle, page, CallerStop::never()); }

Result<DocPage> Frame::doc_page(KxDocument* handle, int page, const CallerStop& stop) {
  KX_TRY_ASSIGN(Document * doc, document(handle));
  KX_TRY_ASSIGN(const uint64_t count, doc->page_count(stop));
  KX_TRY(check_page_index(page, count));
  if (stop.asked) KX_TRY(doc->page_spot(static_cast<uint64_t>(page), stop));
  return DocPage{handle, doc, static_cast<uint64_t>(page)};
}

void Frame::finish(const Error* failure) noexcept {
  if (finished_) return;
  finished_ = true;
  // The guard is copied out and the outer one put back first, so a nested call leaves its caller's
  // guard intact whatever the rollback does.
  OpGuard mine = t_guard;
  t_guard = saved_;
  if (!failure || (failure->kind() != ErrorKind::Internal && !is_out_of_memory(*failure)) || !mine.armed) return;
  // The failed call may have left operations of its own open; take back
  // what they changed. A failure while doing so leaves nothing better to do.
  try {
    // If the guard was armed at depth 1 and the call failed with 3 operations open, this goes back
    // to 1, leaving the caller's own operation open.
    mine.handle->document->abandon_ops_to(mine.depth);
  } catch (...) {
  }
}

// ===== Caller callbacks ===================================================================

bool ProgressAdapter::operator()(uint64_t done, uint64_t total) {
  if (!fn_) return true;
  if (fn_(user_, clamp_to_int(done), clamp_to_int(total)) != 0) return true;
  // Nothing resets this, so it can still be asked after the engine has returned.
  cancelled_ = true;
  return false;
}

// Relaxed order means that seeing the flag says nothing about other memory the raising thread
// wrote. The record must not be null here; as_stop checks that first.
bool CancelRecord::cancel_requested() const { return std::atomic_ref<int>(record_[0]).load(std::memory_order_relaxed) != 0; }

CallerStop CancelRecord::as_stop() const {
  CallerStop stop{nullptr, Error::other(std::string(kRenderAborted))};
  // Captures a copy of this object, so the stop may outlive it, but the caller's ints must live as
  // long as the stop. For a null record `asked` stays empty, which doc_page tests.
  if (record_) stop.asked = [record = *this] { return record.cancel_requested(); };
  return stop;
}

// The two stores are independent: a reader on another thread may see the new done beside the old
// total.
void CancelRecord::report(uint64_t done, uint64_t total) const {
  std::atomic_ref<int>(record_[1]).store(clamp_to_int(done), std::memory_order_relaxed);
  std::atomic_ref<int>(record_[2]).store(clamp_to_int(total), std::memory_order_relaxed);
}

void CancelRecord::mark_stopped() const { std::atomic_ref<int>(record_[4]).store(1, std::memory_order_relaxed); }

size_t signature_capacity(uint64_t contents_size) {
  if (contents_size == 0) return 8192;
  // 100 gives 256, 5000 stays 5000 and 2000000 gives 1048576.
  return static_cast<size_t>(std::clamp<uint64_t>(contents_size, 256, 1048576));
}

Result<std::vector<uint8_t>> sign_with_callback(KxSignFn fn, void* user, std::span<const uint8_t> data,
                                                size_t capacity) {
  std::vector<uint8_t> signature(capacity, 0);
  // A null callback counts as length 0 and so fails like a callback that reported failure.
  int length = fn ? fn(user, data.data(), data.size(), signature.data(), signature.size()) : 0;
  if (length < 1) return Error::other("the signature callback failed");
  // The cast cannot wrap, since lengths below 1 have already returned.
  if (static_cast<size_t>(length) > capacity) {
    return Error::limit("signature is " + std::to_string(length) + " bytes, only " + std::to_string(capacity) +
                        " reserved");
  }
  // Drops the unused zero tail: 1500 bytes written into a capacity of 8192 leave a vector of 1500.
  signature.resize(static_cast<size_t>(length));
  return signature;
}

}  // namespace kx::capi
