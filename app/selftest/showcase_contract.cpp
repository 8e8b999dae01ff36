// The tour's opening: the start page, the sample contract in the light and
// the dark theme, the command palette, the line editor, mark-up taken back,
// and the assistant (against the run's own mock) summarising the contract,
// proposing document actions, applying them and explaining a clause.

#include <QAbstractItemModel>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QUrl>

#include "ai/ai_conversation.h"
#include "ai/ai_conversations.h"
#include "ai/ai_service.h"
#include "ai_step_tools.h"
#include "annotations/document_annotations.h"
#include "base/program_object.h"
#include "editor/document_assistant.h"
#include "editor/editor_document.h"
#include "mock_ai.h"
#include "models/recent_files_model.h"
#include "pages/document_pages.h"
#include "shell/app_controller.h"
#include "showcase_tour.h"
#include "view/pdf_view.h"

namespace SelfTest::Showcase {

namespace {

const QString kTitle = QStringLiteral("소프트웨어 개발 용역 계약서");
const QString kPaletteQuery = QStringLiteral("ㅎㅊ");
// markUp writes this and the next text into the note and the text box; they are not part of the
// contract.
const QString kNoteText = QStringLiteral("부가세 포함 여부 확인");
const QString kReviewText = QStringLiteral("법무팀 검토");
const QString kActionQuestion = QStringLiteral("요약을 맨 앞 쪽에 넣고, 해지 기한이랑 지체상금에 형광펜 쳐 줘");
// These three are fragments of single lines of contractBody, and findLineRect has to meet them
// there. When the body is reworded or its lines are broken elsewhere, they must change with it.
const QString kLateA = QStringLiteral("을이 정당한 사유 없이");
const QString kLateB = QStringLiteral("지연 1일당");
const QString kNotice = QStringLiteral("30일 전에 서면");
// The most undo steps that undoAndPrepareAi takes, so its loop ends even if the undo position
// never comes down.
constexpr int kUndoLimit = 50;
constexpr int kPanelWaitMs = 10000;
constexpr int kPollMs = 100;

// One list entry is one line of the page, and an empty entry a blank line. Later steps and checks
// search for phrases such as "48,000,000", "지체상금의 총액" and "계약 금액의 0.1%", so each of these must
// stay whole within one entry. The title is not in here; makeContract passes it separately.
QString contractBody() {
  const QStringList lines{
      kClientName + QStringLiteral("(이하 \"갑\")와 ") + kContractor +
          QStringLiteral("(이하 \"을\")은 모바일 앱 개발 용역에 관하여"),
      QStringLiteral("다음과 같이 계약을 체결한다."),
      QString(),
      QStringLiteral("제1조 (목적)"),
      QStringLiteral("이 계약은 갑이 을에게 의뢰한 \"스마트 문서 앱\" 개발 용역의 범위와 조건을"),
      QStringLiteral("정하는 것을 목적으로 한다."),
      QString(),
      QStringLiteral("제2조 (계약 기간)"),
      QStringLiteral("계약 기간은 2026년 10월 1일부터 2027년 3월 31일까지 6개월로 한다."),
      QString(),
      QStringLiteral("제3조 (계약 금액 및 지급)"),
      QStringLiteral("① 총 계약 금액은 금 48,000,000원(부가세 별도)으로 한다."),
      QStringLiteral("② 착수금 30%는 계약 체결 후 7일 이내에 지급한다."),
      QStringLiteral("③ 중도금 40%는 중간 검수 후 14일 이내에 지급한다."),
      QStringLiteral("④ 잔금 30%는 최종 납품 후 30일 이내에 지급한다."),
      QString(),
      QStringLiteral("제4조 (납품 및 검수)"),
      QStringLiteral("을은 2027년 3월 15일까지 결과물을 납품하고, 갑은 납품일로부터"),
      QStringLiteral("10일 이내에 검수 결과를 서면으로 통지한다."),
      QString(),
      QStringLiteral("제5조 (지체상금)"),
      QStringLiteral("① 을이 정당한 사유 없이 납품을 지연하는 경우,"),
      QStringLiteral("지연 1일당 계약 금액의 0.1%를 지체상금으로 지급한다."),
      QStringLiteral("② 지체상금의 총액은 계약 금액의 10%를 넘지 않는다."),
      QString(),
      QStringLiteral("제6조 (비밀 유지)"),
      QStringLiteral("양 당사자는 계약 기간 중 및 계약 종료 후 3년간 상대방의 영업 비밀을"),
      QStringLiteral("제3자에게 누설하지 않는다."),
      QString(),
      QStringLiteral("제7조 (계약 해지)"),
      QStringLiteral("① 어느 한쪽이 계약을 위반하고 서면 통지 후 15일 이내에 시정하지 않는 경우"),
      QStringLiteral("상대방은 이 계약을 해지할 수 있다."),
      QStringLiteral("② 해지를 원하는 당사자는 30일 전에 서면으로 통보해야 한다."),
      QString(),
      QStringLiteral("제8조 (지식재산권)"),
      QStringLiteral("결과물의 저작권은 잔금 지급이 완료된 때 갑에게 이전된다."),
      QString(),
      QStringLiteral("제9조 (분쟁 해결)"),
      QStringLiteral("이 계약에 관한 분쟁은 서울중앙지방법원을 관할 법원으로 한다."),
      QString(),
      QStringLiteral("2026년 9월 30일"),
      kPartyALine,
      kPartyBLine,
      QStringLiteral("담당자 연락처: 010-1234-5678  /  contact@nuriapp.kr"),
  };
  return lines.join(QLatin1Char('\n'));
}

// The three names go in through one arg call, so a percent sign inside a name is not taken for a
// placeholder. In the text itself a percent sign must not be followed by a digit: "30% ·" is left
// alone, but "%1" is replaced. The summary check needs "[p.1]" and "지체상금" to stay.
QString summaryAnswer() {
  return QStringLiteral(
             "**%1 — %2(갑)와 %3(을)의 모바일 앱 개발 용역 계약입니다** [p.1]\n"
             "- **기간:** 2026.10.1 ~ 2027.3.31, 6개월 [p.1]\n"
             "- **금액:** 4,800만 원(부가세 별도), 30% · 40% · 30%로 나누어 지급 [p.1]\n"
             "- **납품:** 2027.3.15까지, 검수 결과는 10일 안에 통지 [p.1]\n"
             "- **지체상금:** 하루 0.1%, 최대 10% [p.2]\n"
             "- **해지:** 위반 후 15일 안에 시정하지 않으면 해지, 30일 전 서면 통보 [p.2]")
      .arg(kTitle, kClientName, kContractor);
}

// The reply is a sentence followed by a fenced block holding the actions as JSON. Its three
// entries are what the task-card check counts. "after" 0 puts the new page in front, where
// taskApplied looks for its title, and the two highlight texts are phrases of the contract that
// the same check searches for again.
QString actionAnswer() {
  const QStringList summary{
      QStringLiteral("• 당사자: ") + kClientName + QStringLiteral("(갑), ") + kContractor + QStringLiteral("(을)"),
      QStringLiteral("• 기간: 2026년 10월 1일 ~ 2027년 3월 31일 (6개월)"),
      QStringLiteral("• 금액: 48,000,000원 (부가세 별도)"),
      QStringLiteral("• 지급: 착수금 30%, 중도금 40%, 잔금 30%"),
      QStringLiteral("• 납품: 2027년 3월 15일까지, 검수 결과 10일 이내 통지"),
      QStringLiteral("• 지체상금: 하루 0.1%, 총액 10% 한도"),
      QStringLiteral("• 해지: 15일 이내 미시정 시, 30일 전 서면 통보"),
      QStringLiteral("• 비밀 유지: 계약 종료 후 3년"),
  };
  const QJsonArray actions{
      QJsonObject{{QStringLiteral("action"), QStringLiteral("new_page")},
                  {QStringLiteral("after"), 0},
                  {QStringLiteral("title"), QStringLiteral("계약 요약")},
                  {QStringLiteral("text"), summary.join(QLatin1Char('\n'))}},
      QJsonObject{{QStringLiteral("action"), QStringLiteral("highlight")},
                  {QStringLiteral("text"), QStringLiteral("30일 전에 서면으로 통보")},
                  {QStringLiteral("comment"), QStringLiteral("해지 통보 기한")}},
      QJsonObject{{QStringLiteral("action"), QStringLiteral("highlight")},
                  {QStringLiteral("text"), QStringLiteral("계약 금액의 0.1%")},
                  {QStringLiteral("comment"), QStringLiteral("하루 4만 8천 원")}},
  };
  // The JSON is appended, not put in with arg, so the percent signs in its texts stay as they are.
  // Compact output keeps it on one line, the line breaks of the summary being escaped inside the
  // string. The closing fence needs the line break before it.
  return QStringLiteral(
             "계약 요약을 맨 앞에 새 쪽으로 넣고, 해지 통보 기한과 지체상금 조항에 형광펜과 메모를 달겠습니다.\n"
             "```kestrel-actions\n") +
         QString::fromUtf8(QJsonDocument(actions).toJson(QJsonDocument::Compact)) + QStringLiteral("\n```");
}

// The amounts follow from the contract's 48,000,000: 0.1% is 48,000 a day and the 10% limit is
// 4,800,000. They must change together with the sum in contractBody. The opening phrase is what
// explainSelection looks for.
QString explanationAnswer() {
  return QStringLiteral(
      "**쉽게 말하면:** 약속한 날짜보다 늦게 납품하면, 늦어진 하루마다 계약 금액의 0.1%(**하루 4만 8천 원**)를 "
      "물어내야 한다는 뜻입니다 [p.2].\n\n"
      "- 한도는 계약 금액의 10%, 최대 **480만 원**입니다.\n"
      "- \"정당한 사유\"가 있으면 면제되므로, 지연 사유는 **서면으로 남겨 두는 것**이 좋습니다.");
}

// Forgets every recent file outside the output folder; the prefix is
// compared as written, so another folder differing only in case goes too.
void forgetOtherRecentFiles(Tour& tour) {
  RecentFilesModel* recent = tour.run.app ? tour.run.app->recentFiles() : nullptr;
  if (!recent)
    return;
  const int role = recent->roleNames().key("path", -1);
  // Both sides get forward slashes before they are compared. The slash at the end keeps a
  // neighbouring folder out: with "C:/out", the file "C:/out2/a.pdf" does not begin with "C:/out/"
  // and is forgotten.
  const QString prefix = QString(tour.run.outDir).replace(QLatin1Char('\\'), QLatin1Char('/')) + QLatin1Char('/');
  QStringList others;
  for (int row = 0; row < recent->rowCount(); ++row) {
    const QString path = recent->data(recent->index(row, 0), role).toString();
    if (!QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).startsWith(prefix))
      others << path;
  }
  // Removing starts only after the loop over the rows has ended, because each removal would shift
  // the rows still to be read.
  for (const QString& path : std::as_const(others))
    recent->remove(path);
}

// Sets the state that later scenes take for granted: Korean texts, the light theme that mainView
// checks and the window size that start checks. showNormal comes before resize, so that a
// maximised window takes the new size.
int cleanStart(Tour& tour) {
  forgetOtherRecentFiles(tour);
  if (tour.run.app) {
    tour.run.app->setLanguage(QStringLiteral("ko"));
    tour.run.app->setThemeMode(QStringLiteral("light"));
  }
  if (QQuickWindow* window = tour.run.window()) {
    window->showNormal();
    window->resize(1600, 1000);
  }
  return 1200;
}

int makeContract(Tour& tour) {
  const QString path = tour.out(kContractFile);
  // A contract left by an earlier run in the same folder is removed first, so the new one does not
  // meet a file of its name.
  QFile::remove(path);
  EditorDocument* document = nullptr;
  if (tour.run.app && tour.run.app->createBlankPdf(QUrl::fromLocalFile(path), 1, false))
    document = tour.current();
  if (document) {
    // The text goes in behind the blank page, and only then is the blank page deleted, so the
    // document is never without a page. Saving comes last and writes the finished contract.
    document->assistant()->addTextPages(1, kTitle, contractBody());
    document->pages()->deletePages({0});
    tour.run.app->saveCurrent();
  }
  tour.stepCheck(document != nullptr, QStringLiteral("sample contract made"));
  if (PdfView* view = tour.run.view())
    view->setZoomMode(1);
  return 1500;
}

// Zoom and page are what mainView expects; the toast is hidden first to keep it out of the
// picture.
int firstPageAt125(Tour& tour) {
  tour.hideToast();
  if (PdfView* view = tour.run.view()) {
    view->setZoom(1.25);
    view->goToPage(0, -1, false);
  }
  return 900;
}

int markUp(Tour& tour) {
  EditorDocument* document = tour.need(QStringLiteral("mark-up"));
  if (!document)
    return 900;
  // Undo position and annotation count must both be taken before the first annotation:
  // undoAndPrepareAi goes back to the one and compares with the other.
  tour.run.noteC = document->undoPosition();
  tour.annotsBefore = tour.annotCount(document);
  DocumentAnnotations* annots = document->annots();
  const QColor blue(61, 90, 254);
  // Each mark is placed by searching for its line, so it follows the text wherever the layout puts
  // it. A line that is not found leaves out its marks, and the count check of the scene then
  // fails.
  if (const FoundLine amount = tour.findLineRect(QStringLiteral("48,000,000")); amount.found()) {
    annots->createMarkup(amount.page, QStringLiteral("highlight"), {amount.box}, QColor(255, 226, 64), 1.0F);
    annots->createNote(amount.page, QPointF(amount.box.right() + 8, amount.box.top()), kNoteText, QColor(255, 176, 32));
  }
  if (const FoundLine date = tour.findLineRect(QStringLiteral("2027년 3월 15일")); date.found())
    annots->createMarkup(date.page, QStringLiteral("underline"), {date.box}, QColor(220, 38, 38), 1.0F);
  const FoundLine heading = tour.findLineRect(QStringLiteral("제5조"));
  const FoundLine total = tour.findLineRect(QStringLiteral("지체상금의 총액"));
  if (heading.found()) {
    const QRectF a = heading.box;
    // The frame normally ends 4 below the line on the total. When that line is on another page,
    // its position means nothing here, and the frame ends 58 below the heading instead: a heading
    // whose bottom is at 400 gives 458.
    const double bottom = total.page == heading.page ? total.box.bottom() + 4 : a.bottom() + 58;
    annots->createShape(heading.page, QStringLiteral("square"), QPointF(a.left() - 6, a.top() - 4),
                        QPointF(a.left() + 330, bottom), blue, Qt::transparent, 1.5F, 1.0F);
    // The frame's right edge is at left + 330, so the text box starting at left + 345 stands 15
    // clear of it.
    annots->createFreeText(heading.page, QRectF(a.left() + 345, a.top(), 150, 22), kReviewText, 12, blue);
  }
  if (PdfView* view = tour.run.view())
    view->goToPage(0, -1, false);
  return 900;
}

// The picture of the mark-up is taken here, at the start of the next step, so the view has had
// time to draw it. It must come before the undo, which removes what it shows.
int undoAndPrepareAi(Tour& tour) {
  tour.shoot(QStringLiteral("06_annotations"));
  if (EditorDocument* document = tour.need(QStringLiteral("undo the mark-up"))) {
    // Undoes until the position noted by markUp is reached, so edits made before it stay. If it
    // was 3 and is now 8, the loop runs until it is 3 again, which need not be one undo an
    // annotation.
    for (int i = 0; i < kUndoLimit && document->canUndo() && tour.run.noteC < document->undoPosition(); ++i)
      document->undo();
    const int left = tour.annotCount(document);
    tour.stepCheck(left == tour.annotsBefore,
                   QStringLiteral("mark-up undone (%1 annotations, %2 before)").arg(left).arg(tour.annotsBefore));
  }
  tour.setRoot("mode", QStringLiteral("view"));
  tour.run.aiMock = tour.run.startMock();
  tour.run.ai = ProgramObject<AiService>::get();
  // The service is pointed at the run's own mock before any question is asked, so the answers are
  // the scripted ones; the key is a dummy.
  tour.run.pointAiAt(tour.run.aiMock->serverPort());
  if (AiService* ai = tour.run.ai) {
    ai->setApiKey(QStringLiteral("gemini"), QStringLiteral("fake-api"));
    ai->setModelFor(QStringLiteral("gemini"), QStringLiteral("gemini-3.8-flash"));
    ai->setProvider(QStringLiteral("gemini"));
    ai->setMaskPersonal(true);
  }
  tour.stepCheck(tour.run.ai != nullptr, QStringLiteral("assistant at the mock"));
  return 300;
}

// The panel is built the first time the assistant opens, so it opens
// first; the conversation starts empty and the document needs no consent.
int askSummary(Tour& tour) {
  tour.setRoot("aiOpen", true);
  const std::optional<bool> built = tour.waitUntil(
      QStringLiteral("assistant panel"), [&tour] { return aiPanel(tour.run) != nullptr; }, kPanelWaitMs);
  // This tests whether waitUntil has an answer yet, not what the answer is. While there is none
  // the step returns a negative delay to be run again. An answer of false goes on and is caught by
  // the test for a null panel below.
  if (!built)
    return -kPollMs;
  EditorDocument* document = tour.need(QStringLiteral("summary"));
  QObject* panel = aiPanel(tour.run);
  if (!document || !panel || !tour.run.aiMock)
    return 2000;
  // Consent has to be given on the instance that the interface uses, so it is fetched from the QML
  // engine by its registered type; a new object would not be seen by the panel.
  const int type = qmlTypeId("Kestrel", 1, 0, "AiConversations");
  if (auto* conversations = tour.run.engine ? tour.run.engine->singletonInstance<AiConversations*>(type) : nullptr)
    conversations->consent(document->docId(), QStringLiteral("gemini"));
  if (auto* messages = panel->property("messages").value<AiConversation*>())
    messages->clear();
  // The mock must hold its answer before the question is sent, so it is set ahead of the call to
  // the panel.
  tour.run.aiMock->answerChunks = {summaryAnswer()};
  callPanel(panel, "run", {QStringLiteral("summary"), QString(), QStringLiteral("요약"), QString()});
  return 2000;
}

int askActions(Tour& tour) {
  tour.shoot(QStringLiteral("07_ai_summary"));
  EditorDocument* document = tour.current();
  // Counted while the actions are not even proposed, so taskApplied can tell the added page from
  // those already there.
  tour.pagesBefore = document ? document->pageCount() : 0;
  if (tour.run.aiMock)
    tour.run.aiMock->answerChunks = {actionAnswer()};
  callPanel(aiPanel(tour.run), "run", {QStringLiteral("ask"), kActionQuestion, kActionQuestion, QString()});
  return 2000;
}

int applyActions(Tour& tour) {
  tour.shoot(QStringLiteral("08_ai_task_card"));
  QObject* panel = aiPanel(tour.run);
  // The message to apply is the last one, the same one that the task-card check has counted. The
  // picture comes first, because applying changes the document.
  callPanel(panel, "applyActions", {messageCount(panel) - 1});
  return 1200;
}

int toNotice(Tour& tour) {
  tour.shoot(QStringLiteral("09_ai_task_applied"));
  // The line is looked up afresh, since the summary page put in front has moved its page number on
  // by one.
  const FoundLine notice = tour.findLineRect(kNotice);
  if (PdfView* view = tour.run.view()) {
    view->setZoom(1.25);
    if (notice.found())
      view->goToPage(notice.page, -1, false);
  }
  return 900;
}

// A step of its own after toNotice, so the page is already showing at its new zoom. The target is
// 260 above the line, which keeps some of the clause in sight: a line at 600 gives 340.
int noticeInView(Tour& tour) {
  const FoundLine notice = tour.findLineRect(kNotice);
  if (PdfView* view = tour.run.view(); view && notice.found())
    view->goToPage(notice.page, notice.box.top() - 260, false);
  return 900;
}

int toLateClause(Tour& tour) {
  tour.shoot(QStringLiteral("10_ai_highlight_result"));
  const FoundLine a = tour.findLineRect(kLateA);
  const FoundLine b = tour.findLineRect(kLateB);
  // The clause is selected with one drag, which needs both lines on the same page. Otherwise the
  // step leaves the view and the mock's answer as they were.
  if (!a.found() || b.page != a.page)
    return 800;
  if (PdfView* view = tour.run.view())
    view->goToPage(a.page, a.box.top() - 200, false);
  if (tour.run.aiMock)
    tour.run.aiMock->answerChunks = {explanationAnswer()};
  return 800;
}

int selectLateClause(Tour& tour) {
  const FoundLine a = tour.findLineRect(kLateA);
  const FoundLine b = tour.findLineRect(kLateB);
  tour.setRoot("tool", QStringLiteral("select"));
  if (!a.found() || b.page != a.page)
    return 500;
  // The drag runs from just inside the left end of the first line to just inside the right end of
  // the second, at mid-height, so both lines are covered whole. The window points are worked out
  // here, after toLateClause has scrolled, because they depend on the view's position.
  tour.run.drag(tour.windowPoint(a.page, QPointF(a.box.left() + 1, a.box.center().y())),
                tour.windowPoint(a.page, QPointF(b.box.right() - 1, b.box.center().y())));
  return 500;
}

}  // namespace

