// The frame's internals, compiled straight into this program: the pieces no
// exported function can reach yet (an internal failure in the middle of an
// edit, the signing and cancel adapters, every error kind).
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/frame.h"
#include "common/handle.h"
#include "document/close_hooks.h"
#include "document/doc_handles.h"
#include "kx/core/document.h"
#include "kx/pixmap.h"

namespace {

using kx::Error;
using kx::capi::Frame;

// Owns one raw handle for the length of a test. make_handle's result is released into the plain
// pointer the C functions expect, so the destructor has to delete it. A test that passes the
// handle to kx_close must set the field to null first, as the close hook test does.
struct HandleOwner {
  KxDocument* handle = nullptr;
  HandleOwner() {
    auto doc = kx::Document::new_empty();
    // EXPECT rather than ASSERT, because the fatal form returns from the function and does not
    // compile in a constructor.
    EXPECT_TRUE(doc.ok());
    handle = kx::capi::make_handle(std::move(*doc), std::nullopt, "").release();
  }
  ~HandleOwner() { delete handle; }
  kx::Document& doc() const { return *handle->document; }
};

// An object number the empty document does not use.
constexpr uint32_t kScratch = 40;

// Each test stores a number of its own, so a later read shows which edit survived: 1 against 2
// tells the caller's edit from the inner one.
kx::Status store_scratch(const kx::Document& doc, int64_t value) {
  return doc.set_object(kScratch, 0, kx::Object::from_int(value));
}

// The scratch number is absent from an empty document, so an empty result means that no edit of it
// is left. The guard tests read that as "reverted".
std::optional<int64_t> scratch_value(const kx::Document& doc) {
  auto value = doc.edited_object(kScratch);
  if (!value) return std::nullopt;
  return value->as_int();
}

// ===== Error codes and messages =======================================================

// Field by field: a freed pixmap's padding after channels is never written.
void expect_cleared(const KxPixmap& p) {
  // These are the values a record must hold after kx_free_pixmap. The tests then free the same
  // record a second time, which works because the pointer is already null.
  EXPECT_EQ(p.width, 0);
  EXPECT_EQ(p.height, 0);
  EXPECT_EQ(p.channels, 0u);
  EXPECT_EQ(p.stride, 0u);
  EXPECT_EQ(p.data, nullptr);
  EXPECT_EQ(p.len, 0u);
}

TEST(ReportError, EveryKindHasItsCodeAndPrefix) {
  struct Case {
    Error error;
    int code;
    const char* message;
  };
  // Codes 1 to 12 follow the error kind and 99 is the rest. The exception is code 13, which is
  // picked out by comparing the message text. The last row carries a NUL inside its text, which
  // becomes a space so that the C string is not cut after "not found: a".
  const Case cases[] = {
      {Error::io("No such file or directory"), 1, "I/O error: No such file or directory"},
      {Error::syntax("bad token"), 2, "syntax error: bad token"},
      {Error::syntax("bad token", 1234), 2, "syntax error at offset 1234: bad token"},
      {Error::unsupported("LZW early change 2"), 3, "unsupported: LZW early change 2"},
      {Error::password(), 4, "password required or incorrect"},
      {Error::limit("stream too large"), 5, "limit exceeded: stream too large"},
      {Error::codec("bad huffman table"), 6, "codec error: bad huffman table"},
      {Error::font("no glyphs"), 7, "font error: no glyphs"},
      {Error::render("bad matrix"), 8, "render error: bad matrix"},
      {Error::ocr("no language"), 9, "OCR error: no language"},
      {Error::invalid_argument("x must not be NULL"), 10, "invalid argument: x must not be NULL"},
      {Error::not_found("object 7"), 11, "not found: object 7"},
      {Error::internal("unknown panic"), 12, "internal error (panic): unknown panic"},
      {Error::other("the signature callback failed"), 99, "the signature callback failed"},
      // The render families' abort is the caller's own cancellation.
      {Error::other("render aborted by the caller"), 13, "render aborted by the caller"},
      // Only the exact text is the abort.
      {Error::other("render aborted by the caller!"), 99, "render aborted by the caller!"},
      {Error::not_found(std::string("a\0b", 3)), 11, "not found: a b"},
  };
  for (const Case& c : cases) {
    // report_error does two jobs at once: it returns the code and stores the text. Both are
    // checked on the same call, so a row cannot pass with the text of the row before it.
    EXPECT_EQ(kx::capi::report_error(c.error), c.code) << c.message;
    EXPECT_STREQ(kx::capi::last_error(), c.message);
  }
}

// The text goes in as it is given, and the result is 13, the same code that the render abort text
// gets in the table above.
TEST(ReportError, CancellationsAreStoredWithoutPrefix) {
  EXPECT_EQ(kx::capi::report_cancelled("inspection cancelled"), 13);
  EXPECT_STREQ(kx::capi::last_error(), "inspection cancelled");
}

// ===== Argument checks ==================================================================

TEST(ArgumentChecks, Utf8Validation) {
  struct Case {
    std::string text;
    bool valid;
    const char* why;
  };
  // Several rejected rows have well-formed lead and continuation bytes and fail only on the value
  // they encode: the overlong forms, the surrogate and the one past U+10FFFF. A check of byte
  // shapes alone would let them through. The two rows starting with F4 are neighbours, the last
  // legal code point and the first illegal one.
  const Case cases[] = {
      {"", true, "empty"},
      {"plain ascii", true, "ascii"},
      {"\xC3\xA9t\xC3\xA9", true, "two-byte"},
      {"\xE2\x82\xAC", true, "three-byte"},
      {"\xF0\x9F\x98\x80", true, "four-byte"},
      {"\xF4\x8F\xBF\xBF", true, "U+10FFFF"},
      {"\xC0\x80", false, "overlong NUL"},
      {"\xE0\x80\xAF", false, "overlong slash"},
      {"\xED\xA0\x80", false, "surrogate"},
      {"\xF4\x90\x80\x80", false, "past U+10FFFF"},
      {"\xE2\x82", false, "cut short"},
      {"a\x80", false, "stray continuation"},
      {"\xFF", false, "never a lead byte"},
      {"\xC3(", false, "bad continuation"},
  };
  for (const Case& c : cases) EXPECT_EQ(kx::capi::is_valid_utf8(c.text), c.valid) << c.why;
}

TEST(ArgumentChecks, Messages) {
  // Turns a status into text, so that success ("ok") and failure can be compared in the same way
  // below.
  auto message = [](const kx::Status& s) { return s.ok() ? std::string("ok") : s.error().to_string(); };
  int place = 0;
  EXPECT_EQ(message(kx::capi::check_out(nullptr)), "invalid argument: out must not be NULL");
  EXPECT_EQ(message(kx::capi::check_out(&place)), "ok");
  EXPECT_EQ(message(kx::capi::check_not_null(nullptr, "options")), "invalid argument: options must not be NULL");
  // Valid indexes run from 0 to count - 1. With 3 pages, -1 and 3 fail while 2 passes; with 0
  // pages even index 0 fails. The message repeats the index as it was given, without adding one.
  EXPECT_EQ(message(kx::capi::check_page_index(-1, 3)),
            "invalid argument: page -1 out of range (document has 3 pages)");
  EXPECT_EQ(message(kx::capi::check_page_index(3, 3)), "invalid argument: page 3 out of range (document has 3 pages)");
  EXPECT_EQ(message(kx::capi::check_page_index(2, 3)), "ok");
  EXPECT_EQ(message(kx::capi::check_page_index(0, 0)), "invalid argument: page 0 out of range (document has 0 pages)");

  // The second argument is the parameter's name, and it becomes the start of the message.
  auto bad = kx::capi::required_text("\xC3(", "path");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().to_string(), "invalid argument: path is not valid UTF-8");
  // A null optional text is a success that holds no value, so callers must test has_value() as
  // well as ok(). Text that is present is still validated, as the next case shows.
  auto absent = kx::capi::optional_text(nullptr, "password");
  ASSERT_TRUE(absent.ok());
  EXPECT_FALSE(absent->has_value());
  auto bad_optional = kx::capi::optional_text("\xFF", "password");
  ASSERT_FALSE(bad_optional.ok());
  EXPECT_EQ(bad_optional.error().to_string(), "invalid argument: password is not valid UTF-8");
}

