#pragma once
// Assistant answers as a chat model writes them, for the harnesses of the
// assistant's panel: Markdown headings, paragraphs, bulleted and numbered
// lists, bold and code spans, and page citations in the forms the panel
// links ("[p.12]", "[p. 3]", "[P.4]", "[page 9]", ranges "[p.3-5]" and
// "[p.7–9]", "[pages 2; 7]"). Made from a seed, so every run streams the
// same text.

#include <QString>
#include <QStringList>
#include <random>

struct MarkdownAnswer {
  QString text;
  int citations = 0;
  int ranges = 0;  // of the citations, those naming a range of pages
};

// An answer of exactly `chars` characters with `citations` citations spread
// evenly through it (all before its last 3 %), of pages 1 to `pages`.
inline MarkdownAnswer markdownAnswer(int chars, int citations, unsigned seed, int pages = 14) {
  static const QStringList sentences{
      QStringLiteral("계약 기간은 서명한 날부터 2년이며 어느 쪽도 알리지 않으면 1년씩 늘어납니다"),
      QStringLiteral("해지하려면 30일 전에 서면으로 알려야 하고 위약금은 남은 달의 요금의 10%입니다"),
      QStringLiteral("The paper measures trace compilation on the SunSpider suite against the baseline interpreter"),
      QStringLiteral("납부 기한은 매월 25일이며 늦으면 연 12%의 지연 이자가 붙습니다"),
      QStringLiteral("Type-specialised traces avoid most of the boxing and unboxing of values"),
      QStringLiteral("저자는 세 가지 실험에서 같은 결론을 얻었다고 밝힙니다"),
      QStringLiteral("Nested loops are handled by recording an inner tree and calling it from the outer one"),
      QStringLiteral("개인정보는 목적을 이룬 뒤 지체 없이 파기하며 보관 기간은 최대 5년입니다"),
      QStringLiteral("The speed-up is largest for loops whose types stay stable across iterations"),
      QStringLiteral("보증 범위에는 정상적인 사용 중 생긴 고장만 들어가고 천재지변은 빠집니다"),
      QStringLiteral("Side exits return to the interpreter and are counted so that hot exits grow new traces"),
      QStringLiteral("표 3은 분기마다 매출과 비용을 나란히 보여 줍니다"),
  };
  static const QStringList headings{QStringLiteral("요약"), QStringLiteral("핵심 조건"),
                                    QStringLiteral("Method"), QStringLiteral("결과와 한계"),
                                    QStringLiteral("Evaluation"), QStringLiteral("다음에 할 일")};
  static const QStringList spans{QStringLiteral("**중요**"), QStringLiteral("`TraceTree`"),
                                 QStringLiteral("**2년**"), QStringLiteral("`side exit`"),
                                 QStringLiteral("**30일**"), QStringLiteral("_참고_")};
  std::mt19937 random(seed);
  const auto pick = [&](int n) { return int(random() % unsigned(n)); };
  const auto page = [&] { return 1 + pick(pages); };
  MarkdownAnswer answer;
  QString& text = answer.text;
  text.reserve(chars + 200);
  const double spread = citations > 0 ? chars * 0.97 / citations : 0;
  const auto cite = [&] {
    if (answer.citations >= citations || text.size() < (answer.citations + 0.5) * spread)
      return QString();
    const int first = page();
    const int last = first + 1 + pick(3);
    QString c;
    switch (answer.citations++ % 8) {
    case 0: c = QStringLiteral("[p.%1]").arg(first); break;
    case 1: c = QStringLiteral("[p. %1]").arg(first); break;
    case 2: c = QStringLiteral("[p.%1-%2]").arg(first).arg(last); ++answer.ranges; break;
    case 3: c = QStringLiteral("[P.%1]").arg(first); break;
    case 4: c = QStringLiteral("[page %1]").arg(first); break;
    case 5: c = QStringLiteral("[pages %1; %2]").arg(first).arg(page()); break;
    case 6: c = QStringLiteral("[p.%1\u2013%2]").arg(first).arg(last); ++answer.ranges; break;
    default: c = QStringLiteral("[p.%1]").arg(first); break;
    }
    return QLatin1Char(' ') + c;
  };
  // One sentence, now and then with an emphasised word, ended after the
  // citation due at this point.
  const auto sentence = [&] {
    QString s = sentences.at(pick(int(sentences.size())));
    if (pick(3) == 0)
      s = spans.at(pick(int(spans.size()))) + QLatin1Char(' ') + s;
    text += s;
    text += cite() + QLatin1Char('.');
  };
  while (text.size() < chars) {
    if (!text.isEmpty())
      text += QStringLiteral("\n\n");
    switch (pick(20)) {
    case 0:
    case 1:
      text += QStringLiteral("## ") + headings.at(pick(int(headings.size())));
      break;
    case 2: case 3: case 4: case 5: case 6: {  // a bulleted list
      const int items = 3 + pick(4);
      for (int i = 0; i < items; ++i) {
        text += i ? QStringLiteral("\n- ") : QStringLiteral("- ");
        sentence();
      }
      break;
    }
    case 7: case 8: {  // a numbered list
      const int items = 3 + pick(3);
      for (int i = 0; i < items; ++i) {
        text += QStringLiteral("%1%2. ").arg(i ? QStringLiteral("\n") : QString()).arg(i + 1);
        sentence();
      }
      break;
    }
    default: {  // a paragraph
      const int count = 2 + pick(3);
      for (int i = 0; i < count; ++i) {
        if (i)
          text += QLatin1Char(' ');
        sentence();
      }
    }
    }
  }
  text.truncate(chars);
  return answer;
}