// Appends the steps in the order they must run: each builds on the document, view and panel left
// by the one before. Most steps that take a picture take it first and then set up the next scene.
void appendContractSteps(Tour& tour) {
  Runner& run = tour.run;
  // The step keeps a reference to the tour, so the tour must live until the last step has run. The
  // body is copied as a plain function pointer, which is why the lambdas below capture nothing and
  // get the tour as their argument.
  auto add = [&run, &tour](int (*body)(Tour&)) { run.addStep([&tour, body] { return body(tour); }); };
  add(cleanStart);
  add([](Tour& t) {
    t.shoot(QStringLiteral("01_start"));
    return 100;
  });
  add(makeContract);
  add(firstPageAt125);
  add([](Tour& t) {
    t.shoot(QStringLiteral("02_main_view"));
    if (t.run.app)
      t.run.app->setThemeMode(QStringLiteral("dark"));
    return 900;
  });
  add([](Tour& t) {
    t.shoot(QStringLiteral("03_dark_mode"));
    if (t.run.app)
      t.run.app->setThemeMode(QStringLiteral("light"));
    return 900;
  });
  add([](Tour& t) {
    t.call(QStringLiteral("palette"), "openPalette", {kPaletteQuery});
    return 600;
  });
  // The palette is closed before the mode and tool change, so that it does not cover the page when
  // the next step clicks on it.
  add([](Tour& t) {
    t.shoot(QStringLiteral("04_command_palette"));
    t.call(QStringLiteral("palette"), "close");
    t.setRoot("mode", QStringLiteral("edit"));
    t.setRoot("tool", QStringLiteral("edittext"));
    return 700;
  });
  // With the text tool chosen in the step before, a click on the middle of the contract's opening
  // line opens the line editor that scene 05 checks.
  add([](Tour& t) {
    if (const FoundLine opening = t.findLineRect(kClient + QStringLiteral("(이하")); opening.found())
      t.run.click(t.windowPoint(opening.page, opening.box.center()));
    return 700;
  });
  add([](Tour& t) {
    t.shoot(QStringLiteral("05_text_edit"));
    // Escape leaves the line editor before the tool and mode change, so the opening line keeps its
    // text for the searches that follow.
    t.run.key(Qt::Key_Escape);
    t.setRoot("tool", QStringLiteral("select"));
    t.setRoot("mode", QStringLiteral("comment"));
    return 500;
  });
  add(markUp);
  add(undoAndPrepareAi);
  add(askSummary);
  add(askActions);
  add(applyActions);
  // Changes the zoom mode for the picture of the applied actions, which toNotice takes at its
  // start before it goes back to 1.25.
  add([](Tour& t) {
    if (PdfView* view = t.run.view())
      view->setZoomMode(2);
    return 900;
  });
  add(toNotice);
  add(noticeInView);
  add(toLateClause);
  // Ends with the clause selected and its explanation set as the mock's next answer, ready for a
  // question about the selection.
  add(selectLateClause);
}

}  // namespace SelfTest::Showcase
