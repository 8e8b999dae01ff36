/*
 * Takes the picture page through the dialog that rewrites words in a picture, from the conversion
 * to a PDF to the applied edit. The step that converts also starts a background analysis, and the
 * next one polls until it ends. From then on a step mostly checks what the one before it set on
 * the dialog and sets the next value, and its return value gives the interface time to follow, so
 * the order of the steps matters. A negative return runs the same step again after that many
 * milliseconds. Dialog and document are looked up afresh in each step, and a missing one fails a
 * check instead of stopping the run.
 */
#include "steps_image_text_preview.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <memory>

#include "editor/editor_document.h"
#include "page_probes.h"
#include "recognition/document_recognition.h"
#include "required_object.h"
#include "shell/app_controller.h"
#include "tools/pdf_tools.h"

namespace SelfTest {

namespace {

// This name and the next are matched against objectName at run time, so a rename in the interface
// shows up as "missing" in a label and not as a build error.
constexpr char kDialogName[] = "imageTextDialog";
constexpr char kStrokesName[] = "previewWeight";
constexpr char kConvertedFile[] = "photo-text.pdf";
constexpr int kPollMs = 300;
constexpr int kSavePollMs = 100;
constexpr double kBiggerBy = 1.4;
constexpr int kShownText = 40;

// The analysed area: a band across the upper picture, as fractions of the
// page (x, y, width, height), where the test picture's first line lies.
constexpr double kArea[] = {0, 0.08, 0.7, 0.18};

// The conversion of step 259, which waits for its save.
struct Conversion {
  // True from the first pass until the save has ended or the wait is over; it keeps repeated
  // passes from starting the conversion again.
  bool begun = false;
  bool editable = false;
  bool saveStarted = false;
  // Set whatever the outcome, to end the wait; saved alone tells whether it worked.
  bool saveEnded = false;
  bool saved = false;
  // Turns null when the document is destroyed, which also ends the wait.
  QPointer<EditorDocument> document;
  QMetaObject::Connection connection;
};

QString yesNo(bool value) { return value ? QStringLiteral("yes") : QStringLiteral("no"); }

EditorDocument* current(const Runner& run) { return run.app ? run.app->current() : nullptr; }

PdfTools* tools(const Runner& run) { return run.app ? run.app->pdfTools() : nullptr; }

QObject* dialogOf(const Runner& run) {
  QObject* root = run.root();
  return root ? root->findChild<QObject*>(QLatin1String(kDialogName)) : nullptr;
}

// What keeps a check from passing that its own label does not say.
QString missing(const QObject* dialog, const EditorDocument* document) {
  // Both reasons can apply and are then joined by a comma. With neither the result is empty, so
  // callers can append it to any label.
  QStringList reasons;
  if (!dialog)
    reasons << QStringLiteral("%1 missing").arg(QLatin1String(kDialogName));
  if (!document)
    reasons << QStringLiteral("no current document");
  return reasons.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reasons.join(QStringLiteral(", ")));
}

// The overlay shows while the document has not been changed yet.
bool previewOnUntouched(const QObject* dialog, const EditorDocument* document) {
  // The test on modified() relies on the save in step 259, which comes after the conversion's own
  // change to the document.
  return dialog && dialog->property("previewVisible").toBool() && document && !document->modified();
}

void setOnDialog(Runner& run, const char* property, const QVariant& value) {
  // Without a dialog nothing is set and nothing reported here; the check in the following step
  // shows it.
  if (QObject* dialog = dialogOf(run))
    dialog->setProperty(property, value);
}

// The overlay's weight strokes: "<label> (stroke W px)" passes when they
// show, wider than minWidth, in the dialog's colour `colour` (any colour
// when null). A missing item reads as a stroke of -1.
void checkStrokes(Runner& run, const char* label, double minWidth, const char* colour) {
  QObject* dialog = dialogOf(run);
  const QQuickItem* strokes = run.findItem("objectName", QLatin1String(kStrokesName), true);
  const double width = strokes ? strokes->property("strokeWidth").toDouble() : -1;
  // If the item is missing, pass is already false, and the colour test below stops before it reads
  // strokes.
  bool pass = strokes && strokes->isVisible() && width > minWidth;
  if (colour)
    pass = pass && dialog &&
           strokes->property("color").value<QColor>().rgba64() == dialog->property(colour).value<QColor>().rgba64();
  QString reason;
  if (!strokes)
    reason = QStringLiteral(" (%1 missing)").arg(QLatin1String(kStrokesName));
  else if (colour && !dialog)
    reason = missing(dialog, current(run));
  run.check(pass, QStringLiteral("%1 (stroke %2 px)%3")
                      .arg(QLatin1String(label), QString::number(width, 'f', 2), reason));
}

// The picture made a PDF and saved as such in OUT, then its first line
// read in the background; runs again while the save is written.
int convertAndAnalyse(Runner& run, RequiredObject& about, Conversion& state) {
  const QString check = QStringLiteral("picture converted for editing");
  // Passes repeated during the save skip this block and go straight to the wait.
  if (!state.begun) {
    state = Conversion{};
    state.begun = true;
    run.shot(QStringLiteral("37_about"));
    if (QObject* dialog = about.find(run, QStringLiteral("closing About")))
      QMetaObject::invokeMethod(dialog, "close");
    const CurrentPage page = currentOrFail(run, check);
    // Without a document currentOrFail has failed the check; the null then keeps editable and
    // saveStarted false, and the step ends further down.
    state.document = page.document;
    // In memory first; the save then gives the PDF its file.
    state.editable = page.document && page.document->makeEditable();
    if (state.editable) {
      // Connected before the save is started, so that an end signalled at once is not missed.
      state.connection = QObject::connect(run.app, &AppController::saveFinished, &run,
                                          [&state](EditorDocument* doc, bool saved) {
                                            // The signal can also report the save of another
                                            // document.
                                            if (doc != state.document)
                                              return;
                                            state.saveEnded = true;
                                            state.saved = saved;
                                          });
      const QString target = QDir(run.outDir).filePath(QLatin1String(kConvertedFile));
      state.saveStarted = run.app->saveCurrentAs(QUrl::fromLocalFile(target));
    }
  }
  if (state.saveStarted) {
    // An empty result means that the wait goes on. Its value is not looked at, since state.saved
    // holds the outcome: when the time runs out it is still false and the label says "not saved".
    const std::optional<bool> ended = run.boundedWait(
        QStringLiteral("%1: save").arg(check), [&state] { return state.saveEnded || !state.document; },
        kPictureSaveWaitMs);
    if (!ended)
      return -kSavePollMs;
  }
  // The lambda writes into state, so a signal arriving after the wait must not reach it. Where no
  // connection was made this does nothing.
  QObject::disconnect(state.connection);
  state.begun = false;
  EditorDocument* doc = state.document;
  if (!doc)
    return 200;
  // Left empty unless the save succeeded, because the document may still have the path of the
  // picture; the check below then fails on the path.
  const QString path = state.saved ? doc->filePath() : QString();
  // Names the earliest stage that failed, as the later ones could not succeed after it.
  QString why;
  if (!state.editable)
    why = QStringLiteral(" (not made editable: %1)").arg(doc->lastError());
  else if (!state.saveStarted)
    why = QStringLiteral(" (save not started)");
  else if (!state.saved)
    why = QStringLiteral(" (not saved)");
  run.check(!path.isEmpty() && doc->isPdf(), QStringLiteral("%1: %2%3").arg(check, QFileInfo(path).fileName(), why));
  // The analysis starts on whatever the document now is.
  if (PdfTools* t = tools(run)) {
    const QSizeF size = doc->pageSize(0);
    // On a page of 500 by 700 this is the area at 0,56 with a size of 350 by 126.
    t->analyzeImageArea(doc, 0,
                        QRectF(kArea[0] * size.width(), kArea[1] * size.height(), kArea[2] * size.width(),
                               kArea[3] * size.height()));
  }
  return 200;
}

}  // namespace

