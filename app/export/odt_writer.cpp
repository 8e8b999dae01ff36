#include "odt_writer.h"

#include "office_zip.h"
#include "xml_text.h"

namespace {

constexpr char kMimeType[] = "application/vnd.oasis.opendocument.text";
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr char kManifest[] =
    "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
    "manifest:version=\"1.2\"><manifest:file-entry manifest:full-path=\"/\" "
    "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/><manifest:file-entry "
    "manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/></manifest:manifest>";
constexpr char kContentStart[] =
    "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" office:version=\"1.2\">"
    "<office:automatic-styles><style:style style:name=\"PageStart\" style:family=\"paragraph\" "
    "style:parent-style-name=\"Standard\"><style:paragraph-properties fo:break-before=\"page\"/></style:style>"
    "</office:automatic-styles><office:body><office:text>";
constexpr char kContentEnd[] = "</office:text></office:body></office:document-content>";

QString paragraphs(const QList<QStringList>& pages) {
  QString out;
  for (qsizetype i = 0; i < pages.size(); ++i) {
    const QString first = i == 0 ? QStringLiteral("Standard") : QStringLiteral("PageStart");
    if (pages[i].isEmpty()) {
      out += QLatin1String("<text:p text:style-name=\"") + first + QLatin1String("\"/>");
      continue;
    }
    for (qsizetype line = 0; line < pages[i].size(); ++line) {
      QString text = htmlEscape(pages[i][line]);
      text.replace(QLatin1Char('\t'), QLatin1String("<text:tab/>"));
      out += QLatin1String("<text:p text:style-name=\"") + (line == 0 ? first : QStringLiteral("Standard")) +
             QLatin1String("\">") + text + QLatin1String("</text:p>");
    }
  }
  return out;
}

}  // namespace

bool writeOdt(const QString& path, const QList<QStringList>& pages, QString* error) {
  OfficeZip zip;
  if (!zip.open(path)) {
    if (error)
      *error = zip.error();
    return false;
  }
  zip.add(QStringLiteral("mimetype"), QByteArray(kMimeType), false);
  zip.add(QStringLiteral("META-INF/manifest.xml"), QByteArray(kDeclaration) + kManifest);
  zip.add(QStringLiteral("content.xml"),
          QByteArray(kDeclaration) + kContentStart + paragraphs(pages).toUtf8() + kContentEnd);
  return zip.finish(error);
}
