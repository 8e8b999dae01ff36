// The tour's third stretch: on the signature block a seal and its mark
// erased, the mark typed again and a new seal placed turned; words styled
// while they are typed; the update switch of the settings; the window in
// English and Japanese; a regular-expression search, a quotation, and the
// search over every open document.

#include <QQuickItem>
#include <QUrl>
#include <algorithm>

#include "ai/ai_service.h"
#include "early_step_tools.h"
#include "editor/editor_document.h"
#include "mock_ai.h"
#include "models/search_model.h"
#include "seal_spots.h"
#include "shell/app_controller.h"
#include "shell/update_checker.h"
#include "showcase_tour.h"
#include "view/pdf_view.h"

namespace SelfTest::Showcase {

namespace {

const QString kMark = QStringLiteral("(인)");
const QString kSigner = QStringLiteral("최유나");
const QString kSpecialTerms = QStringLiteral("특약: 잔금은 10월 31일까지 지급한다.");
// Digits, an optional decimal part and a percent sign: it matches 10% and 3.5% but not the 30 of
// 30일. The doubled backslashes are C++ escapes for single ones.
const QString kPercentPattern = QStringLiteral("\\d+(\\.\\d+)?%");
const QString kQuoteFile = QStringLiteral("개발_용역_견적서.pdf");
constexpr double kSpotMargin = 4;
constexpr int kSearchPollMs = 100;

// The body given to makeSampleDocument. Its percentages, 10, 30, 40, 30 and 15, give
// kPercentPattern five matches, so the search over every document has something to find outside
// the contract. Amounts are pushed right by counted spaces, which need counting again when an
// item's wording changes.
QString quotationBody() {
  const QStringList lines{
      QStringLiteral("수신: ") + kClientName + QStringLiteral(" 귀중"),
      QStringLiteral("발신: ") + kContractor,
      QStringLiteral("견적일: 2026년 9월 20일"),
      QString(),
      QStringLiteral("1. 스마트 문서 앱 기획 및 설계") + QString(10, QLatin1Char(' ')) + QStringLiteral("12,000,000원"),
      QStringLiteral("2. 앱 개발 (iOS, Android)") + QString(15, QLatin1Char(' ')) + QStringLiteral("28,000,000원"),
      QStringLiteral("3. 테스트 및 안정화") + QString(23, QLatin1Char(' ')) + QStringLiteral("8,000,000원"),
      QString(),
      QStringLiteral("공급가액 합계: 48,000,000원"),
      QStringLiteral("부가세 10%: 4,800,000원"),
      QStringLiteral("총액: 52,800,000원"),
      QString(),
      QStringLiteral("※ 대금은 착수금 30%, 중간 검수 후 40%, 납품 후 30%로 나누어 청구합니다."),
      QStringLiteral("※ 납품 후 유지보수는 연간 계약 금액의 15%로 따로 협의합니다."),
      QStringLiteral("※ 이 견적은 발행일로부터 30일 동안 유효합니다."),
  };
  return lines.join(QLatin1Char('\n'));
}

QQuickItem* searchPanel(const Tour& tour) {
  return tour.run.findItem("objectName", QStringLiteral("searchPanel"), true);
}

int eraseDrag(Tour& tour) {
  EditorDocument* document = tour.need(QStringLiteral("erase the old seal"));
  if (!document)
    return 900;
  const QList<PageSearchHit> hits = document->textPages().searchPage(0, kMark);
  const QRectF mark = hits.isEmpty() ? QRectF() : unionOf(hits.first().rects);
  const QRectF seal = sealSquareAround(mark, 42, -21, -22);
  // Covers both the mark and the seal square, grown by 4 on every side. It is kept in the tour
  // because newSeal places its image in the same rectangle. The drag below runs from corner to
  // corner with whichever tool the preceding stretch left chosen.
  tour.stampSwapRect = mark.united(seal).adjusted(-kSpotMargin, -kSpotMargin, kSpotMargin, kSpotMargin);
  tour.run.drag(tour.windowPoint(0, tour.stampSwapRect.topLeft()),
                tour.windowPoint(0, tour.stampSwapRect.bottomRight()));
  return 900;
}

int newSeal(Tour& tour) {
  PdfView* view = tour.run.view();
  if (tour.run.app && view) {
    const QString seal = tour.run.app->makeSeal(kSigner, 0, QString());
    view->placeImageIn(seal, QStringLiteral("도장"), 0, tour.stampSwapRect);
    // Turns whatever is selected, so it has to follow the placing at once, before the selection
    // can change.
    view->setSelectedAnnotRotation(-12);
  }
  tour.setRoot("tool", QStringLiteral("select"));
  return 900;
}

// Works on the text editor that the click opens: the step before chose the addtext tool, and size
// and colour are set after the typing, while the words are still uncommitted. commitWords
// photographs that state and only then ends it with Ctrl+Return.
int styledWords(Tour& tour) {
  clickItem(tour.run, QStringLiteral("eraseNextClose"));
  tour.run.click(tour.windowPoint(0, QPointF(90, 410)));
  tour.run.typeText(kSpecialTerms);
  clickItem(tour.run, QStringLiteral("fontSize16"));
  if (PdfView* view = tour.run.view())
    view->setInputColor(QColor(QStringLiteral("#3D5AFE")));
  return 600;
}

// The update part of the settings shows only with an update service to
// ask; without one the run's update mock stands in while the dialog is open.
void giveUpdateService(Tour& tour) {
  UpdateChecker* updater = tour.run.updater();
  if (!updater || !updater->serverHost().isEmpty())
    return;
  if (!tour.run.updateMock)
    tour.run.updateMock = tour.run.startMock();
  // Saved before it is overwritten; takeUpdateServiceBack writes it back once the dialog has been
  // told to close. The mock is started only when the run has none and stays with the runner.
  tour.realUpdateEndpoint = updater->endpoint();
  updater->setEndpoint(
      QUrl(QStringLiteral("http://127.0.0.1:%1/api/update/kestrel").arg(tour.run.updateMock->serverPort())));
}

// Without a mock giveUpdateService has saved nothing, and writing realUpdateEndpoint back would
// replace the endpoint with an unset one.
void takeUpdateServiceBack(Tour& tour) {
  if (UpdateChecker* updater = tour.run.updater(); updater && tour.run.updateMock)
    updater->setEndpoint(tour.realUpdateEndpoint);
}

int commitWords(Tour& tour) {
  tour.shoot(QStringLiteral("43_text_live_style"));
  tour.run.key(Qt::Key_Return, Qt::ControlModifier);
  tour.setRoot("tool", QStringLiteral("select"));
  tour.setRoot("mode", QStringLiteral("view"));
  tour.setRoot("textSize", 14);
  tour.setRoot("textColor", QColor(QStringLiteral("#16181D")));
  giveUpdateService(tour);
  tour.call(QStringLiteral("settingsDialog"), "open");
  return 900;
}

// Walks up from the switch to the nearest Flickable, or type derived from it, and scrolls that.
// Without the switch or such an ancestor the dialog stays as it is.
int scrollToUpdates(Tour& tour) {
  QQuickItem* toggle = tour.run.findItem("objectName", QStringLiteral("checkUpdatesSwitch"));
  QQuickItem* flickable = toggle ? toggle->parentItem() : nullptr;
  while (flickable && !flickable->inherits("QQuickFlickable"))
    flickable = flickable->parentItem();
  if (!flickable)
    return 500;
  const auto* content = flickable->property("contentItem").value<QQuickItem*>();
  const double y = content ? toggle->mapToItem(content, QPointF(0, 0)).y() - 60 : 0;
  const double end = flickable->property("contentHeight").toDouble() - flickable->height();
  // The upper limit goes first and zero last: content 900 high in a view of 500 ends at 400, so a
  // y of 700 becomes 400, while content of 300 gives an end of -200 and the result is 0.
  flickable->setProperty("contentY", std::max(0.0, std::min(y, end)));
  return 500;
}

int searchSetUp(Tour& tour) {
  tour.hideToast();
  tour.switchToDocument(kContractKey);
  tour.setRoot("mode", QStringLiteral("view"));
  tour.setRoot("aiOpen", false);
  tour.setRoot("leftPanelOpen", true);
  tour.setRoot("leftPanel", QStringLiteral("search"));
  if (PdfView* view = tour.run.view()) {
    view->setZoom(1.0);
    view->goToPage(1, -1, false);
  }
  return 900;
}

int regexSearch(Tour& tour) {
  tour.callOn(searchPanel(tour), "setAllDocs", {false});
  EditorDocument* document = tour.need(QStringLiteral("regular-expression search"));
  // The options are in place before Return is pressed, so the search runs with them. The
  // regular-expression switch stays on until commentThread turns it off.
  if (SearchModel* search = document ? document->searchModel() : nullptr) {
    search->setMatchCase(false);
    search->setWholeWord(false);
    search->setRegex(true);
    search->setHighlightAll(true);
  }
  if (QQuickItem* field = tour.run.findItem("objectName", QStringLiteral("searchField"))) {
    // Keys go to the item with active focus; without this the Return would land elsewhere.
    field->forceActiveFocus();
    field->setProperty("text", kPercentPattern);
    tour.run.key(Qt::Key_Return);
  }
  return 600;
}

int awaitSearch(Tour& tour) {
  EditorDocument* document = tour.current();
  // Looked up anew on each call; a missing document or model counts as finished, so the wait ends
  // at once instead of running to its timeout.
  const SearchModel* search = document ? document->searchModel() : nullptr;
  const std::optional<bool> done =
      tour.waitUntil(QStringLiteral("search of the contract"), [search] { return !search || !search->searching(); });
  // Tests whether the optional holds a value, not the value: undecided gives -100, and a settled
  // false moves on with 900 just as a true one does.
  return done ? 900 : -kSearchPollMs;
}

int allDocuments(Tour& tour) {
  tour.hideToast();
  // Making the quotation brought it to the front, so the contract is made current again before the
  // panel is touched.
  tour.switchToDocument(kContractKey);
  tour.setRoot("leftPanel", QStringLiteral("search"));
  tour.callOn(searchPanel(tour), "setAllDocs", {true});
  return 1500;
}

int awaitAllDocuments(Tour& tour) {
  // The model is reached through the QML item by property name; a missing list, model or searching
  // property reads as finished.
  QQuickItem* results = tour.run.findItem("objectName", QStringLiteral("searchResults"));
  QObject* model = results ? results->property("model").value<QObject*>() : nullptr;
  const std::optional<bool> done = tour.waitUntil(QStringLiteral("search of every document"),
                                                  [model] { return !model || !model->property("searching").toBool(); });
  return done ? 600 : -kSearchPollMs;
}

}  // namespace

void appendStampSteps(Tour& tour) {
  Runner& run = tour.run;
  auto add = [&run, &tour](int (*body)(Tour&), int deadlineMs = Runner::kDefaultStepDeadlineMs) {
    run.addStep([&tour, body] { return body(tour); }, deadlineMs);
  };
  auto hideToast = [](Tour& t) {
    t.hideToast();
    return 400;
  };
  add(eraseDrag);
  add(hideToast);
  add([](Tour& t) {
    t.shoot(QStringLiteral("40_stamp_swap_erase"));
    clickItem(t.run, QStringLiteral("eraseAddText"));
    return 600;
  });
  add([](Tour& t) {
    t.run.key(Qt::Key_Return);
    return 500;
  });
  add(newSeal);
  add(hideToast);
  add([](Tour& t) {
    t.shoot(QStringLiteral("41_stamp_swap_turned"));
    if (PdfView* view = t.run.view())
      view->deselectAnnot();
    t.setRoot("mode", QStringLiteral("edit"));
    t.setRoot("tool", QStringLiteral("addtext"));
    return 700;
  });
  add(styledWords);
  add(commitWords);
  add(scrollToUpdates);
  add([](Tour& t) {
    t.shoot(QStringLiteral("42_update_settings"));
    t.call(QStringLiteral("settingsDialog"), "close");
    takeUpdateServiceBack(t);
    if (t.run.app) {
      t.run.app->setCurrentIndex(t.savedTabIndex);
      t.run.app->setLanguage(QStringLiteral("en"));
    }
    return 1200;
  });
  add([](Tour& t) {
    t.shoot(QStringLiteral("21_english_ui"));
    if (t.run.app)
      t.run.app->setLanguage(QStringLiteral("ja"));
    return 1200;
  });
  add([](Tour& t) {
    t.shoot(QStringLiteral("22_japanese_ui"));
    if (t.run.app)
      t.run.app->setLanguage(QStringLiteral("ko"));
    if (AiService* ai = t.run.ai) {
      ai->setApiKey(QStringLiteral("gemini"), QString());
      ai->setScriptedBase(QString());
    }
    return 600;
  });
  add(searchSetUp);
  add(regexSearch);
  add(awaitSearch, kWaitStepDeadlineMs);
  add([](Tour& t) {
    // Comes before the quotation is made, which would replace the contract in the window.
    t.shoot(QStringLiteral("23_search_options"));
    EditorDocument* quote = t.makeSampleDocument(kQuoteFile, QStringLiteral("개발 용역 견적서"), quotationBody());
    t.stepCheck(quote != nullptr, QStringLiteral("sample quotation made"));
    return 1500;
  });
  add(allDocuments);
  add(awaitAllDocuments, kWaitStepDeadlineMs);
}

}  // namespace SelfTest::Showcase
