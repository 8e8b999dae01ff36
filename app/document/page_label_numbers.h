#pragma once
// The numbers of page labels as the engine writes them: roman numerals,
// runs of letters and decimal, picked by the range's style letter.

#include <QString>

// Lower-case roman numeral for 1..100000 (4000 and more as a run of m's),
// else the number in decimal.
QString romanNumeral(qint64 number);
// "a".."z", "aa".."zz", "aaa"... for 1..26000, else the number in decimal.
QString letterNumeral(qint64 number);
// The number in the style 'D', 'r', 'R', 'a' or 'A'; any other style
// numbers nothing and gives the empty text.
QString labelNumber(char style, qint64 number);
// The style letter a style text names: one of "DRrAa" exactly, else 0.
char labelStyleLetter(const QString& style);
