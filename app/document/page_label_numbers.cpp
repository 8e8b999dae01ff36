/*
 * Writes page label numbers as text in the style a letter selects. Both numeral functions fall
 * back to decimal outside their range, which also bounds the length of their repeated letters.
 */
#include "page_label_numbers.h"

namespace {

constexpr qint64 kRomanUpTo = 100000;
constexpr qint64 kLettersUpTo = 26000;

}  // namespace

QString romanNumeral(qint64 number) {
  if (number < 1 || number > kRomanUpTo)
    return QString::number(number);
  // Values must stay in descending order, with the subtractive pairs among them, for the greedy
  // loop to work: 1994 takes m, cm, xc and iv, giving "mcmxciv".
  static constexpr struct {
    int value;
    const char* letters;
  } kTable[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
                {40, "xl"},  {10, "x"},   {9, "ix"},   {5, "v"},    {4, "iv"},  {1, "i"}};
  QString text;
  for (const auto& entry : kTable) {
    for (; number >= entry.value; number -= entry.value)
      text += QLatin1String(entry.letters);
  }
  return text;
}

QString letterNumeral(qint64 number) {
  if (number < 1 || number > kLettersUpTo)
    return QString::number(number);
  // Counting from zero makes 26 a single "z"; 28 gives two copies of "b".
  return QString(qsizetype((number - 1) / 26 + 1), QChar(char16_t(u'a' + (number - 1) % 26)));
}

QString labelNumber(char style, qint64 number) {
  switch (style) {
  case 'D':
    return QString::number(number);
  case 'r':
    return romanNumeral(number);
  case 'R':
    return romanNumeral(number).toUpper();
  case 'a':
    return letterNumeral(number);
  case 'A':
    return letterNumeral(number).toUpper();
  default:
    return {};
  }
}

char labelStyleLetter(const QString& style) {
  if (style.size() != 1)
    return 0;
  const char16_t c = style.at(0).unicode();
  return c == u'D' || c == u'R' || c == u'r' || c == u'A' || c == u'a' ? char(c) : 0;
}