// The order matters because the page count comes from the document: a null handle has to be
// refused before there is any range to compare with.
TEST(ArgumentChecks, DocPageChecksHandleThenRange) {
  Frame frame;
  auto null_handle = frame.doc_page(nullptr, 0);
  ASSERT_FALSE(null_handle.ok());
  EXPECT_EQ(null_handle.error().to_string(), "invalid argument: document handle must not be NULL");
  HandleOwner owner;  // no pages
  auto out_of_range = frame.doc_page(owner.handle, 0);
  ASSERT_FALSE(out_of_range.ok());
  EXPECT_EQ(out_of_range.error().to_string(), "invalid argument: page 0 out of range (document has 0 pages)");
}

// ===== Result kinds =====================================================================

TEST(ResultKinds, SuccessAndFailureValues) {
  using kx::Result;
  // A status call returns 0 or the error's positive code. The other kinds below have to fit a
  // failure into the same return value as their result, and each does it differently.
  EXPECT_EQ(kx::capi::status_call([](Frame&) -> kx::Status { return {}; }), 0);
  EXPECT_EQ(kx::capi::status_call([](Frame&) -> kx::Status { return Error::not_found("x"); }), 11);

  // Counts are clamped because negative results mean failure. Cut down to 32 bits, INT_MAX + 1
  // would turn negative and look like an error, and 1 << 40 would become 0 and look like an empty
  // list.
  EXPECT_EQ(kx::capi::count_call([](Frame&) -> Result<uint64_t> { return uint64_t{7}; }), 7);
  EXPECT_EQ(kx::capi::count_call([](Frame&) -> Result<uint64_t> { return uint64_t{1} << 40; }), INT_MAX);
  EXPECT_EQ(kx::capi::count_call([](Frame&) -> Result<uint64_t> { return uint64_t{INT_MAX} + 1; }), INT_MAX);
  // The failure value is the negated code: syntax is 2, so the caller gets -2, and other is 99, so
  // -99.
  EXPECT_EQ(kx::capi::count_call([](Frame&) -> Result<uint64_t> { return Error::syntax("x"); }), -2);
  EXPECT_EQ(kx::capi::count_call([](Frame&) -> Result<uint64_t> { return Error::other("x"); }), -99);

  // Revision stamps keep their low 31 bits rather than clamping.
  EXPECT_EQ(kx::capi::stamp_call([](Frame&) -> Result<uint64_t> { return (uint64_t{1} << 31) | 5; }), 5);
  // All of the low 31 bits are set here, so the masked stamp happens to equal INT_MAX; in the case
  // above, bit 31 is dropped and 5 remains.
  EXPECT_EQ(kx::capi::stamp_call([](Frame&) -> Result<uint64_t> { return uint64_t{0xFFFFFFFFFFFF}; }), INT_MAX);
  // A stamp call fails with a plain -1, not the negated code (limit would be -5). Masked stamps
  // are never negative, so the two cannot be confused.
  EXPECT_EQ(kx::capi::stamp_call([](Frame&) -> Result<uint64_t> { return Error::limit("x"); }), -1);

  // Static storage lets the lambda return the address without capturing anything.
  static int target = 0;
  EXPECT_EQ(kx::capi::pointer_call([](Frame&) -> Result<int*> { return &target; }), &target);
  EXPECT_EQ(kx::capi::pointer_call([](Frame&) -> Result<int*> { return Error::codec("x"); }), nullptr);
  EXPECT_STREQ(kx::capi::last_error(), "codec error: x");

  // The caller of query_call names the failure value itself, for results where no fixed number
  // could stand for an error.
  EXPECT_EQ(kx::capi::query_call(-1.5, [](Frame&) -> Result<double> { return 2.25; }), 2.25);
  EXPECT_EQ(kx::capi::query_call(-1.5, [](Frame&) -> Result<double> { return Error::font("x"); }), -1.5);
}

