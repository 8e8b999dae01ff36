// The look of a text box: read from /DA, /Q, /IC, the border and /DS, and
// written back to all of them with /DS as CSS and /RC as an XHTML body, so
// other readers see the same style.

#include "free_text_style.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <array>
#include <cmath>

#include "base/content_operators.h"
#include "base/engine_handles.h"

namespace {

bool ok(int status) { return status == KX_OK; }

// The declaration's pattern, compiled once per property for the process;
// handed out as a shared copy, as the table may grow on another thread.
QRegularExpression declarationPattern(const QString& property) {
  // The lock covers lookup, insertion and the copy made on return, since an insertion may move the
  // table's entries.
  static QMutex mutex;
  static QHash<QString, QRegularExpression> patterns;
  QMutexLocker lock(&mutex);
  auto it = patterns.find(property);
  // The name must follow the start or a semicolon and be followed by a colon. So "color" skips
  // "background-color:#FFF" and finds "; color:#000", and "font" does not match "font-size". The
  // value runs to the next semicolon.
  if (it == patterns.end())
    it = patterns.insert(
        property,
        QRegularExpression(QStringLiteral("(?:^|;)\\s*%1\\s*:\\s*([^;]*)").arg(QRegularExpression::escape(property)),
                           QRegularExpression::CaseInsensitiveOption));
  return *it;
}

// Reads four floats whatever the count says, so callers must pass an array of four; theirs are
// zeroed first.
QColor engineColor(int count, const float* c) { return colorFromComponents(count, c[0], c[1], c[2], c[3]); }

QString htmlEscaped(const QString& text) {
  QString out = text;
  // The ampersand goes first: replaced later, it would turn a fresh "&lt;" into "&amp;lt;".
  out.replace(QLatin1Char('&'), QLatin1String("&amp;"))
      .replace(QLatin1Char('<'), QLatin1String("&lt;"))
      .replace(QLatin1Char('>'), QLatin1String("&gt;"))
      .replace(QLatin1Char('"'), QLatin1String("&quot;"));
  return out;
}

bool containsAnyCase(const QString& text, const char* word) {
  return text.contains(QLatin1String(word), Qt::CaseInsensitive);
}

}  // namespace

// Pairs of the key kept in a style and the family name written to CSS. parseFreeTextCss maps
// either form to the key and freeTextCss maps the key to the name, so a listed font survives
// storing and reading. "auto" is not listed, as it names no font.
const QList<QPair<QString, QString>>& fontFamilyAliases() {
  static const QList<QPair<QString, QString>> aliases{{QStringLiteral("pretendard"), QStringLiteral("Pretendard")},
                                                      {QStringLiteral("malgun"), QStringLiteral("Malgun Gothic")},
                                                      {QStringLiteral("batang"), QStringLiteral("Batang")},
                                                      {QStringLiteral("gulim"), QStringLiteral("Gulim")},
                                                      {QStringLiteral("dotum"), QStringLiteral("Dotum")},
                                                      {QStringLiteral("gungsuh"), QStringLiteral("Gungsuh")},
                                                      {QStringLiteral("nanum"), QStringLiteral("NanumGothic")},
                                                      {QStringLiteral("helvetica"), QStringLiteral("Helvetica")},
                                                      {QStringLiteral("times"), QStringLiteral("Times-Roman")},
                                                      {QStringLiteral("courier"), QStringLiteral("Courier")}};
  return aliases;
}

