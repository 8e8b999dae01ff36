// A question's way from the window to the chat: accepted on the GUI thread,
// prepared on the pool (pages read, recognised and masked there), and sent
// once the preparation's result is back on the GUI thread.

#include <QMetaObject>

#include "ai/ai_question.h"
#include "ai_service.h"
#include "base/pool_task.h"
#include "editor/editor_document.h"

namespace {

constexpr int kLocalBudget = 12000;
constexpr int kRemoteBudget = 90000;

}  // namespace

void AiService::ask(EditorDocument* doc, const QString& task, const QString& question, int currentPage,
                    const QVariantList& history, const QString& language) {
  const int number = acceptQuestion(doc);
  if (number == 0)
    return;
  AiQuestion asked;
  asked.docId = doc->docId();
  asked.task = task;
  asked.question = question;
  asked.currentPage = currentPage;
  asked.language = language;
  asked.local = sendsLocally(m_provider);
  asked.budget = asked.local ? kLocalBudget : kRemoteBudget;
  asked.mask = m_maskPersonal;
  // The destructor stops and waits for this task, so `this` outlives it;
  // the lease the preparation takes by docId keeps the document.
  const auto status = [this, number](const QString& text) {
    QMetaObject::invokeMethod(
        this,
        [this, number, text] {
          if (m_requestId == number && m_preparing)
            setStatus(text);
        },
        Qt::QueuedConnection);
  };
  m_preparation = QFuture<void>(runOnPool<AiPrepared>(
      this, [this, doc, asked, status] { return prepareAiQuestion(doc, asked, m_stopped, status); },
      [this, number, history](const AiPrepared& result) { prepared(number, history, result); }));
}

void AiService::prepared(int number, const QVariantList& history, const AiPrepared& result) {
  if (m_requestId != number)
    return;
  m_preparing = false;
  if (m_stopped) {
    endQuestion(QString(), tr("멈췄습니다."));
    return;
  }
  if (!result.error.isEmpty()) {
    endQuestion(QString(), result.error);
    return;
  }
  setStatus(result.pagesSent < result.pageCount
                ? tr("%1쪽 중 관련된 %2쪽을 보내는 중…").arg(result.pageCount).arg(result.pagesSent)
                : tr("%1에 묻는 중…").arg(providerName(m_provider)));
  sendChat(result.system, history, result.user);
}
