#include "command_search.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The initial consonants in the order of the Hangul syllable block, as
// compatibility jamo.
constexpr char16_t kInitials[] = u"ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ";
constexpr char16_t kFirstSyllable = 0xAC00;
constexpr char16_t kLastSyllable = 0xD7A3;
// 21 vowels times 28 final consonants share each initial.
constexpr int kSyllablesPerInitial = 588;

struct Synonym {
  const char16_t* typed;
  const char16_t* named;
};

// Everyday words people type for a feature, and the word of the command names
// they mean; keys are lower case, as queries are compared in lower case.
constexpr std::array<Synonym, 53> kSynonyms{{
    {u"병합", u"합치기"}, {u"결합", u"합치기"}, {u"합본", u"합치기"}, {u"분할", u"나누기"},
    {u"쪼개", u"나누기"}, {u"비번", u"암호"}, {u"비밀번호", u"암호"}, {u"잠금", u"암호"},
    {u"보안", u"암호"}, {u"사인", u"서명"}, {u"싸인", u"서명"}, {u"인감", u"도장"},
    {u"직인", u"도장"}, {u"용량", u"압축"}, {u"줄이", u"압축"}, {u"작게", u"압축"},
    {u"ocr", u"글자 인식"}, {u"스캔", u"스캔"}, {u"텍스트 추출", u"글자 인식"}, {u"이미지 텍스트", u"글자 인식"},
    {u"사진 글자", u"이미지 글자"}, {u"엑셀", u"Excel"}, {u"워드", u"Word"}, {u"피피티", u"PowerPoint"},
    {u"ppt", u"PowerPoint"}, {u"한글파일", u"한글"}, {u"hwp", u"한글"}, {u"회전", u"회전"},
    {u"돌리", u"회전"}, {u"삭제", u"삭제"}, {u"지우", u"삭제"}, {u"모자이크", u"가리기"},
    {u"마스킹", u"가리기"}, {u"개인정보", u"개인정보"}, {u"주민번호", u"개인정보"}, {u"쪽번호", u"페이지 번호"},
    {u"번호", u"페이지 번호"}, {u"목차", u"목차"}, {u"북마크", u"책갈피"}, {u"메모", u"메모"},
    {u"주석", u"주석"}, {u"비교", u"비교"}, {u"다크", u"다크"}, {u"어둡게", u"야간"},
    {u"인쇄", u"인쇄"}, {u"프린트", u"인쇄"}, {u"캡처", u"캡처"}, {u"스크린샷", u"캡처"},
    {u"qr", u"QR"}, {u"큐알", u"QR"}, {u"바꾸기", u"바꾸기"}, {u"치환", u"바꾸기"},
    {u"흑백", u"흑백"},
}};

bool allInitials(const QString& s) {
  return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= QChar(0x3131) && c <= QChar(0x314E); });
}

// Japanese and Chinese put no blanks between words: any of their characters
// may begin one.
bool unspacedScript(QChar c) {
  const QChar::Script script = c.script();
  return script == QChar::Script_Han || script == QChar::Script_Hiragana || script == QChar::Script_Katakana;
}

// A word of a name starts after anything but a letter or a digit (a blank,
// a bracket, "·" or "/"), or at a character of a script without blanks.
bool startsWord(const QString& s, qsizetype at) {
  return at == 0 || !s.at(at - 1).isLetterOrNumber() || unspacedScript(s.at(at));
}

// Whether word begins one of the words of name.
bool beginsAWord(const QString& name, const QString& word) {
  for (qsizetype at = name.indexOf(word); at >= 0; at = name.indexOf(word, at + 1)) {
    if (startsWord(name, at))
      return true;
  }
  return false;
}

// A name's initial consonants without its blanks, and which of them begin
// a word: "ㅎㅊ" is meant for 합치기, not for the end of 번호 and 추가 after it.
struct Initials {
  explicit Initials(const QString& lower) {
    const QString initials = CommandSearch::chosung(lower);
    for (qsizetype i = 0; i < initials.size(); ++i) {
      if (initials.at(i).isSpace())
        continue;
      text.append(initials.at(i));
      wordStarts.append(startsWord(initials, i));
    }
  }

  bool beginsAWord(const QString& typed) const {
    for (qsizetype at = text.indexOf(typed); at >= 0; at = text.indexOf(typed, at + 1)) {
      if (wordStarts.at(at))
        return true;
    }
    return false;
  }

  QString text;
  QList<bool> wordStarts;
};

// What a query brings to every name it is scored against, worked out once.
struct Query {
  explicit Query(const QString& q) : text(q), words(q.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    initials = words.join(QString());
    byInitials = allInitials(initials);
    for (const auto& [typed, named] : synonymPairs()) {
      if (q.contains(typed))
        synonymValues.append(named);
    }
  }

  // The pairs with their values in lower case, made once.
  static const QList<std::pair<QString, QString>>& synonymPairs() {
    static const QList<std::pair<QString, QString>> pairs = [] {
      QList<std::pair<QString, QString>> out;
      for (const Synonym& synonym : kSynonyms)
        out.append({QString::fromUtf16(synonym.typed), QString::fromUtf16(synonym.named).toLower()});
      return out;
    }();
    return pairs;
  }

  int score(const QString& name) const {
    if (text.isEmpty())
      return 1;
    const QString lower = name.toLower();
    if (lower.startsWith(text))
      return 4;
    if (std::all_of(words.cbegin(), words.cend(), [&](const QString& word) { return beginsAWord(lower, word); }))
      return 3;
    if (byInitials && Initials(lower).beginsAWord(initials))
      return 3;
    for (const QString& value : synonymValues) {
      if (lower.contains(value))
        return 2;
    }
    return 0;
  }

  QString text;
  // The query's words, and all of them run together.
  QStringList words;
  QString initials;
  bool byInitials = false;
  // The lower-case values of the pairs whose key the query contains.
  QStringList synonymValues;
};

}  // namespace

QString CommandSearch::chosung(const QString& s) {
  QString out = s;
  for (QChar& c : out) {
    const char16_t code = c.unicode();
    if (code >= kFirstSyllable && code <= kLastSyllable)
      c = QChar(kInitials[(code - kFirstSyllable) / kSyllablesPerInitial]);
  }
  return out;
}

int CommandSearch::score(const QString& name, const QString& query) { return Query(query).score(name); }

QList<int> CommandSearch::rank(const QStringList& names, const QList<int>& needs, const QString& query,
                               bool hasDocument, bool isPdf) {
  const Query q(query.trimmed().toLower());
  QList<std::pair<int, int>> kept;  // (score, index)
  kept.reserve(names.size());
  for (qsizetype i = 0; i < names.size(); ++i) {
    const int need = i < needs.size() ? needs.at(i) : NeedsNothing;
    if ((need & NeedsDocument) && !hasDocument)
      continue;
    if ((need & NeedsPdf) && !(hasDocument && isPdf))
      continue;
    if (const int s = q.score(names.at(i)); s > 0)
      kept.append({s, int(i)});
  }
  std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  QList<int> order;
  order.reserve(kept.size());
  for (const auto& [s, index] : kept)
    order.append(index);
  return order;
}