// The stored text has to survive while the body runs, so that code inside a call can still read
// the earlier failure. Clearing it on entry would make seen_inside empty.
TEST(ResultKinds, LastErrorClearedOnlyAtTheEndOfASuccess) {
  kx::capi::set_last_error("earlier");
  std::string seen_inside;
  EXPECT_EQ(kx::capi::status_call([&](Frame&) -> kx::Status {
              // Copied into a string at once, since the stored text is cleared when the call
              // returns.
              seen_inside = kx::capi::last_error();
              return {};
            }),
            0);
  EXPECT_EQ(seen_inside, "earlier");
  EXPECT_STREQ(kx::capi::last_error(), "");
}

// Both ways to fail are swallowed, the exception and the returned error. A caller can therefore
// free its objects after a failed call and still read why that call failed.
TEST(ResultKinds, ReleasesContainFailuresAndKeepTheLastError) {
  kx::capi::set_last_error("earlier");
  kx::capi::release_call([](Frame&) -> kx::Status { throw std::runtime_error("boom"); });
  kx::capi::release_call([](Frame&) -> kx::Status { return Error::not_found("x"); });
  EXPECT_STREQ(kx::capi::last_error(), "earlier");
}

// ===== Containment and the operation guard ==================================================

TEST(Containment, ExceptionsBecomeCode12) {
  // An exception must not cross into C callers, so the wrapper turns it into a result of its own
  // kind: 12 from a status call, and -12 from a count call below.
  EXPECT_EQ(kx::capi::status_call([](Frame&) -> kx::Status { throw std::runtime_error("index past the end"); }), 12);
  EXPECT_STREQ(kx::capi::last_error(), "internal error (panic): index past the end");
  // An int is not a std::exception and has no what() to quote, so the fixed text "unknown panic"
  // stands in.
  EXPECT_EQ(kx::capi::count_call([](Frame&) -> kx::Result<uint64_t> { throw 42; }), -12);
  EXPECT_STREQ(kx::capi::last_error(), "internal error (panic): unknown panic");
}

