/*
 * Drives the form tools of the current document through DocumentForms, in four step bodies that
 * share one id table. The first step makes the fields and uses the returned ids to change them;
 * the later steps find fields again through pageFields. A dialog opened at the end of one step is
 * photographed and closed at the start of the next, so the steps must run in the order they are
 * appended. The undo position noted before the first edit is the mark the last step returns to.
 */
#include "steps_forms.h"

#include <QColor>
#include <QJSValue>
#include <QQuickItem>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <memory>

#include "early_step_tools.h"
#include "editor/editor_document.h"
#include "forms/document_forms.h"
#include "page_probes.h"
#include "pages/document_pages.h"
#include "runner.h"
#include "selftest_groups.h"
#include "view/pdf_view.h"

namespace SelfTest {

namespace {

using IdTable = std::shared_ptr<QHash<QString, int>>;

// Keys of the shared id table: the undo position noted by the first step and the index of the page
// the third step appends.
const QString kFormUndoKey = QStringLiteral("formUndo");
const QString kDetectPageKey = QStringLiteral("detectPage");

// Page indexes count from 0 and the duplicates go to the two pages after this one, so the document
// needs at least five pages.
constexpr int kFieldPage = 2;
const QList<int> kDuplicatePages{3, 4};
const QString kAddressName = QStringLiteral("주소");
const QString kPostalName = QStringLiteral("우편번호");
const QString kNameBox = QStringLiteral("이름칸");
const QString kTitleBox = QStringLiteral("제목칸");
const QString kChoiceBox = QStringLiteral("선택칸");
const QString kTooltip = QStringLiteral("다섯 자리");
const QString kDefaultValue = QStringLiteral("00000");
// The default value and the value shared by the duplicates have exactly this many characters, so
// neither is cut; the nine digits are.
constexpr int kMaxLength = 5;
constexpr int kAlign = 1;
constexpr double kFontSize = 12;
// The nine digits typed into a field that keeps five of them.
const QString kNineDigits = QStringLiteral("123456789");
// Differs from 12345, which the field keeps of the nine digits, so a value left over from that
// check cannot pass as the shared one.
const QString kDuplicateValue = QStringLiteral("54321");
// The lines written onto the appended page: two blanks to fill in and two
// boxes to tick, at these page points.
const QList<std::pair<QPointF, QString>> kDetectLines{
    {{72, 120}, QStringLiteral("성명: ________________")},
    {{72, 160}, QStringLiteral("전화번호 ______________")},
    {{72, 200}, QStringLiteral("□ 동의함   □ 동의하지 않음")},
};
const QString kDetectFont = QStringLiteral("malgun");
constexpr float kDetectSize = 12;
// The lines above hold two blanks and two boxes, hence four proposals of which two are check
// boxes. Change these counts together with the lines.
constexpr int kDetectedFields = 4;
constexpr int kDetectedBoxes = 2;

// Milliseconds returned by the step bodies, with the same figure on an early return as on a full
// run.
constexpr int kSetUpMs = 700;
constexpr int kOverlayMs = 600;
constexpr int kDetectSetUpMs = 800;
constexpr int kDetectedMs = 300;

// The object of that name among the root's descendants (the deferred
// loaders name the dialogs as they load them); a failed check without it.
QObject* dialogOrFail(Runner& run, const QString& name) {
  QObject* root = run.root();
  QObject* dialog = root ? root->findChild<QObject*>(name) : nullptr;
  if (!dialog)
    run.check(false, QStringLiteral("dialog %1 exists").arg(name));
  return dialog;
}

// Takes one or two arguments: the second branch reads index 1, so an empty list must not be
// passed. They travel as QVariant because invokeMethod matches parameter types and untyped QML
// parameters are QVariant.
void openDialogFor(Runner& run, const QString& name, const QVariantList& arguments) {
  QObject* dialog = dialogOrFail(run, name);
  if (!dialog)
    return;
  if (arguments.size() == 1)
    QMetaObject::invokeMethod(dialog, "openFor", Q_ARG(QVariant, arguments.at(0)));
  else
    QMetaObject::invokeMethod(dialog, "openFor", Q_ARG(QVariant, arguments.at(0)), Q_ARG(QVariant, arguments.at(1)));
}

// A missing dialog is passed over here without a check, since openDialogFor already reports it
// when it tries to open it.
void closeDialog(Runner& run, const QString& name) {
  QObject* root = run.root();
  if (QObject* dialog = root ? root->findChild<QObject*>(name) : nullptr)
    QMetaObject::invokeMethod(dialog, "close");
}

// An index outside the list gives an empty map, so a caller can chain value("id").toInt() and get
// 0 where there is no entry.
QVariantMap entry(const QVariantList& list, qsizetype at) {
  return at >= 0 && at < list.size() ? list.at(at).toMap() : QVariantMap();
}

// A field's full name cut to the part after its last "."; the whole name
// without one.
QString shortName(const QString& full) { return full.mid(full.lastIndexOf(QLatin1Char('.')) + 1); }

// Whether every wanted name is in names, in this order relative to each
// other (exact comparison).
bool inRelativeOrder(const QStringList& names, const QStringList& wanted) {
  // Starts below the first index so that a match at 0 is accepted. Names that are not wanted may
  // stand in between: wanted A, B in the list A, x, B gives indexes 0 and 2 and passes, while B, A
  // gives 1 and then 0 and fails.
  qsizetype last = -1;
  for (const QString& name : wanted) {
    const qsizetype at = names.indexOf(name);
    if (at < 0 || at < last)
      return false;
    last = at;
  }
  return true;
}

// Sets name, limits, look and default in a single call. The comb flag divides a text field into as
// many cells as its maximum length, so the two belong together.
QVariantMap postalProperties() {
  return {{QStringLiteral("name"), kPostalName},    {QStringLiteral("tooltip"), kTooltip},
          {QStringLiteral("required"), true},       {QStringLiteral("maxLength"), kMaxLength},
          {QStringLiteral("comb"), true},           {QStringLiteral("align"), kAlign},
          {QStringLiteral("fontSize"), int(kFontSize)}, {QStringLiteral("defaultValue"), kDefaultValue}};
}

// None of the expected values equals the default of its type (empty, 0 or false), so a property
// missing from the map fails the comparison. The size is sent as an int but compared as a double
// with a small tolerance.
bool postalReadBack(const QVariantMap& props) {
  return props.value(QStringLiteral("name")).toString() == kPostalName &&
         props.value(QStringLiteral("tooltip")).toString() == kTooltip &&
         props.value(QStringLiteral("required")).toBool() && props.value(QStringLiteral("comb")).toBool() &&
         props.value(QStringLiteral("maxLength")).toInt() == kMaxLength &&
         props.value(QStringLiteral("align")).toInt() == kAlign &&
         std::abs(props.value(QStringLiteral("fontSize")).toDouble() - kFontSize) < 0.01 &&
         props.value(QStringLiteral("defaultValue")).toString() == kDefaultValue;
}

// The last widget of the page whose full name is exactly name; -1 for none.
int lastWidgetNamed(DocumentForms* forms, int page, const QString& name) {
  // A later match overwrites an earlier one, so the whole list is walked.
  int id = -1;
  for (const QVariant& field : forms->pageFields(page)) {
    const QVariantMap map = field.toMap();
    if (map.value(QStringLiteral("name")).toString() == name)
      id = map.value(QStringLiteral("id")).toInt();
  }
  return id;
}

// Widget ids on the field page, as createField returned them. The set-up step counts an id above 0
// as made.
struct MadeFields {
  int postal = -1;
  int nameBox = -1;
  int titleBox = -1;
  int choice = -1;
};

// The four fields, their properties read back, the refused rename, the
// typed values, the choice options and the duplicates on two pages.
void makeAndReadFields(Runner& run, EditorDocument* document, const MadeFields& made) {
  DocumentForms* forms = document->forms();
  const QString errorBefore = document->lastError();
  // This also renames the field from 주소 to 우편번호. The refused rename, the search for the duplicate
  // and the tab order check all rely on the new name.
  run.check(forms->setFieldProperties(kFieldPage, made.postal, postalProperties()),
            QStringLiteral("W3-Y set field properties %1").arg(errorBefore));
  const QVariantMap props = forms->fieldProperties(kFieldPage, made.postal);
  run.check(postalReadBack(props), QStringLiteral("W3-Y field properties read back: %1 %2 %3")
                                       .arg(props.value(QStringLiteral("name")).toString())
                                       .arg(props.value(QStringLiteral("maxLength")).toInt())
                                       .arg(props.value(QStringLiteral("comb")).toBool() ? 1 : 0));

  const QString errorBeforeRename = document->lastError();
  // The name already belongs to the postal field, so the call must return false and the box must
  // still carry its old name. Checking both catches a call that reports a refusal but renames
  // anyway.
  const bool renamed = forms->setFieldProperties(kFieldPage, made.nameBox, {{QStringLiteral("name"), kPostalName}});
  const QString nameBoxNow = forms->fieldProperties(kFieldPage, made.nameBox).value(QStringLiteral("name")).toString();
  run.check(!renamed && nameBoxNow == kNameBox,
            QStringLiteral("W3-Y duplicate name refused: %1").arg(errorBeforeRename));

  const QString valueBefore = forms->fieldProperties(kFieldPage, made.postal).value(QStringLiteral("value")).toString();
  // Text that is too long is to be cut, not refused: the call has to succeed and 123456789 has to
  // read back as 12345.
  const bool typed = forms->setWidgetText(kFieldPage, made.postal, kNineDigits);
  const QString kept = forms->fieldProperties(kFieldPage, made.postal).value(QStringLiteral("value")).toString();
  run.check(typed && kept == kNineDigits.left(kMaxLength),
            QStringLiteral("W3-Y max length honoured: %1").arg(valueBefore));

  const QStringList cities{QStringLiteral("서울"), QStringLiteral("부산"), QStringLiteral("대구")};
  // The combo box was made with two options and gets three here, so the count alone shows that the
  // list was replaced. The texts themselves are not compared.
  const bool optionsSet = forms->setFieldProperties(kFieldPage, made.choice, {{QStringLiteral("options"), cities}});
  const QStringList options =
      forms->fieldProperties(kFieldPage, made.choice).value(QStringLiteral("options")).toStringList();
  run.check(optionsSet && options.size() == cities.size(), QStringLiteral("W3-Y edit choice options"));

  // A duplicate is another widget of the same field and not a new field, so the call reports 2
  // pages while the field count stays as it was.
  const int countBefore = forms->fieldCount();
  const int duplicates = forms->duplicateField(kFieldPage, made.postal, kDuplicatePages);
  // The search by full name works because the duplicate keeps the name of its field.
  const int duplicate = lastWidgetNamed(forms, kDuplicatePages.first(), kPostalName);
  const int countAfter = forms->fieldCount();
  run.check(duplicates == int(kDuplicatePages.size()) && duplicate > 0 && countAfter == countBefore,
            QStringLiteral("W3-Y duplicate field to 2 pages (%1, fields %2 -> %3)")
                .arg(duplicates)
                .arg(countBefore)
                .arg(countAfter));
  // Written through the widget on page index 3 and read through the one on page index 2, which
  // shows that both stand for one value. Without a duplicate the write is skipped and the check
  // fails.
  const bool shared = duplicate >= 1 && forms->setWidgetText(kDuplicatePages.first(), duplicate, kDuplicateValue) &&
                      forms->fieldProperties(kFieldPage, made.postal).value(QStringLiteral("value")).toString() ==
                          kDuplicateValue;
  run.check(shared, QStringLiteral("W3-Y duplicates share the value"));
}

// The page's tab order sorted by position and then reversed by hand.
void checkTabOrders(Runner& run, EditorDocument* document) {
  DocumentForms* forms = document->forms();
  const QString errorBefore = document->lastError();
  // The sort comes before the list is read, because the names and the reversed ids below are both
  // taken from the sorted order.
  run.check(forms->sortTabOrderByPosition(kFieldPage), QStringLiteral("W3-Y sort tab order %1").arg(errorBefore));
  QStringList names;
  QList<int> reversed;
  for (const QVariant& field : forms->pageFields(kFieldPage)) {
    const QVariantMap map = field.toMap();
    names << shortName(map.value(QStringLiteral("name")).toString());
    // Prepending builds the reverse order in the same pass: ids 7, 8, 9 become 9, 8, 7.
    reversed.prepend(map.value(QStringLiteral("id")).toInt());
  }
  // The wanted order follows the rectangles of the set-up step: the title box at y 560, then the
  // two at y 600 with x 70 before x 300, then the combo box at y 640. Other fields on the page do
  // not disturb the check.
  run.check(inRelativeOrder(names, {kTitleBox, kNameBox, kPostalName, kChoiceBox}),
            QStringLiteral("W3-Y tab order by position: %1").arg(names.join(QLatin1Char(','))));
  // pageFields is expected to list the widgets in tab order, so after the change its first id must
  // be the one that was last. Only this first entry is compared.
  const bool ordered = !reversed.isEmpty() && forms->setTabOrder(kFieldPage, reversed) &&
                       entry(forms->pageFields(kFieldPage), 0).value(QStringLiteral("id")).toInt() ==
                           reversed.first();
  run.check(ordered, QStringLiteral("W3-Y custom tab order"));
}

// The table is captured as a shared pointer by value, so it stays alive with the step; the runner
// is captured by reference and must outlive it.
Runner::StepBody fieldSetUpStep(Runner& run, IdTable ids) {
  return [&run, ids] {
    const QString made = QStringLiteral("W3-Y fields for form tools %1");
    const CurrentPage current = currentOrFail(run, made.arg(QString()).trimmed());
    if (!current)
      return kSetUpMs;
    EditorDocument* document = current.document;
    DocumentForms* forms = document->forms();
    (*ids)[kFormUndoKey] = document->undoPosition();
    MadeFields fields;
    // The fields are made in a different order from the one the position sort must give (postal,
    // name, title, choice against title, name, postal, choice), so creation order alone cannot
    // pass that check.
    fields.postal = forms->createField(kFieldPage, QStringLiteral("text"), {300, 600, 160, 22}, kAddressName, {});
    fields.nameBox = forms->createField(kFieldPage, QStringLiteral("text"), {70, 600, 160, 22}, kNameBox, {});
    fields.titleBox = forms->createField(kFieldPage, QStringLiteral("text"), {70, 560, 160, 22}, kTitleBox, {});
    fields.choice = forms->createField(kFieldPage, QStringLiteral("combo"), {300, 640, 120, 22}, kChoiceBox,
                                       {QStringLiteral("가"), QStringLiteral("나")});
    run.check(fields.postal > 0 && fields.nameBox > 0 && fields.titleBox > 0 && fields.choice > 0,
              made.arg(document->lastError()));
    // The properties come first because the tab order check looks for the postal field under its
    // new name.
    makeAndReadFields(run, document, fields);
    checkTabOrders(run, document);
    // The page is brought into view before the dialog opens, as the next step photographs the tab
    // order numbers on it.
    current.view->goToPage(kFieldPage, -1, false);
    openDialogFor(run, QStringLiteral("tabOrderDialog"), {kFieldPage});
    return kSetUpMs;
  };
}

// The root's formOverlay as a map, whether QML keeps it as a script value
// or hands it over converted.
QVariantMap formOverlay(Runner& run) {
  // Without a root the variant is invalid and the result an empty map, so the overlay check counts
  // 0 items and fails.
  QObject* root = run.root();
  QVariant overlay = root ? root->property("formOverlay") : QVariant();
  if (overlay.canConvert<QJSValue>())
    overlay = overlay.value<QJSValue>().toVariant();
  return overlay.toMap();
}

Runner::StepBody overlayStep(Runner& run) {
  return [&run] {
    run.shot(QStringLiteral("45_tab_order"));
    const QVariantList items = formOverlay(run).value(QStringLiteral("items")).toList();
    // At least four, one for each field made here; fields the page had before may add more.
    run.check(items.size() >= 4, QStringLiteral("W3-Y tab order numbers on the page"));
    closeDialog(run, QStringLiteral("tabOrderDialog"));
    // Without a document the check above has failed already.
    EditorDocument* document = currentDocument(run);
    if (!document)
      return kOverlayMs;
    // The first field in the reversed tab order. The next step reads the same entry again to know
    // which name the dialog should show, so the order must not change in between.
    const QVariantMap first = entry(document->forms()->pageFields(kFieldPage), 0);
    if (!first.isEmpty())
      openDialogFor(run, QStringLiteral("fieldPropertiesDialog"), {kFieldPage, first.value(QStringLiteral("id"))});
    return kOverlayMs;
  };
}

// The three lines written onto page n; false at the first that fails.
bool writeDetectLines(EditorDocument* document, int page) {
  return std::all_of(kDetectLines.begin(), kDetectLines.end(), [&](const auto& line) {
    return document->insertText(page, line.first, line.second, kDetectSize, Qt::black, kDetectFont);
  });
}

Runner::StepBody detectSetUpStep(Runner& run, IdTable ids) {
  return [&run, ids] {
    run.shot(QStringLiteral("46_field_properties"));
    const QString shows = QStringLiteral("W3-Y field properties dialog shows the name: %1");
    QQuickItem* nameField = run.findItem("objectName", QStringLiteral("fieldNameField"));
    // Read before the dialog is closed below, while it still shows the field.
    const QString text = nameField ? nameField->property("text").toString() : QString();
    EditorDocument* document = currentOrFail(run, shows.arg(text)).document;
    // Closed ahead of the early return, so that the dialog does not stay open when there is no
    // document.
    closeDialog(run, QStringLiteral("fieldPropertiesDialog"));
    if (!document)
      return kDetectSetUpMs;
    const QString firstName = entry(document->forms()->pageFields(kFieldPage), 0).value(QStringLiteral("name")).toString();
    run.check(nameField && !firstName.isEmpty() && text == firstName, shows.arg(text));

    // The page count is also the index of the appended page: with 5 pages, indexes 0 to 4, the new
    // one is 5. It has to be taken before the insertion.
    const int n = document->pageCount();
    const bool written = document->pages()->insertBlankPage(n) && writeDetectLines(document, n);
    QStringList labels;
    int boxes = 0;
    // Proposals are only read here; the fields are made from them in the last step.
    for (const QVariant& proposal : document->forms()->detectFormFields(n)) {
      const QVariantMap map = proposal.toMap();
      labels << map.value(QStringLiteral("label")).toString();
      // The comparison adds 1 for a check box and 0 for another kind.
      boxes += map.value(QStringLiteral("kind")).toString() == QLatin1String("checkbox");
    }
    // The label is expected without the colon and the underscores that follow it on the page. The
    // boxes are checked by number, not by label.
    run.check(written && labels.contains(QStringLiteral("성명")) && labels.contains(QStringLiteral("전화번호")) &&
                  boxes == kDetectedBoxes,
              QStringLiteral("W3-Y detect form fields: %1 (%2 check boxes)").arg(labels.join(QLatin1Char('|'))).arg(boxes));
    (*ids)[kDetectPageKey] = n;
    if (PdfView* view = run.view())
      view->goToPage(n, -1, false);
    openDialogFor(run, QStringLiteral("formDetectDialog"), {n});
    return kDetectSetUpMs;
  };
}

// Undoes back to the mark; false when the limit was reached first.
bool undoBackTo(EditorDocument* document, int mark) {
  // Undoes one entry at a time. With the mark at 10 and the position at 13 it takes three undos
  // and returns true. It also returns true when nothing is left to undo above the mark, so the
  // caller checks the pages as well.
  for (int undos = 0; mark < document->undoPosition() && document->canUndo(); ++undos) {
    if (undos == kFormUndoLimit)
      return false;
    document->undo();
  }
  return true;
}

Runner::StepBody detectedFieldsStep(Runner& run, IdTable ids) {
  return [&run, ids] {
    run.shot(QStringLiteral("47_form_detect"));
    const int page = ids->value(kDetectPageKey);
    closeDialog(run, QStringLiteral("formDetectDialog"));
    const QString created = QStringLiteral("W3-Y create detected fields: %1 (%2 -> %3)");
    const CurrentPage current = currentOrFail(run, created.arg(0).arg(0).arg(0));
    if (!current)
      return kDetectedMs;
    EditorDocument* document = current.document;
    DocumentForms* forms = document->forms();
    const int before = forms->fieldCount();
    // The proposals are detected afresh instead of being carried over from the previous step.
    const int made = forms->createDetectedFields(page, forms->detectFormFields(page));
    const int after = forms->fieldCount();
    const QVariantList onPage = forms->pageFields(page);
    // Three figures must agree: the number reported, the growth of the field count and the widgets
    // on the page. With 6 fields before, that means 4 made, 10 after and 4 on the page.
    run.check(made == kDetectedFields && before + kDetectedFields == after && onPage.size() == kDetectedFields,
              created.arg(made).arg(before).arg(after));
    // Detection has to notice the fields that now lie on the blanks and boxes, or a second run
    // would double them.
    run.check(forms->detectFormFields(page).isEmpty(), QStringLiteral("W3-Y existing fields are not proposed again"));
    // Read before the undo below, which takes these fields away again.
    const QVariantMap props = onPage.isEmpty()
                                  ? QVariantMap()
                                  : forms->fieldProperties(page, entry(onPage, 0).value(QStringLiteral("id")).toInt());
    const QString name = props.value(QStringLiteral("name")).toString();
    run.check(name == QStringLiteral("성명") && props.value(QStringLiteral("tooltip")).toString() == name,
              QStringLiteral("W3-Y detected field named after its label: %1").arg(name));
    // A single undo must remove all four fields, so their creation has to be one entry in the undo
    // history.
    document->undo();
    run.check(forms->fieldCount() == before, QStringLiteral("W3-Y undo detected fields in one step"));

    // Takes back everything since the first step, including the appended page and its lines, not
    // just the fields.
    const bool withinLimit = undoBackTo(document, ids->value(kFormUndoKey));
    // Expects both pages without any field, which holds only if they had none before the first
    // step.
    const bool undone = forms->pageFields(kFieldPage).isEmpty() && forms->pageFields(kDuplicatePages.first()).isEmpty();
    run.check(withinLimit && undone, withinLimit ? QStringLiteral("W3-Y form test edits undone")
                                                 : QStringLiteral("W3-Y form test edits undone (undo limit)"));
    current.view->goToPage(0, -1, false);
    return kDetectedMs;
  };
}

}  // namespace

// The steps hold the id table itself, not the records, so the table lives as long as the last step
// that uses it.
void appendFormDesignSteps(Runner& run, SharedRecords& records) {
  const IdTable ids = records.annotIds;
  run.addStep(fieldSetUpStep(run, ids));
  run.addStep(overlayStep(run));
  run.addStep(detectSetUpStep(run, ids));
  run.addStep(detectedFieldsStep(run, ids));
}

}  // namespace SelfTest
