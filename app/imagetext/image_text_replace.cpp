// Words of a picture written anew: the box covered with the paper colour or
// its rebuilt background, the new words drawn over it as text (or, blurred,
// as a picture), all of it one marked section of the page with the edit's
// record beside it, in one undoable step.
#include "document/edit_scope.h"
#include "document_image_text.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "base/content_operators.h"
#include "document/image_blur.h"
#include "document/page_fills.h"
#include "fonts/font_family_for_key.h"
#include "fonts/image_text_weight.h"
#include "image_edit_records.h"
#include "image_text_style.h"

// Works out the whole look of an edit first and carries it in this struct to one of two drawing
// paths. replaceImageText packs its arguments into a style map for replaceImageTextStyled, which
// fills the layout, cuts the edit being replaced, opens a section under a fresh id, draws, closes
// the section and stores the record. drawImageTextRaster composes cover and words into one
// picture, while drawImageTextVector appends them as page content; both lay the cover down before
// the words. The layout's font and lines belong together, because the line widths were measured
// with that font.
struct DocumentImageText::ImageTextLayout {
  ImageTextStyle style;
  ImageTextWeight weight;
  KxFont* font = nullptr;
  QString text;
  QRectF cover;
  ImageTextLines lines;
};

namespace {

constexpr double kUnderlineDrop = 0.12;
constexpr double kUnderlineThickness = 0.06;
constexpr double kThinnestUnderline = 0.6;

QByteArray rgb(const QColor& colour) {
  return pdfNumber(colour.redF()) + ' ' + pdfNumber(colour.greenF()) + ' ' + pdfNumber(colour.blueF());
}

// A display rectangle in the page's own space as "x y w h".
QByteArray pageRect(const KxMatrix& toPage, const QRectF& rect) {
  const KxRect from{float(rect.left()), float(rect.top()), float(rect.right()), float(rect.bottom())};
  const KxRect r = kx_transform_rect(&toPage, &from);
  // Width and height are taken after the transform, since a page turned by 90 degrees swaps them.
  return pdfNumber(r.x0) + ' ' + pdfNumber(r.y0) + ' ' + pdfNumber(r.x1 - r.x0) + ' ' + pdfNumber(r.y1 - r.y0);
}

// A new id no record of the page has.
QString freshEditId(const QList<QVariantMap>& records) {
  for (;;) {
    const QString id = newImageEditId();
    const bool taken = std::any_of(records.cbegin(), records.cend(), [&id](const QVariantMap& record) {
      return record.value(QStringLiteral("id")).toString() == id;
    });
    if (!taken)
      return id;
  }
}

}  // namespace

bool DocumentImageText::replaceImageText(int page, QRectF box, const QString& text, double fontSize, double lineHeight,
                                         const QColor& color, const QColor& background, const QString& fontKey,
                                         int weight, bool italic, bool underline) {
  // Maps the three-step weight to the 0 to 100 scale of the style map: 0 or less gives 40, 1 gives
  // 70, anything above gives 95.
  const int styled = weight <= 0 ? 40 : weight == 1 ? 70 : 95;
  // Keys left out here take the defaults of readImageTextStyle, such as full opacity and no blur.
  // With no replaceId, this call adds an edit and cuts none.
  const QVariantMap style{{QStringLiteral("fontSize"), fontSize}, {QStringLiteral("lineHeight"), lineHeight},
                          {QStringLiteral("color"), color},       {QStringLiteral("background"), background},
                          {QStringLiteral("font"), fontKey},      {QStringLiteral("weight"), styled},
                          {QStringLiteral("italic"), italic},     {QStringLiteral("underline"), underline}};
  return replaceImageTextStyled(page, box, text, style);
}

