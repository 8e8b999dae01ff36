// A selection task's request and label.

#include "ai_selection_request.h"

#include <QCoreApplication>

namespace {

QString labelFor(const QString& kind, const QString& language) {
  if (kind == QLatin1String("sel_explain"))
    return QCoreApplication::translate("AiText", "선택한 글자 설명");
  if (kind == QLatin1String("sel_summary"))
    return QCoreApplication::translate("AiText", "선택한 글자 요약");
  if (kind == QLatin1String("sel_translate"))
    return language == QLatin1String("English") ? QCoreApplication::translate("AiText", "선택한 글자 번역 (영어)")
                                                : QCoreApplication::translate("AiText", "선택한 글자 번역 (한국어)");
  // An unknown kind serves as its own label.
  return kind;
}

}  // namespace

QVariantMap selectionRequest(const QString& kind, const QString& text, const QString& language) {
  // Trimmed before measuring, so surrounding blanks use up none of the limits and a blank
  // selection gives the empty map.
  const QString passage = text.trimmed();
  if (passage.isEmpty())
    return {};
  // The ellipsis appears only after a real cut: 140 characters stay whole, 141 become 140 and the
  // mark.
  const QString start =
      passage.size() > kSelectionQuoteChars ? passage.left(kSelectionQuoteChars) + QChar(0x2026) : passage;
  // simplified() turns line breaks in the quote into spaces, so it takes one line below the task's
  // name; the question keeps its breaks.
  const QString quote = QStringLiteral("\n\u201C") + start.simplified() + QChar(0x201D);
  return {{QStringLiteral("task"), kind},
          {QStringLiteral("question"), passage.left(kSelectionQuestionChars)},
          {QStringLiteral("label"), labelFor(kind, language) + quote},
          {QStringLiteral("language"), language}};
}
