#pragma once
// CommandSearch: QML's singleton that ranks the window's commands for a
// query typed into the command palette. A name matches by prefix, by the
// query's words each beginning one of its words, by the initial consonants
// of its Hangul syllables from a word's start on, or by an everyday word for
// it; letters merely found in order somewhere are no match (a query "rot"
// listed "PowerPoint"). The ranking is stable, so equal matches keep the
// command table's order.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class CommandSearch : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_DISABLE_COPY_MOVE(CommandSearch)

public:
  // What a command needs before it is listed.
  enum Need { NeedsNothing = 0, NeedsDocument = 1, NeedsPdf = 2 };
  Q_ENUM(Need)

  explicit CommandSearch(QObject* parent = nullptr) : QObject(parent) {}

  // How well name matches query (trimmed, lower case): 4 prefix; 3 every
  // word of the query begins a word of the name, or its initial consonants
  // do; 2 an everyday word; 1 the empty query; 0 no match.
  Q_INVOKABLE static int score(const QString& name, const QString& query);
  // s with each complete Hangul syllable replaced by its initial consonant.
  Q_INVOKABLE static QString chosung(const QString& s);
  // The indices of the names to list for query (as typed), best first; a
  // name is left out when its need (a Need value) is not met or it scores 0.
  Q_INVOKABLE static QList<int> rank(const QStringList& names, const QList<int>& needs, const QString& query,
                                     bool hasDocument, bool isPdf);
};
