/*
 * Builds an OpenDocument text package in which pictures go into the zip as they come, while the
 * paragraphs gather in memory until the end. open has to come first, then addPage once per page in
 * page order, then finish, which writes the manifest and content.xml. m_pictures links the three
 * places a picture appears: its file name, its frame in the text and its manifest entry.
 */
#include "odt_writer.h"

#include "writers/xml_text.h"

#include <algorithm>

namespace {

constexpr char kMimeType[] = "application/vnd.oasis.opendocument.text";
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
// Lists the package itself and content.xml; finish adds an entry per picture before the closing
// tag. The media type of "/" has to stay equal to kMimeType.
constexpr char kManifestStart[] =
    "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
    "manifest:version=\"1.2\"><manifest:file-entry manifest:full-path=\"/\" "
    "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/><manifest:file-entry "
    "manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>";
constexpr char kManifestEnd[] = "</manifest:manifest>";
constexpr char kContentStart[] =
    "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
    "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
    "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" office:version=\"1.2\">"
    "<office:automatic-styles><style:style style:name=\"PageStart\" style:family=\"paragraph\" "
    "style:parent-style-name=\"Standard\"><style:paragraph-properties fo:break-before=\"page\"/></style:style>"
    "</office:automatic-styles><office:body><office:text>";
constexpr char kContentEnd[] = "</office:text></office:body></office:document-content>";

// The text area of a Letter page with 2 cm margins, in points: the smallest
// a reader's default page leaves, so a picture of a whole page fits on one.
constexpr double kRoomWidth = 498;
// Letter is 612 x 792 points and two 2 cm margins take about 113.4, which leaves 498.6 x 678.6,
// rounded down here.
constexpr double kRoomHeight = 678;

QString pictureName(int number) { return QStringLiteral("Pictures/%1.png").arg(number); }

QString points(double value) { return QString::number(value, 'f', 2) + QLatin1String("pt"); }

// The picture's frame, its size on the page made smaller (its shape kept)
// to fit the text area.
QString pictureFrame(int number, QSizeF size) {
  // A side that is zero or negative counts as 1, which also keeps the divisions below valid. The
  // 1.0 in the minimum means a picture is never enlarged: 996 x 339 gets scale 0.5 and becomes 498
  // x 169.5, while 100 x 50 stays as it is.
  double width = size.width() > 0 ? size.width() : 1, height = size.height() > 0 ? size.height() : 1;
  const double scale = std::min({1.0, kRoomWidth / width, kRoomHeight / height});
  width = std::max(width * scale, 1.0);
  height = std::max(height * scale, 1.0);
  return QStringLiteral("<draw:frame draw:name=\"Picture%1\" text:anchor-type=\"as-char\" svg:width=\"%2\" "
                        "svg:height=\"%3\" draw:z-index=\"0\"><draw:image xlink:href=\"%4\" xlink:type=\"simple\" "
                        "xlink:show=\"embed\" xlink:actuate=\"onLoad\"/></draw:frame>")
      .arg(number)
      .arg(points(width), points(height), pictureName(number));
}

}  // namespace

bool OdtWriter::open(const QString& path) {
  if (!m_zip.open(path))
    return false;
  // The format wants this entry first and uncompressed, so that a reader can tell the file type
  // from the leading bytes.
  m_zip.add(QStringLiteral("mimetype"), QByteArray(kMimeType), false);
  return true;
}

void OdtWriter::addPage(const QList<PageItem>& items) {
  // Only the first paragraph of a page takes this style. PageStart breaks before itself, so using
  // it for the document's first page would risk a blank page in front.
  const QString first = m_pages++ == 0 ? QStringLiteral("Standard") : QStringLiteral("PageStart");
  if (items.isEmpty()) {
    m_paragraphs += QLatin1String("<text:p text:style-name=\"") + first + QLatin1String("\"/>");
    return;
  }
  for (qsizetype i = 0; i < items.size(); ++i) {
    QString body;
    if (items[i].isPicture()) {
      // Stored: a PNG does not deflate any further.
      m_zip.add(pictureName(++m_pictures), items[i].png, false);
      body = pictureFrame(m_pictures, items[i].size);
    } else {
      // Escaping comes first; done after the replacement, it would turn the tab element into
      // visible text.
      body = htmlEscape(items[i].line);
      body.replace(QLatin1Char('\t'), QLatin1String("<text:tab/>"));
    }
    m_paragraphs += QLatin1String("<text:p text:style-name=\"") + (i == 0 ? first : QStringLiteral("Standard")) +
                    QLatin1String("\">") + body + QLatin1String("</text:p>");
  }
}

bool OdtWriter::finish(QString* error) {
  QByteArray manifest = QByteArray(kDeclaration) + kManifestStart;
  // Picture numbers start at 1 and run on across pages, so this range names exactly the files
  // addPage added.
  for (int n = 1; n <= m_pictures; ++n)
    manifest += "<manifest:file-entry manifest:full-path=\"" + pictureName(n).toUtf8() +
                "\" manifest:media-type=\"image/png\"/>";
  m_zip.add(QStringLiteral("META-INF/manifest.xml"), manifest + kManifestEnd);
  m_zip.add(QStringLiteral("content.xml"),
            QByteArray(kDeclaration) + kContentStart + m_paragraphs.toUtf8() + kContentEnd);
  return m_zip.finish(error);
}
