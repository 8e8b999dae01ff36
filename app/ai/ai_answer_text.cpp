// The text of an answer as the panel shows, describes and writes it.

#include "ai_answer_text.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include "ai/action_block.h"
#include "ai/ai_selection_request.h"

namespace AiAnswerText {
namespace {

// "[", a page word, a number, then more numbers each after "-", "–", "," or
// ";" (optionally with its own "p."), "]"; case does not matter.
const QRegularExpression& citationPattern() {
  static const QRegularExpression pattern(
      QStringLiteral(R"(\[(?:pages|page|p\.?)\s*\d+(?:\s*[-\x{2013},;]\s*(?:p\.?\s*)?\d+)*\])"),
      QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

QString citationLinks(QStringView inner) {
  static const QRegularExpression separator(QStringLiteral(R"(\s*[,;]\s*)"));
  static const QRegularExpression digits(QStringLiteral(R"(\d+)"));
  QStringList links;
  for (const QString& piece : inner.toString().split(separator, Qt::SkipEmptyParts)) {
    QStringList numbers;
    for (auto it = digits.globalMatch(piece); it.hasNext();)
      numbers.append(it.next().captured());
    if (numbers.isEmpty())
      continue;
    const QString label = numbers.size() > 1 ? numbers.at(0) + QChar(0x2013) + numbers.at(1) : numbers.at(0);
    const QString linkText = QCoreApplication::translate("AiText", "%1쪽").arg(label);
    links.append(QStringLiteral("[%1](page:%2)").arg(linkText, numbers.at(0)));
  }
  return links.join(QStringLiteral(", "));
}

bool isNumber(const QVariant& value) {
  switch (value.typeId()) {
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Double:
  case QMetaType::Float:
    return true;
  default:
    return false;
  }
}

// The value as text, or "" where a script would find it false: missing,
// null, "", 0 and false.
QString valueText(const QVariant& value) {
  if (!value.isValid() || value.isNull())
    return {};
  if (value.typeId() == QMetaType::Bool)
    return value.toBool() ? QStringLiteral("true") : QString();
  if (isNumber(value) && value.toDouble() == 0)
    return {};
  return value.toString();
}

// The value whole, for a tool tip: only trimmed.
QString whole(const QVariant& value) { return valueText(value).trimmed(); }

// An action's page, or the view's page (1-based) when it names none.
QString pageOf(const QVariantMap& action, int currentPage) {
  const QString page = shorten(action.value(QStringLiteral("page")), 1000);
  return page.isEmpty() ? QString::number(currentPage + 1) : page;
}

// Where new pages go: after the current page, at the start, or after a page.
QString placeOf(const QVariantMap& action) {
  const QString key = QStringLiteral("after");
  if (!action.contains(key))
    return QCoreApplication::translate("AiText", "현재 쪽 뒤");
  // As a script reads it as a number: null, "" and false are 0 too.
  const QVariant after = action.value(key);
  const QString text = after.isNull() ? QString() : after.toString().trimmed();
  bool number = after.typeId() == QMetaType::Bool || text.isEmpty();
  const double value = after.typeId() == QMetaType::Bool ? after.toBool() : text.isEmpty() ? 0 : text.toDouble(&number);
  if (number && value == 0)
    return QCoreApplication::translate("AiText", "맨 앞");
  return QCoreApplication::translate("AiText", "%1쪽 뒤").arg(text);
}

// "제목 'X', 작성자 'Y', …" for the properties named; each value through
// shorten(n), or whole when n is 0.
QString propertyList(const QVariantMap& action, int n) {
  static const char* const labels[][2] = {{"title", QT_TRANSLATE_NOOP("AiText", "제목 '%1'")},
                                          {"author", QT_TRANSLATE_NOOP("AiText", "작성자 '%1'")},
                                          {"subject", QT_TRANSLATE_NOOP("AiText", "주제 '%1'")},
                                          {"keywords", QT_TRANSLATE_NOOP("AiText", "키워드 '%1'")}};
  QStringList parts;
  for (const auto& [key, label] : labels) {
    const QVariant value = action.value(QLatin1String(key));
    const QString text = n > 0 ? shorten(value, n) : whole(value);
    if (!text.isEmpty())
      parts.append(QCoreApplication::translate("AiText", label).arg(text));
  }
  return parts.join(QStringLiteral(", "));
}

// The line of one action with values cut at the card's lengths (short) or
// whole (for the tip).
QString describeLine(const QVariantMap& a, int currentPage, bool shortValues) {
  const auto value = [&](const char* key, int n) {
    const QVariant v = a.value(QLatin1String(key));
    return shortValues ? shorten(v, n) : whole(v);
  };
  const QString kind = a.value(QStringLiteral("action")).toString();
  if (kind == QLatin1String("new_page")) {
    const QString title = value("title", 40);
    return QCoreApplication::translate("AiText", "새 쪽에 쓰기 (%1): %2")
        .arg(placeOf(a), title.isEmpty() ? value("text", 40) : title);
  }
  if (kind == QLatin1String("add_text"))
    return QCoreApplication::translate("AiText", "%1쪽에 글자 넣기: %2").arg(pageOf(a, currentPage), value("text", 40));
  if (kind == QLatin1String("replace"))
    return QCoreApplication::translate("AiText", "'%1' → '%2' (문서 전체)").arg(value("find", 24), value("replace", 24));
  if (kind == QLatin1String("highlight")) {
    const QString page = shorten(a.value(QStringLiteral("page")), 1000);
    const QString line =
        page.isEmpty() ? QCoreApplication::translate("AiText", "형광펜: %1").arg(value("text", 40))
                       : QCoreApplication::translate("AiText", "%1쪽 형광펜: %2").arg(page, value("text", 40));
    if (!a.value(QStringLiteral("all")).toBool())
      return line;
    return QCoreApplication::translate("AiText", "%1 (모든 곳)").arg(line);
  }
  if (kind == QLatin1String("note"))
    return QCoreApplication::translate("AiText", "%1쪽 메모: %2").arg(pageOf(a, currentPage), value("text", 40));
  if (kind == QLatin1String("fill"))
    return QCoreApplication::translate("AiText", "양식 '%1' ← %2").arg(value("field", 24), value("value", 30));
  if (kind == QLatin1String("bookmark"))
    return QCoreApplication::translate("AiText", "책갈피 '%1' (%2쪽)").arg(value("title", 30), pageOf(a, currentPage));
  if (kind == QLatin1String("properties"))
    return QCoreApplication::translate("AiText", "문서 정보 바꾸기: %1").arg(propertyList(a, shortValues ? 24 : 0));
  return kind;
}

// Inline text outside code: images, HTML and character references escaped.
// Code spans are matched within the line only; one that md4c would let run
// over a line break is escaped too, which shows a backslash but fetches
// nothing.
void escapeInline(QStringView line, QString& out) {
  static const QRegularExpression reference(
      QStringLiteral(R"(^&(?:#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[A-Za-z][A-Za-z0-9]{0,31});)"));
  const qsizetype n = line.size();
  for (qsizetype i = 0; i < n;) {
    const QChar c = line.at(i);
    if (c == QLatin1Char('\\') && i + 1 < n) {
      out += line.mid(i, 2);
      i += 2;
    } else if (c == QLatin1Char('`')) {
      qsizetype run = i;
      while (run < n && line.at(run) == QLatin1Char('`'))
        ++run;
      const qsizetype width = run - i;
      qsizetype close = -1;
      for (qsizetype j = run; j < n;) {
        if (line.at(j) != QLatin1Char('`')) {
          ++j;
          continue;
        }
        qsizetype end = j;
        while (end < n && line.at(end) == QLatin1Char('`'))
          ++end;
        if (end - j == width) {
          close = end;
          break;
        }
        j = end;
      }
      const qsizetype upTo = close < 0 ? run : close;
      out += line.mid(i, upTo - i);
      i = upTo;
    } else if (c == QLatin1Char('!') && i + 1 < n && line.at(i + 1) == QLatin1Char('[')) {
      out += QStringLiteral("\\!\\[");
      i += 2;
    } else if (c == QLatin1Char('<')) {
      out += QStringLiteral("\\<");
      ++i;
    } else if (c == QLatin1Char('&') && reference.match(line.mid(i)).hasMatch()) {
      out += QStringLiteral("\\&");
      ++i;
    } else {
      out += c;
      ++i;
    }
  }
}

// A fence line's marker: "```" or "~~~" (or longer) after at most three
// spaces; empty when the line opens no fence.
QString fenceOf(QStringView line) {
  qsizetype i = 0;
  while (i < line.size() && i < 3 && line.at(i) == QLatin1Char(' '))
    ++i;
  if (i >= line.size() || (line.at(i) != QLatin1Char('`') && line.at(i) != QLatin1Char('~')))
    return {};
  const QChar mark = line.at(i);
  qsizetype end = i;
  while (end < line.size() && line.at(end) == mark)
    ++end;
  if (end - i < 3 || (mark == QLatin1Char('`') && line.mid(end).contains(QLatin1Char('`'))))
    return {};
  return line.mid(i, end - i).toString();
}

bool closesFence(QStringView line, const QString& fence) {
  const QString marker = fenceOf(line);
  return !marker.isEmpty() && marker.at(0) == fence.at(0) && marker.size() >= fence.size() &&
         line.trimmed().size() == marker.size();
}

bool isBlank(QStringView line) { return line.trimmed().isEmpty(); }

// The marker of a list item's first line: "-", "*" or "+", or the "." or
// ")" after up to nine digits, after at most three spaces and before white
// space or the line's end; none for any other line.
QChar listMarker(QStringView line) {
  qsizetype i = 0;
  while (i < line.size() && i < 3 && line.at(i) == QLatin1Char(' '))
    ++i;
  if (i >= line.size())
    return {};
  qsizetype end = i;
  const QChar c = line.at(i);
  if (c == QLatin1Char('-') || c == QLatin1Char('*') || c == QLatin1Char('+')) {
    end = i + 1;
  } else {
    while (end < line.size() && end - i < 9 && line.at(end) >= QLatin1Char('0') && line.at(end) <= QLatin1Char('9'))
      ++end;
    if (end == i || end >= line.size() || (line.at(end) != QLatin1Char('.') && line.at(end) != QLatin1Char(')')))
      return {};
    ++end;
  }
  const bool item = end == line.size() || line.at(end) == QLatin1Char(' ') || line.at(end) == QLatin1Char('\t');
  return item ? line.at(end - 1) : QChar();
}

bool startsIndented(QStringView line) {
  return !line.isEmpty() && (line.at(0) == QLatin1Char(' ') || line.at(0) == QLatin1Char('\t'));
}

// How a block lies against the next when each is laid out alone: the
// Markdown layout puts one paragraph gap between a paragraph, a quote or a
// list and any block, and other gaps around and between headings, code,
// tables and rules.
enum class BlockKind { Plain, Heading, Code, Table, Rule };

BlockKind kindOf(QStringView line) {
  static const QRegularExpression heading(QStringLiteral(R"(^ {0,3}#{1,6}(?:[ \t]|$))"));
  // A rule, or the line under a heading ("===" or "---").
  static const QRegularExpression rule(QStringLiteral(R"(^ {0,3}(?:(?:[-*_][ \t]*){3,}|=+[ \t]*)$)"));
  if (heading.match(line).hasMatch())
    return BlockKind::Heading;
  if (rule.match(line).hasMatch())
    return BlockKind::Rule;
  if (!fenceOf(line).isEmpty() || line.startsWith(QLatin1String("    ")) || line.startsWith(QLatin1Char('\t')))
    return BlockKind::Code;
  if (line.contains(QLatin1Char('|')))
    return BlockKind::Table;
  return BlockKind::Plain;
}

}  // namespace

QString linkify(const QString& text) {
  QString out;
  qsizetype done = 0;
  for (auto it = citationPattern().globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out += QStringView(text).mid(done, m.capturedStart() - done);
    out += citationLinks(QStringView(text).mid(m.capturedStart() + 1, m.capturedLength() - 2));
    done = m.capturedEnd();
  }
  out += QStringView(text).mid(done);
  return out;
}

Split splitActions(const QString& answer) {
  ActionBlock block = parseActionBlock(answer);
  return {block.shown, block.actions, block.pending, block.error};
}

QString shorten(const QVariant& value, int n) {
  const QString text = valueText(value).simplified();
  return text.size() > n ? text.left(n) + QChar(0x2026) : text;
}

Description describe(const QVariantMap& action, int currentPage) {
  Description d{describeLine(action, currentPage, true), describeLine(action, currentPage, false)};
  const QString kind = action.value(QStringLiteral("action")).toString();
  // What the line leaves out goes under it in the tip.
  const auto add = [&](const QString& line) {
    if (!line.isEmpty())
      d.tip += QStringLiteral("\n\n") + line;
  };
  if (kind == QLatin1String("new_page") && !whole(action.value(QStringLiteral("title"))).isEmpty())
    add(whole(action.value(QStringLiteral("text"))));
  if (kind == QLatin1String("highlight")) {
    const QString comment = whole(action.value(QStringLiteral("comment")));
    if (!comment.isEmpty())
      add(QCoreApplication::translate("AiText", "메모: %1").arg(comment));
  }
  return d;
}

QString actionIcon(const QString& kind) {
  static const QHash<QString, QString> icons{
      {QStringLiteral("new_page"), QStringLiteral("file-plus")},
      {QStringLiteral("add_text"), QStringLiteral("type")},
      {QStringLiteral("replace"), QStringLiteral("replace")},
      {QStringLiteral("highlight"), QStringLiteral("highlighter")},
      {QStringLiteral("note"), QStringLiteral("sticky-note")},
      {QStringLiteral("fill"), QStringLiteral("text-cursor-input")},
      {QStringLiteral("bookmark"), QStringLiteral("bookmark")},
      {QStringLiteral("properties"), QStringLiteral("info")},
  };
  return icons.value(kind, QStringLiteral("wand-sparkles"));
}

LinkTarget linkTarget(const QString& link) {
  static const QRegularExpression page(QStringLiteral(R"(^page:([1-9][0-9]{0,8})$)"));
  if (const QRegularExpressionMatch m = page.match(link); m.hasMatch())
    return {QStringLiteral("page"), m.captured(1).toInt() - 1};
  const QUrl url(link, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
    return {QStringLiteral("web")};
  return {QStringLiteral("refused")};
}

QString safeMarkdown(const QString& markdown) {
  QString out;
  out.reserve(markdown.size() + markdown.size() / 16);
  QString fence;  // the open fence's marker; empty outside fenced code
  const QStringView text(markdown);
  for (qsizetype start = 0; start <= text.size();) {
    qsizetype end = text.indexOf(QLatin1Char('\n'), start);
    const bool lastLine = end < 0;
    if (lastLine)
      end = text.size();
    const QStringView line = text.mid(start, end - start);
    if (!fence.isEmpty()) {
      out += line;
      if (closesFence(line, fence))
        fence.clear();
    } else if (const QString opened = fenceOf(line); !opened.isEmpty()) {
      out += line;
      fence = opened;
    } else {
      escapeInline(line, out);
    }
    if (lastLine)
      break;
    out += QLatin1Char('\n');
    start = end + 1;
  }
  return out;
}

QStringList markdownBlocks(const QString& markdown, int minChars) {
  // "[label]: target" may be used anywhere in the text.
  static const QRegularExpression reference(QStringLiteral(R"(^ {0,3}\[[^\]\n]+\]:)"),
                                            QRegularExpression::MultilineOption);
  if (markdown.trimmed().isEmpty())
    return {};
  if (reference.match(markdown).hasMatch())
    return {markdown};
  QStringList blocks;
  const QStringView text(markdown);
  qsizetype blockStart = 0;
  qsizetype contentEnd = -1;            // the end of the piece's last line with text
  BlockKind last = BlockKind::Plain;    // what that line ends
  bool blankBefore = false;             // blank lines since that line
  QChar list;                           // the marker of a list that may go on past blank lines
  QString fence;                        // the open fence's marker
  for (qsizetype start = 0; start < text.size();) {
    qsizetype end = text.indexOf(QLatin1Char('\n'), start);
    if (end < 0)
      end = text.size();
    const QStringView line = text.mid(start, end - start);
    if (!fence.isEmpty()) {
      if (closesFence(line, fence))
        fence.clear();
      contentEnd = end;
      last = BlockKind::Code;
      blankBefore = false;
    } else if (isBlank(line)) {
      blankBefore = contentEnd >= 0;
    } else {
      const BlockKind kind = kindOf(line);
      const QChar marker = listMarker(line);
      if (blankBefore) {
        // An item's next paragraph, or a numbered list's next item (a piece
        // of its own would number from 1 again); a bullet's next item may
        // begin a piece, which shows it as the whole does, and an item with
        // another marker starts another list.
        const bool numbered = list == QLatin1Char('.') || list == QLatin1Char(')');
        const bool listGoesOn = !list.isNull() && ((numbered && marker == list) || startsIndented(line));
        if (!listGoesOn)
          list = QChar();
        const bool gapKept = kind == BlockKind::Plain ||
                             (last == BlockKind::Plain && (kind == BlockKind::Heading || kind == BlockKind::Code));
        if (!listGoesOn && gapKept && contentEnd - blockStart >= minChars) {
          blocks.append(text.mid(blockStart, contentEnd - blockStart).toString());
          blockStart = start;
        }
      }
      blankBefore = false;
      if (!marker.isNull() && (list.isNull() || !startsIndented(line)))
        list = marker;
      fence = fenceOf(line);
      contentEnd = end;
      last = kind;
    }
    start = end + 1;
  }
  blocks.append(text.mid(blockStart, (blankBefore ? contentEnd : text.size()) - blockStart).toString());
  return blocks;
}

QString plainText(const QString& answer) {
  static const QRegularExpression citation(QStringLiteral(R"(\[[pP]\.?\s*[0-9,\s\-\x{2013}pP.]+\])"));
  static const QRegularExpression heading(QStringLiteral(R"(^#{1,6}[ \t]*)"),
                                          QRegularExpression::MultilineOption);
  static const QRegularExpression strong(QStringLiteral(R"(\*\*(.+?)\*\*)"));
  static const QRegularExpression underlined(QStringLiteral(R"(__(.+?)__)"));
  static const QRegularExpression item(QStringLiteral(R"(^[ \t]*[-*][ \t]+)"), QRegularExpression::MultilineOption);
  QString text = splitActions(answer).clean;
  text.remove(citation);
  text.remove(heading);
  text.replace(strong, QStringLiteral("\\1"));
  text.replace(underlined, QStringLiteral("\\1"));
  text.replace(item, QStringLiteral("\u2022 "));
  text.remove(QLatin1Char('`'));
  return text;
}

}  // namespace AiAnswerText

QVariantMap AiText::splitActions(const QString& answer) {
  const AiAnswerText::Split split = AiAnswerText::splitActions(answer);
  return {{QStringLiteral("clean"), split.clean},
          {QStringLiteral("actions"), split.actions},
          {QStringLiteral("pending"), split.pending},
          {QStringLiteral("error"), split.error}};
}

QVariantMap AiText::linkTarget(const QString& link) {
  const AiAnswerText::LinkTarget target = AiAnswerText::linkTarget(link);
  return {{QStringLiteral("kind"), target.kind}, {QStringLiteral("page"), target.page}};
}

QVariantMap AiText::describe(const QVariantMap& action, int currentPage) {
  const AiAnswerText::Description d = AiAnswerText::describe(action, currentPage);
  return {{QStringLiteral("text"), d.text}, {QStringLiteral("tip"), d.tip}};
}

void AiText::setLinkColor(const QColor& color) {
  QPalette palette = QGuiApplication::palette();
  if (palette.color(QPalette::Link) == color && palette.color(QPalette::LinkVisited) == color)
    return;
  palette.setColor(QPalette::Link, color);
  palette.setColor(QPalette::LinkVisited, color);
  QGuiApplication::setPalette(palette);
}

QVariantMap AiText::selectionRequest(const QString& kind, const QString& text, const QString& language) {
  return ::selectionRequest(kind, text, language);
}
