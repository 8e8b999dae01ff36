/*
 * Builds each part of the deck as a string of XML, converts it to UTF-8 and hands it to the zip
 * writer. open() fixes the slide size and restarts the numbering, addSlide() writes the three
 * parts of one slide, and finish() writes the parts that list the slides, since their number is
 * known only then, along with the fixed master, layout and theme. Parts refer to each other by
 * path and by relationship id, so an id in a part's XML must match the one in the function that
 * builds its relationships.
 */
#include "pptx_writer.h"

#include <cmath>

#include "office_parts.h"
#include "xml_text.h"

// Every part is built by appending: page text never passes through a
// formatting call, so a "%1" in it cannot move the numbers around it.

namespace {

constexpr qsizetype kDescriptionLength = 900;
// An inch is 914400 EMU or 72 points, and 914400 / 72 = 12700.
constexpr qint64 kEmuPerPoint = 12700;
// Slides count from 256 in the slide list; the presentation's relationships
// rId1 and rId2 are the master and the theme, so slide k is rId(k + 2).
constexpr int kFirstSlideId = 256;
// Used by both presentationPart() and presentationRelsPart(), which have to give a slide the same
// id.
constexpr int kFirstSlideRel = 3;

QString number(qint64 value) { return QString::number(value); }

// Continues a start tag the caller has opened; the caller adds its further attributes and the
// closing bracket.
void appendNamespaces(QString& xml) {
  xml += QLatin1String(" xmlns:a=\"");
  xml += office::kDrawingNs;
  xml += QLatin1String("\" xmlns:r=\"");
  xml += office::kOfficeRelsNs;
  xml += QLatin1String("\" xmlns:p=\"");
  xml += office::kPresentationNs;
  xml += u'"';
}

// The group properties every shape tree opens with, all at zero.
constexpr QLatin1String kTreeGroup{
    "<p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
    "<p:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/>"
    "<a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"0\" cy=\"0\"/></a:xfrm></p:grpSpPr>"};

// Slides and the layout take over the colour mapping that masterPart() defines.
constexpr QLatin1String kMasterMapping{"<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr>"};

// The first 900 characters (a pair of surrogates counting as one), on one line.
QString description(const QString& text) {
  // Counts UTF-16 units, while characters counts whole characters, so the two drift apart with
  // each surrogate pair.
  qsizetype end = 0;
  // With 899 letters followed by an emoji, the 900th step adds 2 and end becomes 901; a plain cut
  // at 900 would split the pair. A surrogate without its partner advances by one.
  for (qsizetype characters = 0; end < text.size() && characters < kDescriptionLength; ++characters)
    end += text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate() ? 2 : 1;
  // The cut comes before the escaping, so it cannot fall inside an entity, and the length added by
  // escapes does not count towards the limit.
  return xmlEscape(text.left(end)).replace(u'\n', u' ');
}

// The picture sits at the origin with the slide's own size, so it covers the slide whatever the
// pixel size of the JPEG. Shape id 1 belongs to the tree's group, which is why the picture has id
// 2.
QByteArray slidePart(int k, const QString& text, qint64 cx, qint64 cy) {
  QString xml = office::kXmlDeclaration;
  xml += QLatin1String("<p:sld");
  appendNamespaces(xml);
  xml += QLatin1String("><p:cSld><p:spTree>");
  xml += kTreeGroup;
  xml += QLatin1String("<p:pic><p:nvPicPr><p:cNvPr id=\"2\" name=\"Page ");
  xml += number(k);
  xml += QLatin1String("\" descr=\"");
  xml += description(text);
  xml += QLatin1String(
      "\"/><p:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></p:cNvPicPr><p:nvPr/></p:nvPicPr>"
      "<p:blipFill><a:blip r:embed=\"rId2\"/><a:stretch><a:fillRect/></a:stretch></p:blipFill>"
      "<p:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"");
  xml += number(cx);
  xml += QLatin1String("\" cy=\"");
  xml += number(cy);
  xml += QLatin1String("\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></p:spPr></p:pic>");
  xml += QLatin1String("</p:spTree></p:cSld>");
  xml += kMasterMapping;
  xml += QLatin1String("</p:sld>");
  return xml.toUtf8();
}

// Targets are relative to ppt/slides, hence the leading "../". The image must stay rId2, the id
// slidePart() embeds; the layout's id appears nowhere in the slide's XML, as a reader finds it by
// the relationship's type.
QByteArray slideRelsPart(int k) {
  QString xml = office::relationshipsOpen();
  office::appendRelationship(xml, QStringLiteral("rId1"), QLatin1String("slideLayout"),
                             QStringLiteral("../slideLayouts/slideLayout1.xml"));
  office::appendRelationship(xml, QStringLiteral("rId2"), QLatin1String("image"),
                             QStringLiteral("../media/image") + number(k) + QStringLiteral(".jpeg"));
  xml += office::kRelationshipsClose;
  return xml.toUtf8();
}

QByteArray contentTypesPart(int slides) {
  QString xml = office::contentTypesOpen();
  // One default by extension covers the pictures, so only the XML parts need an entry by name.
  // Those names start with a slash, unlike the entry names given to the zip.
  xml += QLatin1String("<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>");
  office::appendOverride(
      xml, QStringLiteral("/ppt/presentation.xml"),
      QLatin1String("application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml"));
  office::appendOverride(xml, QStringLiteral("/ppt/slideMasters/slideMaster1.xml"),
                         QLatin1String("application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml"));
  office::appendOverride(xml, QStringLiteral("/ppt/slideLayouts/slideLayout1.xml"),
                         QLatin1String("application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml"));
  office::appendOverride(xml, QStringLiteral("/ppt/theme/theme1.xml"),
                         QLatin1String("application/vnd.openxmlformats-officedocument.theme+xml"));
  for (int k = 1; k <= slides; ++k)
    office::appendOverride(xml, QStringLiteral("/ppt/slides/slide") + number(k) + QStringLiteral(".xml"),
                           QLatin1String("application/vnd.openxmlformats-officedocument.presentationml.slide+xml"));
  xml += office::kContentTypesClose;
  return xml.toUtf8();
}

QByteArray presentationPart(int slides, qint64 cx, qint64 cy) {
  QString xml = office::kXmlDeclaration;
  xml += QLatin1String("<p:presentation");
  appendNamespaces(xml);
  // Master and layout ids start at 2^31 in this format, apart from the slide ids below it. The
  // master takes 2147483648 and its layout, in masterPart(), the next number.
  xml += QLatin1String(
      "><p:sldMasterIdLst><p:sldMasterId id=\"2147483648\" r:id=\"rId1\"/></p:sldMasterIdLst><p:sldIdLst>");
  // Slide 3 gets id 258 and rId5, which presentationRelsPart() points at slides/slide3.xml. List
  // order is the order of presentation.
  for (int k = 1; k <= slides; ++k) {
    xml += QLatin1String("<p:sldId id=\"");
    xml += number(kFirstSlideId + k - 1);
    xml += QLatin1String("\" r:id=\"rId");
    xml += number(kFirstSlideRel + k - 1);
    xml += QLatin1String("\"/>");
  }
  // The slide size is the same pair of numbers slidePart() gives each picture. The notes page is
  // fixed at 540 by 720 points.
  xml += QLatin1String("</p:sldIdLst><p:sldSz cx=\"");
  xml += number(cx);
  xml += QLatin1String("\" cy=\"");
  xml += number(cy);
  xml += QLatin1String("\"/><p:notesSz cx=\"6858000\" cy=\"9144000\"/></p:presentation>");
  return xml.toUtf8();
}

// Targets are relative to ppt/. The master and theme hold the first two ids, so adding another
// fixed relationship before the slides means moving kFirstSlideRel too.
QByteArray presentationRelsPart(int slides) {
  QString xml = office::relationshipsOpen();
  office::appendRelationship(xml, QStringLiteral("rId1"), QLatin1String("slideMaster"),
                             QStringLiteral("slideMasters/slideMaster1.xml"));
  office::appendRelationship(xml, QStringLiteral("rId2"), QLatin1String("theme"), QStringLiteral("theme/theme1.xml"));
  for (int k = 1; k <= slides; ++k)
    office::appendRelationship(xml, QStringLiteral("rId") + number(kFirstSlideRel + k - 1), QLatin1String("slide"),
                               QStringLiteral("slides/slide") + number(k) + QStringLiteral(".xml"));
  xml += office::kRelationshipsClose;
  return xml.toUtf8();
}

// The master draws nothing itself: its shape tree is empty, and it supplies the colour mapping and
// the list with the single layout. The rId1 in that list is resolved by masterRelsPart().
QByteArray masterPart() {
  QString xml = office::kXmlDeclaration;
  xml += QLatin1String("<p:sldMaster");
  appendNamespaces(xml);
  xml += QLatin1String("><p:cSld><p:spTree>");
  xml += kTreeGroup;
  xml += QLatin1String(
      "</p:spTree></p:cSld>"
      "<p:clrMap bg1=\"lt1\" tx1=\"dk1\" bg2=\"lt2\" tx2=\"dk2\" accent1=\"accent1\" accent2=\"accent2\" "
      "accent3=\"accent3\" accent4=\"accent4\" accent5=\"accent5\" accent6=\"accent6\" hlink=\"hlink\" "
      "folHlink=\"folHlink\"/>"
      "<p:sldLayoutIdLst><p:sldLayoutId id=\"2147483649\" r:id=\"rId1\"/></p:sldLayoutIdLst></p:sldMaster>");
  return xml.toUtf8();
}

// Relationship ids are local to a part: rId1 is the layout here, but the master in
// layoutRelsPart() and presentationRelsPart().
QByteArray masterRelsPart() {
  QString xml = office::relationshipsOpen();
  office::appendRelationship(xml, QStringLiteral("rId1"), QLatin1String("slideLayout"),
                             QStringLiteral("../slideLayouts/slideLayout1.xml"));
  office::appendRelationship(xml, QStringLiteral("rId2"), QLatin1String("theme"),
                             QStringLiteral("../theme/theme1.xml"));
  xml += office::kRelationshipsClose;
  return xml.toUtf8();
}

QByteArray layoutPart() {
  QString xml = office::kXmlDeclaration;
  xml += QLatin1String("<p:sldLayout");
  appendNamespaces(xml);
  // With preserve set, an editor keeps the layout even when no slide uses it any more.
  xml += QLatin1String(" type=\"blank\" preserve=\"1\"><p:cSld name=\"Blank\"><p:spTree>");
  xml += kTreeGroup;
  xml += QLatin1String("</p:spTree></p:cSld>");
  xml += kMasterMapping;
  xml += QLatin1String("</p:sldLayout>");
  return xml.toUtf8();
}

// The layout names its master just as the master names the layout; the format needs both
// directions.
QByteArray layoutRelsPart() {
  QString xml = office::relationshipsOpen();
  office::appendRelationship(xml, QStringLiteral("rId1"), QLatin1String("slideMaster"),
                             QStringLiteral("../slideMasters/slideMaster1.xml"));
  xml += office::kRelationshipsClose;
  return xml.toUtf8();
}

// One colour slot of the scheme, "a:<slot>" holding an RGB colour.
void drawingColor(QString& xml, QLatin1String slot, QLatin1String rgb) {
  xml += QLatin1String("<a:");
  xml += slot;
  xml += QLatin1String("><a:srgbClr val=\"");
  xml += rgb;
  xml += QLatin1String("\"/></a:");
  xml += slot;
  xml += u'>';
}

// Uses only the drawing namespace, so it writes that one itself instead of calling
// appendNamespaces().
QByteArray themePart() {
  QString xml = office::kXmlDeclaration;
  xml += QLatin1String("<a:theme xmlns:a=\"");
  xml += office::kDrawingNs;
  xml += QLatin1String(
      "\" name=\"Kestrel\"><a:themeElements><a:clrScheme name=\"Kestrel\">"
      "<a:dk1><a:sysClr val=\"windowText\" lastClr=\"000000\"/></a:dk1>"
      "<a:lt1><a:sysClr val=\"window\" lastClr=\"FFFFFF\"/></a:lt1>");
  // The ten slots after dk1 and lt1. The schema fixes the order of all twelve, so entries may
  // change colour but not place.
  static constexpr struct {
    QLatin1String slot;
    QLatin1String rgb;
  } kSlots[] = {
      {QLatin1String("dk2"), QLatin1String("1F2937")},     {QLatin1String("lt2"), QLatin1String("F3F4F6")},
      {QLatin1String("accent1"), QLatin1String("3D5AFE")}, {QLatin1String("accent2"), QLatin1String("E11D48")},
      {QLatin1String("accent3"), QLatin1String("16A34A")}, {QLatin1String("accent4"), QLatin1String("F59E0B")},
      {QLatin1String("accent5"), QLatin1String("0EA5E9")}, {QLatin1String("accent6"), QLatin1String("7C3AED")},
      {QLatin1String("hlink"), QLatin1String("2563EB")},   {QLatin1String("folHlink"), QLatin1String("7C3AED")},
  };
  for (const auto& slot : kSlots)
    drawingColor(xml, slot.slot, slot.rgb);
  xml += QLatin1String("</a:clrScheme>");
  // A UTF-16 literal, because the Korean font name cannot be held in a QLatin1String. The same
  // fonts serve headings and body text.
  const QString fonts = QStringLiteral(
      "<a:latin typeface=\"맑은 고딕\"/><a:ea typeface=\"맑은 고딕\"/><a:cs typeface=\"\"/>");
  xml += QLatin1String("<a:fontScheme name=\"Kestrel\"><a:majorFont>");
  xml += fonts;
  xml += QLatin1String("</a:majorFont><a:minorFont>");
  xml += fonts;
  xml += QLatin1String("</a:minorFont></a:fontScheme>");
  // phClr stands for the colour of whichever shape applies the style.
  const QLatin1String fill("<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>");
  QString fills;
  QString lines;
  QString effects;
  // The schema asks for at least three entries in each style list, so one plain style is repeated.
  // The line width of 9525 EMU is 0.75 points, and the fills serve again as the background fills
  // below.
  for (int i = 0; i < 3; ++i) {
    fills += fill;
    lines += QLatin1String("<a:ln w=\"9525\">") + fill + QLatin1String("</a:ln>");
    effects += QLatin1String("<a:effectStyle><a:effectLst/></a:effectStyle>");
  }
  xml += QLatin1String("<a:fmtScheme name=\"Kestrel\"><a:fillStyleLst>") + fills +
         QLatin1String("</a:fillStyleLst><a:lnStyleLst>") + lines +
         QLatin1String("</a:lnStyleLst><a:effectStyleLst>") + effects +
         QLatin1String("</a:effectStyleLst><a:bgFillStyleLst>") + fills +
         QLatin1String("</a:bgFillStyleLst></a:fmtScheme></a:themeElements></a:theme>");
  return xml.toUtf8();
}

}  // namespace

qint64 pointsToEmu(double points) {
  const double emu = points * double(kEmuPerPoint);
  // A size given in decimal points (2.3) is a hair below its whole EMU in
  // binary; truncating that would lose one.
  const double nearest = std::round(emu);
  // 2.3 points give 29210, since the product lies within the tolerance of that whole number.
  // 595.276 points come to about 7560005.2, which is not near a whole number and is cut to
  // 7560005.
  return qint64(std::abs(emu - nearest) < 1e-6 ? nearest : std::trunc(emu));
}

bool PptxWriter::open(const QString& path, QSizeF slideSizePt) {
  m_cx = pointsToEmu(slideSizePt.width());
  m_cy = pointsToEmu(slideSizePt.height());
  // Slide numbers and part names start again from 1 with each archive.
  m_slides = 0;
  m_opened = m_zip.open(path);
  return m_opened;
}

void PptxWriter::addSlide(const SlideImage& slide) {
  if (!m_opened || !m_zip.error().isEmpty())
    return;
  // The number is taken before anything is written, so slideCount() includes a slide whose parts
  // then fail. All three part names carry it, which is what lets slideRelsPart() find the picture.
  const int k = ++m_slides;
  const QString name = number(k);
  m_zip.add(QStringLiteral("ppt/slides/slide") + name + QStringLiteral(".xml"), slidePart(k, slide.text, m_cx, m_cy));
  m_zip.add(QStringLiteral("ppt/slides/_rels/slide") + name + QStringLiteral(".xml.rels"), slideRelsPart(k));
  m_zip.add(QStringLiteral("ppt/media/image") + name + QStringLiteral(".jpeg"), slide.jpeg);
}

bool PptxWriter::finish(QString* error) {
  // Reached when open() was not called or a finished deck is finished again. After a failed open()
  // the zip already holds an error, so control goes on: the adds do nothing and m_zip.finish()
  // returns that error.
  if (!m_opened && m_zip.error().isEmpty()) {
    if (error)
      *error = QStringLiteral("zip: archive not started");
    return false;
  }
  // The content types and the two presentation parts depend on the final m_slides, so they cannot
  // be written before the last slide.
  m_zip.add(QStringLiteral("[Content_Types].xml"), contentTypesPart(m_slides));
  m_zip.add(QStringLiteral("_rels/.rels"), office::packageRelationships(QStringLiteral("ppt/presentation.xml")));
  m_zip.add(QStringLiteral("ppt/presentation.xml"), presentationPart(m_slides, m_cx, m_cy));
  m_zip.add(QStringLiteral("ppt/_rels/presentation.xml.rels"), presentationRelsPart(m_slides));
  m_zip.add(QStringLiteral("ppt/slideMasters/slideMaster1.xml"), masterPart());
  m_zip.add(QStringLiteral("ppt/slideMasters/_rels/slideMaster1.xml.rels"), masterRelsPart());
  m_zip.add(QStringLiteral("ppt/slideLayouts/slideLayout1.xml"), layoutPart());
  m_zip.add(QStringLiteral("ppt/slideLayouts/_rels/slideLayout1.xml.rels"), layoutRelsPart());
  m_zip.add(QStringLiteral("ppt/theme/theme1.xml"), themePart());
  // Cleared whatever the outcome, so a later addSlide() is ignored.
  m_opened = false;
  return m_zip.finish(error);
}

bool writePptx(const QString& path, QSizeF slideSizePt, const QList<SlideImage>& slides, QString* error) {
  PptxWriter writer;
  // The result can be ignored: after a failure addSlide() does nothing and finish() reports the
  // error. An empty list gives a deck with no slides.
  writer.open(path, slideSizePt);
  for (const SlideImage& slide : slides)
    writer.addSlide(slide);
  return writer.finish(error);
}