void appendAboutAndImageTextSteps(Runner& run, SharedRecords&) {
  auto about = std::make_shared<RequiredObject>(QStringLiteral("aboutDialog"), QStringLiteral("About dialog"));
  // Shared with the step's lambda, so the state outlives this function and is kept from one pass
  // of step 259 to the next.
  auto conversion = std::make_shared<Conversion>();
  // 258: the picture page with its hint, then About.
  run.addStep([&run, about] {
    run.shot(QStringLiteral("35_image_page_hint"));
    if (QObject* dialog = about->find(run, QStringLiteral("About's screenshot")))
      QMetaObject::invokeMethod(dialog, "open");
    return 800;
  });
  // 259
  run.addStep([&run, about, conversion] { return convertAndAnalyse(run, *about, *conversion); },
              kPictureSaveWaitMs + Runner::kDefaultStepDeadlineMs);
  // 260: the main window opens the dialog on the words once they are read.
  run.addStep(
      [&run] {
        PdfTools* t = tools(run);
        // Missing tools count as ended, so the step does not wait for an analysis that cannot run.
        // The step's deadline is longer than this wait by the default one, which lets the wait
        // reach its own limit first.
        const std::optional<bool> ended = run.boundedWait(
            QStringLiteral("image text analysis ends"), [t] { return !t || !t->recognizing(); },
            kImageAnalysisWaitMs);
        return ended ? 600 : -kPollMs;
      },
      kImageAnalysisWaitMs + Runner::kDefaultStepDeadlineMs);
  // 261
  run.addStep([&run] {
    run.shot(QStringLiteral("38_image_text_dialog"));
    QObject* dialog = dialogOf(run);
    EditorDocument* doc = current(run);
    run.check(previewOnUntouched(dialog, doc),
              QStringLiteral("live overlay preview, document untouched%1").arg(missing(dialog, doc)));
    // A font size of 20 becomes 28; only the dialog is changed, and the next step checks that the
    // document still is not.
    if (dialog)
      dialog->setProperty("fontSize", dialog->property("fontSize").toDouble() * kBiggerBy);
    return 900;
  });
  // 262
  run.addStep([&run] {
    run.shot(QStringLiteral("38b_preview_bigger"));
    QObject* dialog = dialogOf(run);
    EditorDocument* doc = current(run);
    const QString text = dialog ? dialog->property("liveText").toString() : QString();
    run.check(previewOnUntouched(dialog, doc) && text.contains(QStringLiteral("테스트")),
              QStringLiteral("preview follows size change: %1%2").arg(text.left(kShownText), missing(dialog, doc)));
    setOnDialog(run, "weight", 100);
    return 500;
  });
  // 263
  run.addStep([&run] {
    // Heavier letters are previewed by strokes in the ink colour, which widen them.
    checkStrokes(run, "weight 100 previewed heavier", 1, "ink");
    run.shot(QStringLiteral("38c_preview_heavy"));
    setOnDialog(run, "weight", 0);
    return 500;
  });
  // 264
  run.addStep([&run] {
    // Lighter letters use strokes in the paper colour, which cover the edges of the glyphs.
    checkStrokes(run, "weight 0 previewed lighter", 0.5, "paper");
    run.shot(QStringLiteral("38d_preview_light"));
    setOnDialog(run, "weight", 55);
    return 300;
  });
  // 265: the tool chosen before the edit is applied.
  run.addStep([&run] {
    // Between the faces only a thin stroke is expected, so the limit is low and either colour will
    // do.
    checkStrokes(run, "weight 55 (between faces) previewed too", 0.05, nullptr);
    // Chosen ahead of "apply" so that step 266 can tell whether applying the edit switched the
    // tool.
    chooseTool(run, QString(), QStringLiteral("imgtext"));
    if (QObject* dialog = dialogOf(run))
      QMetaObject::invokeMethod(dialog, "apply");
    return 900;
  });
  // 266
  run.addStep([&run] {
    QObject* root = run.root();
    const QString tool = root ? root->property("tool").toString() : QString();
    run.check(tool == QLatin1String("imgtext"),
              QStringLiteral("image text tool stays on after an edit%1")
                  .arg(tool == QLatin1String("imgtext") ? QString() : QStringLiteral(" (tool %1)").arg(tool)));
    EditorDocument* doc = current(run);
    // Without a document both answers stay false, and the label gives that as the reason.
    DocumentRecognition* pages = doc ? doc->recognition() : nullptr;
    const bool picture = pages && pages->pageIsPicture(0);
    const bool text = pages && pages->pageHasText(0);
    QString why;
    if (!doc)
      why = QStringLiteral(" (no current document)");
    else if (!picture || !text)
      why = QStringLiteral(" (picture %1, text %2)").arg(yesNo(picture), yesNo(text));
    // Both must hold at once: the edit has added text to the page, and the page must still be
    // taken for a picture.
    run.check(picture && text, QStringLiteral("edited photo still counts as a picture page%1").arg(why));
    run.shot(QStringLiteral("39_image_text_again"));
    // Leaves the selection tool on for whatever step follows.
    chooseTool(run, QString(), QStringLiteral("select"));
    return 50;
  });
}

}  // namespace SelfTest
