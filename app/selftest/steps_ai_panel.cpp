/*
 * Drives the AI panel through its own functions, with the mock server answering, and checks both
 * the panel's messages and what was sent. A question is started at the end of one step and read in
 * the next, which polls until the panel holds the expected number of messages: a question and its
 * answer make two. A provider or model set in one step stays set for the following ones, so their
 * order matters. The last step starts a retry whose answer appendProposal's first step checks,
 * using the noteB count left here.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QVariant>
#include <memory>

#include "ai/ai_service.h"
#include "ai/personal_mask.h"
#include "ai_step_tools.h"
#include "editor/editor_document.h"
#include "early_step_tools.h"
#include "mock_ai.h"
#include "steps_ai.h"
#include "view/pdf_view.h"

namespace SelfTest {

namespace {

constexpr int kAfterRunMs = 200;
constexpr int kAfterConsentAskMs = 700;
constexpr int kAfterSettingsOpenMs = 900;
constexpr int kAfterShotMs = 50;
constexpr int kPassageChars = 20;

const QString kGroup = QStringLiteral("AI panel");
const QString kSelectionLabel = QStringLiteral("선택한 글자 설명");

void runPanel(QObject* panel, const QString& task, const QString& label) {
  callPanel(panel, "run", {task, QString(), label, QString()});
}

// The text as it stands inside a JSON string of the request body.
QByteArray inJson(const QString& text) {
  // Wrapping the text in an array lets Qt do the escaping; then two characters are cut at either
  // end. For a"b the array is ["a\"b"], 8 bytes, and mid(2, 4) leaves a\"b.
  const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return array.mid(2, array.size() - 4);
}

// Whether the body carries any line of the page that the selection's page
// does not hold too.
bool sendsOtherPage(const QByteArray& body, const QString& page, const QString& selectedPage) {
  // Lines also found on the selected page are passed over, as the selection itself would put them
  // in the body.
  for (const QString& line : page.split(QLatin1Char('\n'))) {
    const QString text = line.simplified();
    if (!text.isEmpty() && !selectedPage.contains(text) && body.contains(inJson(text)))
      return true;
  }
  return false;
}

void appendConversation(Runner& run, const std::shared_ptr<bool>& told) {
  run.addStep(whenAiReady(run, kGroup, told, [&run] {
    // Has no value while still waiting; after a time-out the step goes on, and the check below
    // fails on the empty list.
    const std::optional<bool> listed = run.boundedWait(
        QStringLiteral("Ollama model list: none"), [&run] { return !run.aiModels.isEmpty(); }, kMockAnswerMs);
    if (!listed)
      return -kAiPollMs;
    run.check(run.aiModels == QStringList{QStringLiteral("llama-test")},
              QStringLiteral("Ollama model list: %1").arg(run.aiModels.join(QLatin1Char(','))));
    const QString masked = maskPersonalData(QStringLiteral("주민 900101-1234567 전화 010-1234-5678"));
    run.check(!masked.contains(QLatin1String("1234567")), QStringLiteral("AI personal data masking: %1").arg(masked));
    run.ai->setProvider(QStringLiteral("ollama"));
    if (QObject* root = run.root()) {
      root->setProperty("mode", QStringLiteral("view"));
      root->setProperty("aiOpen", true);
    }
    runPanel(aiPanel(run), QStringLiteral("summary"), QStringLiteral("요약"));
    return kAfterRunMs;
  }));
  run.addStep(whenAiReady(run, kGroup, told, [&run] {
    QObject* panel = aiPanel(run);
    if (panel && !waitForPanelAnswer(run, panel, 2, QStringLiteral("panel summary")))
      return -kAiPollMs;
    const int count = messageCount(panel);
    // The panel is expected to start empty: one question and one answer make 2, with the answer at
    // index 1.
    run.check(count == 2 && messageAt(panel, 1).value(QStringLiteral("text")).toString().contains("[p.1]"),
              panelLabel(panel, QStringLiteral("AI panel conversation (%1 messages)").arg(count)));
    QVariant linked;
    if (panel)
      QMetaObject::invokeMethod(panel, "linkify", Q_RETURN_ARG(QVariant, linked),
                                Q_ARG(QVariant, QStringLiteral("가 [p.1, p.2, p.8] 나 [p.3-5] 다 [p.9]")));
    // Each page of a group needs its own link target, and a range links to its first page while
    // showing the whole range: [p.3-5] must give (page:3) and 3–5 with an en dash. No "[p." may be
    // left over.
    const QString text = linked.toString();
    bool links = !text.isEmpty() && !text.contains(QLatin1String("[p."));
    for (const char* part : {"(page:1)", "(page:2)", "(page:8)", "(page:3)", "3–5", "(page:9)"})
      links = links && text.contains(QString::fromUtf8(part));
    run.check(links, panelLabel(panel, QStringLiteral("AI page citations become links (grouped and ranges)")));
    run.shot(QStringLiteral("44_ai_panel"));
    // A cloud provider makes the next run ask for consent, which the following step expects.
    run.ai->setProvider(QStringLiteral("anthropic"));
    runPanel(panel, QStringLiteral("keypoints"), QStringLiteral("핵심 정리"));
    return kAfterConsentAskMs;
  }));
}

void appendConsentAndSettings(Runner& run, const std::shared_ptr<bool>& told) {
  run.addStep(whenAiReady(run, kGroup, told, [&run] {
    QObject* panel = aiPanel(run);
    QObject* consent = panel ? panel->findChild<QObject*>(QStringLiteral("aiConsent")) : nullptr;
    // The summary went to Ollama's /api/chat. While the consent is open, the mock's last target
    // must still be that path; a different one means the question went out before consent was
    // given.
    const QByteArray path = run.aiMock->lastTarget;
    QString label = QStringLiteral("cloud send asks for consent first");
    if (consent && !path.contains("/api/chat"))
      label += QStringLiteral(": sent to %1").arg(QString::fromLatin1(path.left(40)));
    run.check(consent && consent->property("visible").toBool() && path.contains("/api/chat"),
              panelLabel(panel, label));
    run.shot(QStringLiteral("45_ai_consent"));
    if (consent)
      QMetaObject::invokeMethod(consent, "close");
    if (QObject* root = run.root())
      if (QObject* settings = root->property("aiSettings").value<QObject*>())
        QMetaObject::invokeMethod(settings, "open");
    return kAfterSettingsOpenMs;
  }));
}

void appendSelectionAndFailure(Runner& run, const std::shared_ptr<bool>& told) {
  auto before = std::make_shared<int>(0);
  run.addStep(whenAiReady(run, kGroup, told, [&run, before] {
    run.shot(QStringLiteral("46_ai_settings"));
    QObject* root = run.root();
    if (QObject* settings = root ? root->property("aiSettings").value<QObject*>() : nullptr)
      QMetaObject::invokeMethod(settings, "close");
    run.ai->setProvider(QStringLiteral("ollama"));
    *before = messageCount(aiPanel(run));
    // The selection has to exist before aiSelection is called, and it stays until the next step
    // has compared it with the request body.
    if (PdfView* view = run.view()) {
      view->goToPage(0, -1, false);
      view->selectAllOnPage();
    }
    if (root)
      QMetaObject::invokeMethod(root, "aiSelection", Q_ARG(QVariant, QStringLiteral("sel_explain")),
                                Q_ARG(QVariant, QString()));
    return kAfterRunMs;
  }));
  run.addStep(whenAiReady(run, kGroup, told, [&run, before] {
    QObject* panel = aiPanel(run);
    if (panel && !waitForPanelAnswer(run, panel, *before + 2, QStringLiteral("selected text")))
      return -kAiPollMs;
    const int count = messageCount(panel);
    const QVariantMap question = count >= 2 ? messageAt(panel, count - 2) : QVariantMap();
    const QVariantMap answer = messageAt(panel, count - 1);
    const QByteArray body = run.aiMock->lastBody;
    PdfView* view = run.view();
    EditorDocument* document = currentDocument(run);
    const QString passage = view ? view->selectedText().left(kPassageChars) : QString();
    // An empty passage would be found in any body, so it is ruled out first. The body must then
    // hold the selection's first 20 characters, escaped as in JSON, but no page 2 mark and no line
    // that the second page has and the first lacks.
    const bool onlySelection =
        !passage.isEmpty() && body.contains(inJson(passage)) && !body.contains("[p.2]") &&
        !(document && sendsOtherPage(body, document->pageText(1), document->pageText(0)));
    const QString asked = question.value(QStringLiteral("text")).toString();
    run.check(asked.startsWith(kSelectionLabel) && answer.value(QStringLiteral("error")).toString().isEmpty() &&
                  answer.value(QStringLiteral("text")).toString().contains(QStringLiteral("요약:")) &&
                  body.contains("selected passage") && onlySelection,
              panelLabel(panel, QStringLiteral("AI explains selected text only (label='%1')")
                                    .arg(asked.left(30).simplified())));
    if (view)
      view->clearSelection();
    // Later steps wait for noteB + 2 messages: with 4 here, the failing question and its answer
    // make 6.
    run.noteB = count;
    // The next step expects the request with this model to come back as an error.
    run.ai->setModelFor(QStringLiteral("ollama"), QStringLiteral("error-model"));
    runPanel(panel, QStringLiteral("summary"), QStringLiteral("요약"));
    return kAfterRunMs;
  }));
  run.addStep(whenAiReady(run, kGroup, told, [&run] {
    QObject* panel = aiPanel(run);
    if (panel && !waitForPanelAnswer(run, panel, run.noteB + 2, QStringLiteral("failed answer")))
      return -kAiPollMs;
    const int count = messageCount(panel);
    run.check(count == run.noteB + 2 && !messageAt(panel, count - 1).value(QStringLiteral("error")).toString().isEmpty(),
              panelLabel(panel, QStringLiteral("AI failed answer shown as error")));
    run.shot(QStringLiteral("47_ai_error_retry"));
    // The model is changed before retry is called, since the new answer must carry the name
    // test-model.
    run.ai->setModelFor(QStringLiteral("ollama"), QStringLiteral("test-model"));
    callPanel(panel, "retry", {count - 1});
    return kAfterShotMs;
  }));
}

}  // namespace

void appendAiPanelSteps(Runner& run, SharedRecords&) {
  auto told = std::make_shared<bool>(false);
  appendConversation(run, told);
  appendConsentAndSettings(run, told);
  appendSelectionAndFailure(run, told);
}

}  // namespace SelfTest
