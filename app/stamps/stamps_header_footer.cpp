// Headers and footers: six slots of text on every page of a range, with the
// page number, the last number, the date, the file name and a Bates number
// filled in, all pages one undo step. The tokens are expanded before the
// font is chosen and the text measured, so a slot's width is that of what
// is written, fallback glyphs included.

#include <QDate>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>

#include "document/edit_scope.h"
#include "document_stamps.h"

namespace {

// The option keys of the slots, header left to right, then footer.
constexpr std::array<const char*, 6> kSlotKeys{"headerLeft", "headerCenter", "headerRight",
                                               "footerLeft", "footerCenter", "footerRight"};

// What the tokens of one page stand for.
struct TokenValues {
  QString number;
  QString total;
  QString date;
  QString file;
  QString bates;
};

// Every token replaced in one pass from the left, so text a token brings
// in (a file named "a{bates}") is never read as a token itself.
QString expandTokens(const QString& text, const TokenValues& values) {
  const std::array<std::pair<QLatin1String, const QString*>, 5> tokens{{
      {QLatin1String("{n}"), &values.number},
      {QLatin1String("{total}"), &values.total},
      {QLatin1String("{date}"), &values.date},
      {QLatin1String("{file}"), &values.file},
      {QLatin1String("{bates}"), &values.bates},
  }};
  QString out;
  out.reserve(text.size());
  const QStringView view(text);
  for (qsizetype i = 0; i < view.size();) {
    const auto token = view[i] != QLatin1Char('{')
                           ? tokens.cend()
                           : std::find_if(tokens.cbegin(), tokens.cend(),
                                          [&](const auto& entry) { return view.mid(i).startsWith(entry.first); });
    if (token == tokens.cend()) {
      out += view[i++];
      continue;
    }
    out += *token->second;
    i += token->first.size();
  }
  return out;
}

// The Bates number: the prefix, then the number padded with zeros to the
// width (a wider number written whole).
QString batesNumber(const QString& prefix, qint64 value, int digits) {
  const QString magnitude = QString::number(value < 0 ? -value : value).rightJustified(std::clamp(digits, 0, 64),
                                                                                         QLatin1Char('0'));
  return prefix + (value < 0 ? QStringLiteral("-") : QString()) + magnitude;
}

// A slot is one line at its baseline: more lines would run past the edge
// below a footer's baseline, so line breaks are written as spaces.
QString oneLine(QString text) {
  for (QChar& c : text)
    if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028) || c == QChar(0x2029))
      c = QLatin1Char(' ');
  return text;
}

// A colour option: a colour, or a text naming one; the default otherwise.
QColor colorOption(const QVariant& value, const QColor& fallback) {
  if (!value.isValid())
    return fallback;
  const QColor color = value.metaType() == QMetaType::fromType<QColor>() ? value.value<QColor>()
                                                                          : QColor::fromString(value.toString());
  return color.isValid() ? color : fallback;
}

double numberOption(const QVariantMap& options, const char* key, double fallback) {
  bool ok = false;
  const double value = options.value(QLatin1String(key)).toDouble(&ok);
  return ok && std::isfinite(value) ? value : fallback;
}

int intOption(const QVariantMap& options, const char* key, int fallback) {
  bool ok = false;
  const int value = options.value(QLatin1String(key)).toInt(&ok);
  return ok ? value : fallback;
}

}  // namespace

bool DocumentStamps::addHeaderFooter(const QVariantMap& options, const KeepGoing& keepGoing) {
  std::array<QString, 6> slotTexts;
  bool anyText = false;
  for (size_t j = 0; j < slotTexts.size(); ++j) {
    slotTexts[j] = options.value(QLatin1String(kSlotKeys[j])).toString();
    anyText = anyText || !slotTexts[j].trimmed().isEmpty();
  }
  m_document->setLastError(anyText ? QString() : tr("넣을 문구가 없습니다."));
  if (!anyText)
    return false;

  const float size = float(numberOption(options, "fontSize", 10));
  const QColor color = colorOption(options.value(QStringLiteral("color")), QColor(60, 60, 60));
  const double margin = numberOption(options, "margin", 28);
  const int startAt = intOption(options, "startAt", 1);
  const QString batesPrefix = options.value(QStringLiteral("batesPrefix")).toString();
  const int batesStart = intOption(options, "batesStart", 1);
  const int batesDigits = intOption(options, "batesDigits", 6);

  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "머리글/바닥글"));
  if (!scope.active) {
    // The scope holds the lock even when no step began.
    m_document->setLastError(m_document->handle() ? engineErrorText() : tr("열린 문서가 없습니다."));
    return false;
  }
  const int count = m_document->pageCount();
  if (count <= 0) {
    scope.failed = true;
    return false;
  }
  const int first = std::clamp(intOption(options, "fromPage", 1), 1, count) - 1;
  const int last = std::max(first, std::min(intOption(options, "toPage", count), count) - 1);

  TokenValues values;
  values.total = QString::number(qint64(startAt) + (last - first));
  values.date = QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"));
  values.file = QFileInfo(m_document->filePath()).completeBaseName();
  const auto expandedSlots = [&](int k) {
    values.number = QString::number(qint64(startAt) + k);
    values.bates = batesNumber(batesPrefix, qint64(batesStart) + k, batesDigits);
    std::array<QString, 6> texts;
    for (size_t j = 0; j < slotTexts.size(); ++j)
      if (!slotTexts[j].trimmed().isEmpty())
        texts[j] = oneLine(expandTokens(slotTexts[j], values));
    return texts;
  };

  // One font for every slot and page, chosen from what is written; "가" so
  // that it always has Korean.
  QString sample;
  for (const QString& text : expandedSlots(0))
    sample += text;
  KxFont* const font = m_document->fonts().fontFor(QStringLiteral("auto"), sample + QStringLiteral("가"), false);

  const int total = last - first + 1;
  for (int i = first; i <= last; ++i) {
    if (keepGoing && !keepGoing(i - first, total)) {
      // A stop is no failure: the pages written so far go back with the
      // step, and no message is left.
      m_document->setLastError({});
      scope.failed = true;
      return false;
    }
    const std::array<QString, 6> texts = expandedSlots(i - first);
    const QRectF box = m_document->readPageBox(i);
    for (size_t j = 0; j < texts.size(); ++j) {
      if (texts[j].trimmed().isEmpty())
        continue;
      const QList<float> widths = m_document->fonts().lineWidths(font, texts[j], size, 0);
      const double width = widths.isEmpty() ? 0 : *std::max_element(widths.cbegin(), widths.cend());
      const size_t column = j % 3;
      const double x = column == 0   ? box.left() + margin
                       : column == 1 ? box.center().x() - width / 2
                                     : box.right() - margin - width;
      const double y = j < 3 ? box.top() + margin + size * 0.8 : box.bottom() - margin;
      if (!m_document->fonts().writeText(i, QPointF(x, y), texts[j], size, color, font, 1, 0, 0, nullptr, 0, false)) {
        scope.failed = true;
        return false;
      }
    }
    scope.touch(i);
  }
  return true;
}
