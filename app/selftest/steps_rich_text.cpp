// Steps 155–157: a text box given a rich style in code, its stored style
// (/DS) and rich body (/RC) read from the engine, its text drawn; then the
// properties panel's bold toggle clicked and its effect read back.

#include <QColor>
#include <QImage>
#include <QMutexLocker>
#include <QQuickItem>
#include <QVariant>
#include <cmath>

#include "annotations/document_annotations.h"
#include "base/engine_handles.h"
#include "editor/editor_document.h"
#include <kxengine.h>
#include "page_probes.h"
#include "runner.h"
#include "steps_structure.h"
#include "view/pdf_view.h"

namespace SelfTest {

namespace {

using Ids = std::shared_ptr<QHash<QString, int>>;

// In page points. textPixels scans this same box in pixels at scale 2: x from 300 * 2 = 600 up to
// (300 + 220) * 2 = 1040, y from 960 up to 1100. Move the box and those bounds must move with it.
const QRectF kBox{300, 480, 220, 70};
const QString kBoxText = QStringLiteral("굵은 한글 Rich text\n둘째 줄");
// The ampersand and the angle brackets would break the markup of /RC if they were stored as they
// are, so this text shows whether they get escaped.
const QString kEditedText = QStringLiteral("바뀐 내용 & <태그>");

struct StyleSetting {
  const char* name;
  QVariant value;
};

// Applied in this order by richTextStep. Colour and font size differ from those the box is created
// with (near black, 14), so reading them back shows that the setting took effect and not the
// creation.
const QList<StyleSetting>& styleSettings() {
  static const QList<StyleSetting> settings{
      {"bold", true},
      {"italic", true},
      {"underline", true},
      {"align", 1},
      {"fontFamily", QStringLiteral("malgun")},
      {"background", QColor(254, 243, 199)},
      {"borderColor", QColor(61, 90, 254)},
      {"lineSpacing", 1.5},
      {"color", QColor(200, 30, 30)},
      {"fontSize", 16},
  };
  return settings;
}

// The text's dark red pixels inside the box, the page drawn at scale 2.
int textPixels(const QImage& page) {
  int count = 0;
  // The loops stop at the image's own edge too, so a small or null page gives a low count, or 0,
  // instead of reading outside it.
  for (int y = 960; y <= 1099 && y < page.height(); ++y)
    for (int x = 600; x <= 1039 && x < page.width(); ++x) {
      const QColor pixel = page.pixelColor(x, y);
      // The text's (200, 30, 30) passes. The background (254, 243, 199) fails on green and the
      // border (61, 90, 254) on red, so neither is counted as text.
      if (pixel.red() > 130 && pixel.green() < 90 && pixel.blue() < 90)
        ++count;
    }
  return count;
}

// A missing key reads as 0 and so fails for the non-zero values asked for here.
bool near(const QVariantMap& info, const char* key, double wanted) {
  return std::abs(info.value(QLatin1String(key)).toDouble() - wanted) < 0.01;
}

// Background, border colour and text colour are not compared here; the text colour is judged later
// by /DS and by the drawn pixels. The border width is in no setting, yet must be above 0 once a
// border colour is set.
bool styleReadBack(const QVariantMap& info) {
  const auto on = [&info](const char* key) { return info.value(QLatin1String(key)).toBool(); };
  return on("bold") && on("italic") && on("underline") && info.value(QStringLiteral("align")).toInt() == 1 &&
         info.value(QStringLiteral("fontFamily")).toString() == QLatin1String("malgun") &&
         near(info, "lineSpacing", 1.5) && near(info, "fontSize", 16) &&
         info.value(QStringLiteral("borderWidth")).toDouble() > 0;
}

Runner::StepBody richTextStep(Runner& run, Ids ids) {
  return [&run, ids] {
    // Taken before anything changes, so the picture shows what the step before left behind.
    run.shot(QStringLiteral("43_cloud"));
    const CurrentPage current = currentOrFail(run, QStringLiteral("W3-Y rich text style"));
    if (!current)
      return 600;
    EditorDocument* document = current.document;
    DocumentAnnotations* annots = document->annots();
    const int id = annots->createFreeText(0, kBox, kBoxText, 14, QColor(20, 20, 20));
    (*ids)[QStringLiteral("ft")] = id;
    bool styled = id >= 1;
    // Stops at the first failure. An id below 1 skips the loop altogether, and the check below
    // then fails without asking for the box's info.
    for (const StyleSetting& setting : styleSettings()) {
      if (!styled)
        break;
      styled = annots->setAnnotProperty(0, id, QLatin1String(setting.name), setting.value);
    }
    run.check(styled && styleReadBack(annots->annotInfo(0, id)),
              QStringLiteral("W3-Y rich text style %1").arg(document->lastError()));

    const QString ds = annotEntryText(document, 0, id, "DS");
    const QString rc = annotEntryText(document, 0, id, "RC");
    // What the settings must turn into: align 1 becomes center, the family malgun becomes Malgun
    // Gothic, and (200, 30, 30) is C8 1E 1E in hexadecimal.
    const QStringList dsParts{QStringLiteral("font-weight:bold"), QStringLiteral("font-style:italic"),
                              QStringLiteral("text-align:center"), QStringLiteral("Malgun Gothic"),
                              QStringLiteral("#C81E1E")};
    run.check(std::all_of(dsParts.begin(), dsParts.end(), [&ds](const QString& part) { return ds.contains(part); }),
              QStringLiteral("W3-Y /DS: %1").arg(ds));
    // The line break in the text must split the body: the first line has to be a paragraph of its
    // own.
    run.check(rc.contains(QStringLiteral("<body")) &&
                  rc.contains(QStringLiteral("<p dir=\"ltr\">굵은 한글 Rich text</p>")) &&
                  rc.contains(QStringLiteral("둘째 줄")),
              QStringLiteral("W3-Y /RC: %1").arg(rc.left(160)));
    // Comes after the checks on the first text, since it replaces the body they read. The pixels
    // counted below are therefore those of the edited text.
    run.check(annots->setAnnotProperty(0, id, QStringLiteral("contents"), kEditedText),
              QStringLiteral("W3-Y edit rich text"));
    run.check(annotEntryText(document, 0, id, "RC").contains(QStringLiteral("바뀐 내용 &amp; &lt;태그&gt;")),
              QStringLiteral("W3-Y /RC follows the text (escaped)"));
    const int drawn = textPixels(document->renderPage(0, 2.0, false));
    run.check(drawn > 200, QStringLiteral("W3-Y rich text drawn (%1 text px)").arg(drawn));
    // Only the mode: a tool change would drop the selection again.
    if (QObject* root = run.root())
      root->setProperty("mode", QStringLiteral("comment"));
    // The next step looks for the bold toggle, which the panel offers for a selected text box.
    current.view->selectAnnot(0, id, true);
    return 600;
  };
}

Runner::StepBody boldToggleStep(Runner& run) {
  return [&run] {
    run.shot(QStringLiteral("44_rich_text_panel"));
    QQuickItem* toggle = run.findItem("objectName", QStringLiteral("boldToggle"));
    run.check(toggle, QStringLiteral("W3-Y formatting toolbar shown for a text box"));
    // The item's centre is in its own coordinates and has to be mapped to the scene before the
    // click. The effect is left to the next step, after the delay.
    if (toggle)
      run.click(toggle->mapToScene(QPointF(toggle->width() / 2, toggle->height() / 2)));
    return 300;
  };
}

Runner::StepBody boldResultStep(Runner& run, Ids ids) {
  return [&run, ids] {
    const CurrentPage current = currentOrFail(run, QStringLiteral("W3-Y bold button toggles the text box"));
    if (!current)
      return 100;
    const QVariantMap info = current.document->annots()->annotInfo(0, ids->value(QStringLiteral("ft")));
    // richTextStep switched bold on, so a single click has to leave it off.
    run.check(!info.value(QStringLiteral("bold")).toBool(), QStringLiteral("W3-Y bold button toggles the text box"));
    current.view->deselectAnnot();
    return 100;
  };
}

}  // namespace

// Gives an empty string for no document or no such annotation, so the callers' searches for a part
// of the text simply fail.
QString annotEntryText(EditorDocument* document, int page, int id, const char* key) {
  if (!document)
    return {};
  QMutexLocker lock(&document->engineMutex());
  // Declared after the lock and so destroyed before it: the engine object is let go while the
  // mutex is still held.
  const KxObjPtr annot(kx_annot_obj(document->handle(), page, id));
  return annot ? takeEngineText(kx_dict_get_text_string(annot.get(), key)) : QString();
}

// The order matters: the first step stores the id under "ft" and selects the box, the second
// clicks the toggle for that selection, the third reads the result by the id. All hold the same
// shared table.
void appendRichTextBox(Runner& run, Ids ids) {
  run.addStep(richTextStep(run, ids));
  run.addStep(boldToggleStep(run));
  run.addStep(boldResultStep(run, ids));
}

}  // namespace SelfTest
