#pragma once
// What the assistant's step groups share: whether the assistant and the
// run's mock server are there (else a group's steps skip, saying why, once),
// a question asked of the service, the bounded wait for its answer, and
// the AI panel's conversation read through the meta-object system.

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

#include "runner.h"

namespace SelfTest {

// Against the mock an answer that takes longer than this is lost; the real
// service's own transfer time-out is 180 s.
inline constexpr int kMockAnswerMs = 30000;
inline constexpr int kRealAnswerMs = 200000;
inline constexpr int kAiPollMs = 200;
// The mock's default answer in its three pieces, and joined.
extern const QStringList kMockAnswerChunks;
extern const QString kMockAnswer;

// Why the assistant's steps cannot run: no service, no listening mock;
// empty when they can.
QString aiMissing(const Runner& run);
// body when aiMissing is empty; else "  skipped: <group>: <reason>" logged
// by the first skipped step of the group (told) and 50 ms.
Runner::StepBody whenAiReady(Runner& run, const QString& group, std::shared_ptr<bool> told,
                             std::function<int()> body);

// aiFinished cleared, then the provider's question on the current document
// from page 0, no history, no language.
void askService(Runner& run, const QString& provider, const QString& task, const QString& question);
// Waits for aiFinished (empty: ask again; false: "[FAIL] AI <label>: no
// answer (timed out after N ms)" written).
std::optional<bool> waitForAnswer(Runner& run, const QString& label, int timeoutMs = kMockAnswerMs);

// The AI panel, built or not; null without one.
QObject* aiPanel(const Runner& run);
// The label of a panel check, ending " (no AI panel)" without a panel.
QString panelLabel(QObject* panel, const QString& label);
// The panel's conversation: its number of messages (0 without panel or
// conversation) and one message (empty out of range).
int messageCount(QObject* panel);
QVariantMap messageAt(QObject* panel, int row);
// The panel's function called with the arguments; false when the panel or
// the function is missing.
bool callPanel(QObject* panel, const char* function, const QVariantList& arguments);
// Waits (at most kMockAnswerMs) until the panel holds at least `count`
// messages and the last is no longer being answered.
std::optional<bool> waitForPanelAnswer(Runner& run, QObject* panel, int count, const QString& label);

}  // namespace SelfTest
