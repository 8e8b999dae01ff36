/*
 * Turns each page into a relatively positioned div whose text lines and images are placed
 * absolutely, measured from the corner of the page box, so one element never moves another.
 * pageHtml walks the blocks of the text page, hands image blocks to appendImage and the lines of
 * the others to appendLine, and both append to one growing string. What cannot be read is left out
 * and the rest of the page still written. The pages rely on the style sheet in htmlDocumentHead,
 * so a caller joins head, pages and end in that order.
 */
#include "html_writer.h"

#include "base/content_operators.h"
#include "base/engine_handles.h"
#include "document/pdf_document.h"
#include "document/text_page.h"
#include "page_items.h"
#include "writers/xml_text.h"

#include <QColor>
#include <vector>

namespace {

constexpr int kBold = 1;
constexpr int kItalic = 2;
constexpr int kSerif = 4;
constexpr int kMonospace = 8;

QString number(double value) { return QString::fromLatin1(pdfNumber(value)); }

// A font name as it may stand inside the quotes of a CSS family: anything
// but letters, digits, space and _+.- could close the quotes or start a
// declaration of its own (a document's font name is the document's choice).
QString cssFontName(const QString& name) {
  QString out;
  out.reserve(name.size());
  for (const QChar ch : name) {
    const char16_t u = ch.unicode();
    if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u' ' ||
        u == u'_' || u == u'+' || u == u'.' || u == u'-')
      out.append(ch);
  }
  return out;
}

// The first comparison is false for NaN, so a colour part that is not a number becomes 0 and
// QColor only ever sees 0 to 1.
float unitClamped(float value) { return value >= 0.0f ? (value <= 1.0f ? value : 1.0f) : 0.0f; }

struct FontFacts {
  bool read = false;
  QString name;
  int flags = 0;
};

// The page's fonts, read once each as the characters meet them.
class PageFonts {
public:
  // The table gets its full length here and is not resized later, so the references at() returns
  // stay valid as long as this object lives.
  explicit PageFonts(KxTextPage* textPage) : m_textPage(textPage) {
    const int count = kx_textpage_font_count(textPage);
    m_fonts.resize(size_t(count > 0 ? count : 0));
  }

  // An index outside the table, such as -1, gets the blank m_unknown: the style then has an empty
  // family name and depends on the character's own flags alone.
  const FontFacts& at(int font) {
    if (font < 0 || size_t(font) >= m_fonts.size())
      return m_unknown;
    FontFacts& facts = m_fonts[size_t(font)];
    if (!facts.read) {
      // Set before the reads, so a font that yields no name or flags is not asked for again at its
      // next character.
      facts.read = true;
      facts.name = cssFontName(takeEngineText(kx_textpage_font_name(m_textPage, font)));
      const int flags = kx_textpage_font_flags(m_textPage, font);
      facts.flags = flags > 0 ? flags : 0;
    }
    return facts;
  }

private:
  KxTextPage* m_textPage;
  std::vector<FontFacts> m_fonts;
  FontFacts m_unknown;
};

// What a character's run style is made of: equal keys give equal styles,
// so the style text is built only when the key changes.
struct StyleKey {
  int font = -1;
  float size = 0;
  float r = 0, g = 0, b = 0;
  int ownFlags = 0;

  bool operator==(const StyleKey&) const = default;
};

QString runStyle(const KxChar& ch, const FontFacts& font) {
  // A trait counts when either the character or its font reports it. Monospace is tested before
  // serif, so bits 12 (4 and 8) give monospace, while bits 3 give a bold, italic sans-serif.
  const int bits = ch.font_flags | font.flags;
  const char* family = (bits & kMonospace) ? "monospace" : (bits & kSerif) ? "serif" : "sans-serif";
  const QString color =
      QColor::fromRgbF(unitClamped(ch.r), unitClamped(ch.g), unitClamped(ch.b)).name(QColor::HexRgb);
  QString style = QStringLiteral("font-family:'%1',%2;font-size:%3pt;color:%4")
                      .arg(font.name, QLatin1String(family), number(ch.size), color);
  if (bits & kBold)
    style += QLatin1String(";font-weight:bold");
  if (bits & kItalic)
    style += QLatin1String(";font-style:italic");
  return style;
}

// QString holds UTF-16, so a code point above 0xFFFF becomes two units: 0x1F600 is appended as
// 0xD83D, 0xDE00. A value above 0x10FFFF has no such form and adds nothing.
void appendCodePoint(QString& text, uint32_t codePoint) {
  if (codePoint <= 0xFFFF) {
    text.append(QChar(char16_t(codePoint)));
  } else if (codePoint <= 0x10FFFF) {
    text.append(QChar::highSurrogate(codePoint));
    text.append(QChar::lowSurrogate(codePoint));
  }
}

void appendSpan(QString& out, const QString& style, const QString& text) {
  out += QLatin1String("<span style=\"") + htmlEscape(style) + QLatin1String("\">") + htmlEscape(text) +
         QLatin1String("</span>");
}