// Running out of memory is the limit error, never a panic.
TEST(Containment, AllocationFailureBecomesTheLimitError) {
  // std::bad_alloc is itself a std::exception. It needs handling ahead of the general case, or it
  // would come out as code 12 with its what() text.
  EXPECT_EQ(kx::capi::pointer_call([](Frame&) -> kx::Result<char*> { throw std::bad_alloc(); }), nullptr);
  EXPECT_STREQ(kx::capi::last_error(), "limit exceeded: out of memory");
  EXPECT_EQ(kx::capi::status_call([](Frame&) -> kx::Status { throw std::bad_alloc(); }), 5);
}

// The guard works by depth. The document check records the open operations (0 here), the body
// opens one and throws, and the wrapper reverts down to the recorded 0. The edit goes with it, and
// so do the undo entry and the modified flag.
TEST(OperationGuard, InternalFailureRevertsTheCallsOwnOperation) {
  HandleOwner owner;
  const kx::Document& doc = owner.doc();
  int code = kx::capi::status_call([&](Frame& frame) -> kx::Status {
    // This check has to come before begin_op: it arms the guard, and operations opened earlier
    // count as the caller's.
    KX_TRY(frame.document(owner.handle));
    doc.begin_op("half done");
    KX_TRY(store_scratch(doc, 1));
    throw std::runtime_error("broke mid-edit");
  });
  EXPECT_EQ(code, 12);
  EXPECT_STREQ(kx::capi::last_error(), "internal error (panic): broke mid-edit");
  EXPECT_EQ(doc.op_depth(), 0u);
  EXPECT_FALSE(scratch_value(doc));
  EXPECT_FALSE(doc.can_undo());
  EXPECT_FALSE(doc.is_modified());
}

// The recorded depth is 1 here, because the caller's operation was open before the call. The body
// raises it to 3, and the failure takes it back to 1, not to 0. The scratch value returns to the
// caller's 1 instead of vanishing.
TEST(OperationGuard, InternalFailureKeepsTheCallersOpenOperation) {
  HandleOwner owner;
  const kx::Document& doc = owner.doc();
  doc.begin_op("caller's");
  ASSERT_TRUE(store_scratch(doc, 1).ok());
  int code = kx::capi::status_call([&](Frame& frame) -> kx::Status {
    KX_TRY(frame.document(owner.handle));
    doc.begin_op("inner");
    doc.begin_op("innermost");
    KX_TRY(store_scratch(doc, 2));
    throw std::runtime_error("boom");
  });
  EXPECT_EQ(code, 12);
  EXPECT_EQ(doc.op_depth(), 1u);
  EXPECT_EQ(scratch_value(doc), 1);
  // The surviving operation must still be usable: it closes normally and becomes the newest undo
  // step under its own label.
  doc.end_op();
  EXPECT_TRUE(doc.can_undo());
  EXPECT_EQ(doc.history_label(0), "caller's");
}

// A returned not_found is an expected outcome, so nothing is reverted: the operation stays open at
// depth 1 and the 3 stays stored. Code that returns such an error midway has to settle its own
// operation.
TEST(OperationGuard, OrdinaryErrorsLeaveOperationsAsTheyAre) {
  HandleOwner owner;
  const kx::Document& doc = owner.doc();
  int code = kx::capi::status_call([&](Frame& frame) -> kx::Status {
    KX_TRY(frame.document(owner.handle));
    doc.begin_op("left open");
    KX_TRY(store_scratch(doc, 3));
    return Error::not_found("something");
  });
  EXPECT_EQ(code, 11);
  EXPECT_EQ(doc.op_depth(), 1u);
  EXPECT_EQ(scratch_value(doc), 3);
  // The call left its operation open, so the test drops it before the document is destroyed.
  doc.abandon_op();
}

