#include "sensitive_patterns.h"

#include <QCoreApplication>
#include <algorithm>
#include <iterator>
#include <vector>

const QList<SensitivePattern>& sensitivePatterns() {
  static const QList<SensitivePattern> table{
      {QStringLiteral("rrn"), QT_TRANSLATE_NOOP("Sensitive", "주민등록번호"),
       QStringLiteral(R"((?<!\d)\d{2}(?:0[1-9]|1[0-2])(?:0[1-9]|[12]\d|3[01])\s?-\s?[1-8]\d{6}(?!\d))")},
      {QStringLiteral("card"), QT_TRANSLATE_NOOP("Sensitive", "카드번호"),
       QStringLiteral(R"((?<!\d)\d{4}[-\s]\d{4}[-\s]\d{4}[-\s]\d{4}(?!\d))")},
      {QStringLiteral("driver"), QT_TRANSLATE_NOOP("Sensitive", "운전면허번호"),
       QStringLiteral(R"((?<!\d)\d{2}-\d{2}-\d{6}-\d{2}(?!\d))")},
      {QStringLiteral("phone"), QT_TRANSLATE_NOOP("Sensitive", "전화번호"),
       QStringLiteral(R"((?<![\d-])(?:01[016789]|02|0[3-6][1-5]|070|050\d)[-.)\s]?\d{3,4}[-.\s]?\d{4}(?![\d-]))")},
      {QStringLiteral("email"), QT_TRANSLATE_NOOP("Sensitive", "이메일"),
       QStringLiteral(R"([A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(?:\.[A-Za-z0-9-]+)+)")},
      // A date written 2024-01-15 has the account's shape: three groups of
      // four, two and two digits that read as a month and a day are none.
      {QStringLiteral("account"), QT_TRANSLATE_NOOP("Sensitive", "계좌번호"),
       QStringLiteral(R"((?<![\d-])(?!\d{4}-(?:0[1-9]|1[0-2])-(?:0[1-9]|[12]\d|3[01])(?![\d-])))"
                      R"(\d{2,6}-\d{2,6}-\d{2,7}(?:-\d{1,3})?(?![\d-]))")},
      {QStringLiteral("passport"), QT_TRANSLATE_NOOP("Sensitive", "여권번호"),
       QStringLiteral(R"((?<![A-Za-z0-9])[MSRODG]\d{8}(?!\d))")},
      {QStringLiteral("address"), QT_TRANSLATE_NOOP("Sensitive", "주소"),
       QStringLiteral(R"((?:서울|부산|대구|인천|광주|대전|울산|세종|경기|강원|충북|충남|충청북도|충청남도|)"
                      R"(전북|전남|전라북도|전라남도|경북|경남|경상북도|경상남도|제주)[가-힣]*\s+)"
                      R"((?:[가-힣]+(?:시|군|구)\s+){0,3}[가-힣0-9]+(?:로|길)\s*\d+(?:-\d+)?)"
                      R"((?:\s*,?\s*\d+동)?(?:\s*\d+호)?)")},
  };
  return table;
}

QStringList sensitivePatternList() {
  QStringList patterns;
  for (const SensitivePattern& entry : sensitivePatterns())
    patterns.append(entry.pattern);
  return patterns;
}

QString sensitiveLabel(const SensitivePattern& entry) {
  return QCoreApplication::translate("Sensitive", entry.label);
}

SensitiveMatcher::SensitiveMatcher(const QStringList& kinds) {
  for (const SensitivePattern& entry : sensitivePatterns()) {
    if (!kinds.isEmpty() && !kinds.contains(entry.kind))
      continue;
    QRegularExpression expression(entry.pattern);
    expression.optimize();
    m_patterns.append({&entry, std::move(expression)});
  }
}

namespace {

// The line as the expressions may read it unchecked: lone surrogates (from a
// font's odd code points) become U+FFFD, which keeps every position. Checked
// once here rather than by each expression.
QString matchableText(const QString& line) {
  if (QStringView(line).isValidUtf16())
    return line;
  QString text = line;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar unit = text.at(i);
    if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
      ++i;
    else if (unit.isSurrogate())
      text[i] = QChar::ReplacementCharacter;
  }
  return text;
}

struct Span {
  qsizetype start;
  qsizetype end;
};

}  // namespace

void SensitiveMatcher::matchLine(const QString& line, const Offer& offer) const {
  const QString text = matchableText(line);
  // The spans taken so far, in line order. One expression's matches come in
  // line order and never overlap each other, so one pass against the earlier
  // spans and a merge keep a line of many findings linear.
  std::vector<Span> taken;
  std::vector<Span> added;
  std::vector<Span> merged;
  for (const auto& [entry, expression] : m_patterns) {
    added.clear();
    auto earlier = taken.cbegin();
    QRegularExpressionMatchIterator matches = expression.globalMatch(
        text, 0, QRegularExpression::NormalMatch, QRegularExpression::DontCheckSubjectStringMatchOption);
    while (matches.hasNext()) {
      const QRegularExpressionMatch match = matches.next();
      const qsizetype start = match.capturedStart();
      const qsizetype end = match.capturedEnd();
      while (earlier != taken.cend() && earlier->end <= start)
        ++earlier;
      if (end <= start || (earlier != taken.cend() && earlier->start < end))
        continue;
      if (offer(*entry, start, end))
        added.push_back({start, end});
    }
    if (added.empty())
      continue;
    merged.clear();
    std::merge(taken.cbegin(), taken.cend(), added.cbegin(), added.cend(), std::back_inserter(merged),
               [](const Span& a, const Span& b) { return a.start < b.start; });
    taken.swap(merged);
  }
}
