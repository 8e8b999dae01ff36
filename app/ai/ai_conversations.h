#pragma once
// AiConversations: QML's singleton holding every conversation of this run
// and the consents given, in memory only. A conversation belongs to the
// document's path, or to the document itself while it has none: documents
// without a path shared one conversation and one consent. A consent belongs
// to a document and a provider: agreeing to send a document to one service
// said nothing about another.

#include <QHash>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AiConversation;

class AiConversations : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_DISABLE_COPY_MOVE(AiConversations)

public:
  explicit AiConversations(QObject* parent = nullptr) : QObject(parent) {}

  // "path:<path>", or "doc:<id>" without a path; empty without either.
  Q_INVOKABLE static QString keyFor(const QString& path, int docId);
  // The conversation of a document, made when it has none; nullptr without
  // a document. When a document that had no path gains one (saved under a
  // name) and that path has no conversation yet, its conversation follows it.
  Q_INVOKABLE AiConversation* conversationFor(const QString& path, int docId);
  // Whether a question about the document must first ask the user: a
  // provider that sends off this PC without a consent for this document.
  Q_INVOKABLE bool needsConsent(int docId, const QString& provider, bool sendsLocally) const;
  Q_INVOKABLE void consent(int docId, const QString& provider);

private:
  QHash<QString, AiConversation*> m_conversations;
  QSet<QPair<int, QString>> m_consents;
};