bool DocumentImageText::replaceImageTextStyled(int page, QRectF box, const QString& text,
                                               const QVariantMap& styleMap) {
  if (!m_document->isPdf()) {
    m_document->setLastError(tr("PDF로 바꾼 뒤에 고칠 수 있습니다."));
    return false;
  }
  if (page < 0 || page >= m_document->pageCount()) {
    m_document->setLastError(tr("%1쪽은 이 문서에 없습니다.").arg(page + 1));
    return false;
  }
  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "이미지 글자 고치기"));
  if (!scope.active) {
    m_document->setLastError(scope.whyNotBegun());
    return false;
  }
  scope.touch(page);
  // Cleared so that fail() can tell a message set during this edit from an older one.
  m_document->setLastError(QString());
  // Takes the most specific reason at hand: the message already set, then the engine's text, then
  // a general sentence. Marking the scope failed belongs here so that no failing return below can
  // leave it out.
  const auto fail = [this, &scope] {
    QString reason = m_document->lastError();
    if (reason.isEmpty())
      reason = engineErrorText();
    if (reason.isEmpty())
      reason = tr("문서를 바꿀 수 없습니다.");
    m_document->setLastError(reason);
    scope.failed = true;
    return false;
  };

  ImageTextLayout layout;
  layout.style = readImageTextStyle(styleMap);
  const ImageTextStyle& style = layout.style;
  layout.text = text;
  const QRectF pageArea = m_document->pageBox(page);
  layout.cover = imageTextCover(box, style, pageArea);
  layout.weight = imageTextWeight(style.font, style.weight, style.size, lightFaceInstalled());
  layout.font = layout.weight.lightFace ? m_document->fonts().fontFor(QStringLiteral("malgun-light"), text, false)
                                        : m_document->fonts().fontFor(style.font, text, layout.weight.boldFace);
  // The widths are measured without hScale and letterSpacing; layImageTextLines works both in.
  layout.lines =
      layImageTextLines(box, text, style, m_document->fonts().lineWidths(layout.font, text, float(style.size), 0));

  // Cut before the new section is begun, so that a rebuilt background is made from the page
  // without the old words and the old record is gone from the list read next.
  if (!style.replaceId.isEmpty() && !removeEditMarkup(page, style.replaceId))
    return fail();
  const QString id = freshEditId(imageEdits(page));
  // Whatever is appended from here to the EMC below belongs to the section, which removeEditMarkup
  // later cuts as a whole by this id.
  if (!m_document->appendContent(page, editSectionOpening(id) + '\n', true))
    return fail();
  const QRectF extent = imageTextExtent(layout.cover, layout.lines, style, pageArea);
  const bool drawn = style.raster() ? drawImageTextRaster(page, layout, extent) : drawImageTextVector(page, layout);
  if (!drawn || !m_document->appendContent(page, "EMC\n", true))
    return fail();

  // Starts from the caller's map, so keys this code does not read are kept as well. replaceId
  // goes, as it names a section already cut, and the colours are stored as names, which colour()
  // reads back from a string.
  QVariantMap record = styleMap;
  record.remove(QStringLiteral("replaceId"));
  record.insert(QStringLiteral("id"), id);
  record.insert(QStringLiteral("text"), text);
  record.insert(QStringLiteral("box"), rectList(box));
  record.insert(QStringLiteral("extent"), rectList(extent));
  record.insert(QStringLiteral("color"), style.ink.name());
  record.insert(QStringLiteral("background"), style.paper.name());
  QList<QVariantMap> records = imageEdits(page);
  records.append(record);
  if (!storeImageEdits(page, records))
    return fail();
  return true;
}

