/*
 * Writes a PDF from OCR pages one at a time, so finished images need not be kept until the end.
 * Each write_page call adds the page's words to a shared character map, writes its image, content
 * and page objects, and remembers the page number. finish must come after the last page: it writes
 * the font if some page had text, then the page tree, catalog, info and trailer. Fixed object
 * numbers let pages refer to the page tree and font before those exist.
 */
#include "kx/writer/ocr_pdf_writer.h"

#include <algorithm>

#include "kx/writer/file_fingerprint.h"
#include "kx/writer/invisible_font.h"
#include "kx/writer/invisible_font_dicts.h"
#include "kx/writer/object_writer.h"
#include "kx/writer/stream_output.h"

namespace kx {
namespace {

// These numbers are fixed in advance, and kFontNumber must stay the highest because create
// reserves numbers up to it.
constexpr uint32_t kPagesNumber = 1;
constexpr uint32_t kCatalogNumber = 2;
constexpr uint32_t kFontNumber = 3;

Object ref(uint32_t num) { return Object::from_ref(num, 0); }
Object name(std::string_view n) { return Object::new_name(n); }

Result<PreparedObject> plain(const Dict& dict) {
  KX_TRY_ASSIGN(std::string text, serialize_object(Object::from_dict(dict)));
  return PreparedObject::plain(std::move(text));
}

// Returns a view into the object's own storage, so it must be used before the object is moved or
// destroyed. An object that is not a stream, or holds its data in another form, yields an empty
// view.
Bytes stream_bytes(const PreparedObject& object) {
  const auto* stream = std::get_if<PreparedObject::Stream>(&object.body);
  if (!stream) return {};
  if (const auto* owned = std::get_if<std::vector<uint8_t>>(&stream->data)) return *owned;
  if (const auto* shared = std::get_if<SharedBytes>(&stream->data)) return shared->span();
  return {};
}

}  // namespace

Result<std::unique_ptr<OcrPdfWriter>> OcrPdfWriter::create(OutputSink& sink, bool object_streams, bool compress) {
  KX_TRY_ASSIGN(std::unique_ptr<FileWriter> writer, FileWriter::create(sink, 1, 7, object_streams, compress));
  // Done before the first allocation, so that numbers handed out later do not collide with the
  // fixed ones. The font number is reserved even if no page turns out to have text.
  writer->reserve_numbers(kFontNumber);
  return std::unique_ptr<OcrPdfWriter>(new OcrPdfWriter(std::move(writer), compress));
}

// Keeps a bounded sample for the file identifier. A piece is cut to the per-piece limit and to the
// room left: with 10 bytes of room, a 50-byte piece adds at most 10. The early return also keeps
// the subtraction from wrapping.
void OcrPdfWriter::add_to_sample(Bytes bytes) {
  if (sample_.size() >= kSampleSize) return;
  const size_t n = std::min({bytes.size(), kSamplePieceSize, kSampleSize - sample_.size()});
  sample_.insert(sample_.end(), bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(n));
}

Result<PreparedObject> OcrPdfWriter::stream_object(Dict dict, std::vector<uint8_t> data) {
  KX_TRY_ASSIGN(StreamText text, stream_for_output(std::move(dict), std::move(data), compress_));
  return PreparedObject::stream(std::move(text.dict), std::move(text.data));
}

Result<uint32_t> OcrPdfWriter::write_stream_object(PreparedObject stream) {
  KX_TRY_ASSIGN(const uint32_t num, writer_->allocate_number());
  KX_TRY(writer_->write_object(num, std::move(stream)));
  return num;
}

Status OcrPdfWriter::write_page(const OcrPage& page) {
  KX_TRY(check_ocr_page_dpi(page.dpi));
  std::vector<std::string> texts;
  texts.reserve(page.words.size());
  for (const OcrPageWord& w : page.words) texts.push_back(w.text);
  // The words must enter the map before build_ocr_page, which receives it to write the text layer.
  // The map grows over all pages, since they share one font.
  chars_.add_words(texts);
  KX_TRY_ASSIGN(OcrPageContent built, build_ocr_page(page, chars_, compress_));
  // Sampled before the image is moved into the writer below, while its bytes can still be viewed.
  // The content is sampled before any compression.
  add_to_sample(stream_bytes(built.image));
  add_to_sample(as_bytes(built.content));

  KX_TRY_ASSIGN(const uint32_t image_num, write_stream_object(std::move(built.image)));
  KX_TRY_ASSIGN(PreparedObject content,
                stream_object(Dict(), std::vector<uint8_t>(built.content.begin(), built.content.end())));
  KX_TRY_ASSIGN(const uint32_t content_num, write_stream_object(std::move(content)));

  Dict xobjects;
  xobjects.set("Im0", ref(image_num));
  Dict resources;
  resources.set("XObject", Object::from_dict(std::move(xobjects)));
  // The font is named only on pages with text, and the flag tells finish that the object behind
  // this reference has to be written.
  if (built.has_text) {
    Dict fonts;
    fonts.set("F1", ref(kFontNumber));
    resources.set("Font", Object::from_dict(std::move(fonts)));
    text_used_ = true;
  }
  const float w = built.width, h = built.height;
  Dict dict;
  dict.set("Type", name("Page"));
  dict.set("Parent", ref(kPagesNumber));
  dict.set("MediaBox", Object::from_array({Object::from_f32(std::min(0.0f, w)), Object::from_f32(std::min(0.0f, h)),
                                           Object::from_f32(std::max(0.0f, w)), Object::from_f32(std::max(0.0f, h))}));
  dict.set("Resources", Object::from_dict(std::move(resources)));
  dict.set("Contents", ref(content_num));
  KX_TRY_ASSIGN(const uint32_t page_num, writer_->allocate_number());
  KX_TRY_ASSIGN(PreparedObject page_object, plain(dict));
  KX_TRY(writer_->write_object(page_num, std::move(page_object)));
  // Recorded only after the page object is written; the order of calls becomes the page order in
  // Kids.
  pages_.push_back(page_num);
  return writer_->flush_object_streams();
}

// Runs after all pages, because the glyph map and the ToUnicode map are built from the characters
// collected over the whole document. Objects are written from the font program upward, so each
// number is known when the next dictionary refers to it.
Status OcrPdfWriter::write_font() {
  const std::vector<uint8_t> program = invisible_font_program();
  Dict file_dict;
  // Length1 is the size of the font program before compression, so it is taken from the program
  // and not from the encoded stream.
  file_dict.set("Length1", Object::from_int(static_cast<int64_t>(program.size())));
  KX_TRY_ASSIGN(PreparedObject file, stream_object(std::move(file_dict), program));
  KX_TRY_ASSIGN(const uint32_t file_num, write_stream_object(std::move(file)));

  KX_TRY_ASSIGN(const uint32_t descriptor_num, writer_->allocate_number());
  // The baseline is the word box's bottom: nothing hangs below it.
  KX_TRY_ASSIGN(PreparedObject descriptor_object, plain(invisible_font_descriptor({file_num, 0}, 0)));
  KX_TRY(writer_->write_object(descriptor_num, std::move(descriptor_object)));

  KX_TRY_ASSIGN(PreparedObject gid_map, stream_object(Dict(), cid_to_gid_map(chars_)));
  KX_TRY_ASSIGN(const uint32_t gid_map_num, write_stream_object(std::move(gid_map)));

  KX_TRY_ASSIGN(const uint32_t descendant_num, writer_->allocate_number());
  KX_TRY_ASSIGN(PreparedObject descendant_object, plain(invisible_cid_font({descriptor_num, 0}, {gid_map_num, 0})));
  KX_TRY(writer_->write_object(descendant_num, std::move(descendant_object)));

  const std::string cmap = write_tounicode_cmap(chars_.chars());
  KX_TRY_ASSIGN(PreparedObject to_unicode, stream_object(Dict(), std::vector<uint8_t>(cmap.begin(), cmap.end())));
  KX_TRY_ASSIGN(const uint32_t to_unicode_num, write_stream_object(std::move(to_unicode)));

  KX_TRY_ASSIGN(PreparedObject type0_object, plain(invisible_type0_font({descendant_num, 0}, {to_unicode_num, 0})));
  // The top font object takes the reserved number that the pages already refer to.
  return writer_->write_object(kFontNumber, std::move(type0_object));
}

// A document without pages is refused before anything more is written. The page tree has to wait
// until now because Kids and Count need the complete list.
Status OcrPdfWriter::finish() {
  if (pages_.empty()) return Error::invalid_argument("OCR output needs at least one page");
  if (text_used_) KX_TRY(write_font());
  Array kids;
  kids.reserve(pages_.size());
  for (uint32_t num : pages_) kids.push_back(ref(num));
  Dict pages;
  pages.set("Type", name("Pages"));
  pages.set("Kids", Object::from_array(std::move(kids)));
  pages.set("Count", Object::from_int(static_cast<int64_t>(pages_.size())));
  KX_TRY_ASSIGN(PreparedObject pages_object, plain(pages));
  KX_TRY(writer_->write_object(kPagesNumber, std::move(pages_object)));
  Dict catalog;
  catalog.set("Type", name("Catalog"));
  catalog.set("Pages", ref(kPagesNumber));
  KX_TRY_ASSIGN(PreparedObject catalog_object, plain(catalog));
  KX_TRY(writer_->write_object(kCatalogNumber, std::move(catalog_object)));
  Dict info;
  info.set("Producer", Object::new_string("KxPDF"));
  KX_TRY_ASSIGN(const uint32_t info_num, writer_->allocate_number());
  KX_TRY_ASSIGN(PreparedObject info_object, plain(info));
  KX_TRY(writer_->write_object(info_num, std::move(info_object)));

  const std::array<uint8_t, 16> id = file_fingerprint(sample_);
  // Built from the iterator range so that zero bytes in the fingerprint are kept.
  const std::string id_text(id.begin(), id.end());
  TrailerPlan trailer;
  trailer.root = kCatalogNumber;
  trailer.info = info_num;
  // Both identifier strings are equal, as is usual for a newly created file that has not been
  // updated.
  trailer.id = std::array<std::string, 2>{id_text, id_text};
  return writer_->finish(trailer);
}

}  // namespace kx
