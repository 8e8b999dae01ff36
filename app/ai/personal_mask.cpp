#include "personal_mask.h"

#include "document/sensitive_patterns.h"

#include <QList>
#include <QRegularExpression>
#include <algorithm>

namespace {

constexpr qsizetype kLongestMask = 12;
constexpr QChar kMaskCharacter(0x2592);

// Compiled once; QRegularExpression's matching is safe from several threads
// on one const object.
const QList<QRegularExpression>& maskExpressions() {
  static const QList<QRegularExpression> expressions = [] {
    QList<QRegularExpression> compiled;
    for (const SensitivePattern& entry : sensitivePatterns()) {
      QRegularExpression expression(entry.pattern);
      expression.optimize();
      compiled.append(std::move(expression));
    }
    return compiled;
  }();
  return expressions;
}

// A lone surrogate (a font's odd code point) makes every match fail, which
// would let the whole text through unmasked: it becomes U+FFFD, which keeps
// every position.
QString matchableText(const QString& text) {
  if (QStringView(text).isValidUtf16())
    return text;
  QString valid = text;
  for (qsizetype i = 0; i < valid.size(); ++i) {
    const QChar unit = valid.at(i);
    if (unit.isHighSurrogate() && i + 1 < valid.size() && valid.at(i + 1).isLowSurrogate())
      ++i;
    else if (unit.isSurrogate())
      valid[i] = QChar::ReplacementCharacter;
  }
  return valid;
}

}  // namespace

QString maskPersonalData(const QString& text) {
  QString masked = matchableText(text);
  for (const QRegularExpression& expression : maskExpressions()) {
    QList<std::pair<qsizetype, qsizetype>> spans;
    QRegularExpressionMatchIterator matches = expression.globalMatch(masked);
    while (matches.hasNext()) {
      const QRegularExpressionMatch match = matches.next();
      if (match.capturedLength() > 0)
        spans.append({match.capturedStart(), match.capturedLength()});
    }
    // From the last to the first, so that the earlier positions still hold
    // when a replacement is shorter than its match.
    for (auto span = spans.crbegin(); span != spans.crend(); ++span)
      masked.replace(span->first, span->second, QString(std::min(span->second, kLongestMask), kMaskCharacter));
  }
  return masked;
}
