/*
 * Walks the text once, turning markup characters into entities and leaving out what XML 1.0
 * forbids. The two public functions share this loop and differ only in whether a line feed
 * survives.
 */
#include "xml_text.h"

namespace {

// Whether code point c may appear in an XML 1.0 document at all.
bool xmlAllows(char32_t c) {
  if (c < 0x20)
    return c == 0x09 || c == 0x0A || c == 0x0D;
  if (c >= 0xD800 && c <= 0xDFFF)
    return false;
  return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

QString escapeKeeping(const QString& text, bool keepLineFeed) {
  QString out;
  out.reserve(text.size() + text.size() / 8);
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar ch = text.at(i);
    // A proper pair is judged as one code point and skipped as two units; a lone half falls
    // through to xmlAllows, whose surrogate range rejects it.
    if (ch.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
      const char32_t c = QChar::surrogateToUcs4(ch, text.at(i + 1));
      if (xmlAllows(c)) {
        out.append(ch);
        out.append(text.at(i + 1));
      }
      ++i;
      continue;
    }
    const char16_t u = ch.unicode();
    switch (u) {
    case u'&': out.append(QLatin1String("&amp;")); continue;
    case u'<': out.append(QLatin1String("&lt;")); continue;
    case u'>': out.append(QLatin1String("&gt;")); continue;
    case u'"': out.append(QLatin1String("&quot;")); continue;
    default: break;
    }
    // Stricter than xmlAllows: a carriage return goes too, so CR LF leaves LF or nothing.
    if (u < 0x20 && u != 0x09 && !(keepLineFeed && u == 0x0A))
      continue;
    if (!xmlAllows(u))
      continue;
    out.append(ch);
  }
  return out;
}

}  // namespace

QString xmlEscape(const QString& text) {
  return escapeKeeping(text, true);
}

QString htmlEscape(const QString& text) {
  return escapeKeeping(text, false);
}
