#pragma once
// CommandSearch: QML's singleton that ranks the window's commands for a
// query typed into the command palette. A name matches by prefix, by
// substring, by the initial consonants of its Hangul syllables, by an
// everyday word for it or by its letters in order; the ranking is stable, so
// equal matches keep the command table's order.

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

  // How well name matches query (trimmed, lower case): 4 prefix; 3 substring
  // or initial consonants; 2 an everyday word; 1 letters in order or the
  // empty query; 0 no match.
  Q_INVOKABLE static int score(const QString& name, const QString& query);
  // s with each complete Hangul syllable replaced by its initial consonant.
  Q_INVOKABLE static QString chosung(const QString& s);
  // The indices of the names to list for query (as typed), best first; a
  // name is left out when its need (a Need value) is not met or it scores 0.
  Q_INVOKABLE static QList<int> rank(const QStringList& names, const QList<int>& needs, const QString& query,
                                     bool hasDocument, bool isPdf);
};
