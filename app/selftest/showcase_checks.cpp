// What each scene of the tour must show, checked just before its
// screenshot: one row a screenshot, so a scene that went wrong fails the run
// instead of showing only in its picture.

#include <QAbstractItemModel>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <cmath>
#include <utility>

#include "ai_step_tools.h"
#include "annotations/document_annotations.h"
#include "bookmarks/outline_model.h"
#include "document/document_page_labels.h"
#include "editor/editor_document.h"
#include "forms/document_forms.h"
#include "models/search_model.h"
#include "shell/app_controller.h"
#include "shell/recovery_manager.h"
#include "showcase_tour.h"
#include "text_step_lookups.h"
#include "view/pdf_view.h"

namespace SelfTest::Showcase {

namespace {

using Check = Verdict (*)(Tour&);

Verdict verdict(bool pass, const QString& detail) { return {pass, detail}; }

// The verdict of a check that needs the current document and has none, so it fails before using
// the pointer.
Verdict noDocument() { return {false, QStringLiteral("(no document)")}; }

// Null counts as not visible, and so does an object without the property, since an invalid
// QVariant converts to false. A dialog that cannot be found therefore fails its check without a
// test of its own.
bool visible(const QObject* object) { return object && object->property("visible").toBool(); }

// A highlight of the page whose box meets the box of the line holding text.
bool highlightOver(Tour& tour, EditorDocument* document, const QString& text) {
  // Only the page holding the line is looked at, and one overlapping highlight is enough.
  // QRectF::intersects needs a shared area, so a highlight that merely touches the line's edge
  // does not count.
  const FoundLine line = tour.findLineRect(text);
  if (!line.found())
    return false;
  const QMap<int, QVariantMap> annots = Runner::annotsOnPage(document, line.page);
  for (const QVariantMap& info : annots)
    if (info.value(QStringLiteral("type")).toString() == QLatin1String("highlight") &&
        info.value(QStringLiteral("rect")).toRectF().intersects(line.box))
      return true;
  return false;
}

// Takes the last message whoever wrote it, so the reply must have arrived before a check calls
// this.
QString lastAnswer(Tour& tour) {
  QObject* panel = aiPanel(tour.run);
  return messageAt(panel, messageCount(panel) - 1).value(QStringLiteral("text")).toString();
}

// Without a controller the count is -1, which cannot pass for the zero documents the start page
// needs. The size is the one cleanStart asks for.
Verdict start(Tour& tour) {
  QQuickWindow* window = tour.run.window();
  const int open = tour.run.app ? tour.run.app->count() : -1;
  const QSize size = window ? window->size() : QSize();
  return verdict(
      open == 0 && size == QSize(1600, 1000),
      QStringLiteral("start page, %1 documents, window %2x%3").arg(open).arg(size.width()).arg(size.height()));
}

// Looks for a clause heading in the first page's text as well as the file name, so a contract that
// opened without its body fails. The zoom is the 1.25 set by firstPageAt125, compared with a
// tolerance because it is a floating-point value.
Verdict mainView(Tour& tour) {
  EditorDocument* document = tour.current();
  if (!document)
    return noDocument();
  const PdfView* view = tour.run.view();
  const double zoom = view ? view->zoom() : 0;
  const bool light = tour.run.app->themeMode() == QLatin1String("light");
  return verdict(document->fileName() == kContractFile && document->pageText(0).contains(QStringLiteral("제1조")) &&
                     light && std::abs(zoom - 1.25) < 0.01,
                 QStringLiteral("%1, %2 pages, zoom %3, theme %4")
                     .arg(document->fileName())
                     .arg(document->pageCount())
                     .arg(zoom)
                     .arg(tour.run.app->themeMode()));
}

Verdict darkMode(Tour& tour) {
  const QString theme = tour.run.app ? tour.run.app->themeMode() : QString();
  return verdict(theme == QLatin1String("dark"), QStringLiteral("theme %1").arg(theme));
}

Verdict palette(Tour& tour) {
  QObject* palette = tour.object(QStringLiteral("palette"));
  return verdict(visible(palette), QStringLiteral("palette open"));
}

Verdict textEdit(Tour& tour) {
  return verdict(TextStepLookups(tour.run).editorOpen(), QStringLiteral("line editor open"));
}

// markUp adds five annotations: a highlight, a note, an underline, a square and a text box.
// annotsBefore is counted before the first of them. From 0 the check wants exactly 5; if markUp
// misses one of its lines it adds fewer, and the check fails.
Verdict annotations(Tour& tour) {
  EditorDocument* document = tour.current();
  if (!document)
    return noDocument();
  const int now = tour.annotCount(document);
  return verdict(now == tour.annotsBefore + 5,
                 QStringLiteral("%1 annotations, %2 before").arg(now).arg(tour.annotsBefore));
}

// Both strings occur in summaryAnswer, the first as a page reference. Rewording that answer
// without them fails this scene.
Verdict summary(Tour& tour) {
  const QString answer = lastAnswer(tour);
  return verdict(answer.contains(QStringLiteral("[p.1]")) && answer.contains(QStringLiteral("지체상금")),
                 QStringLiteral("summary answered (%1 characters)").arg(answer.size()));
}

// actionAnswer proposes one new page and two highlights, hence 3. They are counted in the
// message's parsed "actions" list, so an answer shown only as plain text gives 0 and fails.
Verdict taskCard(Tour& tour) {
  QObject* panel = aiPanel(tour.run);
  const qsizetype actions = messageAt(panel, messageCount(panel) - 1).value(QStringLiteral("actions")).toList().size();
  return verdict(actions == 3, QStringLiteral("%1 proposed actions").arg(actions));
}

// Checks the document itself, not the card. pagesBefore is taken by askActions before anything is
// applied: with 2 pages then, 3 are wanted now. The summary must be on page 0 because the proposal
// puts it in front, and each highlight must lie over the phrase that its action named.
Verdict taskApplied(Tour& tour) {
  EditorDocument* document = tour.current();
  if (!document)
    return noDocument();
  const bool title = document->pageText(0).contains(QStringLiteral("계약 요약"));
  const bool notice = highlightOver(tour, document, QStringLiteral("30일 전에 서면으로 통보"));
  const bool penalty = highlightOver(tour, document, QStringLiteral("계약 금액의 0.1%"));
  return verdict(document->pageCount() == tour.pagesBefore + 1 && title && notice && penalty,
                 QStringLiteral("%1 pages (%2 before), summary page %3, highlights %4/%5")
                     .arg(document->pageCount())
                     .arg(tour.pagesBefore)
                     .arg(title)
                     .arg(notice)
                     .arg(penalty));
}

// found() is asked first, so a line that is not there cannot match the -1 that stands for a
// missing view. The page is looked up now, after the summary page has moved the contract's pages
// back by one.
Verdict highlightResult(Tour& tour) {
  const FoundLine notice = tour.findLineRect(QStringLiteral("30일 전에 서면"));
  const PdfView* view = tour.run.view();
  const int page = view ? view->currentPage() : -1;
  return verdict(notice.found() && page == notice.page,
                 QStringLiteral("view on page %1, the notice on %2").arg(page).arg(notice.page));
}

// The phrase opens explanationAnswer and occurs in neither the summary nor the action answer, so
// an earlier reply still standing last in the panel cannot pass.
Verdict explainSelection(Tour& tour) {
  const QString answer = lastAnswer(tour);
  return verdict(answer.contains(QStringLiteral("쉽게 말하면")), QStringLiteral("explanation answered"));
}

// The dialog named so is open.
template <const char* Name>
Verdict dialogOpen(Tour& tour) {
  return verdict(visible(tour.object(QLatin1String(Name))), QStringLiteral("%1 open").arg(QLatin1String(Name)));
}
// Named arrays, because a string literal cannot itself be a template argument. Each instance of
// dialogOpen then has the plain Check signature that the scene table stores. The text must equal
// the dialog's object name and stay within Latin-1.
constexpr char kAiSettings[] = "aiSettings";
constexpr char kPrivacy[] = "privacyDialog";
constexpr char kSealAll[] = "sealAllDialog";
constexpr char kSignature[] = "signatureDialog";
constexpr char kInkPicker[] = "inkPicker";

// The window in the mode named so.
template <const char* Mode>
Verdict inMode(Tour& tour) {
  const QString mode = tour.rootValue("mode").toString();
  return verdict(mode == QLatin1String(Mode), QStringLiteral("mode %1").arg(mode));
}
// The values are compared exactly with the root object's "mode" property.
constexpr char kPages[] = "pages";
constexpr char kConvert[] = "convert";
constexpr char kTools[] = "tools";

QObject* imageTextDialog(Tour& tour) { return tour.object(QStringLiteral("imageTextDialog")); }

// Gives an empty string when the dialog or its field is missing; the checks look for a price in
// the text, so they then fail.
QString fieldText(Tour& tour) {
  QObject* dialog = imageTextDialog(tour);
  QObject* field = dialog ? dialog->findChild<QObject*>(QStringLiteral("field")) : nullptr;
  return field ? field->property("text").toString() : QString();
}

// The field can be read whether or not the dialog is visible, so its text alone would not prove
// that the dialog is open. Both are tested.
Verdict imageTextEdit(Tour& tour) {
  const QString text = fieldText(tour);
  return verdict(visible(imageTextDialog(tour)) && text.contains(QStringLiteral("3,900")),
                 QStringLiteral("picture text dialog holding '%1'").arg(text));
}

// A closed dialog alone would also fit an edit that was given up, so the document must be modified
// too. A dialog that cannot be found counts as closed.
Verdict imageTextDone(Tour& tour) {
  EditorDocument* document = tour.current();
  if (!document)
    return noDocument();
  const bool closed = !visible(imageTextDialog(tour));
  return verdict(closed && document->modified(),
                 QStringLiteral("dialog closed %1, board changed %2").arg(closed).arg(document->modified()));
}

// Adds the dialog's "more" property to what imageTextEdit asks for: the options must be unfolded
// over the same text.
Verdict imageTextOptions(Tour& tour) {
  QObject* dialog = imageTextDialog(tour);
  const bool more = dialog && dialog->property("more").toBool();
  const QString text = fieldText(tour);
  return verdict(visible(dialog) && more && text.contains(QStringLiteral("3,900")),
                 QStringLiteral("options shown %1 for '%2'").arg(more).arg(text));
}

// The new price must be read and the old one must not, so a picture that still shows the old
// number beside the new one fails. simplified() turns line breaks into spaces, which keeps the
// detail on one line, and left(80) bounds its length.
Verdict hangulOcr(Tour& tour) {
  const bool newPrice = tour.ocrText.contains(QStringLiteral("3,900"));
  const bool oldPrice = tour.ocrText.contains(QStringLiteral("4,500"));
  return verdict(newPrice && !oldPrice && visible(tour.object(QStringLiteral("ocrResultDialog"))),
                 QStringLiteral("recognised '%1'").arg(tour.ocrText.simplified().left(80)));
}

// The file name is tested along with the count, so two pages selected while another document is
// current do not pass.
Verdict pageMultiSelect(Tour& tour) {
  const QVariantList selection = tour.rootValue("pageSelection").toList();
  EditorDocument* document = tour.current();
  return verdict(selection.size() == 2 && document && document->fileName() == kContractFile,
                 QStringLiteral("%1 pages selected").arg(selection.size()));
}

// The count comes from the controller and the panel from the window: three stored favourites do
// not pass unless their panel is the one showing.
Verdict favourites(Tour& tour) {
  const qsizetype count = tour.run.app ? tour.run.app->favorites().size() : 0;
  const QString panel = tour.rootValue("leftPanel").toString();
  return verdict(count == 3 && panel == QLatin1String("favorites"),
                 QStringLiteral("%1 favourites, panel %2").arg(count).arg(panel));
}

// Exactly one mark must be left in the page's text: 2 would mean that nothing was erased, 0 that
// too much was. The erase bar is recognised by its add-text item.
Verdict stampErased(Tour& tour) {
  EditorDocument* document = tour.current();
  if (!document)
    return noDocument();
  const qsizetype marks = document->pageText(0).count(QStringLiteral("(인)"));
  const bool bar = tour.run.findItem("objectName", QStringLiteral("eraseAddText")) != nullptr;
  return verdict(marks == 1 && bar, QStringLiteral("%1 '(인)' left, erase bar %2").arg(marks).arg(bar));
}

// Needs one turned annotation and two marks in the page's text, one mark more than stampErased
// wants.
Verdict stampTurned(Tour& tour) {
  EditorDocument* document = tour.current();
  if (!document)
    return noDocument();
  int turned = 0;
  for (const QVariantMap& info : Runner::annotsOnPage(document, 0)) {
    // The same turn can be given as -12 or as 348 degrees, so both are accepted within half a
    // degree. 347.8 is 0.2 away from 348 and counts; +12 is 24 from the one and 336 from the other
    // and does not. An annotation without a rotation reads as 0 and is passed over.
    const double rotation = info.value(QStringLiteral("rotation"), 0.0).toDouble();
    if (std::abs(rotation + 12) < 0.5 || std::abs(rotation - 348) < 0.5)
      ++turned;
  }
  return verdict(turned == 1 && document->pageText(0).count(QStringLiteral("(인)")) == 2,
                 QStringLiteral("%1 stamps turned -12°").arg(turned));
}

// Size and colour are read from the view's input settings while the box is open. Without a view
// the size is 0 and the colour invalid, and neither matches. The colour must match exactly; only
// the size has a tolerance.
Verdict textLiveStyle(Tour& tour) {
  const PdfView* view = tour.run.view();
  const double size = view ? view->inputFontSize() : 0;
  const QColor colour = view ? view->inputColor() : QColor();
  return verdict(TextStepLookups(tour.run).editorOpen() && std::abs(size - 16) < 0.01 &&
                     colour == QColor(QStringLiteral("#3D5AFE")),
                 QStringLiteral("box open at %1 pt in %2").arg(size).arg(colour.name()));
}

// Only the presence of the update switch matters; whether it is on or off is not looked at, so the
// user's setting does not decide the result.
Verdict updateSettings(Tour& tour) {
  const QQuickItem* toggle = tour.run.findItem("objectName", QStringLiteral("checkUpdatesSwitch"));
  return verdict(visible(tour.object(QStringLiteral("settingsDialog"))) && toggle,
                 QStringLiteral("settings open, update switch %1").arg(toggle != nullptr));
}

// The label of the view mode's button as the window shows it.
QString viewModeLabel(Tour& tour) {
  QQuickItem* button = tour.run.findItem("objectName", QStringLiteral("mode_view"));
  // The lookup goes by way of the button, since "label" does not say whose label is meant. A
  // missing button or label gives an empty string, which equals neither expected word.
  QQuickItem* label = button ? tour.run.findItem("objectName", QStringLiteral("label"), true, button) : nullptr;
  return label ? label->property("text").toString() : QString();
}

// Word is decoded as UTF-8, unlike the names in dialogOpen and inMode: the Japanese label takes
// several bytes a character, and read as Latin-1 it would never match.
template <const char* Word>
Verdict modeBarReads(Tour& tour) {
  const QString shown = viewModeLabel(tour);
  return verdict(shown == QString::fromUtf8(Word), QStringLiteral("mode bar reads '%1'").arg(shown));
}
constexpr char kEnglishView[] = "View";
constexpr char kJapaneseView[] = "表示";

// Matching case must be off while the other two options are on, and at least one hit is needed:
// options set over an empty result do not pass.
Verdict searchOptions(Tour& tour) {
  EditorDocument* document = tour.current();
  if (!document)
    return noDocument();
  const SearchModel* search = document->searchModel();
  return verdict(search->regex() && search->highlightAll() && !search->matchCase() && search->count() > 0,
                 QStringLiteral("regular expression %1, %2 hits").arg(search->regex()).arg(search->count()));
}

// Reads the result list's own model through properties, so the check sees what the list is
// showing. The number of documents decides; the hits only go into the detail.
Verdict searchAllDocuments(Tour& tour) {
  QQuickItem* results = tour.run.findItem("objectName", QStringLiteral("searchResults"));
  const QObject* model = results ? results->property("model").value<QObject*>() : nullptr;
  const int documents = model ? model->property("documentCount").toInt() : 0;
  const int hits = model ? model->property("count").toInt() : 0;
  return verdict(documents == 2, QStringLiteral("%1 hits in %2 documents").arg(hits).arg(documents));
}

// Page and note were stored in sceneIds when the scene was built, so the check asks for that very
// note and not for whichever comes first.
Verdict commentThread(Tour& tour) {
  EditorDocument* document = tour.current();
  if (!document)
    return noDocument();
  const int page = tour.sceneIds.value(QStringLiteral("notePage"));
  const int note = tour.sceneIds.value(QStringLiteral("note"));
  const QVariantList replies = document->annots()->replies(page, note);
  // A set, so that two replies by one author count as one author and fail the check.
  QSet<QString> authors;
  for (const QVariant& reply : replies)
    authors.insert(reply.toMap().value(QStringLiteral("author")).toString());
  const QString state = document->annots()->annotInfo(page, note).value(QStringLiteral("state")).toString();
  return verdict(
      replies.size() == 2 && authors.size() == 2 && state == QLatin1String("accepted"),
      QStringLiteral("%1 replies by %2 authors, state %3").arg(replies.size()).arg(authors.size()).arg(state));
}

Verdict measureAreaCloud(Tour& tour) {
  EditorDocument* document = tour.current();
  if (!document)
    return noDocument();
  // The map is keyed by annotation id, so the stored "area" id picks its entry directly. An id
  // that is not on the page gives an empty map and an empty type, which is not "polygon".
  const QMap<int, QVariantMap> annots = Runner::annotsOnPage(document, 0);
  const QString area =
      annots.value(tour.sceneIds.value(QStringLiteral("area"))).value(QStringLiteral("type")).toString();
  return verdict(annots.size() == 7 && area == QLatin1String("polygon"),
                 QStringLiteral("%1 annotations on the plan, the area a %2").arg(annots.size()).arg(area));
}

// Only the opening of the contents is compared, so the rest of the box can change freely. The
// detail shows the first 5 characters, the length of that opening with its space.
Verdict richTextBox(Tour& tour) {
  EditorDocument* document = tour.current();
  if (!document)
    return noDocument();
  const QVariantMap box = document->annots()->annotInfo(0, tour.sceneIds.value(QStringLiteral("ft")));
  const QString contents = box.value(QStringLiteral("contents")).toString();
  return verdict(document->fileName() == kContractFile && contents.startsWith(QStringLiteral("검토 의견")),
                 QStringLiteral("text box '%1' on %2").arg(contents.left(5), document->fileName()));
}

constexpr char kFormDetect[] = "formDetectDialog";

// The length and the required flag are read from the document's form, not from the dialog, so they
// show what the field really holds. The dialog is tested separately, and an id of 0 or less fails
// at once.
Verdict fieldProperties(Tour& tour) {
  EditorDocument* document = tour.current();
  if (!document)
    return noDocument();
  const int contact = tour.sceneIds.value(QStringLiteral("phone"));
  const QVariantMap props = document->forms()->fieldProperties(0, contact);
  const int maxLength = props.value(QStringLiteral("maxLength")).toInt();
  const bool open = visible(tour.object(QStringLiteral("fieldPropertiesDialog")));
  return verdict(
      contact > 0 && maxLength == 13 && props.value(QStringLiteral("required")).toBool() && open,
      QStringLiteral("contact field %1, maxLength %2, dialog open %3").arg(contact).arg(maxLength).arg(open));
}

// Every outline row as its depth and whole title, joined by spaces.
QString outlineTitles(const QAbstractItemModel* outline) {
  if (!outline)
    return {};
  // key() searches the role table by its names and gives -1 when no role has that name.
  const int depth = outline->roleNames().key("depth", -1);
  const int title = outline->roleNames().key("title", -1);
  QStringList rows;
  for (int row = 0; row < outline->rowCount(); ++row) {
    const QModelIndex index = outline->index(row, 0);
    rows << QString::number(outline->data(index, depth).toInt()) + outline->data(index, title).toString();
  }
  return rows.join(QLatin1Char(' '));
}

// Compares whole titles because first characters, as outlineShape gives them, would not tell these
// rows apart: the first two would both read "0계". Depth, order and wording must all match, and
// since the model lists visible rows, a collapsed branch changes the string too.
Verdict bookmarks(Tour& tour) {
  EditorDocument* document = tour.current();
  if (!document)
    return noDocument();
  const QString shape = outlineTitles(document->outline());
  const QString panel = tour.rootValue("leftPanel").toString();
  return verdict(shape == QStringLiteral("0계약 요약 0계약서 본문 1제2조 계약 기간 1제3조 계약 금액 및 지급 "
                                         "1제5조 지체상금 1제7조 계약 해지 0서명란") &&
                     panel == QLatin1String("outline"),
                 QStringLiteral("outline '%1' in panel %2").arg(shape, panel));
}

// The summary page in front has a word for its label, and the page after it is labelled "1".
// Testing both shows that the numbering does not count the summary page.
Verdict pageLabels(Tour& tour) {
  EditorDocument* document = tour.current();
  if (!document)
    return noDocument();
  const QString first = document->labels()->pageLabel(0);
  const QString second = document->labels()->pageLabel(1);
  // This dialog is reached through a property of the root object; a null value there reads as not
  // visible.
  QObject* dialog = tour.rootValue("pageLabelsDialog").value<QObject*>();
  return verdict(first == QStringLiteral("요약") && second == QLatin1String("1") && visible(dialog),
                 QStringLiteral("labels '%1', '%2', dialog open %3").arg(first, second).arg(visible(dialog)));
}

Verdict crashRecovery(Tour& tour) {
  const QVariantList pending = tour.run.app ? tour.run.app->recovery()->pending() : QVariantList();
  // Counts only records whose id the tour noted, because the list can hold records from other
  // sessions as well. With three pending, two of them the tour's, this is 2 and passes.
  int ours = 0;
  for (const QVariant& entry : pending)
    ours += tour.recordIds.contains(entry.toMap().value(QStringLiteral("id")).toString()) ? 1 : 0;
  const bool open = visible(tour.object(QStringLiteral("recoveryDialog")));
  return verdict(ours == 2 && open,
                 QStringLiteral("%1 of the tour's records offered, dialog open %2").arg(ours).arg(open));
}

// Two flags, so that the detail tells an export that has not ended from one that ended and failed.
Verdict pdfaExport(Tour& tour) {
  return verdict(tour.exportFinished && tour.exportOk,
                 QStringLiteral("export finished %1, succeeded %2").arg(tour.exportFinished).arg(tour.exportOk));
}

// Any text in the summary passes, as the check does not depend on its wording. A missing item
// reads as empty text and fails.
Verdict pdfRepair(Tour& tour) {
  const QQuickItem* summary = tour.run.findItem("objectName", QStringLiteral("repairSummary"));
  const QString text = summary ? summary->property("text").toString() : QString();
  return verdict(!text.isEmpty(), QStringLiteral("repair summary '%1'").arg(text.simplified().left(60)));
}

// A name here must equal the one given to the screenshot, character for character. The order does
// not affect the lookup, since no name occurs twice. A new screenshot needs a row of its own, or
// checkScene fails it.
const std::pair<const char*, Check> kSceneChecks[] = {
    {"01_start", start},
    {"02_main_view", mainView},
    {"03_dark_mode", darkMode},
    {"04_command_palette", palette},
    {"05_text_edit", textEdit},
    {"06_annotations", annotations},
    {"07_ai_summary", summary},
    {"08_ai_task_card", taskCard},
    {"09_ai_task_applied", taskApplied},
    {"10_ai_highlight_result", highlightResult},
    {"11_ai_explain_selection", explainSelection},
    {"12_ai_settings", dialogOpen<kAiSettings>},
    {"13_privacy", dialogOpen<kPrivacy>},
    {"14_seal_all_pages", dialogOpen<kSealAll>},
    {"15_signature_seal", dialogOpen<kSignature>},
    {"16_pages_mode", inMode<kPages>},
    {"17_convert", inMode<kConvert>},
    {"18_tools", inMode<kTools>},
    {"19_image_text_edit", imageTextEdit},
    {"20_image_text_done", imageTextDone},
    {"35_image_text_options", imageTextOptions},
    {"36_color_picker", dialogOpen<kInkPicker>},
    {"37_hangul_ocr", hangulOcr},
    {"38_page_multi_select", pageMultiSelect},
    {"39_favorites", favourites},
    {"40_stamp_swap_erase", stampErased},
    {"41_stamp_swap_turned", stampTurned},
    {"43_text_live_style", textLiveStyle},
    {"42_update_settings", updateSettings},
    {"21_english_ui", modeBarReads<kEnglishView>},
    {"22_japanese_ui", modeBarReads<kJapaneseView>},
    {"23_search_options", searchOptions},
    {"24_search_all_documents", searchAllDocuments},
    {"25_comment_thread", commentThread},
    {"26_measure_area_cloud", measureAreaCloud},
    {"27_rich_text_box", richTextBox},
    {"28_form_detect", dialogOpen<kFormDetect>},
    {"29_field_properties", fieldProperties},
    {"30_bookmarks", bookmarks},
    {"31_page_labels", pageLabels},
    {"32_crash_recovery", crashRecovery},
    {"33_pdfa_export", pdfaExport},
    {"34_pdf_repair", pdfRepair},
};

}  // namespace

Verdict checkScene(Tour& tour, const QString& shotName) {
  for (const auto& [name, check] : kSceneChecks)
    if (shotName == QLatin1String(name))
      return check(tour);
  // An unknown name fails instead of passing, so a screenshot added without a check shows up in
  // the first run.
  return {false, QStringLiteral("no check for this scene")};
}

}  // namespace SelfTest::Showcase
