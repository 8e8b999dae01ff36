/*
 * Checks the text and numeric code given for each error kind, then how a Result carries a value or
 * an error through nested calls. The helpers half, quarter and check_even form a small chain in
 * which an error made in half must reach the outer caller unchanged.
 */
#include "kx/error.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "kx/result.h"

namespace kx {
namespace {

TEST(ErrorTest, TextAndCodeOfEachKind) {
  struct Case {
    Error error;
    std::string text;
    int code;
  };
  // The codes are written as plain numbers, so renumbering a kind fails here. They run from 1 to
  // 12, then 14, 15 and 99. The last row shows that an "other" error prints its message with no
  // prefix.
  const Case cases[] = {
      {Error::io("no such file"), "I/O error: no such file", 1},
      {Error::syntax("bad token"), "syntax error: bad token", 2},
      {Error::syntax("bad token", 0), "syntax error at offset 0: bad token", 2},
      {Error::syntax("x", 1234567890123ull), "syntax error at offset 1234567890123: x", 2},
      {Error::unsupported("lzw"), "unsupported: lzw", 3},
      {Error::password(), "password required or incorrect", 4},
      {Error::limit("decoded stream too large"), "limit exceeded: decoded stream too large", 5},
      {Error::codec("bad huffman"), "codec error: bad huffman", 6},
      {Error::font("no glyf"), "font error: no glyf", 7},
      {Error::render("band"), "render error: band", 8},
      {Error::ocr("no data"), "OCR error: no data", 9},
      {Error::invalid_argument("page 3"), "invalid argument: page 3", 10},
      {Error::not_found("widget not found"), "not found: widget not found", 11},
      {Error::internal("index out of range"), "internal error (panic): index out of range", 12},
      {Error::certification("no changes allowed"), "certified: no changes allowed", 14},
      {Error::signatures("2 signatures"), "signed: 2 signatures", 15},
      {Error::other("the signature callback failed"), "the signature callback failed", 99},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.to_string(), c.text);
    EXPECT_EQ(c.error.code(), c.code) << c.text;
  }
}

TEST(ErrorTest, IoFromErrnoUsesPlatformDescription) {
  Error e = Error::io(ENOENT);
  EXPECT_EQ(e.kind(), ErrorKind::Io);
  // The words after the prefix are the platform's own description of ENOENT, so this text holds
  // only where the C library uses that wording.
  EXPECT_EQ(e.to_string(), "I/O error: No such file or directory");
}

TEST(ErrorTest, OffsetZeroIsDistinctFromNoOffset) {
  // Both messages are "m", so the two can differ only if equality also compares the offset.
  EXPECT_NE(Error::syntax("m", 0), Error::syntax("m"));
  EXPECT_EQ(Error::syntax("m", 0).offset(), 0u);
  EXPECT_FALSE(Error::syntax("m").offset().has_value());
}

Result<int> half(int v) {
  if (v % 2) return Error::invalid_argument("odd");
  return v / 2;
}

// Either step can end the function early: 6 halves to 3, and the second call then refuses 3 as
// odd.
Result<int> quarter(int v) {
  KX_TRY_ASSIGN(int h, half(v));
  KX_TRY_ASSIGN(int q, half(h));
  return q;
}

Status check_even(int v) {
  // The halved value is dropped; only a failure travels on, turned from a Result<int> into a
  // Status.
  KX_TRY(half(v));
  return {};
}

TEST(ResultTest, PropagatesValuesAndErrors) {
  EXPECT_EQ(*quarter(8), 2);
  Result<int> r = quarter(6);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().to_string(), "invalid argument: odd");
  EXPECT_TRUE(check_even(4).ok());
  EXPECT_EQ(check_even(5).error().code(), 10);
  EXPECT_EQ(quarter(3).value_or(-1), -1);
}

TEST(ResultTest, HoldsMoveOnlyValues) {
  Result<std::unique_ptr<int>> r = std::make_unique<int>(7);
  ASSERT_TRUE(r.ok());
  // A unique_ptr cannot be copied, so the Result must be an rvalue here for value() to hand over
  // ownership.
  std::unique_ptr<int> p = std::move(r).value();
  EXPECT_EQ(*p, 7);
}

}  // namespace
}  // namespace kx
