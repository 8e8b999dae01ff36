// The new information dictionary and the XMP packet written from the same
// values, so that the two agree by construction.
#include <string>

#include "kx/convert/pdfa/pdfa_metadata.h"
#include "kx/core/text_string.h"
#include "unicode_space.h"

namespace kx::conversion {
namespace {

constexpr std::string_view kDefaultProducer = "KxPDF";
// Together with the line feeds this makes 20 * 100 = 2000 bytes of white space ahead of the
// closing instruction.
constexpr size_t kPaddingLines = 20;
constexpr size_t kPaddingWidth = 99;  // spaces; with the line feed 100 bytes a line

// The entry's text as both outputs carry it; none when it is missing or
// nothing but white space is left once XML's unwritable characters are
// spaces.
std::optional<std::string> entry_text(const Dict& info, const Document& doc, std::string_view key) {
  // Trimming serves only the emptiness test: " Report " comes back with both its spaces, while "
  // " counts as missing. Cleaning runs first, so a text made up of unwritable characters alone is
  // dropped as well.
  std::optional<std::string> text = info_text(info, doc, key);
  if (!text) return std::nullopt;
  std::string clean = clean_metadata_text(*text);
  if (trim_unicode_space(utf8_scalars(clean)).empty()) return std::nullopt;
  return clean;
}

// Collects the packet line by line. line() writes its text as it stands, so document text must go
// through value(), which escapes it.
class PacketLines {
 public:
  void line(size_t indent, std::string_view text) {
    out_.append(indent, ' ');
    out_ += text;
    out_ += '\n';
  }
  // A property whose value goes between `open` and `close`.
  void value(std::string_view open, std::string_view text, std::string_view close) {
    // Only the middle part is escaped; the other two are markup and would turn into plain text.
    line(3, std::string(open) + xml_escape(text) + std::string(close));
  }
  std::string& text() { return out_; }

 private:
  std::string out_;
};

}  // namespace

NewMetadata write_xmp_metadata(const Document& doc, const PdfDate& now) {
  Dict old;
  // A failed lookup or an absent dictionary leaves `old` empty; the optional entries then stay
  // out, the producer takes its default and the creation date becomes `now`.
  if (Result<std::optional<Dict>> found = doc.info_dict(); found && *found) old = std::move(**found);

  const std::optional<std::string> title = entry_text(old, doc, "Title");
  const std::optional<std::string> author = entry_text(old, doc, "Author");
  const std::optional<std::string> subject = entry_text(old, doc, "Subject");
  const std::optional<std::string> keywords = entry_text(old, doc, "Keywords");
  const std::optional<std::string> creator = entry_text(old, doc, "Creator");
  const std::string producer = entry_text(old, doc, "Producer").value_or(std::string(kDefaultProducer));

  // A missing or unparsable CreationDate falls back to `now`, so both outputs still get a creation
  // date.
  PdfDate created = now;
  if (std::optional<std::string> text = info_text(old, doc, "CreationDate")) {
    if (std::optional<PdfDate> parsed = parse_pdf_date(*text)) created = *parsed;
  }

  NewMetadata result;
  // An absent text sets no key, matching the `if` guards on the packet's lines below. Entries of
  // the old dictionary that are not named here are not carried over.
  const auto put = [&](std::string_view key, const std::optional<std::string>& text) {
    if (text) result.info.set(key, text_string_object(*text));
  };
  put("Title", title);
  put("Author", author);
  put("Subject", subject);
  put("Keywords", keywords);
  put("Creator", creator);
  put("Producer", producer);
  result.info.set("CreationDate", Object::new_string(pdf_date_text(created)));
  result.info.set("ModDate", Object::new_string(pdf_date_text(now)));

  PacketLines p;
  // The three escaped bytes are the UTF-8 byte order mark, which tells a packet scanner the
  // encoding.
  p.line(0, "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>");
  p.line(0, "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">");
  p.line(1, "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">");
  // The start tag stays open over the namespace lines and ends with the ">" of the last one, so a
  // further prefix has to be declared before that.
  p.line(2, "<rdf:Description rdf:about=\"\"");
  p.line(4, "xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"");
  p.line(4, "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"");
  p.line(4, "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"");
  p.line(4, "xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">");
  p.line(3, "<pdfaid:part>2</pdfaid:part>");
  p.line(3, "<pdfaid:conformance>B</pdfaid:conformance>");
  p.line(3, "<dc:format>application/pdf</dc:format>");
  if (title) p.value("<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">", *title, "</rdf:li></rdf:Alt></dc:title>");
  // The whole author text becomes one list item: "A. One; B. Two" is not split, so it stays equal
  // to the single Author string.
  if (author) p.value("<dc:creator><rdf:Seq><rdf:li>", *author, "</rdf:li></rdf:Seq></dc:creator>");
  if (subject) {
    p.value("<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">", *subject,
            "</rdf:li></rdf:Alt></dc:description>");
  }
  if (keywords) p.value("<pdf:Keywords>", *keywords, "</pdf:Keywords>");
  p.value("<pdf:Producer>", producer, "</pdf:Producer>");
  if (creator) p.value("<xmp:CreatorTool>", *creator, "</xmp:CreatorTool>");
  p.value("<xmp:CreateDate>", xmp_date_text(created), "</xmp:CreateDate>");
  p.value("<xmp:ModifyDate>", xmp_date_text(now), "</xmp:ModifyDate>");
  p.value("<xmp:MetadataDate>", xmp_date_text(now), "</xmp:MetadataDate>");
  p.line(2, "</rdf:Description>");
  p.line(1, "</rdf:RDF>");
  p.line(0, "</x:xmpmeta>");
  // Room for a later in-place update of the packet.
  for (size_t i = 0; i < kPaddingLines; ++i) p.line(0, std::string(kPaddingWidth, ' '));
  // Appended directly because nothing, not even a line feed, follows the closing instruction; "w"
  // marks the packet as writable in place.
  p.text() += "<?xpacket end=\"w\"?>";

  result.packet.assign(p.text().begin(), p.text().end());
  return result;
}

}  // namespace kx::conversion