// The guard reacts to the error kind, not to the throw alone. Returning Error::internal reverts
// the edit just as an exception does.
TEST(OperationGuard, InternalErrorValueCountsAsInternalFailure) {
  HandleOwner owner;
  const kx::Document& doc = owner.doc();
  int code = kx::capi::status_call([&](Frame& frame) -> kx::Status {
    KX_TRY(frame.document(owner.handle));
    doc.begin_op("x");
    KX_TRY(store_scratch(doc, 4));
    return Error::internal("invariant broken");
  });
  EXPECT_EQ(code, 12);
  EXPECT_EQ(doc.op_depth(), 0u);
  EXPECT_FALSE(scratch_value(doc));
}

TEST(OperationGuard, ArmedByTheFirstDocumentCheckOnly) {
  // The depth is taken when the handle is first checked; a second check of
  // the same call, after an operation opened, must not move it.
  HandleOwner owner;
  const kx::Document& doc = owner.doc();
  int code = kx::capi::status_call([&](Frame& frame) -> kx::Status {
    KX_TRY(frame.document(owner.handle));
    doc.begin_op("x");
    KX_TRY(store_scratch(doc, 5));
    // If this second check took the depth again it would record 1. The revert would then stop at
    // 1, leaving "x" open and the 5 in place.
    KX_TRY(frame.document(owner.handle));
    throw std::runtime_error("boom");
  });
  EXPECT_EQ(code, 12);
  EXPECT_EQ(doc.op_depth(), 0u);
  EXPECT_FALSE(scratch_value(doc));
}

// Each frame has to keep its own document and depth. With one shared record per thread, the nested
// check would overwrite the outer one, and the outer failure would revert the wrong document.
TEST(OperationGuard, NestedCallsKeepTheOuterGuard) {
  // A callback inside an outer call calls into the interface on the same
  // thread: the inner call's failure reverts only its own document, and the
  // outer call's guard still protects the outer document afterwards.
  HandleOwner outer_owner, inner_owner;
  const kx::Document& outer = outer_owner.doc();
  const kx::Document& inner = inner_owner.doc();
  int inner_code = 0;
  int outer_code = kx::capi::status_call([&](Frame& frame) -> kx::Status {
    KX_TRY(frame.document(outer_owner.handle));
    outer.begin_op("outer");
    KX_TRY(store_scratch(outer, 6));
    inner_code = kx::capi::status_call([&](Frame& nested) -> kx::Status {
      KX_TRY(nested.document(inner_owner.handle));
      inner.begin_op("inner");
      KX_TRY(store_scratch(inner, 7));
      throw std::runtime_error("inner boom");
    });
    // Checked between the two failures: the inner revert is over by now, and the outer document
    // must still hold its open operation and its 6.
    EXPECT_EQ(outer.op_depth(), 1u);
    EXPECT_EQ(scratch_value(outer), 6);
    throw std::runtime_error("outer boom");
  });
  EXPECT_EQ(inner_code, 12);
  EXPECT_EQ(outer_code, 12);
  EXPECT_EQ(inner.op_depth(), 0u);
  EXPECT_FALSE(scratch_value(inner));
  EXPECT_EQ(outer.op_depth(), 0u);
  EXPECT_FALSE(scratch_value(outer));
}

// The frame learns of a document only through its check. Without one there is no recorded depth to
// go back to, so even an internal failure leaves the open operation alone.
TEST(OperationGuard, CallWithoutDocumentCheckTouchesNoDocument) {
  HandleOwner owner;
  const kx::Document& doc = owner.doc();
  doc.begin_op("open");
  EXPECT_EQ(kx::capi::status_call([](Frame&) -> kx::Status { throw std::runtime_error("boom"); }), 12);
  EXPECT_EQ(doc.op_depth(), 1u);
  doc.abandon_op();
}

// ===== Texts, buffers and pixmaps ==============================================================

