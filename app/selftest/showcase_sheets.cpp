// The tour's fourth stretch: a comment thread on the contract with replies
// by two people and a review state; a floor plan with an area and a
// perimeter measured, a cloud and a note; a styled text box on the
// contract; a sign-up form whose fields are detected and made, the contact
// field's properties opened.

#include "annotations/document_annotations.h"
#include "document/annotations.h"
#include "editor/editor_document.h"
#include "forms/document_forms.h"
#include "models/search_model.h"
#include "shell/app_controller.h"
#include "showcase_tour.h"
#include "view/pdf_view.h"

namespace SelfTest::Showcase {

namespace {

const QString kFont = QStringLiteral("malgun");
const QColor kWall(55, 65, 81);
const QColor kRed(220, 38, 38);
const QColor kGreen(22, 163, 74);
const QColor kInk(22, 24, 29);
const QColor kGrey(90, 96, 108);
const QString kWindowNote = QStringLiteral("창문 위치 다시 확인");
// One centimetre to one metre is 1 to 100, the same ratio as measureScale 100 and the 1:100 in the
// plan's caption; the three must change together.
const QString kRatio = QStringLiteral("1 cm = 1 m");

QQuickItem* searchPanel(const Tour& tour) {
  return tour.run.findItem("objectName", QStringLiteral("searchPanel"), true);
}

int commentThread(Tour& tour) {
  // Taken before anything else, because the lines below clear the very search results this picture
  // is of.
  tour.shoot(QStringLiteral("24_search_all_documents"));
  tour.callOn(searchPanel(tour), "setAllDocs", {false});
  for (int i = 0; tour.run.app && i < tour.run.app->count(); ++i)
    if (EditorDocument* document = tour.run.app->documentAt(i))
      document->searchModel()->clear();
  EditorDocument* document = tour.need(QStringLiteral("comment thread"));
  // Undoes the setRegex(true) that regexSearch left on the contract's model.
  if (document)
    document->searchModel()->setRegex(false);
  tour.hideToast();
  const FoundLine amount = tour.findLineRect(QStringLiteral("총 계약 금액"));
  if (!document || !amount.found())
    return 100;
  DocumentAnnotations* annots = document->annots();
  const int page = amount.page;
  // The override names the author of whatever is created next, so it is switched before each
  // reply; it is left at kSampleUser for the annotations that follow.
  setAuthorOverride(kSampleUser);
  const int note = annots->createNote(page, QPointF(amount.box.right() + 12, amount.box.top() - 2),
                                      QStringLiteral("부가세 포함 금액으로 적는 것이 좋을까요?"), QColor(255, 176, 32));
  setAuthorOverride(kSecondPerson);
  annots->addReply(page, note, QStringLiteral("부가세는 별도로 두고, 견적서에 따로 적어 두었습니다."));
  setAuthorOverride(kSampleUser);
  annots->addReply(page, note, QStringLiteral("확인했습니다. 이대로 진행하겠습니다."));
  annots->setReviewState(page, note, 1);
  // A contract without this line only goes without the underline; the thread itself does not
  // depend on it.
  if (const FoundLine delivery = tour.findLineRect(QStringLiteral("2027년 3월 15일까지")); delivery.found()) {
    const int underline = annots->createMarkup(delivery.page, QStringLiteral("underline"), {delivery.box}, kRed, 1.0F);
    annots->setAnnotProperty(delivery.page, underline, QStringLiteral("contents"),
                             QStringLiteral("납품일을 일주일 앞당길 수 있는지 문의"));
  }
  // The next step selects the note, and steps share no locals, so page and id travel through
  // sceneIds.
  tour.sceneIds[QStringLiteral("notePage")] = page;
  tour.sceneIds[QStringLiteral("note")] = note;
  tour.setRoot("mode", QStringLiteral("comment"));
  tour.setRoot("tool", QStringLiteral("select"));
  tour.setRoot("leftPanel", QStringLiteral("comments"));
  if (PdfView* view = tour.run.view()) {
    view->setZoom(1.15);
    view->goToPage(page, amount.box.top() - 140, false);
  }
  return 900;
}

// Walls are annotations, words are page text. Only two rooms have rectangles of their own: both
// start at the outer wall x = 72 and meet at y = 360. The third is what is left of the outline, x
// from 300 to 523, so moving one wall means moving the matching numbers of its neighbours.
void floorPlanDrawing(EditorDocument& document) {
  DocumentAnnotations* annots = document.annots();
  document.insertText(0, {72, 96}, QStringLiteral("3층 사무실 평면도"), 22, kInk, kFont);
  document.insertText(0, {290, 96}, QStringLiteral("축척 1:100  ·  인테리어 견적용"), 10, kGrey, kFont);
  annots->createShape(0, QStringLiteral("square"), {72, 150}, {523, 560}, kWall, Qt::transparent, 3, 1);
  annots->createShape(0, QStringLiteral("square"), {72, 150}, {300, 360}, kWall, Qt::transparent, 2, 1);
  annots->createShape(0, QStringLiteral("square"), {72, 360}, {300, 560}, kWall, Qt::transparent, 2, 1);
  document.insertText(0, {96, 336}, QStringLiteral("회의실"), 14, kWall, kFont);
  document.insertText(0, {162, 470}, QStringLiteral("탕비실"), 14, kWall, kFont);
  document.insertText(0, {392, 330}, QStringLiteral("사무실"), 14, kWall, kFont);
}

int floorPlan(Tour& tour) {
  tour.hideToast();
  EditorDocument* document = tour.need(QStringLiteral("floor plan"));
  PdfView* view = tour.run.view();
  if (!document || !view)
    return 900;
  floorPlanDrawing(*document);
  tour.setRoot("measureScale", 100);
  tour.setRoot("measureUnit", QStringLiteral("m"));
  tour.setRoot("measureRatio", kRatio);
  const double units = view->unitsPerPoint(QStringLiteral("m"));
  DocumentAnnotations* annots = document->annots();
  // The corners lie 10 inside the meeting room's walls, and 39520 is the area they enclose in
  // square page units: (290 - 82) x (350 - 160) = 208 x 190. The number does not follow the
  // corners, so change both.
  const int area = annots->createMeasurePoly(0, {{82, 160}, {290, 160}, {290, 350}, {82, 350}}, true,
                                             view->measureAreaLabel(39520), kRed, kRatio, QStringLiteral("m"), units);
  // An open line along two walls: 300 - 166 = 134 and 508 - 314 = 194, together the 328 passed to
  // the label.
  annots->createMeasurePoly(0, {{314, 300}, {314, 166}, {508, 166}}, false, view->measureLengthLabel(328), kGreen,
                            kRatio, QStringLiteral("m"), units);
  const int cloud =
      annots->createShape(0, QStringLiteral("cloud"), {400, 440}, {510, 530}, kRed, Qt::transparent, 1.5F, 1);
  annots->setAnnotProperty(0, cloud, QStringLiteral("contents"), kWindowNote);
  annots->createFreeText(0, QRectF(380, 572, 150, 20), kWindowNote, 11, kRed);
  tour.sceneIds[QStringLiteral("area")] = area;
  tour.setRoot("mode", QStringLiteral("comment"));
  tour.setRoot("tool", QStringLiteral("select"));
  tour.setRoot("leftPanelOpen", false);
  view->setZoom(1.1);
  view->goToPage(0, 60, false);
  return 900;
}

int styledTextBox(Tour& tour) {
  tour.hideToast();
  tour.shoot(QStringLiteral("26_measure_area_cloud"));
  if (PdfView* view = tour.run.view())
    view->deselectAnnot();
  // Scale, unit and ratio are properties of the root object and not of the plan, so they would
  // stay in force on the contract.
  tour.setRoot("measureScale", 1.0);
  tour.setRoot("measureUnit", QString());
  tour.setRoot("measureRatio", QString());
  tour.switchToDocument(kContractKey);
  EditorDocument* contract = tour.need(QStringLiteral("styled text box"));
  if (!contract)
    return 900;
  DocumentAnnotations* annots = contract->annots();
  const QString text =
      QStringLiteral("검토 의견\n잔금 지급 기한(30일)을 15일로 줄이는 방안을\n다음 회의에서 협의할 것");
  const int box = annots->createFreeText(0, QRectF(72, 340, 330, 74), text, 14, QColor(20, 20, 20));
  // Applied in this order to the finished box. The colour replaces the one given at creation,
  // while the font size repeats the same 14.
  const std::pair<const char*, QVariant> style[] = {
      {"bold", true},
      {"fontFamily", kFont},
      {"background", QColor(254, 243, 199)},
      {"borderColor", QColor(61, 90, 254)},
      {"lineSpacing", 1.4},
      {"color", QColor(180, 30, 30)},
      {"fontSize", 14},
  };
  for (const auto& [name, value] : style)
    annots->setAnnotProperty(0, box, QLatin1String(name), value);
  tour.sceneIds[QStringLiteral("ft")] = box;
  tour.setRoot("mode", QStringLiteral("comment"));
  tour.setRoot("leftPanelOpen", false);
  if (PdfView* view = tour.run.view()) {
    view->setZoom(1.25);
    view->goToPage(0, 50, false);
  }
  return 900;
}

int signUpForm(Tour& tour) {
  tour.hideToast();
  EditorDocument* document = tour.need(QStringLiteral("sign-up form"));
  if (!document)
    return 1200;
  // The page holds no fields yet, only words, runs of underscores and □ signs for the detection to
  // work on. The longer labels take 18 underscores instead of 20, which keeps the ends of the
  // blanks close together.
  const struct {
    QPointF at;
    float size;
    QString text;
  } lines[] = {
      {{72, 100}, 20, QStringLiteral("Kestrel 사용자 모임 참가 신청서")},
      {{72, 126}, 11, QStringLiteral("2026년 11월 14일(토) 오후 2시 · 서울")},
      {{72, 190}, 12, QStringLiteral("성명: ") + QString(20, QLatin1Char('_'))},
      {{72, 230}, 12, QStringLiteral("소속: ") + QString(20, QLatin1Char('_'))},
      {{72, 270}, 12, QStringLiteral("연락처: ") + QString(18, QLatin1Char('_'))},
      {{72, 310}, 12, QStringLiteral("이메일: ") + QString(18, QLatin1Char('_'))},
      {{72, 370}, 12, QStringLiteral("□ 개인정보 수집 및 이용에 동의합니다.")},
      {{72, 400}, 12, QStringLiteral("□ 행사 소식을 이메일로 받겠습니다.")},
  };
  // Size doubles as the key for the colour: the one line of size 11, the date, comes out grey and
  // the rest in ink.
  for (const auto& line : lines)
    document->insertText(0, line.at, line.text, line.size, line.size == 11 ? kGrey : kInk, kFont);
  tour.setRoot("mode", QStringLiteral("forms"));
  tour.setRoot("leftPanelOpen", false);
  if (PdfView* view = tour.run.view()) {
    view->setZoom(1.25);
    view->goToPage(0, 40, false);
  }
  tour.call(QStringLiteral("formDetectDialog"), "openFor", {0});
  return 1200;
}

int makeFields(Tour& tour) {
  tour.hideToast();
  // The detection dialog opened by signUpForm is the subject, so it is closed only after the
  // picture.
  tour.shoot(QStringLiteral("28_form_detect"));
  tour.call(QStringLiteral("formDetectDialog"), "close");
  EditorDocument* document = tour.need(QStringLiteral("detected fields"));
  if (!document)
    return 600;
  DocumentForms* forms = document->forms();
  forms->createDetectedFields(0, forms->detectFormFields(0));
  // Stays -1 when no field name contains the word, which skips the properties below and is stored
  // as it is; with several matches the last one wins.
  int contact = -1;
  for (const QVariant& field : forms->pageFields(0)) {
    const QVariantMap info = field.toMap();
    if (info.value(QStringLiteral("name")).toString().contains(QStringLiteral("연락처")))
      contact = info.value(QStringLiteral("id")).toInt();
  }
  // The limit of 13 is the length of the pattern in the tooltip: 3 + 4 + 4 digits and two hyphens.
  if (contact > 0)
    forms->setFieldProperties(0, contact,
                              {{QStringLiteral("tooltip"), QStringLiteral("010-0000-0000 형식으로 적어 주세요")},
                               {QStringLiteral("required"), true},
                               {QStringLiteral("maxLength"), 13}});
  tour.sceneIds[QStringLiteral("phone")] = contact;
  return 600;
}

void selectScene(Tour& tour, int page, const QString& key) {
  if (PdfView* view = tour.run.view())
    view->selectAnnot(page, tour.sceneIds.value(key), true);
}

// The scene photographed with nothing selected, then a blank sample
// document made current for the next.
int shootThenBlankSample(Tour& tour, const QString& shot, const QString& file) {
  tour.hideToast();
  // The selection made by the step before is still in place for this picture; deselecting follows
  // it.
  tour.shoot(shot);
  if (PdfView* view = tour.run.view())
    view->deselectAnnot();
  tour.stepCheck(tour.makeSampleDocument(file, QString(), QString()) != nullptr,
                 QStringLiteral("blank %1 made").arg(file));
  return 1200;
}

}  // namespace

// Pictures are taken near the start of a step, of what the steps before it set up, so a selection
// or dialog has had time to appear. The order is therefore fixed: create, select, shoot. The
// bodies are plain function pointers, so a lambda handed to add can capture nothing, and whatever
// passes between steps goes through the tour, which must outlive the run.
void appendSheetSteps(Tour& tour) {
  Runner& run = tour.run;
  auto add = [&run, &tour](int (*body)(Tour&)) { run.addStep([&tour, body] { return body(tour); }); };
  add(commentThread);
  add([](Tour& t) {
    selectScene(t, t.sceneIds.value(QStringLiteral("notePage")), QStringLiteral("note"));
    return 900;
  });
  add([](Tour& t) {
    return shootThenBlankSample(t, QStringLiteral("25_comment_thread"), QStringLiteral("사무실_평면도.pdf"));
  });
  add(floorPlan);
  add([](Tour& t) {
    selectScene(t, 0, QStringLiteral("area"));
    return 900;
  });
  add(styledTextBox);
  add([](Tour& t) {
    selectScene(t, 0, QStringLiteral("ft"));
    return 900;
  });
  add([](Tour& t) {
    return shootThenBlankSample(t, QStringLiteral("27_rich_text_box"), QStringLiteral("행사_참가_신청서.pdf"));
  });
  add(signUpForm);
  add(makeFields);
  add([](Tour& t) {
    t.setRoot("formOverlay", QVariant());
    // The phone id comes from makeFields; callOn goes by name and number of arguments, so openFor
    // must take exactly two.
    t.call(QStringLiteral("fieldPropertiesDialog"), "openFor", {0, t.sceneIds.value(QStringLiteral("phone"))});
    return 900;
  });
}

}  // namespace SelfTest::Showcase