bool DocumentImageText::drawImageTextRaster(int page, const ImageTextLayout& layout, const QRectF& extent) {
  const ImageTextStyle& style = layout.style;
  const double k = imageTextPixelScale(extent);
  const QSize size(std::max(int(std::ceil(extent.width() * k)), 1), std::max(int(std::ceil(extent.height() * k)), 1));
  // Transparent at first, because the extent can be larger than the cover and the page must show
  // through around it.
  QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  QPainter painter(&canvas);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  const QRectF target((layout.cover.left() - extent.left()) * k, (layout.cover.top() - extent.top()) * k,
                      layout.cover.width() * k, layout.cover.height() * k);
  // A background that cannot be rebuilt falls back to the plain paper colour here, while
  // drawImageTextVector fails instead.
  const QImage background = style.blend ? blendFill(*m_document, page, layout.cover, k) : QImage();
  if (background.isNull())
    painter.fillRect(target, style.paper);
  else
    painter.drawImage(target, background);

  if (!layout.lines.blank) {
    // The words get a layer of their own so that the blur leaves the cover sharp, and so that the
    // opacity is applied once to the finished words, not to each glyph where they overlap.
    QImage words(size, QImage::Format_ARGB32_Premultiplied);
    words.fill(Qt::transparent);
    QPainter writer(&words);
    writer.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    QFont font(fontFamilyForKey(layout.weight.lightFace ? QStringLiteral("malgun-light") : style.font));
    font.setPixelSize(std::max(int(std::lround(k * style.size)), 1));
    // Spreads 0 to 100 over the font weights 100 to 900: 40 gives 420 and 70 gives 660.
    font.setWeight(QFont::Weight(std::clamp(style.weight * 8 + 100, 100, 900)));
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    // Divided by hScale because writer.scale below multiplies it in again: a spacing of 2 at
    // hScale 0.5 is set as 4k and drawn as 2k.
    font.setLetterSpacing(QFont::AbsoluteSpacing, k * style.letterSpacing / style.hScale);
    font.setHintingPreference(QFont::PreferNoHinting);
    writer.setFont(font);
    writer.setPen(style.ink);
    const ImageTextLines& lines = layout.lines;
    for (qsizetype i = 0; i < lines.texts.size(); ++i) {
      writer.save();
      // The offsets are held in unscaled text units, hence the product with hScale; the move comes
      // before the scaling, so the line's start is not squeezed along with its letters.
      writer.translate((lines.offsets.value(i) * style.hScale + lines.left - extent.left()) * k,
                       (lines.baseline(i, style.pitch) - extent.top()) * k);
      writer.scale(style.hScale, 1);
      writer.drawText(QPointF(0, 0), lines.texts[i]);
      writer.restore();
    }
    // The writer has to let go of the image before blurImage changes its pixels.
    writer.end();
    blurImage(words, k * style.blur);
    painter.setOpacity(style.opacity);
    painter.drawImage(0, 0, words);
  }
  painter.end();
  return placeImage(*m_document, page, extent, canvas);
}

bool DocumentImageText::drawImageTextVector(int page, const ImageTextLayout& layout) {
  const ImageTextStyle& style = layout.style;
  const ImageTextLines& lines = layout.lines;
  const KxMatrix toPage = m_document->pageTransform(page);
  if (style.blend) {
    // At most the pixels a blurred edit may take: a fixed scale made a
    // 5,000-point box a picture of 1.6 GB.
    const QImage background = blendFill(*m_document, page, layout.cover, imageTextPixelScale(layout.cover));
    if (background.isNull()) {
      m_document->setLastError(tr("글자를 덮을 배경을 만들지 못했습니다."));
      return false;
    }
    if (!placeImage(*m_document, page, layout.cover, background))
      return false;
  } else if (!m_document->appendContent(page, "q " + rgb(style.paper) + " rg " + pageRect(toPage, layout.cover) +
                                               " re f Q\n",
                                           true)) {
    return false;
  }

  // Blank text ends with the cover alone, which wipes the old words off the picture.
  if (!lines.blank) {
    PdfDocument::TextExtras extras;
    extras.horizontalScale = float(style.hScale);
    extras.letterSpacing = float(style.letterSpacing);
    // An outline in the paper colour eats into the letters' edges, so a larger erode makes thinner
    // strokes.
    extras.outlineWidth = float(layout.weight.erode);
    extras.outlineColor = style.paper;
    if (!m_document->fonts().writeText(page, QPointF(lines.left, lines.firstBaseline), layout.text, float(style.size),
                                       style.ink, layout.font, float(style.opacity), 0, float(style.pitch),
                                       &lines.offsets, float(layout.weight.fakeBold), style.italic, nullptr, &extras))
      return false;
  }

  if (style.underline && layout.font) {
    QByteArray content = "q " + rgb(style.ink) + " rg\n";
    const double thickness = std::max(kUnderlineThickness * style.size, kThinnestUnderline);
    for (qsizetype i = 0; i < lines.widths.size(); ++i) {
      // An empty line has no width and gets no bar. The widths already include hScale, the offsets
      // do not.
      if (lines.widths[i] <= 0)
        continue;
      const QRectF bar(lines.offsets[i] * style.hScale + lines.left,
                       lines.baseline(i, style.pitch) + kUnderlineDrop * style.size, lines.widths[i], thickness);
      content += pageRect(toPage, bar) + " re f\n";
    }
    content += "Q\n";
    if (!m_document->appendContent(page, content, true))
      return false;
  }
  return true;
}
