// Page scans: the page content run into a content sink, which hears of
// characters and images instead of their pixels.
#include <string>

#include "kx/core/decode_reader.h"
#include "kx/core/document.h"
#include "kx/core/page.h"
#include "kx/render/contained_render.h"
#include "kx/render/render_interpreter.h"
#include "kx/render/renderer.h"

namespace kx {

namespace {

// Gathers the characters of each text object into one piece.
class TextPieces final : public RenderContentSink {
 public:
  explicit TextPieces(const std::function<void(std::string_view)>& out) : out_(out) {}
  void on_char(const CharReport& report) override { piece_ += report.text; }
  void on_text_end() override { flush(); }
  void flush() {
    if (piece_.empty()) return;
    out_(piece_);
    piece_.clear();
  }

 private:
  const std::function<void(std::string_view)>& out_;
  std::string piece_;
};

}  // namespace

Status Renderer::scan_page(uint64_t index, RenderContentSink& sink) const {
  return contain_render<void>([&]() -> Status {
    Result<Page> page = doc_->page(index);
    if (!page) return page.error();
    const Matrix device = page->device_matrix(1);
    constexpr int32_t kHuge = int32_t{1} << 30;
    const IRect clip = device_box(page->crop_box, device).value_or(IRect{0, 0, kHuge, kHuge});
    Result<DecodeReader> content = doc_->page_content_streams(*page);
    if (!content) return content.error();
    const IRect area{0, 0, static_cast<int32_t>(clip.width()), static_cast<int32_t>(clip.height())};
    // The page's own index, so that a budget warning names the page.
    RenderInterpreter interp(doc_, caches_, device, area, index, &sink);
    interp.set_anti_alias(false);
    auto reader = std::make_shared<DecodeReader>(std::move(*content));
    interp.run_content(ContentSource::from_reader([reader](std::span<uint8_t> out) { return reader->read(out); }),
                       Object::from_dict(page->resources));
    if (reader->failure()) return *reader->failure();
    return {};
  });
}

Status page_text_probe(std::shared_ptr<const Document> doc, uint64_t index,
                       const std::function<void(std::string_view)>& text) {
  TextPieces pieces(text);
  Status scanned = Renderer(std::move(doc)).scan_page(index, pieces);
  if (scanned) pieces.flush();
  return scanned;
}

}  // namespace kx
