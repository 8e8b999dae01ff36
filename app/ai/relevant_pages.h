#pragma once
// Which pages of a document answer a question best, within a character
// budget.

#include <QList>
#include <QString>
#include <QStringList>

// The keywords of a question, lower-cased, in order and with repeats: each
// run of two or more ASCII letters and digits, and each overlapping pair of
// syllables of a Hangul run (a single syllable gives none).
QStringList questionKeywords(const QString& question);

// The pages to send, in page order. A page with text scores, per keyword,
// its occurrences in the lower-cased text (overlapping ones counted, at most
// 5), plus one half when it is currentPage (as given, not clamped). Walked
// from the highest score (equal scores in page order), a page is taken when
// it fits the budget beside those taken, and the first one always.
QList<int> relevantPages(const QString& question, const QStringList& pageTexts, int currentPage, int budget);