// Missing and blank declarations both give an empty string, which parseFreeTextCss takes as "not
// set" and so keeps the value it had.
QString cssPropertyValue(const QString& css, const QString& property) {
  const QRegularExpressionMatch match = declarationPattern(property).match(css);
  return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

// Returns the first number as written, without converting units: "14pt" and "14px" both give 14.
// The fallback applies when there is no number, as in "normal".
double parseCssLength(const QString& text, double fallback) {
  static const QRegularExpression length(QStringLiteral("([0-9]+(?:\\.[0-9]+)?)\\s*(pt|px)?"));
  const QRegularExpressionMatch match = length.match(text);
  return match.hasMatch() ? match.captured(1).toDouble() : fallback;
}

// Declarations that are absent leave the base's values in place. The font shorthand is read first
// so that the single properties override it wherever they stand in the text, and the size is
// settled before line-height, which may need it.
DocumentAnnotations::FreeTextStyle parseFreeTextCss(const QString& css,
                                                    const DocumentAnnotations::FreeTextStyle& base) {
  DocumentAnnotations::FreeTextStyle style = base;
  // The shorthand can turn bold and italic on but not off: "bold 12pt Arial" sets bold and size 12
  // and leaves italic as it was.
  if (const QString font = cssPropertyValue(css, QStringLiteral("font")); !font.isEmpty()) {
    static const QRegularExpression points(QStringLiteral("([0-9]+(?:\\.[0-9]+)?)pt"));
    if (containsAnyCase(font, "bold"))
      style.bold = true;
    if (containsAnyCase(font, "italic"))
      style.italic = true;
    // The shorthand's size is taken as written.
    if (const QRegularExpressionMatch match = points.match(font); match.hasMatch())
      style.size = match.captured(1).toFloat();
  }
  if (const QString size = cssPropertyValue(css, QStringLiteral("font-size")); !size.isEmpty())
    style.size = float(std::clamp(parseCssLength(size, style.size), 4.0, 400.0));
  if (const QString families = cssPropertyValue(css, QStringLiteral("font-family")); !families.isEmpty()) {
    // Only the first family of the list counts. "'Malgun Gothic', sans-serif" loses its quotes and
    // then matches the alias, so the style holds "malgun"; a name without an alias is kept as it
    // is.
    QString name = families.section(QLatin1Char(','), 0, 0).trimmed();
    name.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
    style.family = name.isEmpty() ? QStringLiteral("auto") : name;
    for (const auto& [key, family] : fontFamilyAliases())
      if (name.compare(key, Qt::CaseInsensitive) == 0 || name.compare(family, Qt::CaseInsensitive) == 0) {
        style.family = key;
        break;
      }
  }
  // A keyword such as "normal" converts to the number 0 and so comes out regular.
  if (const QString weight = cssPropertyValue(css, QStringLiteral("font-weight")); !weight.isEmpty())
    // Semi-bold (600) stays regular: only the bold weights from 700 up, as
    // the box offers bold and regular alone.
    style.bold = containsAnyCase(weight, "bold") || weight.toInt() > 600;
  if (const QString fontStyle = cssPropertyValue(css, QStringLiteral("font-style")); !fontStyle.isEmpty())
    style.italic = containsAnyCase(fontStyle, "italic") || fontStyle.contains(QLatin1String("oblique"));
  // A colour Qt cannot parse leaves the earlier one in place.
  if (const QString color = cssPropertyValue(css, QStringLiteral("color")); !color.isEmpty())
    if (const QColor parsed = QColor::fromString(color); parsed.isValid())
      style.color = parsed;
  // The numbers are those of /Q: 0 left, 1 centre, 2 right. Other words, "justify" included,
  // become left.
  if (const QString align = cssPropertyValue(css, QStringLiteral("text-align")); !align.isEmpty())
    style.align = align.startsWith(QLatin1String("center")) ? 1 : align.startsWith(QLatin1String("right")) ? 2 : 0;
  if (const QString decoration = cssPropertyValue(css, QStringLiteral("text-decoration")); !decoration.isEmpty())
    style.underline = containsAnyCase(decoration, "underline");
  if (const QString height = cssPropertyValue(css, QStringLiteral("line-height")); !height.isEmpty()) {
    // Spacing is a multiple of the font size, so with a 12 point font "150%", "18pt" and "1.5" all
    // give 1.5. A value without a number gives 0 here and keeps the current spacing.
    const double value = parseCssLength(height, 0);
    double spacing = style.lineSpacing;
    if (height.contains(QLatin1Char('%')))
      spacing = value / 100;
    else if (height.contains(QLatin1String("pt")) && style.size > 0)
      spacing = value / style.size;
    else if (value > 0)
      spacing = value;
    // Limits the spacing to what the style may hold: "500%" becomes 4 and "50%" becomes 0.8.
    style.lineSpacing = float(std::clamp(spacing, 0.8, 4.0));
  }
  return style;
}

// Writes the declarations parseFreeTextCss reads, so the two must change together. The background
// and border are not among them; those are stored in the annotation's own entries.
QString freeTextCss(const DocumentAnnotations::FreeTextStyle& style) {
  QStringList declarations{QStringLiteral("font-size:%1pt").arg(double(style.size), 0, 'f', 1)};
  QString family = style.family;
  bool isKey = false;
  for (const auto& [key, name] : fontFamilyAliases())
    if (family == key) {
      family = name;
      isKey = true;
      break;
    }
  // Nothing is written for "auto" or an empty family. Single quotes are taken out of the name
  // because one would end the quoted string early.
  if (isKey || (family != QLatin1String("auto") && !family.isEmpty()))
    declarations.append(QStringLiteral("font-family:'%1'").arg(QString(family).remove(QLatin1Char('\''))));
  declarations.append(style.bold ? QStringLiteral("font-weight:bold") : QStringLiteral("font-weight:normal"));
  declarations.append(style.italic ? QStringLiteral("font-style:italic") : QStringLiteral("font-style:normal"));
  declarations.append(QStringLiteral("color:") + style.color.name(QColor::HexRgb).toUpper());
  static const char* const aligns[] = {"left", "center", "right"};
  // The clamp keeps a stray alignment from indexing outside the three words.
  declarations.append(QStringLiteral("text-align:") + QLatin1String(aligns[std::clamp(style.align, 0, 2)]));
  if (style.underline)
    declarations.append(QStringLiteral("text-decoration:underline"));
  // Rounded, not cut off: 1.15 held as a float is slightly less, and times 100 would truncate to
  // 114 instead of 115.
  declarations.append(QStringLiteral("line-height:%1%").arg(std::lround(double(style.lineSpacing) * 100)));
  return declarations.join(QLatin1String("; "));
}

// The CSS sits in an attribute and the lines sit in elements, so both are escaped; without that a
// quote or an ampersand in them would break the XML.
QString richTextBody(const QString& text, const DocumentAnnotations::FreeTextStyle& style) {
  QString body = QStringLiteral(
                     "<?xml version=\"1.0\"?><body xmlns=\"http://www.w3.org/1999/xhtml\" "
                     "xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\" xfa:APIVersion=\"Acrobat:11.0.0\" "
                     "xfa:spec=\"2.0.2\" style=\"%1\">")
                     .arg(htmlEscaped(freeTextCss(style).replace(QLatin1String("; "), QLatin1String(";"))));
  // Each line becomes its own paragraph. An empty one gets a non-breaking space, as an empty
  // paragraph may collapse and lose the blank line.
  for (const QString& line : text.split(QLatin1Char('\n')))
    body += QStringLiteral("<p dir=\"ltr\">") + (line.isEmpty() ? QStringLiteral("&#160;") : htmlEscaped(line)) +
            QStringLiteral("</p>");
  return body + QStringLiteral("</body>");
}

// Builds the style in layers: defaults, then /DA, /Q, /IC and the border, and last /DS, whose
// declarations override what came before. With no document or annotation object it returns what it
// has so far.
DocumentAnnotations::FreeTextStyle DocumentAnnotations::freeTextStyle(int page, int id) const {
  QMutexLocker lock(&m_document->engineMutex());
  FreeTextStyle style;
  KxDocument* doc = m_document->handle();
  if (!doc)
    return style;
  char* fontName = nullptr;
  float size = 0;
  int n = 0;
  float c[4] = {};
  if (ok(kx_annot_default_appearance(doc, page, id, &fontName, &size, &n, c))) {
    // A size of 0 in /DA asks for automatic sizing and is no usable number, so the default stays.
    if (size > 0)
      style.size = size;
    if (n > 0)
      style.color = engineColor(n, c);
  }
  const QString daFont = takeEngineText(fontName);
  const KxObjPtr annot(kx_annot_obj(doc, page, id));
  if (!annot || kx_obj_is_null(annot.get()))
    return style;
  // Clamped while still 64 bits wide, so that a huge value cannot wrap when narrowed to int.
  style.align = int(std::clamp<int64_t>(kx_dict_get_int(annot.get(), "Q", 0), 0, 2));
  // An empty /IC array means no fill, hence the length test before the colour is read; the default
  // background then stays.
  if (const KxObjPtr ic(kx_dict_get(annot.get(), "IC")); ic && kx_obj_is_array(ic.get()) && kx_array_len(ic.get()) > 0)
    if (float f[4] = {}; ok(kx_annot_interior_color(doc, page, id, &n, f)))
      style.background = engineColor(n, f);
  style.borderWidth = std::max(kx_annot_border_width(doc, page, id), 0.f);
  if (style.borderWidth > 0) {
    float f[4] = {};
    n = 0;
    kx_annot_color(doc, page, id, &n, f);
    // A border without a colour of its own is reported in the text colour.
    style.borderColor = n > 0 ? engineColor(n, f) : style.color;
  }
  // The family is guessed from the /DA font only when there is no /DS. The short names tested
  // below are the resources applyFreeTextStyle writes.
  if (const QString ds = takeEngineText(kx_dict_get_text_string(annot.get(), "DS")); !ds.isEmpty())
    return parseFreeTextCss(ds, style);
  if (daFont == QLatin1String("TiRo") || daFont.startsWith(QLatin1String("Times")))
    style.family = QStringLiteral("times");
  else if (daFont == QLatin1String("Cour") || daFont.startsWith(QLatin1String("Courier")))
    style.family = QStringLiteral("courier");
  return style;
}

// Stores the style in the entries freeTextStyle reads, plus /RC. It opens no edit scope and does
// not redraw, so the caller provides both, as createFreeText does through annotCreate.
bool DocumentAnnotations::applyFreeTextStyle(int page, int id, const FreeTextStyle& style) {
  QMutexLocker lock(&m_document->engineMutex());
  KxDocument* doc = m_document->handle();
  const auto fail = [this] {
    m_document->setLastError(engineErrorText());
    return false;
  };
  if (!doc)
    return false;
  if (const KxObjPtr annot(kx_annot_obj(doc, page, id)); !annot || kx_obj_is_null(annot.get()))
    return false;
  // /DA gets one of three resources, so other families live in /DS alone: "malgun" is stored as
  // Helv here and as 'Malgun Gothic' in the CSS.
  const char* resource = style.family == QLatin1String("times")     ? "TiRo"
                         : style.family == QLatin1String("courier") ? "Cour"
                                                                    : "Helv";
  const auto rgb = [](const QColor& color) {
    return std::array<float, 3>{float(color.redF()), float(color.greenF()), float(color.blueF())};
  };
  const std::array<float, 3> text = rgb(style.color);
  if (!ok(kx_annot_set_default_appearance(doc, page, id, resource, style.size, 3, text.data())) ||
      !ok(kx_annot_set_quadding(doc, page, id, style.align)))
    return fail();
  const std::array<float, 3> fill = rgb(style.background);
  // A transparent background is written as zero components, which freeTextStyle reads back as no
  // fill.
  if (!ok(kx_annot_set_interior_color(doc, page, id, style.background.alpha() == 0 ? 0 : 3, fill.data())))
    return fail();
  // A transparent border colour is no border, whatever the width says.
  const bool border = style.borderColor.alpha() > 0;
  // Without a border the text colour is stored; freeTextStyle ignores it, as it reads the border
  // colour only for a width above 0.
  const std::array<float, 3> line = border ? rgb(style.borderColor) : text;
  if (!ok(kx_annot_set_border_width(doc, page, id, border ? style.borderWidth : 0)) ||
      !ok(kx_annot_set_color(doc, page, id, 3, line.data())))
    return fail();
  const KxObjPtr annot(kx_annot_obj(doc, page, id));
  if (!annot || kx_obj_is_null(annot.get()))
    return false;
  // The rich text repeats the plain contents, so these must be stored before the style is applied.
  const QString contents = takeEngineText(kx_annot_contents(doc, page, id));
  // Both entries come from the same style, so a reader that uses either one finds the same look.
  if (!ok(kx_dict_put_text_string(annot.get(), "DS", freeTextCss(style).toUtf8().constData())) ||
      !ok(kx_dict_put_text_string(annot.get(), "RC", richTextBody(contents, style).toUtf8().constData())))
    return fail();
  return true;
}
