// The content-stream parser: turns the decoded bytes of one content stream
// (page contents, form XObject, Type 3 glyph procedure, appearance stream)
// into operators with their operands and inline images, one step at a time.
//
// It never fails: malformed pieces are dropped and reading goes on; the end
// of the data ends the stream. Operator bytes and inline image data are
// views into the content, and the caller's operand list is reused from one
// step to the next, so a long stream is read with a small, steady amount of
// memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "kx/core/object.h"
#include "kx/core/parser.h"
#include "kx/core/shared_bytes.h"

namespace kx {

// An operator never receives more operands than this; later ones are dropped.
inline constexpr size_t kMaxContentOperands = 4096;

// Appends `obj` when the list holds fewer than kMaxContentOperands operands;
// otherwise the object is released and the list is unchanged.
inline void push_operand(std::vector<Object>& operands, Object obj) {
  if (operands.size() < kMaxContentOperands) operands.push_back(std::move(obj));
}

// The full colour-space name of an inline-image abbreviation ("G" ->
// "DeviceGray", "RGB" -> "DeviceRGB", "CMYK" -> "DeviceCMYK", "I" ->
// "Indexed"); other names go through `expand_filter_abbreviation`, which
// returns names it does not know unchanged.
std::string_view expand_colorspace_abbreviation(std::string_view name);

// An inline image: its dictionary, keys exactly as written (abbreviated or
// not), and its data, a view into the content bytes.
struct InlineImage {
  Dict dict;
  Bytes data;
};

enum class ContentOpKind : uint8_t { Operator, InlineImage, End };

// The result of one parsing step.
struct ContentOp {
  ContentOpKind kind = ContentOpKind::End;
  std::string_view op;  // Operator: its bytes, a view into the content
  InlineImage image;    // InlineImage

  static ContentOp make_operator(std::string_view bytes) {
    ContentOp r;
    r.kind = ContentOpKind::Operator;
    r.op = bytes;
    return r;
  }
  static ContentOp make_inline_image(InlineImage img) {
    ContentOp r;
    r.kind = ContentOpKind::InlineImage;
    r.image = std::move(img);
    return r;
  }
  static ContentOp make_end() { return ContentOp{}; }

  bool is_operator() const { return kind == ContentOpKind::Operator; }
  bool is_operator(std::string_view name) const { return kind == ContentOpKind::Operator && op == name; }
  bool is_inline_image() const { return kind == ContentOpKind::InlineImage; }
  bool is_end() const { return kind == ContentOpKind::End; }
};

class ContentParser {
 public:
  // The content is borrowed for the parser's lifetime; reading starts at
  // `start` (clamped to the size). Arrays and dictionaries nested deeper
  // than 32 levels read as null.
  explicit ContentParser(Bytes content, uint64_t start = 0) : parser_(content, start) {}
  explicit ContentParser(std::string_view content, uint64_t start = 0) : parser_(content, start) {}

  // Clears `operands`, then reads up to the next operator, inline image or
  // the end. After an operator the list holds its operands in order (the
  // first kMaxContentOperands of them); after an inline image, the operands
  // written before "BI"; after the end, trailing operands without operator.
  ContentOp next_op(std::vector<Object>& operands);

  // Reads an inline image whose "BI" was just read: its dictionary up to
  // "ID", then its data. Nothing when the image is broken (no "ID" before
  // "EI" or the end). Afterwards the parser stands after the image's "EI"
  // (or wherever reading stopped).
  std::optional<InlineImage> read_inline_image();

  // The image as a content writer should write it, before " ID " and after
  // "BI", with white space and "EI" behind: its data without white space
  // past the filter's end of data, a declared length set to the data's
  // size, or one added where the filter's end of data and the geometry do
  // not tell it. Read back, the data is the same. The data is a view into
  // the image's.
  static InlineImage for_writing(const InlineImage& image);

  Parser& parser() { return parser_; }
  uint64_t position() const { return parser_.lexer().position(); }
  Bytes content() const { return parser_.lexer().data(); }

  // Tells the parser that its content is a window that may grow: an inline
  // image whose filter's end lies past it then reads to the window's end, so
  // that the caller grows the window and reads it again.
  void set_more_may_follow(bool more) { more_may_follow_ = more; }

  // Bytes examined while looking for the ends of inline image data; it grows
  // at most linearly with the content, whatever the content holds.
  uint64_t image_scan_work() const { return scan_work_; }

 private:
  struct DefiniteEnd {
    std::optional<uint64_t> end;
    bool ran_out = false;  // the filter's end of data lies past the content
  };
  // The data end told by the image's filter, geometry or declared length,
  // each checked by an "EI" behind it.
  DefiniteEnd definite_data_end(const Dict& dict, uint64_t p);
  // Where the inline image data that starts at `p` ends.
  uint64_t find_image_data_end(const Dict& dict, uint64_t p);
  // True when white space from `e` on is followed by "EI" and a white-space
  // byte, a delimiter or the end.
  bool ei_follows(uint64_t e);
  // The first position at or after `from` that is not white space.
  uint64_t skip_white(uint64_t from);
  // The start of the first qualifying "EI" at or after `p`, if any.
  std::optional<uint64_t> scan_for_ei(uint64_t p);

  Parser parser_;
  uint64_t scan_work_ = 0;
  bool more_may_follow_ = false;
  // Bytes examined and decoded for filters' ends, held to budgets (past
  // them the scan alone finds ends, so many hostile images stay cheap).
  uint64_t end_work_ = 0;
  uint64_t end_decode_left_ = uint64_t{128} << 20;
  // Long white-space runs already crossed while testing declared or computed
  // data ends, by run end -> run start. A hostile stream can make many images
  // point at the same far run; remembering it keeps the work linear.
  std::map<uint64_t, uint64_t> long_white_runs_;
};

}  // namespace kx