void appendLine(QString& out, KxTextPage* textPage, PageFonts& fonts, int block, int line, const QPointF& origin) {
  const int count = kx_textpage_char_count(textPage, block, line);
  KxRect box{};
  if (count <= 0 || kx_textpage_line_bbox(textPage, block, line, &box) != KX_OK)
    return;
  QString spans;
  QString runText;
  QString style;
  StyleKey key;
  // Needed because a first character could equal the default key (font -1, size 0, black), and its
  // style would then never be built.
  bool haveKey = false;
  float largest = 0;
  for (int i = 0; i < count; ++i) {
    KxChar ch{};
    // The characters read so far are kept and still written below as a shortened line.
    if (kx_textpage_char(textPage, block, line, i, &ch) != KX_OK)
      break;
    const StyleKey charKey{ch.font, ch.size, ch.r, ch.g, ch.b, ch.font_flags};
    if (!haveKey || !(charKey == key)) {
      const QString charStyle = runStyle(ch, fonts.at(ch.font));
      // Different keys can still give the same text, for instance two fonts whose names are equal
      // after cssFontName. The run then goes on, and a new span starts only where the look
      // changes.
      if (charStyle != style) {
        if (!runText.isEmpty())
          appendSpan(spans, style, runText);
        runText.clear();
        style = charStyle;
      }
      key = charKey;
      haveKey = true;
    }
    appendCodePoint(runText, ch.codepoint);
    largest = qMax(largest, ch.size);
  }
  if (!runText.isEmpty())
    appendSpan(spans, style, runText);
  // The line is at least as high as its largest character. With a box from y 120 to 130, a page
  // origin at y 20 and a largest size of 12, top is 100 and line-height 12, not 10.
  const QString position = QStringLiteral("top:%1pt;left:%2pt;line-height:%3pt")
                               .arg(number(box.y0 - origin.y()), number(box.x0 - origin.x()),
                                    number(qMax(double(box.y1 - box.y0), double(largest))));
  out += QLatin1String("<p style=\"") + htmlEscape(position) + QLatin1String("\">") + spans +
         QLatin1String("</p>\n");
}

void appendImage(QString& out, const PdfDocument& doc, KxTextPage* textPage, int block, const QPointF& origin) {
  int object = 0;
  KxRect box{};
  if (kx_textpage_block_image(textPage, block, &object, nullptr) != KX_OK || object <= 0 ||
      kx_textpage_block_bbox(textPage, block, &box) != KX_OK)
    return;
  const QByteArray png = imagePng(doc, object);
  if (png.isEmpty())
    return;
  // The image is stretched to the block's bounding box. It carries its own position:absolute
  // because the style sheet in the head gives that to p elements only.
  const QString boxStyle = QStringLiteral("top:%1pt;left:%2pt;width:%3pt;height:%4pt")
                               .arg(number(box.y0 - origin.y()), number(box.x0 - origin.x()),
                                    number(box.x1 - box.x0), number(box.y1 - box.y0));
  out += QLatin1String("<img style=\"") + htmlEscape(QLatin1String("position:absolute;") + boxStyle) +
         QLatin1String("\" src=\"data:image/png;base64,") + QString::fromLatin1(png.toBase64()) +
         QLatin1String("\">\n");
}

}  // namespace

QString htmlDocumentHead() {
  // The rules the pages depend on: a relative div makes its children's top and left count from the
  // page, pre keeps runs of spaces in a line, and margin 0 stops the browser's paragraph margin
  // from shifting each line down.
  return QStringLiteral(
      "<!DOCTYPE html>\n"
      "<html>\n"
      "<head>\n"
      "<meta charset=\"UTF-8\">\n"
      "<style>\n"
      "body{background-color:slategray}\n"
      "div{position:relative;background-color:white;margin:1em auto;box-shadow:1px 1px 8px -2px black}\n"
      "p{position:absolute;white-space:pre;margin:0}\n"
      "</style>\n"
      "</head>\n"
      "<body>\n");
}

QString htmlDocumentEnd() { return QStringLiteral("</body>\n</html>\n"); }

QString pageHtml(const PdfDocument& doc, int page) {
  const QSizeF size = doc.pageSize(page);
  const QPointF origin = doc.pageBox(page).topLeft();
  const QString pageStyle = QStringLiteral("width:%1pt;height:%2pt").arg(number(size.width()), number(size.height()));
  QString out =
      QStringLiteral("<div id=\"page%1\" style=\"%2\">\n").arg(QString::number(page + 1), htmlEscape(pageStyle));
  // This reference keeps the text page alive for the whole loop; tp and the PageFonts built on it
  // only borrow it.
  const TextPageRef textPage = doc.textPages().readingTextPage(page);
  if (textPage) {
    KxTextPage* tp = textPage.get();
    PageFonts fonts(tp);
    const int blocks = kx_textpage_block_count(tp);
    for (int block = 0; block < blocks; ++block) {
      if (kx_textpage_block_type(tp, block) == 1) {
        appendImage(out, doc, tp, block, origin);
        continue;
      }
      const int lines = kx_textpage_line_count(tp, block);
      for (int line = 0; line < lines; ++line)
        appendLine(out, tp, fonts, block, line, origin);
    }
  }
  out += QLatin1String("</div>\n");
  return out;
}
