/*
 * Splits a question into keywords, scores each page that has text by how often they occur, and
 * picks the best pages that fit a character budget. relevantPages gets its words from
 * questionKeywords and counts them through occurrences; question and pages are both lower-cased
 * first, so case does not matter. Nothing is kept between calls but the compiled pattern.
 */
#include "relevant_pages.h"

#include <QRegularExpression>
#include <algorithm>
#include <utility>

namespace {

constexpr int kMostCountedOccurrences = 5;
constexpr char16_t kFirstSyllable = 0xAC00;

int occurrences(const QString& text, const QString& keyword) {
  int count = 0;
  // Moving on by one character rather than by the keyword's length counts overlaps: aa occurs
  // three times in aaaa.
  for (qsizetype at = text.indexOf(keyword); at >= 0 && count < kMostCountedOccurrences;
       at = text.indexOf(keyword, at + 1))
    ++count;
  return count;
}

}  // namespace

QStringList questionKeywords(const QString& question) {
  static const QRegularExpression words(QStringLiteral("[A-Za-z0-9]{2,}|[가-힣]+"));
  QStringList keywords;
  QRegularExpressionMatchIterator matches = words.globalMatch(question.toLower());
  while (matches.hasNext()) {
    const QString run = matches.next().captured();
    if (run.at(0).unicode() < kFirstSyllable) {
      keywords.append(run);
      continue;
    }
    for (qsizetype i = 0; i + 1 < run.size(); ++i)
      keywords.append(run.mid(i, 2));
  }
  return keywords;
}

QList<int> relevantPages(const QString& question, const QStringList& pageTexts, int currentPage, int budget) {
  const QStringList keywords = questionKeywords(question);
  // Scores doubled, so that the current page's half stays an integer.
  QList<std::pair<int, int>> ranked;  // (doubled score, page)
  for (int page = 0; page < int(pageTexts.size()); ++page) {
    if (pageTexts[page].isEmpty())
      continue;
    const QString text = pageTexts[page].toLower();
    int score = page == currentPage ? 1 : 0;
    for (const QString& keyword : keywords)
      score += 2 * occurrences(text, keyword);
    ranked.append({score, page});
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

  QList<int> chosen;
  qsizetype total = 0;
  for (const auto& [score, page] : std::as_const(ranked)) {
    const qsizetype length = pageTexts[page].size();
    // A page too long is passed over without ending the walk: with budget 100 and ranked lengths
    // 80, 50 and 20, the first and third are taken.
    if (!chosen.isEmpty() && total + length > budget)
      continue;
    chosen.append(page);
    total += length;
  }
  std::sort(chosen.begin(), chosen.end());
  return chosen;
}
