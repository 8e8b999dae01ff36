// The action block of an answer: found by its fences, its trailing commas
// dropped outside strings, parsed as JSON and the actions kept.

#include "action_block.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

const QLatin1String kOpening("```kestrel-actions");
const QLatin1String kFence("```");

// The JSON text with every trailing comma removed; commas and brackets
// inside strings (escaped quotes included) are left as they are.
QString withoutTrailingCommas(const QString& json) {
  QString out;
  out.reserve(json.size());
  bool inString = false;
  for (qsizetype i = 0; i < json.size(); ++i) {
    const QChar c = json.at(i);
    // A backslash takes the next character with it, so the quote in \" does not end the string.
    if (inString) {
      out += c;
      if (c == QLatin1Char('\\') && i + 1 < json.size())
        out += json.at(++i);
      else if (c == QLatin1Char('"'))
        inString = false;
      continue;
    }
    if (c == QLatin1Char('"')) {
      inString = true;
    } else if (c == QLatin1Char(',')) {
      // Looks past white space without moving i: in "[1, ]" the comma goes, while the space and
      // bracket are copied on later turns. In "[1,,]" just the second comma goes, so parsing still
      // fails.
      qsizetype next = i + 1;
      while (next < json.size() && json.at(next).isSpace())
        ++next;
      if (next < json.size() && (json.at(next) == QLatin1Char(']') || json.at(next) == QLatin1Char('}')))
        continue;
    }
    out += c;
  }
  return out;
}

QString unreadable() {
  return QCoreApplication::translate("ActionBlock", "제안된 작업을 읽지 못했습니다.");
}

}  // namespace

ActionBlock parseActionBlock(const QString& answer) {
  ActionBlock block;
  const qsizetype open = answer.indexOf(kOpening);
  if (open < 0) {
    block.shown = answer.trimmed();
    return block;
  }
  const QString before = answer.left(open);
  const qsizetype bodyStart = open + kOpening.size();
  // Searches from bodyStart because kOpening itself begins with the closing fence's characters.
  const qsizetype close = answer.indexOf(kFence, bodyStart);
  if (close < 0) {
    block.shown = before.trimmed();
    block.pending = true;
    return block;
  }
  // Set before parsing, so a block that fails below still leaves its surrounding text to show.
  block.shown = (before + answer.mid(close + kFence.size())).trimmed();

  const QString body = withoutTrailingCommas(answer.mid(bodyStart, close - bodyStart).trimmed());
  QJsonParseError parseError{};
  const QJsonDocument json = QJsonDocument::fromJson(body.toUtf8(), &parseError);
  // An empty body ends here too, since the parser reports an error for it.
  if (parseError.error != QJsonParseError::NoError || (!json.isArray() && !json.isObject())) {
    block.error = unreadable();
    return block;
  }
  const QJsonArray elements = json.isArray() ? json.array() : QJsonArray{json.object()};
  QVariantList actions;
  for (const QJsonValue& element : elements) {
    // Elements skipped here set no error and do not count towards the limit.
    if (!element.isObject() || !element.toObject().value(QLatin1String("action")).isString())
      continue;
    // Tested before the append: the 100th action is kept, a 101st ends the parse. block.actions is
    // still unset, so too many actions give none rather than the first 100.
    if (actions.size() == kMaxProposedActions) {
      block.error = QCoreApplication::translate("ActionBlock", "제안된 작업이 너무 많습니다.");
      return block;
    }
    actions.append(element.toObject().toVariantMap());
  }
  block.actions = actions;
  return block;
}
