// The run's conversations by document key, and the consents given.

#include "ai_conversations.h"

#include <QQmlEngine>

#include "ai/ai_conversation.h"

// Finds or makes a document's conversation, keyed by path once it has one ("path:/a.pdf") and by
// id before that ("doc:7"); without either the key is empty and there is no conversation.
QString AiConversations::keyFor(const QString& path, int docId) {
  if (!path.isEmpty())
    return QStringLiteral("path:") + path;
  return docId > 0 ? QStringLiteral("doc:%1").arg(docId) : QString();
}

AiConversation* AiConversations::conversationFor(const QString& path, int docId) {
  const QString key = keyFor(path, docId);
  if (key.isEmpty())
    return nullptr;
  if (AiConversation* held = m_conversations.value(key))
    return held;
  AiConversation* conversation = nullptr;
  const QString unsaved = keyFor(QString(), docId);
  // A document that has gained a path brings its conversation along: take() removes it from
  // "doc:7" before it is stored under the path.
  if (!path.isEmpty() && !unsaved.isEmpty())
    conversation = m_conversations.take(unsaved);
  if (!conversation) {
    conversation = new AiConversation(this);
    // Returned to scripts, which must never collect it: it lasts the run.
    QQmlEngine::setObjectOwnership(conversation, QQmlEngine::CppOwnership);
  }
  m_conversations.insert(key, conversation);
  return conversation;
}

// Consent holds for the pair, so another document or provider asks again.
bool AiConversations::needsConsent(int docId, const QString& provider, bool sendsLocally) const {
  return !sendsLocally && !m_consents.contains({docId, provider});
}

void AiConversations::consent(int docId, const QString& provider) {
  if (docId > 0 && !provider.isEmpty())
    m_consents.insert({docId, provider});
}
