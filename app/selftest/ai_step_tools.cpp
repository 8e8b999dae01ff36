/*
 * Lets steps question the assistant and poll for the outcome along two paths: the service, whose
 * end is read from run.aiFinished, and the panel, whose messages are read by property and method
 * name. Steps wrapped by whenAiReady look for the service and mock server at each run, not when
 * they are built. A null panel passes through the panel helpers as zero, empty or false.
 */
#include "ai_step_tools.h"

#include <QVariant>

#include "ai/ai_service.h"
#include "early_step_tools.h"
#include "mock_ai.h"

namespace SelfTest {

namespace {

constexpr int kSkipMs = 50;

}  // namespace

const QStringList kMockAnswerChunks{QStringLiteral("요약: "), QStringLiteral("이 문서는 "),
                                    QStringLiteral("테스트 문서입니다 [p.1].")};
// Must stay below kMockAnswerChunks: variables in one source file are initialised in order of
// definition, and the join needs the pieces.
const QString kMockAnswer = kMockAnswerChunks.join(QString());

QString aiMissing(const Runner& run) {
  if (!run.ai)
    return QStringLiteral("no assistant service");
  if (!run.aiMock || run.aiMock->serverPort() == 0)
    return QStringLiteral("no mock server listening");
  return {};
}

Runner::StepBody whenAiReady(Runner& run, const QString& group, std::shared_ptr<bool> told,
                             std::function<int()> body) {
  // run is captured by reference, so it must outlive the returned step.
  return [&run, group, told, body = std::move(body)] {
    const QString missing = aiMissing(run);
    if (missing.isEmpty())
      return body();
    if (!*told)
      run.log(QStringLiteral("  skipped: %1: %2").arg(group, missing));
    *told = true;
    return kSkipMs;
  };
}

void askService(Runner& run, const QString& provider, const QString& task, const QString& question) {
  // Cleared before asking, since a flag left from an earlier answer would end the next wait at
  // once.
  run.aiFinished = false;
  run.ai->setProvider(provider);
  run.ai->ask(currentDocument(run), task, question, 0, {}, QString());
}

std::optional<bool> waitForAnswer(Runner& run, const QString& label, int timeoutMs) {
  return run.boundedWait(QStringLiteral("AI %1: no answer").arg(label), [&run] { return run.aiFinished; },
                         timeoutMs);
}

QObject* aiPanel(const Runner& run) {
  QObject* root = run.root();
  return root ? root->property("aiPanel").value<QObject*>() : nullptr;
}

QString panelLabel(QObject* panel, const QString& label) {
  return panel ? label : label + QStringLiteral(" (no AI panel)");
}

namespace {

QObject* conversation(QObject* panel) { return panel ? panel->property("messages").value<QObject*>() : nullptr; }

}  // namespace

int messageCount(QObject* panel) {
  QObject* messages = conversation(panel);
  return messages ? messages->property("count").toInt() : 0;
}

QVariantMap messageAt(QObject* panel, int row) {
  QObject* messages = conversation(panel);
  QVariantMap message;
  if (messages)
    QMetaObject::invokeMethod(messages, "get", Q_RETURN_ARG(QVariantMap, message), Q_ARG(int, row));
  return message;
}

bool callPanel(QObject* panel, const char* function, const QVariantList& arguments) {
  if (!panel)
    return false;
  QGenericArgument args[4];
  // Q_ARG keeps only the address of its value, so this copy must live until the call returns.
  // Unfilled slots are ignored by invokeMethod; arguments past the fourth are dropped.
  QList<QVariant> held = arguments;
  for (qsizetype i = 0; i < held.size() && i < 4; ++i)
    args[i] = Q_ARG(QVariant, held[i]);
  return QMetaObject::invokeMethod(panel, function, args[0], args[1], args[2], args[3]);
}

std::optional<bool> waitForPanelAnswer(Runner& run, QObject* panel, int count, const QString& label) {
  return run.boundedWait(
      QStringLiteral("AI %1: no answer").arg(label),
      [panel, count] {
        // With count 2, a single message keeps the wait going; at two, row 1 is the last and its
        // streaming flag must be off.
        const int now = messageCount(panel);
        return now >= count && !messageAt(panel, now - 1).value(QStringLiteral("streaming")).toBool();
      },
      kMockAnswerMs);
}

}  // namespace SelfTest
