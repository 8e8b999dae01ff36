#pragma once
// The one table of regular expressions that tells Korean personal data in
// text: the document's personal-data search, the privacy dialog and the
// assistant's masking all read it.

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <functional>

struct SensitivePattern {
  QString kind;       // ASCII key: "rrn", "card", "driver", "phone", ...
  const char* label;  // Korean source text, translated in the context "Sensitive"
  QString pattern;    // QRegularExpression syntax, no options
};

// The table in its fixed order, which decides the winner where matches
// overlap; built once, read-only afterwards (any thread).
const QList<SensitivePattern>& sensitivePatterns();
// The pattern texts in table order.
QStringList sensitivePatternList();
// The entry's label in the interface's language.
QString sensitiveLabel(const SensitivePattern& entry);

// The entries of the given kinds (every entry for none; keys compared
// exactly), compiled and optimised once for all the lines of one search.
class SensitiveMatcher {
public:
  explicit SensitiveMatcher(const QStringList& kinds);

  // Offered every match of one line, by entry in table order and then from
  // the start of the line, except those overlapping a match taken before;
  // returns whether it takes the match (an untaken one blocks nothing).
  using Offer = std::function<bool(const SensitivePattern& entry, qsizetype start, qsizetype end)>;
  void matchLine(const QString& line, const Offer& offer) const;

private:
  QList<std::pair<const SensitivePattern*, QRegularExpression>> m_patterns;
};