TEST(HandedOut, TextsReplaceNulsAndArraysFreeWithTheirTexts) {
  // The length is given because a plain literal would stop at the first NUL. All four characters
  // count, so "a", NUL, "b", NUL comes out as "a b " with a trailing space.
  char* text = kx::capi::to_c_text(std::string_view("a\0b\0", 4));
  EXPECT_EQ(std::string(text), "a b ");
  kx_free_text(text);

  // Absent and empty are different: nullopt becomes a null entry, while an empty string becomes a
  // real text of length zero.
  std::vector<std::optional<std::string>> items = {std::string("one"), std::nullopt, std::string("")};
  char** array = kx::capi::to_c_text_array(items);
  ASSERT_NE(array, nullptr);
  EXPECT_STREQ(array[0], "one");
  EXPECT_EQ(array[1], nullptr);
  EXPECT_STREQ(array[2], "");
  // The count must match the one the array was made with. A null entry may sit in the middle, as
  // it does here, so it cannot mark the end.
  kx_free_text_array(array, 3);  // leaks show under the sanitizer

  // An empty list gives a null pointer, not an array of length zero.
  EXPECT_EQ(kx::capi::to_c_text_array(std::span<const std::string>()), nullptr);
}

TEST(HandedOut, BufferAndPixmapRecords) {
  const uint8_t bytes[] = {1, 2, 3};
  // The record starts with junk to show that hand_out overwrites it without freeing what was
  // there; releasing address 1 would crash.
  KxBuffer buffer{reinterpret_cast<uint8_t*>(1), 9, 9};
  kx::capi::hand_out(&buffer, bytes);
  ASSERT_NE(buffer.data, nullptr);
  EXPECT_EQ(buffer.len, 3u);
  EXPECT_EQ(buffer.cap, 3u);
  EXPECT_EQ(std::memcmp(buffer.data, bytes, 3), 0);
  kx_free_buffer(&buffer);
  EXPECT_EQ(buffer.data, nullptr);
  EXPECT_EQ(buffer.len, 0u);
  EXPECT_EQ(buffer.cap, 0u);
  // The first free left a null pointer and zero sizes, so freeing the same record again does
  // nothing.
  kx_free_buffer(&buffer);

  kx::capi::hand_out(&buffer, std::span<const uint8_t>());
  EXPECT_EQ(buffer.data, nullptr);
  EXPECT_EQ(buffer.len, 0u);

  // RGB with alpha, which is why the record must report 4 channels.
  auto pixmap = kx::Pixmap::create(3, 2, kx::ColorKind::rgb(), true);
  ASSERT_TRUE(pixmap.ok());
  // A marker away from the start, so the check on out.data[5] shows that the pixel bytes came
  // across and not just the sizes.
  pixmap->data[5] = 77;
  KxPixmap out;
  kx::capi::hand_out(&out, *pixmap);
  EXPECT_EQ(out.width, 3);
  EXPECT_EQ(out.height, 2);
  EXPECT_EQ(out.channels, 4u);
  EXPECT_EQ(out.stride, pixmap->stride);
  EXPECT_EQ(out.len, pixmap->data.size());
  EXPECT_EQ(out.data[5], 77);
  kx_free_pixmap(&out);
  expect_cleared(out);
  kx_free_pixmap(&out);
}

TEST(HandedOut, PixmapsMovedOutAreTheSamePixelsAndFreedOnce) {
  // A moved pixmap hands over its own buffer; the copy path and the moved
  // path must both be released by kx_free_pixmap, each exactly once
  // (ASan reports a double or mismatched free, LSan a buffer never freed).
  auto moved = kx::Pixmap::create(4, 3, kx::ColorKind::rgb(), false);
  auto copied = kx::Pixmap::create(4, 3, kx::ColorKind::rgb(), false);
  ASSERT_TRUE(moved.ok() && copied.ok());
  moved->data[7] = 9;
  // Taken before the move, because afterwards the source no longer owns the buffer. Finding the
  // same address in a.data proves that no copy was made.
  const uint8_t* pixels = moved->data.data();
  const size_t length = moved->data.size();
  KxPixmap a;
  KxPixmap b;
  kx::capi::hand_out(&a, std::move(*moved));
  kx::capi::hand_out(&b, *copied);
  EXPECT_EQ(a.data, pixels);
  EXPECT_EQ(a.len, length);
  EXPECT_EQ(a.width, 4);
  EXPECT_EQ(a.data[7], 9);
  kx_free_pixmap(&a);
  kx_free_pixmap(&b);
  expect_cleared(a);
  kx_free_pixmap(&a);

  KxPixmap empty;
  // A pixmap without pixels gives a null pointer, and freeing that record must work too.
  kx::capi::hand_out(&empty, kx::Pixmap{});
  EXPECT_EQ(empty.data, nullptr);
  kx_free_pixmap(&empty);
}

