/*
 * Streams a DOCX package to a sink page by page, compressing word/document.xml as its markup
 * arrives instead of holding the whole document. Creating the writer emits the fixed parts that
 * come first and opens the document entry; pages then feed one deflate stream, and finishing
 * closes it, patches its header and appends the remaining parts. Pictures can't be written while
 * that entry is open, so they collect in a separate spill as ready-made ZIP entries. The running
 * archive offset must advance with every byte appended to the sink, because the entry records are
 * built from it.
 */
#include "kx/text/docx_writer.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <mutex>
#include <string>

namespace kx::text {

namespace {

// These are macros rather than constants so that adjacent literals join at compile time, leaving
// each part below as one contiguous constexpr string.
#define KX_XML_DECL "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
#define KX_PKG "http://schemas.openxmlformats.org/package/2006/"
#define KX_OFFICE "http://schemas.openxmlformats.org/officeDocument/2006/"
#define KX_WML "http://schemas.openxmlformats.org/wordprocessingml/2006/main"

// This part is written before any page is seen, so the png default is declared whether or not a
// picture follows. A new kind of XML part needs its own Override here, or it falls back to plain
// application/xml.
constexpr std::string_view kContentTypes =
    KX_XML_DECL "<Types xmlns=\"" KX_PKG "content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Default Extension=\"png\" ContentType=\"image/png\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "<Override PartName=\"/word/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
    "<Override PartName=\"/word/settings.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
    "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
    "<Override PartName=\"/docProps/app.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/></Types>";
constexpr std::string_view kPackageRels =
    KX_XML_DECL "<Relationships xmlns=\"" KX_PKG "relationships\">"
    "<Relationship Id=\"rId1\" Type=\"" KX_OFFICE "relationships/officeDocument\" Target=\"word/document.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"" KX_PKG "relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>"
    "<Relationship Id=\"rId3\" Type=\"" KX_OFFICE "relationships/extended-properties\" Target=\"docProps/app.xml\"/>"
    "</Relationships>";
constexpr std::string_view kCoreProps =
    KX_XML_DECL "<cp:coreProperties xmlns:cp=\"" KX_PKG "metadata/core-properties\" "
    "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><dc:creator>KxPDF</dc:creator></cp:coreProperties>";
constexpr std::string_view kAppProps =
    KX_XML_DECL "<Properties xmlns=\"" KX_OFFICE "extended-properties\"><Application>KxPDF</Application></Properties>";
constexpr std::string_view kStyles =
    KX_XML_DECL "<w:styles xmlns:w=\"" KX_WML "\"><w:docDefaults><w:rPrDefault><w:rPr>"
    "<w:rFonts w:ascii=\"Arial\" w:eastAsia=\"Malgun Gothic\" w:hAnsi=\"Arial\" w:cs=\"Arial\"/>"
    "<w:sz w:val=\"22\"/><w:szCs w:val=\"22\"/><w:lang w:val=\"en-US\" w:eastAsia=\"ko-KR\" w:bidi=\"ar-SA\"/>"
    "</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=\"120\" w:line=\"259\" w:lineRule=\"auto\"/>"
    "</w:pPr></w:pPrDefault></w:docDefaults><w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">"
    "<w:name w:val=\"Normal\"/><w:qFormat/></w:style></w:styles>";
constexpr std::string_view kSettings =
    KX_XML_DECL "<w:settings xmlns:w=\"" KX_WML "\"><w:defaultTabStop w:val=\"720\"/>"
    "<w:characterSpacingControl w:val=\"doNotCompress\"/><w:compat><w:compatSetting w:name=\"compatibilityMode\" "
    "w:uri=\"http://schemas.microsoft.com/office/word\" w:val=\"15\"/></w:compat></w:settings>";
// Shared opening of the document's relationships. One constant closes it at once for a document
// without pictures; the other leaves it open so that finish() can append one relationship per
// picture. An id added here must also move kFirstPictureRelationship, or two relationships would
// share an id.
#define KX_DOCUMENT_RELS_START \
  KX_XML_DECL "<Relationships xmlns=\"" KX_PKG "relationships\">" \
  "<Relationship Id=\"rId1\" Type=\"" KX_OFFICE "relationships/styles\" Target=\"styles.xml\"/>" \
  "<Relationship Id=\"rId2\" Type=\"" KX_OFFICE "relationships/settings\" Target=\"settings.xml\"/>"
constexpr std::string_view kDocumentRels = KX_DOCUMENT_RELS_START "</Relationships>";
constexpr std::string_view kDocumentRelsStart = KX_DOCUMENT_RELS_START;
constexpr std::string_view kImageRelationship = KX_OFFICE "relationships/image";
// Leaves w:document and w:body open for the pages. The w and r prefixes declared here are the ones
// the later markup relies on, such as r:embed in a picture.
constexpr std::string_view kDocumentStart =
    KX_XML_DECL "<w:document xmlns:w=\"" KX_WML "\" xmlns:r=\"" KX_OFFICE "relationships\"><w:body>";

constexpr std::string_view kDocumentName = "word/document.xml";
constexpr std::string_view kDocumentRelsName = "word/_rels/document.xml.rels";
// The first picture's relationship, after the styles' and the settings'.
constexpr uint64_t kFirstPictureRelationship = 3;
// A point in English metric units.
constexpr double kEmuPerPoint = 12700;
constexpr std::string_view kPageBreak = "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>";
// Size of the output window handed to deflate on each pass.
constexpr size_t kEncoderBuffer = 32768;
// Compressed bytes gather up to this size before they go to the sink, which spares it many tiny
// writes. The same size serves as the read chunk when pictures are copied back from a file.
constexpr size_t kPendingFlush = 65536;

struct NamedPart {
  std::string_view name;
  std::string_view text;
};
// Parts written ahead of the document, in this order, when the writer is created.
constexpr std::array<NamedPart, 4> kBefore = {{{"[Content_Types].xml", kContentTypes},
                                               {"_rels/.rels", kPackageRels},
                                               {"docProps/core.xml", kCoreProps},
                                               {"docProps/app.xml", kAppProps}}};
// Parts written after the document and its pictures. The last name has to stay equal to
// kDocumentRelsName: finish() compares against it to swap in the list with pictures, and on a
// mismatch the pictures would have no relationships.
constexpr std::array<NamedPart, 3> kAfter = {{{"word/styles.xml", kStyles},
                                              {"word/settings.xml", kSettings},
                                              {"word/_rels/document.xml.rels", kDocumentRels}}};

// Process-wide result of preparing the fixed parts. A non-empty failure marks the preparation as
// failed.
struct FixedState {
  std::once_flag once;
  FixedDocxParts parts;
  std::string failure;
};
FixedState& fixed_state() {
  static FixedState state;
  return state;
}

std::string number_text(uint64_t v) { return std::to_string(v); }

// The picture's size in whole EMU, scaled down with its shape kept to fit
// inside the margins of a page of the given size; at least one point a side.
std::pair<uint64_t, uint64_t> picture_extent(const DocxPicture& picture, std::optional<std::pair<float, float>> page) {
  // NaN, infinity, zero and negative sizes all become one point, so the divisions below have a
  // positive divisor.
  const auto finite_or = [](float v, float fallback) { return std::isfinite(v) && v > 0 ? v : fallback; };
  double w = finite_or(picture.width, 1), h = finite_or(picture.height, 1);
  const auto [page_w, page_h] = page_twips(page ? page->first : 0, page ? page->second : 0);
  const PageMargins margins = page_margins(page_w, page_h);
  // Page sizes and margins are in twips, 20 to a point. The floor of one point keeps the room
  // positive even when the margins take up the whole page.
  const double room_w = std::max((page_w - 2.0 * margins.left_right) / 20.0, 1.0);
  const double room_h = std::max((page_h - 2.0 * margins.top_bottom) / 20.0, 1.0);
  // The 1.0 prevents enlarging. A picture of 1000 by 500 points in a room of 500 by 700 gets
  // min(1, 0.5, 1.4) = 0.5, so it becomes 500 by 250 points, or 6350000 by 3175000 EMU.
  const double scale = std::min({1.0, room_w / w, room_h / h});
  // The minimum wins over the shape: 2000 by 1 points scaled by 0.25 gives 500 by 0.25, and the
  // height is raised back to 1.
  w = std::max(w * scale, 1.0);
  h = std::max(h * scale, 1.0);
  return {static_cast<uint64_t>(std::llround(w * kEmuPerPoint)), static_cast<uint64_t>(std::llround(h * kEmuPerPoint))};
}

// One inline picture as a paragraph of its own: number n (from 1) of the
// package, shown from relationship rId<relationship>.
std::string picture_paragraph(uint64_t n, uint64_t relationship, std::pair<uint64_t, uint64_t> extent) {
  const std::string id = number_text(n), cx = number_text(extent.first), cy = number_text(extent.second);
  std::string out = "<w:p><w:r><w:drawing><wp:inline xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/"
                    "wordprocessingDrawing\" distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent cx=\"";
  out += cx + "\" cy=\"" + cy + "\"/><wp:docPr id=\"" + id + "\" name=\"Picture " + id + "\"/>";
  out += "<a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:graphicData "
         "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic "
         "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:nvPicPr><pic:cNvPr id=\"";
  out += id + "\" name=\"image" + id + ".png\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"rId";
  out += number_text(relationship) + "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm>"
         "<a:off x=\"0\" y=\"0\"/><a:ext cx=\"";
  out += cx + "\" cy=\"" + cy + "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
                          "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>";
  return out;
}

std::string media_name(uint64_t n) { return "word/media/image" + number_text(n) + ".png"; }

}  // namespace

// For the document itself this yields just its fixed opening, and for its relationships the form
// without pictures. An unknown name yields an empty view.
std::string_view fixed_docx_part_text(std::string_view name) {
  for (const NamedPart& p : kBefore) {
    if (p.name == name) return p.text;
  }
  for (const NamedPart& p : kAfter) {
    if (p.name == name) return p.text;
  }
  return name == kDocumentName ? kDocumentStart : std::string_view();
}

// Prepares the parts once, on first use, even when several threads arrive together. A failure is
// remembered and returned to every later caller without another attempt. The pointer refers to
// static storage, so callers don't own it.
Result<const FixedDocxParts*> fixed_docx_parts() {
  FixedState& s = fixed_state();
  std::call_once(s.once, [&] {
    const auto prepare = [&](const auto& list, std::vector<PreparedEntry>& into) {
      for (const NamedPart& p : list) {
        Result<PreparedEntry> e = prepare_fixed_part(p.name, p.text);
        if (!e) {
          s.failure = e.error().to_string();
          return false;
        }
        into.push_back(std::move(e).value());
      }
      return true;
    };
    // Stops at the first failure. The half-filled lists stay unseen, since the check below returns
    // the error instead of the parts.
    if (prepare(kBefore, s.parts.before)) prepare(kAfter, s.parts.after);
  });
  if (!s.failure.empty()) return Error::other(s.failure);
  return &s.parts;
}

// State of the one open deflate entry. It lives on the heap because zlib's internal state points
// back to its z_stream; the writer can then be moved, as create() does on return, without moving
// the stream.
struct DocxWriter::DocumentEntry {
  uint64_t header_offset = 0;
  uint64_t header_position = 0;
  z_stream encoder{};
  bool encoder_ready = false;
  std::vector<uint8_t> buffer = std::vector<uint8_t>(kEncoderBuffer);
  std::vector<uint8_t> pending;
  uint32_t crc = 0;
  uint64_t uncompressed = 0;
  uint64_t written = 0;
};

void DocxWriter::DocumentEntryDeleter::operator()(DocumentEntry* e) const {
  // The stream is ended only if deflateInit2 succeeded, so an entry dropped early in create() is
  // just deleted.
  if (e->encoder_ready) deflateEnd(&e->encoder);
  delete e;
}

Result<DocxWriter> DocxWriter::create(conversion::OutputSink& sink, std::string target) {
  KX_TRY_ASSIGN(const FixedDocxParts* parts, fixed_docx_parts());
  DocxWriter w(sink);
  w.target_ = std::move(target);
  for (const PreparedEntry& e : parts->before) KX_TRY(zip_add_prepared(w.archive_, e));
  auto doc = std::unique_ptr<DocumentEntry, DocumentEntryDeleter>(new DocumentEntry);
  // Two positions are kept for the same header: the sink's own, used to seek back, and the offset
  // within the archive, used in the entry record. They differ if the sink already held data before
  // the archive.
  KX_TRY_ASSIGN(doc->header_position, sink.position());
  KX_TRY(zip_u32(w.archive_.offset, "archive"));
  doc->header_offset = w.archive_.offset;
  // CRC and sizes are still unknown, so zeros hold their place. finish() overwrites this header
  // with one of the same name, and thus the same length, so the data after it stays intact.
  const std::string header = zip_local_header(kDocumentName, 8, 0, 0, 0);
  KX_TRY(sink.write_all(header));
  w.archive_.offset += header.size();
  // Negative window bits ask for raw deflate without the zlib header and trailer, which is what
  // ZIP method 8 requires.
  if (deflateInit2(&doc->encoder, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return Error::internal("docx: deflate stream could not start");
  }
  doc->encoder_ready = true;
  doc->pending.reserve(kPendingFlush + kEncoderBuffer);
  // The entry has to be in place before the next line, because write_xml() works on document_.
  w.document_ = std::move(doc);
  KX_TRY(w.write_xml(kDocumentStart));
  return w;
}

// Compresses bytes into the document entry. Requires an open document_, which callers check
// beforehand. Output may stay inside zlib or in pending after return, so the sink lags behind the
// markup until finish().
Status DocxWriter::write_xml(std::string_view bytes) {
  DocumentEntry& d = *document_;
  d.crc = static_cast<uint32_t>(crc32_z(d.crc, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
  d.uncompressed += bytes.size();
  d.encoder.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  d.encoder.avail_in = 0;
  size_t left = bytes.size();
  while (left > 0 || d.encoder.avail_in > 0) {
    if (d.encoder.avail_in == 0) {
      // zlib counts input in 32 bits, so longer input goes in slices: 5000000000 bytes are fed as
      // 4294967295 and then 705032705. next_in is set once, as deflate advances it itself.
      const size_t take = std::min<size_t>(left, UINT32_MAX);
      d.encoder.avail_in = static_cast<uInt>(take);
      left -= take;
    }
    d.encoder.next_out = d.buffer.data();
    d.encoder.avail_out = static_cast<uInt>(d.buffer.size());
    if (deflate(&d.encoder, Z_NO_FLUSH) == Z_STREAM_ERROR) return Error::internal("docx: deflate failed");
    d.pending.insert(d.pending.end(), d.buffer.data(), d.encoder.next_out);
  }
  if (d.pending.size() >= kPendingFlush) {
    KX_TRY(archive_.sink->write_all(std::span<const uint8_t>(d.pending)));
    // Flushed bytes move from pending to written, so the two together always give the compressed
    // size, and the archive offset follows the sink.
    d.written += d.pending.size();
    archive_.offset += d.pending.size();
    d.pending.clear();
  }
  return {};
}

// Writes the break ahead of every page but the first, so the document never ends in an empty extra
// page. The first page's size is kept and used for the section and for fitting every picture,
// whatever size later pages have.
Status DocxWriter::before_page(float width, float height) {
  if (!document_) return Error::invalid_argument("docx: writer already finished");
  if (pages_ > 0) {
    KX_TRY(write_xml(kPageBreak));
  } else {
    page_size_ = std::pair{width, height};
  }
  return {};
}

// Puts the picture's paragraph into the document now and its complete ZIP entry into the spill for
// later. The numbering follows from the count so far: the third picture is image3.png with
// relationship rId5, and finish() derives the same pairs again from the index.
Status DocxWriter::write_picture(const DocxPicture& picture) {
  if (!media_sink_) media_sink_ = std::make_unique<conversion::SpillWriter>(target_);
  const uint64_t n = media_.size() + 1;
  const uint64_t relationship = kFirstPictureRelationship + media_.size();
  KX_TRY(write_xml(picture_paragraph(n, relationship, picture_extent(picture, page_size_))));
  const std::string name = media_name(n);
  KX_TRY_ASSIGN(const uint32_t size, zip_u32(picture.png.size(), "entry"));
  // This offset counts from the start of the spill, since the pictures' place in the archive isn't
  // known until the document entry is closed.
  KX_TRY_ASSIGN(const uint32_t offset, zip_u32(media_bytes_, "archive"));
  const auto crc = static_cast<uint32_t>(crc32_z(0, picture.png.data(), picture.png.size()));
  // Method 0 stores the PNG as it is, because its data is already deflated; both sizes are
  // therefore equal.
  const std::string header = zip_local_header(name, 0, crc, size, size);
  KX_TRY(media_sink_->write_all(header));
  KX_TRY(media_sink_->write_all(std::span<const uint8_t>(picture.png)));
  media_bytes_ += header.size() + picture.png.size();
  media_.push_back({name, crc, size, size, offset, 0, kZipUtf8NameFlag, kZipDosDate});
  return {};
}

Status DocxWriter::page_break(const DocxPage& page) {
  KX_TRY(before_page(page.page_width, page.page_height));
  const std::string_view body = page.body;
  size_t from = 0;
  for (const DocxPage::Placed& placed : page.pictures) {
    // Offsets are forced into order and into the body. For a body of 100 bytes, offsets 40, 30 and
    // 250 cut at 40, 40 and 100, so no text is lost or repeated. An offset should fall between
    // block elements, since a whole paragraph is inserted there.
    const size_t at = std::clamp(placed.at, from, body.size());
    KX_TRY(write_xml(body.substr(from, at - from)));
    KX_TRY(write_picture(placed.picture));
    from = at;
  }
  KX_TRY(write_xml(body.substr(from)));
  ++pages_;
  has_content_ = has_content_ || page.has_content;
  return {};
}

Status DocxWriter::add_page(const TextLayout& layout) {
  KX_TRY(before_page(layout.page_width, layout.page_height));
  MarkupOut out([this](std::string_view bytes) { return write_xml(bytes); });
  const bool wrote = write_docx_page(layout, out);
  // write_docx_page() returns only whether it wrote content, so a failed write has to be picked up
  // here, before the page is counted.
  KX_TRY(out.finish());
  ++pages_;
  has_content_ = has_content_ || wrote;
  return {};
}

Status DocxWriter::finish() {
  if (!document_) return Error::invalid_argument("docx: writer already finished");
  std::string closing;
  // When no page reported content, an empty paragraph is added to the body.
  if (!has_content_) closing += "<w:p/>";
  write_section_properties(page_size_, closing);
  KX_TRY(write_xml(closing));
  // Taking the entry out of the member marks the writer as finished, even if a later step fails,
  // and frees the zlib stream on every return path. The closing markup must be written before
  // this, as write_xml() needs document_.
  const std::unique_ptr<DocumentEntry, DocumentEntryDeleter> doc = std::move(document_);
  DocumentEntry& d = *doc;
  int rc = Z_OK;
  // Z_FINISH may need several passes, each draining at most one buffer, until zlib reports the end
  // of the stream.
  do {
    d.encoder.next_out = d.buffer.data();
    d.encoder.avail_out = static_cast<uInt>(d.buffer.size());
    rc = deflate(&d.encoder, Z_FINISH);
    if (rc == Z_STREAM_ERROR) return Error::internal("docx: deflate failed");
    d.pending.insert(d.pending.end(), d.buffer.data(), d.encoder.next_out);
  } while (rc != Z_STREAM_END);
  conversion::OutputSink& sink = *archive_.sink;
  KX_TRY(sink.write_all(std::span<const uint8_t>(d.pending)));
  archive_.offset += d.pending.size();
  KX_TRY_ASSIGN(const uint32_t compressed, zip_u32(d.written + d.pending.size(), "entry"));
  KX_TRY_ASSIGN(const uint32_t uncompressed, zip_u32(d.uncompressed, "entry"));
  // Taken after the last compressed byte is written, so that output resumes at the end once the
  // header is patched. The archive offset stays unchanged because the patch adds no bytes.
  KX_TRY_ASSIGN(const uint64_t here, sink.position());
  KX_TRY(sink.seek(d.header_position));
  KX_TRY(sink.write_all(zip_local_header(kDocumentName, 8, d.crc, compressed, uncompressed)));
  KX_TRY(sink.seek(here));
  KX_TRY_ASSIGN(const uint32_t header_offset, zip_u32(d.header_offset, "archive"));
  archive_.records.push_back({std::string(kDocumentName), d.crc, compressed, uncompressed, header_offset, 8,
                              kZipUtf8NameFlag, kZipDosDate});
  // Must run before the next entry is added: the pictures' offsets are based on the archive offset
  // at this moment.
  KX_TRY(finish_pictures());
  KX_TRY_ASSIGN(const FixedDocxParts* parts, fixed_docx_parts());
  for (const PreparedEntry& e : parts->after) {
    if (e.name != kDocumentRelsName || media_.empty()) {
      KX_TRY(zip_add_prepared(archive_, e));
      continue;
    }
    std::string rels(kDocumentRelsStart);
    for (uint64_t i = 0; i < media_.size(); ++i) {
      rels += "<Relationship Id=\"rId" + number_text(kFirstPictureRelationship + i) + "\" Type=\"";
      rels += kImageRelationship;
      rels += "\" Target=\"media/image" + number_text(i + 1) + ".png\"/>";
    }
    rels += "</Relationships>";
    KX_TRY_ASSIGN(const PreparedEntry made, prepare_fixed_part(kDocumentRelsName, rels));
    KX_TRY(zip_add_prepared(archive_, made));
  }
  return zip_finish_archive(archive_);
}

// Appends the spilled entries to the archive in one block, then turns their offsets into archive
// offsets. A block starting at 10000 puts the entry at spill offset 2500 at 12500.
Status DocxWriter::finish_pictures() {
  if (media_.empty()) return {};
  const uint64_t start = archive_.offset;
  conversion::OutputSink& sink = *archive_.sink;
  if (!media_sink_->in_file_mode()) {
    KX_TRY(sink.write_all(std::span<const uint8_t>(media_sink_->memory())));
  } else {
    // The file is read through a second stream, so buffered bytes have to reach it first.
    KX_TRY(media_sink_->flush());
    std::ifstream in(media_sink_->temp_path(), std::ios::binary);
    std::vector<char> chunk(kPendingFlush);
    uint64_t copied = 0;
    while (in && copied < media_bytes_) {
      in.read(chunk.data(), static_cast<std::streamsize>(std::min<uint64_t>(chunk.size(), media_bytes_ - copied)));
      const auto got = static_cast<size_t>(in.gcount());
      if (got == 0) break;
      KX_TRY(sink.write_all(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(chunk.data()), got)));
      copied += got;
    }
    // A short read would leave the records pointing at data that isn't there, so it ends in an
    // error.
    if (copied != media_bytes_) return Error::io("docx: cannot read the pictures back");
  }
  archive_.offset += media_bytes_;
  // Each record is copied, not moved out of media_, because finish() still needs the list to build
  // the relationships.
  for (ZipEntryRecord record : media_) {
    KX_TRY_ASSIGN(record.header_offset, zip_u32(start + record.header_offset, "archive"));
    archive_.records.push_back(std::move(record));
  }
  media_sink_.reset();
  return {};
}

}  // namespace kx::text
