#pragma once
// What the assistant panel does with the text of an answer before it shows,
// copies or writes it: page citations made links, the action block split
// off, actions described, the Markdown made safe to render and the answer
// turned into plain text for new pages. Pure functions; AiText offers them
// to QML.

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace AiAnswerText {

// Every bracketed citation ("[p.3]", "[P. 3-5]", "[pages 2; 7]") as plain
// Markdown links "[3쪽](page:3)", joined with ", "; a range is labelled
// "3–5쪽" and targets its first page. A bracketed number alone stays.
QString linkify(const QString& text);

struct Split {
  QString clean;         // the answer without its action block, trimmed
  QVariantList actions;  // empty while pending or when the block is unusable
  bool pending = false;  // the block opened and has not closed yet
  QString error;         // why a closed block offers nothing
};
Split splitActions(const QString& answer);

// The value as one line: missing, null, empty, 0 and false give "";
// white-space runs become one space; cut at n characters with "…".
QString shorten(const QVariant& value, int n);

struct Description {
  QString text;  // the card's line, values shortened
  QString tip;   // the same with every value whole, for the row's tool tip
};
// currentPage is the view's page, 0-based: the page of an action that names
// none.
Description describe(const QVariantMap& action, int currentPage);
QString actionIcon(const QString& kind);

// What a click on a link of an answer does: "page" (page, 0-based) for a
// citation, "web" for http and https (asked first), "refused" for any other.
struct LinkTarget {
  QString kind;
  int page = -1;
};
LinkTarget linkTarget(const QString& link);

// Markdown that renders as the answer's text and links only: images, raw
// HTML and character references are escaped so that they show as written
// and nothing is fetched; code spans and fenced code are left as they are.
QString safeMarkdown(const QString& markdown);

// The Markdown cut into pieces that render apart as they render together,
// for a bubble that lays out each piece on its own: cut only at blank lines
// outside fenced code, never inside a list item nor between the items of a
// numbered list (a piece would number from 1), never before a table or a
// rule nor between two headings or code blocks (laid out alone, those lie
// against their neighbours with other gaps than one paragraph's), and
// nowhere in a text that defines a link reference. Each piece but the last
// holds at least minChars characters; the blank lines at a cut are dropped.
// A growing answer keeps the pieces of its beginning: it changes only its
// last piece and adds pieces after it, but where a line still arriving turns
// into one of those that join their neighbours.
QStringList markdownBlocks(const QString& markdown, int minChars);

// The answer as plain text for new pages: no action block, no short
// citations, no heading marks, emphasis or backticks, list items as "• ".
QString plainText(const QString& answer);

}  // namespace AiAnswerText

// QML's singleton AiText: the functions above for the panel.
class AiText : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_DISABLE_COPY_MOVE(AiText)

public:
  explicit AiText(QObject* parent = nullptr) : QObject(parent) {}

  Q_INVOKABLE static QString linkify(const QString& text) { return AiAnswerText::linkify(text); }
  // clean, actions, pending and error.
  Q_INVOKABLE static QVariantMap splitActions(const QString& answer);
  Q_INVOKABLE static QString shorten(const QVariant& value, int n) { return AiAnswerText::shorten(value, n); }
  // text and tip.
  Q_INVOKABLE static QVariantMap describe(const QVariantMap& action, int currentPage);
  Q_INVOKABLE static QString actionIcon(const QString& kind) { return AiAnswerText::actionIcon(kind); }
  // kind and page.
  Q_INVOKABLE static QVariantMap linkTarget(const QString& link);
  Q_INVOKABLE static QString safeMarkdown(const QString& markdown) { return AiAnswerText::safeMarkdown(markdown); }
  Q_INVOKABLE static QString plainText(const QString& answer) { return AiAnswerText::plainText(answer); }
  // The colour of the links in answers. Qt's Markdown reader colours a link
  // with the application palette's link colour, over Text.linkColor; only
  // that role changes, so the rest of the palette keeps following the
  // desktop.
  Q_INVOKABLE static void setLinkColor(const QColor& color);
  // task, question, label and language of a task on selected text; empty
  // for an empty selection.
  Q_INVOKABLE static QVariantMap selectionRequest(const QString& kind, const QString& text,
                                                  const QString& language = QString());
};
