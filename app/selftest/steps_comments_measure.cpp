// Steps 144–154: the comment thread and the measuring steps, with the
// area tool's vertex clicks between them; the rich text box's steps
// (steps_rich_text.cpp) end the group.

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QMouseEvent>
#include <QQuickWindow>
#include <cmath>

#include "annotations/document_annotations.h"
#include "editor/editor_document.h"
#include "export/document_exports.h"
#include "models/annotation_model.h"
#include "page_probes.h"
#include "runner.h"
#include "selftest_groups.h"
#include "steps_short.h"
#include "steps_structure.h"
#include "view/pdf_view.h"

namespace SelfTest {

namespace {

using Ids = std::shared_ptr<QHash<QString, int>>;

// How long the panel step waits for the comment list to be rebuilt with
// the note in it, and how often it looks.
constexpr int kListWaitMs = 10000;
constexpr int kListPollMs = 100;

// The wording matters beyond creation: threadStep looks for this text in the first listed reply to
// prove that replies come in the order they were added.
const QString kFirstReply = QStringLiteral("확인했습니다");
const QString kEditedReply = QStringLiteral("고친 답글");
// The hidden annotation flag.
constexpr int kHiddenFlag = 2;

// The measuring scale "1 cm = 1 m": metres per point.
constexpr double kMetresPerPoint = 0.035277777777777776;
// A square of 72 by 72 points. At 72 points to the inch a side is 2.54 cm on paper, so 2.54 m in
// the "1 cm = 1 m" scale, which gives 6.4516 m² and a perimeter of 10.16 m.
const QList<QPointF> kAreaPoints{{100, 200}, {172, 200}, {172, 272}, {100, 272}};
// Two legs of 72 points each, 144 points together, which the scale turns into 5.08 m.
const QList<QPointF> kPerimeterPoints{{100, 300}, {172, 300}, {172, 372}};
// Must stay within the colour limits in cloudRedSamples, since the cloud is drawn in this colour
// and then counted by it.
const QColor kRed{220, 38, 38};
// Page points that cloudStep also uses as pixel positions. The other shapes of these steps keep
// out of this box, so red found in it comes from the cloud.
const QRectF kCloudBox{QPointF(360, 300), QPointF(520, 380)};
// A cloud's scallops must leave more red inside the box than this.
constexpr int kCloudSamples = 30;
// How far inside the box's edges the samples start: a plain border of
// width 1.5 draws nothing there.
constexpr int kCloudInset = 3;

// The fewest digits that still read back as the same double, so a failed check shows the real
// value and not a rounded one.
QString shortest(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

// A missing key gives an empty string, so a comparison with an expected text fails without a
// separate test for the key.
QString text(const QVariantMap& map, const char* key) { return map.value(QLatin1String(key)).toString(); }

// ---- comment thread ----

Runner::StepBody threadStep(Runner& run, Ids ids) {
  // The body runs long after this function has returned. It therefore holds its own share of the
  // id table, while run is held by reference and must outlive its steps.
  return [&run, ids] {
    const CurrentPage current = currentOrFail(run, QStringLiteral("W3-Y replies created"));
    if (!current)
      return 1200;
    DocumentAnnotations* annots = current.document->annots();
    const int note = annots->createNote(0, QPointF(470, 120), QStringLiteral("검토해 주세요"), QColor(255, 176, 32));
    const int r1 = annots->addReply(0, note, kFirstReply);
    const int r2 = annots->addReply(0, note, QStringLiteral("두 번째 답글"));
    // Hangs on the first reply, not on the note. This is what separates the direct count of 2
    // checked below from the count of 3, nested reply included, that panelStep expects.
    const int r3 = annots->addReply(0, r1, QStringLiteral("답글의 답글"));
    (*ids)[QStringLiteral("note")] = note;
    (*ids)[QStringLiteral("r2")] = r2;
    // The smallest of the four ids being positive proves that each creation succeeded.
    run.check(std::min({note, r1, r2, r3}) > 0, QStringLiteral("W3-Y replies created (%1 %2 %3 %4) %5")
                                                    .arg(note)
                                                    .arg(r1)
                                                    .arg(r2)
                                                    .arg(r3)
                                                    .arg(current.document->lastError()));
    const QVariantList replies = annots->replies(0, note);
    // The size is tested first, so first() is not reached on an empty list.
    run.check(replies.size() == 2 && text(replies.first().toMap(), "contents") == kFirstReply,
              QStringLiteral("W3-Y replies listed in order: %1").arg(replies.size()));
    run.check(annots->replies(0, r1).size() == 1, QStringLiteral("W3-Y reply to a reply"));
    const QVariantMap reply = annots->annotInfo(0, r1);
    const int parent = reply.value(QStringLiteral("inReplyTo")).toInt();
    // The flags are a bit field, so the hidden bit is masked out and other flags may be set beside
    // it.
    run.check(parent == note && (reply.value(QStringLiteral("flags")).toInt() & kHiddenFlag) != 0,
              QStringLiteral("W3-Y reply is hidden and points at its note (%1)").arg(parent));
    // The replies are annotations on the same page, so the hit test at the centre of the note has
    // to pass over them.
    run.check(annots->annotAt(0, annots->annotBounds(0, note).center()) == note,
              QStringLiteral("W3-Y click on the note hits the note, not a reply"));
    const QString error = current.document->lastError();
    run.check(annots->setReviewState(0, note, 1), QStringLiteral("W3-Y set review state %1").arg(error));
    const QVariantMap info = annots->annotInfo(0, note);
    const int replyCount = info.value(QStringLiteral("replyCount")).toInt();
    run.check(text(info, "state") == QLatin1String("accepted") && replyCount == 2,
              QStringLiteral("W3-Y state accepted, %1 replies").arg(replyCount));
    const bool edited = annots->setAnnotProperty(0, r2, QStringLiteral("contents"), kEditedReply);
    const QVariantList after = annots->replies(0, note);
    // The edited reply was added second and must still be at index 1; editing may not reorder the
    // thread. The size test guards at(1).
    run.check(edited && after.size() > 1 && text(after.at(1).toMap(), "contents") == kEditedReply,
              QStringLiteral("W3-Y edit reply"));
    // Showing the comments panel is what sets off the list that panelStep waits for, so this comes
    // after the thread is complete.
    if (QObject* root = run.root()) {
      root->setProperty("leftPanelOpen", true);
      root->setProperty("leftPanel", QStringLiteral("comments"));
    }
    return 1200;
  };
}

// The last row of the list whose "annotId" is id; -1 for none.
int rowOf(const AnnotationModel* model, int id) {
  int found = -1;
  for (int row = 0; row < model->rowCount(); ++row)
    if (model->data(model->index(row, 0), AnnotationModel::AnnotIdRole).toInt() == id)
      found = row;
  return found;
}

// Step 145: the panel's list, rebuilt in the background once the panel
// switched it on, waited for with the note in it; then its thread, its
// rows and its filters.
Runner::StepBody panelStep(Runner& run, Ids ids) {
  return [&run, ids] {
    const QString threadLabel = QStringLiteral("W3-Y panel thread: %1 replies (nested included), state %2");
    const CurrentPage current = currentOrFail(run, QStringLiteral("W3-Y panel thread"));
    if (!current)
      return 500;
    AnnotationModel* model = current.document->annotationModel();
    const int note = ids->value(QStringLiteral("note"));
    // Both conditions are needed: a list that is still loading may be incomplete, and one that has
    // finished may date from before the note. The model is fetched again on each call, because the
    // whole body runs anew for every look.
    const std::optional<bool> listed = run.boundedWait(
        QStringLiteral("W3-Y comment list holds the note"),
        [model, note] { return !model->loading() && rowOf(model, note) >= 0; }, kListWaitMs);
    // An empty result means the wait is still on, and the negative delay asks for this step to be
    // run again. Once the wait is over the step goes on even without the note, which is why the
    // reads below test row first.
    if (!listed)
      return -kListPollMs;
    const int row = rowOf(model, note);
    const QModelIndex index = model->index(row, 0);
    const qsizetype thread = row >= 0 ? model->data(index, AnnotationModel::RepliesRole).toList().size() : 0;
    const QString state = row >= 0 ? model->data(index, AnnotationModel::ReviewStateRole).toString() : QString();
    // Three replies: the two on the note and the one nested under the first.
    run.check(row >= 0 && thread == 3 && state == QLatin1String("accepted"), threadLabel.arg(thread).arg(state));

    DocumentAnnotations* annots = current.document->annots();
    bool noReplyRows = true;
    for (int r = 0; r < model->rowCount(); ++r) {
      const QModelIndex at = model->index(r, 0);
      const QVariantMap info = annots->annotInfo(model->data(at, AnnotationModel::PageRole).toInt(),
                                                 model->data(at, AnnotationModel::AnnotIdRole).toInt());
      // An annotation that is no reply has no parent id; a missing value reads as 0 and passes.
      noReplyRows = noReplyRows && info.value(QStringLiteral("inReplyTo")).toInt() <= 0;
    }
    run.check(noReplyRows, QStringLiteral("W3-Y replies are not listed as separate comments"));

    // The count without filters is the reference. Each filter is cleared before the next is set,
    // so the three counts don't narrow one another, and the last comparison with this number shows
    // that clearing brings the rows back.
    const int all = model->count();
    model->setFilterStatus(QStringLiteral("accepted"));
    const int accepted = model->count();
    model->setFilterStatus({});
    model->setFilterType(QStringLiteral("note"));
    const int notes = model->count();
    model->setFilterType({});
    model->setFilterAuthor(QStringLiteral("nobody-at-all"));
    const int none = model->count();
    model->setFilterAuthor({});
    // Exactly one accepted comment is expected, so the test document must not bring an accepted
    // one of its own. Notes may already exist, hence a range there.
    run.check(accepted == 1 && notes >= 1 && notes <= all && none == 0 && model->count() == all &&
                  !model->authors().isEmpty(),
              QStringLiteral("W3-Y filters: all=%1 accepted=%2 notes=%3 none=%4")
                  .arg(all)
                  .arg(accepted)
                  .arg(notes)
                  .arg(none));
    // Selected last, so that the picture taken at the start of exportStep shows the note as
    // selected.
    current.view->selectAnnot(0, note, true);
    return 500;
  };
}

Runner::StepBody exportStep(Runner& run, Ids ids) {
  return [&run, ids] {
    run.shot(QStringLiteral("40_comment_thread"));
    const CurrentPage current = currentOrFail(run, QStringLiteral("W3-Y export includes replies and state"));
    if (!current)
      return 100;
    const QString path = QDir(run.outDir).filePath(QStringLiteral("thread.txt"));
    const int rows = current.document->exports()->exportComments(path);
    QFile file(path);
    // A file that can't be opened leaves the text empty, and the searches below then fail the
    // check.
    const QString exported = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    // At least four rows: the note and its three replies. The nested reply, the edited wording and
    // the word for the accepted state must each appear in the text.
    run.check(rows >= 4 && exported.contains(QStringLiteral("답글의 답글")) && exported.contains(kEditedReply) &&
                  exported.contains(QStringLiteral("수락")),
              QStringLiteral("W3-Y export includes replies and state (%1 rows)").arg(rows));
    DocumentAnnotations* annots = current.document->annots();
    const int r2 = ids->value(QStringLiteral("r2"));
    const int note = ids->value(QStringLiteral("note"));
    // The deletion runs before the recount. One direct reply is left, the first; its own nested
    // reply is not counted here.
    run.check(annots->deleteAnnot(0, r2) && annots->replies(0, note).size() == 1, QStringLiteral("W3-Y delete reply"));
    // The note was selected by panelStep; the selection is dropped before its annotation goes
    // away.
    current.view->deselectAnnot();
    run.check(annots->deleteAnnot(0, note) && annots->annotInfo(0, note).isEmpty(),
              QStringLiteral("W3-Y delete note with its thread"));
    current.document->undo();
    // One undo takes back the deletion of the note and its thread, but not the earlier, separate
    // deletion of the second reply. The count is therefore 1 and not 2.
    run.check(annots->replies(0, note).size() == 1, QStringLiteral("W3-Y undo restores the thread"));
    if (QObject* root = run.root())
      root->setProperty("leftPanel", QStringLiteral("thumbs"));
    return 100;
  };
}

// ---- measuring ----

void setScale(Runner& run, double scale, const QString& unit, const QString& ratio) {
  // The checks ask the view for labels straight after this call, within the same step, so the
  // properties have to take effect at once.
  if (QObject* root = run.root()) {
    root->setProperty("measureScale", scale);
    root->setProperty("measureUnit", unit);
    root->setProperty("measureRatio", ratio);
  }
}

Runner::StepBody scaleStep(Runner& run, Ids ids) {
  return [&run, ids] {
    const CurrentPage current = currentOrFail(run, QStringLiteral("W3-Y scale 1 cm = 1 m"));
    if (!current)
      return 500;
    const QString ratio = QStringLiteral("1 cm = 1 m");
    const QString metres = QStringLiteral("m");
    setScale(run, 100.0, metres, ratio);
    PdfView* view = current.view;
    const double perPoint = view->unitsPerPoint(metres);
    const QString inch = view->measureLengthLabel(72);
    // One point is 2.54 / 72 = 0.035278 cm on paper and stands for as many metres, so 72 points
    // read 2.54 m. The tolerance covers rounding in the division.
    run.check(std::abs(perPoint - kMetresPerPoint) < 1e-6 && inch == QLatin1String("2.54 m"),
              QStringLiteral("W3-Y scale 1 cm = 1 m: %1 per pt, 72 pt = %2").arg(shortest(perPoint), inch));

    DocumentAnnotations* annots = current.document->annots();
    // The flag true closes the shape into a polygon. The label is worked out from 72 * 72 = 5184
    // square points, while the stored factor perPoint lets measureValue compute the size from the
    // vertices, independently of the label.
    const int area = annots->createMeasurePoly(0, kAreaPoints, true, view->measureAreaLabel(72 * 72), kRed, ratio,
                                               metres, perPoint);
    (*ids)[QStringLiteral("area")] = area;
    // The last argument chooses the quantity: false gives the main measure, here the area, and
    // true the length around the polygon.
    const double squareMetres = annots->measureValue(0, area, false);
    const double around = annots->measureValue(0, area, true);
    const QVariantMap info = annots->annotInfo(0, area);
    run.check(area > 0 && std::abs(squareMetres - 6.4516) < 0.01 && std::abs(around - 10.16) < 0.01 &&
                  text(info, "measureUnit") == metres && text(info, "contents").endsWith(QStringLiteral("m²")),
              QStringLiteral("W3-Y area %1 (%2) perimeter %3 %4")
                  .arg(shortest(squareMetres), text(info, "contents"), shortest(around), current.document->lastError()));

    // Left open, so no side is added from the last point back to the first; the length is 144
    // points, or 5.08 m.
    const int line = annots->createMeasurePoly(0, kPerimeterPoints, false, view->measureLengthLabel(144),
                                               QColor(22, 163, 74), ratio, metres, perPoint);
    const double length = annots->measureValue(0, line, false);
    run.check(line > 0 && std::abs(length - 5.08) < 0.01 &&
                  text(annots->annotInfo(0, line), "type") == QLatin1String("polyline"),
              QStringLiteral("W3-Y perimeter %1").arg(shortest(length)));
    // The vertex clicks come in the steps right after this one. They need the area tool chosen and
    // the first page in view, and they measure with the scale set above.
    chooseTool(run, QStringLiteral("comment"), QStringLiteral("area"));
    view->goToPage(0, -1, false);
    return 500;
  };
}

// Step 152: the four vertices placed; the pointer moved over the page so
// that the view draws the pending segment to it.
Runner::StepBody vertexCountStep(Runner& run) {
  return [&run] {
    PdfView* view = run.view();
    const int vertices = view ? view->polyPointCount() : 0;
    // Four clicks, one vertex each. More or fewer would mean that a click was lost, or finished
    // the shape early.
    run.check(vertices == 4, QStringLiteral("W3-Y area tool: %1 vertices").arg(vertices));
    if (QQuickWindow* window = run.window(); window && view) {
      const QPointF at = pageToWindow(view, QPointF(260, 280));
      // A move with no button held. sendEvent delivers it before returning, so the event can live
      // on the stack; the delay afterwards gives the view time to draw before the next step's
      // picture.
      QMouseEvent move(QEvent::MouseMove, at, window->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                       run.mouseModifiers, QPointingDevice::primaryPointingDevice());
      QCoreApplication::sendEvent(window, &move);
    }
    return 300;
  };
}

// Step 153: a double click on the last vertex finishes the area.
Runner::StepBody areaFinishStep(Runner& run, Ids ids) {
  return [&run, ids] {
    run.shot(QStringLiteral("41_area_tool"));
    PdfView* view = run.view();
    if (view) {
      // Converted once, so both clicks land on the same window position and can count as a double
      // click.
      const QPointF last = pageToWindow(view, QPointF(240, 260));
      run.click(last);
      run.click(last);
    }
    const QVariantMap selected = view ? view->selectedAnnot() : QVariantMap();
    const int id = selected.value(QStringLiteral("id")).toInt();
    // No pending vertices means the drawing has ended. The new id must differ from the area made
    // by scaleStep, otherwise an older selection could pass for the clicked polygon.
    run.check(view && view->polyPointCount() == 0 && text(selected, "type") == QLatin1String("polygon") &&
                  selected.value(QStringLiteral("isMeasure")).toBool() && id >= 1 &&
                  id != ids->value(QStringLiteral("area")),
              QStringLiteral("W3-Y area tool made %1 \"%2\"").arg(text(selected, "type"), text(selected, "contents")));
    (*ids)[QStringLiteral("uiArea")] = id;
    return 600;
  };
}

Runner::StepBody cloudStep(Runner& run, Ids ids) {
  return [&run, ids] {
    run.shot(QStringLiteral("42_area_measured"));
    chooseTool(run, {}, QStringLiteral("select"));
    // Returns to plain paper units, so that steps after the measuring group don't inherit the
    // 1:100 scale.
    setScale(run, 1.0, {}, {});
    const CurrentPage current = currentOrFail(run, QStringLiteral("W3-Y scale reset"));
    if (!current)
      return 300;
    const QString label = current.view->measureLengthLabel(300);
    // 300 points are 300 / 72 * 2.54 = 10.58 cm, shown with one decimal as 10.6.
    run.check(label == QLatin1String("10.6 cm"), QStringLiteral("W3-Y scale reset: %1").arg(label));

    DocumentAnnotations* annots = current.document->annots();
    const int cloud = annots->createShape(0, QStringLiteral("cloud"), kCloudBox.topLeft(), kCloudBox.bottomRight(),
                                          kRed, Qt::transparent, 1.5f, 1.0f);
    run.check(cloud >= 1 && annots->annotInfo(0, cloud).value(QStringLiteral("cloud")).toDouble() > 0,
              QStringLiteral("W3-Y cloud rectangle"));
    // Placed below the sampled box and drawn in blue, so it can't add to the red count.
    const int square = annots->createShape(0, QStringLiteral("square"), QPointF(360, 400), QPointF(520, 460),
                                           QColor(61, 90, 254), Qt::transparent, 1.5f, 1.0f);
    const auto cloudOf = [annots, square] {
      return annots->annotInfo(0, square).value(QStringLiteral("cloud")).toDouble();
    };
    // The chain depends on its order: switch on, read, switch off, read. The first failure stops
    // it, and the lambda asks for the annotation afresh each time.
    const bool onOff = annots->setAnnotProperty(0, square, QStringLiteral("cloud"), 1) && cloudOf() > 0 &&
                       annots->setAnnotProperty(0, square, QStringLiteral("cloud"), 0) && cloudOf() == 0;
    run.check(onOff, QStringLiteral("W3-Y cloud on and off"));
    const int uiArea = ids->value(QStringLiteral("uiArea"));
    const bool cloudy = uiArea >= 1 && annots->setAnnotProperty(0, uiArea, QStringLiteral("cloud"), 1);
    run.check(cloudy && annots->annotInfo(0, uiArea).value(QStringLiteral("cloud")).toDouble() > 0,
              QStringLiteral("W3-Y cloudy polygon"));
    // Rendered at scale 1.0, where a page point and a pixel coincide, so the box needs no
    // conversion.
    const int red = cloudRedSamples(current.document->renderPage(0, 1.0, false), kCloudBox);
    run.check(red > kCloudSamples, QStringLiteral("W3-Y cloud drawn (%1 red px)").arg(red));
    return 300;
  };
}

}  // namespace

int cloudRedSamples(const QImage& page, const QRectF& box) {
  // For the cloud box this leaves x from 363 to 517 and y from 303 to 377. With even positions
  // alone, 77 columns by 37 rows are looked at, 2849 samples in all.
  const QRectF inside = box.adjusted(kCloudInset, kCloudInset, -kCloudInset, -kCloudInset);
  int count = 0;
  for (int y = int(std::ceil(inside.top())); y <= int(inside.bottom()); ++y) {
    // The height test keeps pixelColor within the image; an image without pixels gives a count of
    // 0. The box is expected to start at positions that are not negative.
    if (y % 2 != 0 || y >= page.height())
      continue;
    for (int x = int(std::ceil(inside.left())); x <= int(inside.right()) && x < page.width(); ++x) {
      if (x % 2 != 0)
        continue;
      const QColor pixel = page.pixelColor(x, y);
      // Pure kRed passes. White fails on green and blue, and so does an edge pixel blended half
      // with white, at about (237, 146, 146), so faint fringes don't count.
      if (pixel.red() > 150 && pixel.green() < 120 && pixel.blue() < 120)
        ++count;
    }
  }
  return count;
}

// The order is part of the test: each step relies on ids, tool, scale or selection left by those
// before it. The id table is shared with the rest of the run through records.
void appendCommentsAndMeasuring(Runner& run, SharedRecords& records) {
  const Ids ids = records.annotIds;
  run.addStep(threadStep(run, ids));
  run.addStep(panelStep(run, ids));
  run.addStep(exportStep(run, ids));
  run.addStep(scaleStep(run, ids));
  // Four steps, 148 to 151, which must stay between the choice of the area tool and the vertex
  // count.
  appendAreaVertexClicks(run);
  run.addStep(vertexCountStep(run));
  run.addStep(areaFinishStep(run, ids));
  run.addStep(cloudStep(run, ids));
  appendRichTextBox(run, ids);
}

}  // namespace SelfTest
