/*
 * Has the assistant's panel propose six document actions through the mock server, applies them,
 * reads the document back and undoes them. The steps run in order and hand figures on through the
 * runner: noteB comes from the panel steps before them, while noteA holds the page count and noteC
 * the undo position from before the actions. The outline is not up to date as soon as an edit or
 * undo returns, so both results are polled until they settle. The last step also puts back what
 * the group changed.
 */
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <algorithm>
#include <memory>

#include "ai/ai_service.h"
#include "ai_step_tools.h"
#include "ai_step_verdicts.h"
#include "bookmarks/outline_model.h"
#include "document/document_text_pages.h"
#include "editor/editor_document.h"
#include "early_step_tools.h"
#include "forms/document_forms.h"
#include "mock_ai.h"
#include "recognition/document_recognition.h"
#include "steps_ai.h"
#include "view/pdf_view.h"

namespace SelfTest {

namespace {

// A step returns one of these as the delay before the next step; a poll interval is returned
// negated, which runs the same step again.
constexpr int kAfterRunMs = 200;
constexpr int kAfterApplyMs = 900;
constexpr int kAfterUndoMs = 700;
constexpr int kAfterCleanUpMs = 300;
constexpr int kPollMs = 100;
// The outline is read again on the pool after an edit or an undo.
constexpr int kReadBackMs = 10000;

const QString kGroup = QStringLiteral("AI document actions");
const QString kField = QStringLiteral("고객명");
const QString kCustomer = QStringLiteral("김하늘");
const QString kHighlighted = QStringLiteral("휘리를 포함합니다");
const QString kNote = QStringLiteral("AI 메모");
const QString kBookmark = QStringLiteral("AI 책갈피");
const QString kActionQuestion = QStringLiteral("요약을 새 쪽으로 넣어줘");

// The mock's whole answer: a sentence and the action block, its array
// ending with a comma after the last action as a model may write it.
QString actionAnswer() {
  // Page numbers here count from 1. The last highlight names no page and a sentence the document
  // is not expected to hold, so five actions should succeed and the sixth be refused.
  const QJsonArray actions{
      QJsonObject{{"action", "new_page"},
                  {"after", 1},
                  {"title", "AI 요약"},
                  {"text", QStringLiteral("이 문서는 Kestrel 시험 문서입니다.\n\n• 검색, 편집, 주석 기능을 확인합니다.\n"
                                          "• 한글과 English가 섞여 있습니다.")}},
      QJsonObject{{"action", "highlight"}, {"page", 2}, {"text", kHighlighted}, {"comment", "검색어"}},
      QJsonObject{{"action", "fill"}, {"field", kField}, {"value", kCustomer}},
      QJsonObject{{"action", "note"}, {"page", 1}, {"text", kNote}},
      QJsonObject{{"action", "bookmark"}, {"title", kBookmark}, {"page", 2}},
      QJsonObject{{"action", "highlight"}, {"text", "없는 문장 가나다라마바사"}},
  };
  QString array = QString::fromUtf8(QJsonDocument(actions).toJson(QJsonDocument::Compact));
  // Puts the comma before the closing bracket, so [a,b] becomes [a,b,].
  array.insert(array.size() - 1, QLatin1Char(','));
  return QStringLiteral("요약을 새 쪽으로 넣고, 중요한 곳에 표시하겠습니다.\n```kestrel-actions\n") + array +
         QStringLiteral("\n```");
}

QString fieldValue(EditorDocument* document) {
  QString value;
  if (document)
    for (const QVariant& field : document->forms()->formFields())
      if (field.toMap().value(QStringLiteral("name")).toString() == kField)
        value = field.toMap().value(QStringLiteral("value")).toString();
  return value;
}

// Tells a missing field from one that is there but empty; fieldValue gives an empty string for
// both.
bool hasField(EditorDocument* document) {
  if (!document)
    return false;
  const QVariantList fields = document->forms()->formFields();
  return std::any_of(fields.begin(), fields.end(), [](const QVariant& field) {
    return field.toMap().value(QStringLiteral("name")).toString() == kField;
  });
}

// Searches all pages rather than one fixed index, since the inserted page shifts those behind it.
// On a page holding the phrase, a highlight touching a box of the first hit is enough.
bool highlightOver(EditorDocument* document) {
  for (int page = 0; page < document->pageCount(); ++page) {
    const QList<PageSearchHit> hits = document->textPages().searchPage(page, kHighlighted);
    if (hits.isEmpty())
      continue;
    for (const QVariantMap& info : Runner::annotsOnPage(document, page)) {
      const QRectF rect = info.value(QStringLiteral("rect")).toRectF();
      if (info.value(QStringLiteral("type")).toString() != QLatin1String("highlight"))
        continue;
      for (const QRectF& box : hits.first().rects)
        if (rect.intersects(box))
          return true;
    }
  }
  return false;
}

bool bookmarkToSecondPage(EditorDocument* document) {
  const OutlineModel* outline = document->outline();
  if (!outline)
    return false;
  // Node pages count from 0, so the second page is 1.
  for (const OutlineModel::Node& node : outline->nodes())
    if (node.title == kBookmark && node.page == 1)
      return true;
  return false;
}

ActionReadBack readBack(Runner& run, EditorDocument* document) {
  if (!document)
    return {};
  return {highlightOver(document), run.hasAnnotContents(document, kNote), bookmarkToSecondPage(document),
          fieldValue(document)};
}

// Polls until the read-back says nothing is wrong or kReadBackMs have
// passed since the first call; empty while polling, else what is wrong.
std::optional<QString> settle(const std::shared_ptr<QElapsedTimer>& clock, const std::function<QString()>& wrong) {
  if (!clock->isValid())
    clock->start();
  QString problem = wrong();
  if (!problem.isEmpty() && clock->elapsed() < kReadBackMs)
    return std::nullopt;
  // Made invalid again so that the next step sharing this clock starts its own ten seconds.
  clock->invalidate();
  return problem;
}

void appendProposal(Runner& run, const std::shared_ptr<bool>& told, const std::shared_ptr<int>& before) {
  run.addStep(whenAiReady(run, kGroup, told, [&run, before] {
    QObject* panel = aiPanel(run);
    // A retry replaces the failed answer instead of adding one, so the count must still be noteB
    // plus one question and one answer: with noteB 4 it stays 6.
    if (panel && !waitForPanelAnswer(run, panel, run.noteB + 2, QStringLiteral("retried answer")))
      return -kAiPollMs;
    const int count = messageCount(panel);
    const QVariantMap last = messageAt(panel, count - 1);
    const QString model = last.value(QStringLiteral("model")).toString();
    // test-model was set just before the retry, so its name shows that the answer came from the
    // new request and not from the failed one.
    run.check(count == run.noteB + 2 && last.value(QStringLiteral("error")).toString().isEmpty() &&
                  last.value(QStringLiteral("text")).toString().contains(QStringLiteral("요약:")) &&
                  model == QLatin1String("test-model"),
              panelLabel(panel, QStringLiteral("AI retry replaces the failed answer (%1 messages, model=%2)")
                                    .arg(count)
                                    .arg(model)));
    run.shot(QStringLiteral("48_ai_answer_tools"));
    EditorDocument* document = currentDocument(run);
    run.noteA = document ? document->pageCount() : 0;
    if (document)
      document->forms()->createField(0, QStringLiteral("text"), QRectF(300, 700, 180, 22), kField, {});
    // Read once the field exists: undoing the actions has to stop here, with the field still in
    // place for the clean-up to remove.
    run.noteC = document ? document->undoPosition() : 0;
    run.aiMock->answerChunks = {actionAnswer()};
    *before = messageCount(panel);
    // The mock's answer and the message count are set before the question goes out, so the next
    // step can wait for two more messages than before.
    callPanel(panel, "run", {QStringLiteral("ask"), kActionQuestion, kActionQuestion, QString()});
    return kAfterRunMs;
  }));
  run.addStep(whenAiReady(run, kGroup, told, [&run, before] {
    QObject* panel = aiPanel(run);
    if (panel && !waitForPanelAnswer(run, panel, *before + 2, QStringLiteral("proposed actions")))
      return -kAiPollMs;
    const int count = messageCount(panel);
    const QVariantMap last = messageAt(panel, count - 1);
    const qsizetype actions = last.value(QStringLiteral("actions")).toList().size();
    // The request body must name the action block too, which shows that the format was mentioned
    // to the model.
    run.check(actions == 6 && !last.value(QStringLiteral("text")).toString().isEmpty() &&
                  run.aiMock->lastBody.contains("kestrel-actions"),
              panelLabel(panel, QStringLiteral("AI proposes document actions (%1)").arg(actions)));
    run.shot(QStringLiteral("49_ai_actions_card"));
    callPanel(panel, "applyActions", {count - 1});
    return kAfterApplyMs;
  }));
}

void appendAppliedAndUndone(Runner& run, const std::shared_ptr<bool>& told) {
  auto clock = std::make_shared<QElapsedTimer>();
  run.addStep(whenAiReady(run, kGroup, told, [&run, clock] {
    EditorDocument* document = currentDocument(run);
    // Has no value while polling goes on; afterwards an empty string means nothing is missing, and
    // other text says what is.
    const std::optional<QString> missing =
        settle(clock, [&run, document] { return missingActions(readBack(run, document), kCustomer); });
    if (!missing)
      return -kPollMs;
    QObject* panel = aiPanel(run);
    const QVariantList results = messageAt(panel, messageCount(panel) - 1).value(QStringLiteral("results")).toList();
    int done = 0;
    for (const QVariant& result : results)
      done += result.toMap().value(QStringLiteral("ok")).toBool() ? 1 : 0;
    const int pages = document ? document->pageCount() : 0;
    const QString second = document ? document->pageText(1) : QString();
    const QString field = fieldValue(document);
    // Five successes alone could hide a wrong refusal, so the refused action must also be the last
    // one, whose sentence is not found.
    const bool lastRefused = !results.isEmpty() && !results.constLast().toMap().value(QStringLiteral("ok")).toBool();
    QString label = QStringLiteral("AI actions applied: %1/6 ok, pages %2->%3, field='%4', new page text='%5'")
                        .arg(done)
                        .arg(run.noteA)
                        .arg(pages)
                        .arg(field, second.left(30).simplified());
    if (!missing->isEmpty())
      label += QStringLiteral(": ") + *missing;
    // With noteA 8 the document must now have 9 pages. The new page is checked by its extracted
    // text and also through recognition, which must report text on it.
    run.check(done == 5 && lastRefused && pages == run.noteA + 1 && field == kCustomer && missing->isEmpty() &&
                  second.contains(QStringLiteral("AI 요약")) && second.contains(QStringLiteral("시험 문서")) &&
                  document && document->recognition()->pageHasText(1),
              panelLabel(panel, label));
    // Brings the new page, index 1, into view for the screenshot the next step takes.
    if (PdfView* view = run.view())
      view->goToPage(1, -1, false);
    return kAfterApplyMs;
  }));
  run.addStep(whenAiReady(run, kGroup, told, [&run] {
    run.shot(QStringLiteral("50_ai_new_page"));
    QObject* panel = aiPanel(run);
    callPanel(panel, "undoActions", {messageCount(panel) - 1});
    return kAfterUndoMs;
  }));
  // Added without whenAiReady, because its clean-up has to run even when the assistant is missing;
  // only the undo check depends on aiMissing.
  run.addStep([&run, clock] {
    EditorDocument* document = currentDocument(run);
    if (aiMissing(run).isEmpty()) {
      const std::optional<QString> left = settle(clock, [&run, document] {
        return remainingActions(readBack(run, document), run.noteC, document ? document->undoPosition() : -1);
      });
      // Returning here puts off the clean-up until the undo has settled or the ten seconds are
      // over.
      if (!left)
        return -kPollMs;
      const int pages = document ? document->pageCount() : 0;
      QString label =
          QStringLiteral("AI actions undone together (pages %1, field='%2')").arg(pages).arg(fieldValue(document));
      if (!left->isEmpty())
        label += QStringLiteral(": ") + *left;
      run.check(pages == run.noteA && left->isEmpty(), label);
    }
    // The clean-up runs whatever came before; the field the group made goes
    // with one more undo.
    if (hasField(document))
      document->undo();
    if (run.aiMock)
      run.aiMock->answerChunks = kMockAnswerChunks;
    if (QObject* root = run.root())
      root->setProperty("aiOpen", false);
    if (run.ai)
      run.ai->setScriptedBase(QString());
    return kAfterCleanUpMs;
  });
}

}  // namespace

void appendAiActionSteps(Runner& run, SharedRecords&) {
  auto told = std::make_shared<bool>(false);
  auto before = std::make_shared<int>(0);
  appendProposal(run, told, before);
  appendAppliedAndUndone(run, told);
}

}  // namespace SelfTest
