// The WordprocessingML of one page: a paragraph per text block with runs
// that carry font, size, weight and slant, Word tables for the tables the
// layout found, and the places of the page's pictures, all in the layout's
// reading order. Also the section properties that close the document.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kx/result.h"
#include "kx/text/text_layout.h"

namespace kx::text {

// A picture shown inline: its PNG file and the size it takes on the page,
// in points.
struct DocxPicture {
  std::vector<uint8_t> png;
  float width = 0;
  float height = 0;
};

// The picture of the layout's image `index` (into TextLayout::images), or
// nothing to leave that image out.
using DocxPictureSource = std::function<std::optional<DocxPicture>(size_t index)>;

struct DocxPage {
  std::string body;
  float page_width = 0;
  float page_height = 0;
  bool has_content = false;
  // The page's pictures, each to be drawn as a paragraph of its own at its
  // byte offset into body (offsets ascending).
  struct Placed {
    size_t at = 0;
    DocxPicture picture;
  };
  std::vector<Placed> pictures;
};

struct RunProps {
  std::string font;
  uint32_t size = 22;  // half-points
  bool bold = false;
  bool italic = false;
  bool operator==(const RunProps&) const = default;
};

// Where markup is written: a string that, given a drain, is handed on in
// pieces of about 64 KiB as it grows, so a huge page is never held whole.
// The first failure of the drain is kept and the rest is dropped.
class MarkupOut {
 public:
  using Drain = std::function<Status(std::string_view)>;
  static constexpr size_t kChunk = 65536;

  MarkupOut() = default;
  explicit MarkupOut(Drain drain) : drain_(std::move(drain)) {}

  std::string& text() { return text_; }
  // Hands the text on once it is large enough.
  void poll() {
    if (drain_ && text_.size() >= kChunk) drain_now();
  }
  // Hands on what is left; the first failure of the drain, if any.
  Status finish() {
    if (drain_) drain_now();
    return status_;
  }

 private:
  void drain_now() {
    if (status_) status_ = drain_(text_);
    text_.clear();
  }
  Drain drain_;
  std::string text_;
  Status status_;
};

// Whole page, in memory, with the pictures `pictures` gives (none without).
DocxPage docx_page_body(const TextLayout& layout, const DocxPictureSource& pictures = {});
// Writes the page's markup; whether it wrote a paragraph or a table.
// `image(index)`, when given, is called where each of the layout's images
// is read, after the markup before it was written.
bool write_docx_page(const TextLayout& layout, MarkupOut& out, const std::function<void(size_t index)>& image = {});
void write_docx_table(const TextLayout& layout, const Table& table, MarkupOut& out);
RunProps run_props_for_char(const TextChar& ch, uint8_t font_style);
void write_docx_run(std::string& out, const RunProps& props, std::string_view text);
void xml_escape_text(std::string_view text, std::string& out);
// Closes the body and the document; no size gives A4 portrait.
void write_section_properties(std::optional<std::pair<float, float>> page_size, std::string& out);

// Page size in points to twips, A4 when not both finite and above 1,
// clamped to 1 .. 22 inches.
std::pair<uint32_t, uint32_t> page_twips(float width, float height);

// The section's margins in twips, the same on both sides of each direction,
// with the header and footer distances.
struct PageMargins {
  uint32_t top_bottom = 0;
  uint32_t left_right = 0;
  uint32_t header_footer = 0;
};
// 1134 (2 cm) a side, header and footer at 567; a side under 4 x 1134 gets
// a quarter of its length instead, so the body keeps half of it (margins
// that meet leave no room, and LibreOffice then lays out none of the text).
PageMargins page_margins(uint32_t width_twips, uint32_t height_twips);

}  // namespace kx::text