// ===== Caller callbacks ===========================================================================

struct ProgressLog {
  std::vector<std::pair<int, int>> calls;
  // The callback's return value: nonzero lets the work go on, zero cancels it.
  int answer = 1;
};

// Has the plain C callback shape. The user pointer comes back untouched and leads to the test's
// log.
int log_progress(void* user, int done, int total) {
  auto* log = static_cast<ProgressLog*>(user);
  log->calls.emplace_back(done, total);
  return log->answer;
}

// The engine counts in 64 bits and the callback takes int, so large counts are clamped. Cut to 32
// bits, both 1 << 40 and 3 << 33 would arrive as 0. The adapter also remembers a zero answer, so
// the code that started the work can ask afterwards whether it was cancelled.
TEST(ProgressAdapter, ClampsCountsAndRecordsCancellation) {
  ProgressLog log;
  kx::capi::ProgressAdapter adapter(log_progress, &log);
  EXPECT_TRUE(adapter(1, uint64_t{1} << 40));
  EXPECT_FALSE(adapter.cancelled());
  log.answer = 0;
  EXPECT_FALSE(adapter(uint64_t{3} << 33, 5));
  EXPECT_TRUE(adapter.cancelled());
  EXPECT_EQ(log.calls, (std::vector<std::pair<int, int>>{{1, INT_MAX}, {INT_MAX, 5}}));

  // Without a callback there is nobody to cancel, so the adapter says to go on.
  kx::capi::ProgressAdapter none(nullptr, nullptr);
  EXPECT_TRUE(none(1, 2));
  EXPECT_FALSE(none.cancelled());
}

TEST(CancelRecord, PollsFlagAndWritesProgressAndStop) {
  // Five ints shared with the caller: the cancel flag, the done count, the total, a field left
  // alone, and the stopped mark. The -7 would reveal a stray write to the fourth.
  int record[5] = {0, 0, 0, -7, 0};
  kx::capi::CancelRecord cancel(record);
  EXPECT_FALSE(cancel.cancel_requested());
  // The total is clamped as in the progress adapter: 1 << 35 is stored as INT_MAX, where plain
  // truncation would store 0.
  cancel.report(3, uint64_t{1} << 35);
  EXPECT_EQ(record[1], 3);
  EXPECT_EQ(record[2], INT_MAX);
  record[0] = 1;
  EXPECT_TRUE(cancel.cancel_requested());
  cancel.mark_stopped();
  EXPECT_EQ(record[4], 1);
  EXPECT_EQ(record[3], -7);  // the fourth field is the caller's
  EXPECT_EQ(record[0], 1);   // never cleared by the engine
}

// Drives the fake callback below and records what it was given. result is both the value it
// returns and the number of bytes it claims to have written.
struct Signer {
  int result = 0;
  uint8_t fill = 0xAB;
  std::vector<uint8_t> seen;
  size_t seen_cap = 0;
};

int sign(void* user, const uint8_t* data, size_t len, uint8_t* out, size_t cap) {
  auto* signer = static_cast<Signer*>(user);
  signer->seen.assign(data, data + len);
  signer->seen_cap = cap;
  // The write is bounded even when the claim is not. A result of 257 with a capacity of 256 fills
  // 256 bytes but still returns 257, and -5 writes none. The test can thus lie about the length
  // without overrunning the buffer.
  size_t written = std::min(cap, static_cast<size_t>(std::max(signer->result, 0)));
  std::memset(out, signer->fill, written);
  return signer->result;
}

// Zero means that no size was given and yields 8192. Other sizes are held between 256 and 1048576:
// 1 rises to 256, 257 stays, 1048577 drops to 1048576.
TEST(SigningAdapter, CapacityFromContentsSize) {
  struct Case {
    uint64_t contents_size;
    size_t capacity;
  };
  const Case cases[] = {{0, 8192}, {1, 256}, {256, 256}, {257, 257}, {5000, 5000},
                        {1048576, 1048576}, {1048577, 1048576}, {uint64_t{1} << 40, 1048576}};
  for (const Case& c : cases) EXPECT_EQ(kx::capi::signature_capacity(c.contents_size), c.capacity) << c.contents_size;
}

