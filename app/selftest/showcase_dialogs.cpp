// The tour's second stretch: the assistant explaining the selected clause,
// its settings, the privacy, seal and signature dialogs, the page,
// conversion and tools modes; a café menu board drawn as a picture whose
// first price is read, retyped and restyled, the whole board recognised;
// several pages selected, favourites, and a signature page with two seals.

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QUrl>

#include "annotations/document_annotations.h"
#include "editor/editor_document.h"
#include "images/stamp_images.h"
#include "imagetext/document_image_text.h"
#include "recognition/document_recognition.h"
#include "seal_spots.h"
#include "shell/app_controller.h"
#include "showcase_tour.h"
#include "tools/pdf_tools.h"
#include "view/pdf_view.h"

namespace SelfTest::Showcase {

namespace {

const QString kBoardPicture = QStringLiteral("카페_메뉴판.png");
const QString kBoardFile = QStringLiteral("카페_메뉴판.pdf");
const QString kSignatureFile = QStringLiteral("계약서_서명란.pdf");
const QString kNewPrice = QStringLiteral("아메리카노   3,900원");
// Searched for on the finished signature page; the place of each hit decides where a seal goes.
const QString kMark = QStringLiteral("(인)");
// Returned with a minus sign while recognition is still running, which makes the same step run
// again instead of moving on.
constexpr int kPollMs = 300;

// The board is drawn in a Korean face Tesseract reads well.
QString boardFamily() {
  // Installed families are matched by exact name in list order, so NanumGothic wins when both are
  // present. With neither, the generic Sans is asked for and the font system picks the face.
  const QStringList families = QFontDatabase::families();
  for (const char* wanted : {"NanumGothic", "Noto Sans CJK KR"})
    if (families.contains(QLatin1String(wanted)))
      return QLatin1String(wanted);
  return QStringLiteral("Sans");
}

// Draws the picture that the later steps address by fractions of the page. The three price lines
// have their baselines at y = 420, 580 and 740 of 1000, so moving or resizing them means adjusting
// the rectangles in analyseFirstPrice and reopenEditedLine too.
QImage menuBoard() {
  QImage board(1600, 1000, QImage::Format_RGB32);
  board.fill(QColor(247, 243, 234));
  QPainter painter(&board);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setPen(QPen(QColor(120, 90, 60), 6));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(QRectF(40, 40, 1520, 920), 30, 30);
  QFont title(boardFamily());
  // Sizes are set in pixels, not points, so the layout does not depend on the resolution of the
  // image.
  title.setPixelSize(96);
  title.setWeight(QFont::Bold);
  painter.setFont(title);
  painter.setPen(QColor(90, 60, 30));
  painter.drawText(QPointF(120, 220), QStringLiteral("오늘의 메뉴"));
  QFont item(boardFamily());
  item.setPixelSize(70);
  item.setWeight(QFont::Normal);
  painter.setFont(item);
  painter.setPen(QColor(40, 40, 40));
  const QStringList items{QStringLiteral("아메리카노   4,500원"), QStringLiteral("카페라떼   5,000원"),
                          QStringLiteral("치즈케이크   6,500원")};
  for (int i = 0; i < items.size(); ++i)
    painter.drawText(QPointF(120, 420 + 160 * i), items.at(i));
  return board;
}

// Null when there is no app or its tools object is of another type, so callers test the result
// before using it.
PdfTools* tools(const Tour& tour) { return tour.run.app ? qobject_cast<PdfTools*>(tour.run.app->tools()) : nullptr; }

// Only sends the request. The 2000 ms returned leave time for the answer to appear, and the next
// step takes the screenshot.
int explainSelection(Tour& tour) {
  tour.callOn(tour.run.root(), "aiSelection", {QStringLiteral("sel_explain"), QString()});
  return 2000;
}

int openMenuBoard(Tour& tour) {
  tour.shoot(QStringLiteral("18_tools"));
  tour.setRoot("mode", QStringLiteral("view"));
  // Clears the PDF of an earlier run, so the file found after analyseFirstPrice comes from this
  // one.
  QFile::remove(tour.out(kBoardFile));
  const QString picture = tour.out(kBoardPicture);
  const bool saved = menuBoard().save(picture);
  // The picture is opened only if it could be written, so a failed save and a failed open both end
  // in the same failed check.
  const bool opened = saved && tour.run.app && tour.run.app->openPath(picture, QString());
  tour.stepCheck(opened, QStringLiteral("menu board picture opened"));
  return 1500;
}

int analyseFirstPrice(Tour& tour) {
  EditorDocument* document = tour.need(QStringLiteral("menu board as a PDF"));
  if (!document)
    return 300;
  document->makeEditable();
  QString error;
  const bool saved = document->saveAs(tour.out(kBoardFile), PdfDocument::SaveSettings{}, &error);
  // Needs both a successful save and a document that now counts as a PDF; the text saveAs left in
  // error becomes part of the check's label.
  tour.stepCheck(saved && document->isPdf(), QStringLiteral("menu board saved as %1 %2").arg(kBoardFile, error));
  // The area is given as fractions because the page size need not equal the pixel size. On a page
  // the picture fills, 0.33 to 0.45 of the height is y = 330 to 450 of 1000, which holds the
  // baseline at 420 but not the next one at 580.
  const QSizeF size = document->pageSize(0);
  const double w = size.width();
  const double h = size.height();
  if (PdfTools* pdfTools = tools(tour))
    pdfTools->analyzeImageArea(document, 0, QRectF(0.06 * w, 0.33 * h, 0.6 * w, 0.12 * h));
  return 300;
}

// Polls the recognition that analyseFirstPrice started. The test is whether waitUntil returned a
// value, not what the value is: an empty result asks for another run in 300 ms, while a held false
// moves on just as true does. Missing tools count as finished, so the step does not poll for
// nothing.
int awaitAnalysis(Tour& tour) {
  PdfTools* pdfTools = tools(tour);
  const std::optional<bool> done =
      tour.waitUntil(QStringLiteral("price recognised"), [pdfTools] { return !pdfTools || !pdfTools->recognizing(); });
  return done ? 900 : -kPollMs;
}

int reopenEditedLine(Tour& tour) {
  tour.shoot(QStringLiteral("20_image_text_done"));
  tour.hideToast();
  EditorDocument* document = tour.need(QStringLiteral("edited line"));
  if (!document)
    return 900;
  const QSizeF size = document->pageSize(0);
  // A 1 by 1 probe inside the edited line is enough to find its edit. In board pixels it lies at x
  // = 320, y = 390, just above the first baseline at 420.
  const QVariantMap edit =
      document->imageText()->imageEditAt(0, QRectF(0.2 * size.width(), 0.39 * size.height(), 1, 1));
  tour.callOn(tour.run.root(), "editImageText", {QVariant::fromValue<QObject*>(document), 0, QVariant(edit)});
  return 900;
}

int styleOptions(Tour& tour) {
  if (QObject* dialog = tour.object(QStringLiteral("imageTextDialog"))) {
    // These names must match properties the dialog declares; for an unknown name setProperty
    // merely adds a dynamic property, and the dialog would look unchanged.
    dialog->setProperty("more", true);
    dialog->setProperty("weight", 62);
    // The same red is handed to the ink picker two steps later, so picker and dialog show one
    // colour.
    dialog->setProperty("ink", QColor(200, 40, 40));
  }
  return 700;
}

int recogniseBoard(Tour& tour) {
  EditorDocument* document = tour.need(QStringLiteral("whole-page recognition"));
  if (!document)
    return 900;
  // The empty rectangle stands for the whole page. Unlike analyzeImageArea, this call returns its
  // text directly, so no waiting step follows.
  tour.ocrText = document->recognition()->ocrRegion(0, QRectF());
  tour.call(QStringLiteral("ocrResultDialog"), "show", {tour.ocrText});
  return 900;
}

int favourites(Tour& tour) {
  tour.shoot(QStringLiteral("38_page_multi_select"));
  tour.setRoot("pageSelection", QVariantList());
  tour.setRoot("mode", QStringLiteral("view"));
  // The contract is expected in the first tab, which the step after the board's recognition made
  // current.
  EditorDocument* contract = tour.need(QStringLiteral("favourites"));
  AppController* app = tour.run.app;
  if (!contract || !app)
    return 1200;
  const QString contractPath = contract->filePath();
  // Removes the front entry until none is left, so the panel shows just the three added below. The
  // loop depends on each removal shortening the list.
  while (!app->favorites().isEmpty())
    app->removeFavorite(0);
  app->addFavorite(tour.out(kBoardFile), 0, QStringLiteral("카페 메뉴판 가격표"));
  // Page numbers count from zero: 1 is the contract's second page.
  app->addFavorite(contractPath, 1, QStringLiteral("계약 금액과 지급 조건"));
  app->addFavorite(contractPath, 0, QStringLiteral("계약 요약"));
  return 1200;
}

int signatureBlock(Tour& tour) {
  tour.shoot(QStringLiteral("39_favorites"));
  tour.setRoot("leftPanel", QStringLiteral("thumbs"));
  AppController* app = tour.run.app;
  // Remembered before the blank file is created, because afterwards the new document is the
  // current one.
  tour.savedTabIndex = app ? app->currentIndex() : 0;
  const QString path = tour.out(kSignatureFile);
  QFile::remove(path);
  EditorDocument* document = nullptr;
  if (app && app->createBlankPdf(QUrl::fromLocalFile(path), 1, false))
    document = tour.current();
  // A document being open is not enough here: if creation failed, current() would still be an
  // earlier tab, and the text would be written into it. The separate pointer stays null in that
  // case.
  if (!tour.need(QStringLiteral("signature block")) || !document)
    return 900;
  const QString font = QStringLiteral("malgun");
  document->insertText(0, {90, 200}, QStringLiteral("위와 같이 계약을 체결하고 각자 서명 날인한다."), 13, Qt::black,
                       font);
  document->insertText(0, {90, 240}, QStringLiteral("2026년 10월 7일"), 13, Qt::black, font);
  document->insertText(0, {90, 300}, kPartyALine, 13, Qt::black, font);
  document->insertText(0, {90, 350}, kPartyBLine, 13, Qt::black, font);
  // The marks are located by search once the lines are in place, so the seals follow the text if
  // its position or font changes.
  const QList<PageSearchHit> hits = document->textPages().searchPage(0, kMark);
  // Paired with the hits by index, client first, so the order of the names has to follow the order
  // in which the marks are found.
  const QStringList names{QString(kClientHead).remove(QLatin1Char(' ')),
                          QString(kContractorHead).remove(QLatin1Char(' '))};
  // Stops at the shorter list, so a missing or additional mark never reads past the names.
  for (int i = 0; i < hits.size() && i < names.size(); ++i)
    document->annots()->createImage(0, sealSquareAround(unionOf(hits.at(i).rects), 42, -21, -22),
                                    sealImage(names.at(i), 0, QString()), QStringLiteral("도장"));
  // Comes after the loop, since it turns the seal annotations into page content and would miss any
  // added later.
  document->annots()->flattenAnnotations();
  if (PdfView* view = tour.run.view()) {
    view->zoomTo(1.6, false);
    view->goToPage(0, 150, false);
  }
  tour.setRoot("mode", QStringLiteral("sign"));
  tour.setRoot("tool", QStringLiteral("erase"));
  return 900;
}

}  // namespace

// Queues the steps in the order they run. Most steps first photograph what the step before them
// set up, then close it and open the next thing, so moving one step also changes what its
// neighbour's picture shows.
void appendDialogSteps(Tour& tour) {
  Runner& run = tour.run;
  // Takes a plain function pointer, so a lambda passed here must capture nothing and reach its
  // state through the Tour argument. The queued closure keeps a reference to the tour, which must
  // therefore outlive the run.
  auto add = [&run, &tour](int (*body)(Tour&), int deadlineMs = Runner::kDefaultStepDeadlineMs) {
    run.addStep([&tour, body] { return body(tour); }, deadlineMs);
  };
  add(explainSelection);
  add([](Tour& t) {
    t.shoot(QStringLiteral("11_ai_explain_selection"));
    if (PdfView* view = t.run.view())
      view->clearSelection();
    t.call(QStringLiteral("aiSettings"), "open");
    return 900;
  });
  add([](Tour& t) {
    t.shoot(QStringLiteral("12_ai_settings"));
    t.call(QStringLiteral("aiSettings"), "close");
    t.setRoot("aiOpen", false);
    t.call(QStringLiteral("privacyDialog"), "open");
    return 1200;
  });
  add([](Tour& t) {
    t.shoot(QStringLiteral("13_privacy"));
    t.call(QStringLiteral("privacyDialog"), "close");
    t.call(QStringLiteral("sealAllDialog"), "open");
    return 900;
  });
  add([](Tour& t) {
    t.shoot(QStringLiteral("14_seal_all_pages"));
    t.call(QStringLiteral("sealAllDialog"), "close");
    t.call(QStringLiteral("signatureDialog"), "openTab", {3});
    return 900;
  });
  add([](Tour& t) {
    t.shoot(QStringLiteral("15_signature_seal"));
    t.call(QStringLiteral("signatureDialog"), "close");
    t.setRoot("mode", QStringLiteral("pages"));
    return 1200;
  });
  add([](Tour& t) {
    t.shoot(QStringLiteral("16_pages_mode"));
    t.setRoot("mode", QStringLiteral("convert"));
    return 800;
  });
  add([](Tour& t) {
    t.shoot(QStringLiteral("17_convert"));
    t.setRoot("mode", QStringLiteral("tools"));
    return 800;
  });
  add(openMenuBoard);
  add(analyseFirstPrice);
  add(awaitAnalysis, kWaitStepDeadlineMs);
  // typeText is given no target, so the editing dialog has to be up before this step; that is why
  // it follows awaitAnalysis.
  add([](Tour& t) {
    t.run.typeText(kNewPrice);
    return 900;
  });
  add([](Tour& t) {
    t.shoot(QStringLiteral("19_image_text_edit"));
    t.call(QStringLiteral("imageTextDialog"), "apply");
    return 1200;
  });
  add(reopenEditedLine);
  add(styleOptions);
  add([](Tour& t) {
    t.shoot(QStringLiteral("35_image_text_options"));
    if (QObject* picker = t.object(QStringLiteral("inkPicker")))
      t.callOn(picker, "openFor", {QColor(200, 40, 40)});
    return 700;
  });
  add([](Tour& t) {
    t.shoot(QStringLiteral("36_color_picker"));
    t.call(QStringLiteral("inkPicker"), "close");
    t.call(QStringLiteral("imageTextDialog"), "close");
    return 900;
  });
  add(recogniseBoard);
  add([](Tour& t) {
    t.shoot(QStringLiteral("37_hangul_ocr"));
    t.call(QStringLiteral("ocrResultDialog"), "close");
    if (t.run.app)
      t.run.app->setCurrentIndex(0);
    t.setRoot("mode", QStringLiteral("pages"));
    return 1200;
  });
  // Selecting is a step of its own, after the pause that lets pages mode settle; favourites takes
  // the picture and clears the selection.
  add([](Tour& t) {
    t.setRoot("pageSelection", QVariantList{0, 1});
    return 600;
  });
  add(favourites);
  add([](Tour& t) {
    if (PdfView* view = t.run.view())
      view->goToPage(1, -1, false);
    t.setRoot("leftPanel", QStringLiteral("favorites"));
    t.setRoot("leftPanelOpen", true);
    return 1500;
  });
  add(signatureBlock);
}

}  // namespace SelfTest::Showcase