TEST(SigningAdapter, ResultsOfTheCallback) {
  const uint8_t data[] = {'p', 'd', 'f'};
  struct Case {
    int result;
    bool ok;
    const char* why;
    // The defaults describe the usual failure, so only the oversized row has to give its own code
    // and message.
    int code = 99;
    const char* message = "the signature callback failed";
  };
  const Case cases[] = {
      {100, true, "shorter than the buffer"},
      {256, true, "exactly the buffer"},
      {1, true, "one byte"},
      {0, false, "nothing written"},
      {-5, false, "negative"},
      {257, false, "more than the buffer holds: a cut signature would be invalid", 5,
       "limit exceeded: signature is 257 bytes, only 256 reserved"},
  };
  for (const Case& c : cases) {
    Signer signer;
    signer.result = c.result;
    auto signature = kx::capi::sign_with_callback(sign, &signer, data, 256);
    // Checked for the failing rows too: whatever the callback answers, it must have received the
    // exact data and the full capacity.
    EXPECT_EQ(signer.seen, std::vector<uint8_t>(data, data + 3)) << c.why;
    EXPECT_EQ(signer.seen_cap, 256u) << c.why;
    ASSERT_EQ(signature.ok(), c.ok) << c.why;
    if (c.ok) {
      // The signature is trimmed to the length the callback returned, so 100 gives 100 bytes and
      // not the 256 reserved.
      EXPECT_EQ(*signature, std::vector<uint8_t>(static_cast<size_t>(c.result), 0xAB)) << c.why;
    } else {
      EXPECT_EQ(signature.error().code(), c.code) << c.why;
      EXPECT_EQ(signature.error().to_string(), c.message) << c.why;
    }
  }
}

// A missing callback must be caught before it is called, and it reports the same error as one that
// failed.
TEST(SigningAdapter, NoCallbackFails) {
  const uint8_t data[] = {1};
  auto signature = kx::capi::sign_with_callback(nullptr, nullptr, data, 256);
  ASSERT_FALSE(signature.ok());
  EXPECT_EQ(signature.error().to_string(), "the signature callback failed");
}

// ===== Handle state =================================================================================

TEST(HandleState, FamiliesFindTheirStateUntilInvalidated) {
  HandleOwner owner;
  // The type itself is the key to the stored state, so each family can declare its own struct and
  // find it again without a shared list.
  struct Counter {
    int value = 0;
  };
  int made = 0;
  auto make = [&] {
    ++made;
    return new Counter;
  };
  // The first lookup runs make and the handle keeps the result. The next lookup finds the 5 and
  // leaves made at 1.
  owner.handle->state<Counter>(make)->value = 5;
  EXPECT_EQ(owner.handle->state<Counter>(make)->value, 5);
  EXPECT_EQ(made, 1);
  std::shared_ptr<Counter> kept = owner.handle->state<Counter>(make);
  // The handle drops its own reference here, so the next lookup makes a new Counter starting at 0.
  owner.handle->invalidate_caches();
  EXPECT_EQ(owner.handle->state<Counter>(make)->value, 0);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(kept->value, 5);  // a holder keeps its value alive
}

// ===== Close hooks ====================================================================================

std::vector<std::string> g_hook_calls;

void hook_records(KxDocument* handle) { g_hook_calls.push_back(handle ? "records" : "records NULL"); }
// Placed between two other hooks to show that a failing one neither stops those after it nor lets
// its exception out of kx_close.
void hook_throws(KxDocument*) {
  g_hook_calls.push_back("throws");
  throw std::runtime_error("cache broke");
}
void hook_last(KxDocument*) { g_hook_calls.push_back("last"); }

TEST(CloseHooks, RunOnceEachInOrderAndContainedAlone) {
  kx::capi::register_close_hook(hook_records);
  kx::capi::register_close_hook(hook_throws);
  kx::capi::register_close_hook(hook_records);  // already listed: ignored
  kx::capi::register_close_hook(hook_last);
  kx::capi::set_last_error("earlier");

  HandleOwner owner;
  KxDocument* handle = owner.handle;
  // kx_close takes the handle, so the owner must let go first, or its destructor would delete it a
  // second time.
  owner.handle = nullptr;
  kx_close(handle);
  EXPECT_EQ(g_hook_calls, (std::vector<std::string>{"records", "throws", "last"}));
  EXPECT_STREQ(kx::capi::last_error(), "earlier");  // a release never reports

  g_hook_calls.clear();
  // Closing null must return before the hooks run; otherwise hook_records would log "records
  // NULL".
  kx_close(nullptr);
  EXPECT_TRUE(g_hook_calls.empty());
}

}  // namespace
