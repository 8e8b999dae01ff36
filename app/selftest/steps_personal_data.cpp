// The personal-data and conversion step (175) and the tool wait for the
// slide export it starts (176). The step runs in two stages: the automatic
// bookmarks are written on a worker, so their outline is read once it has
// been rebuilt. Every edit of the current document is undone.

#include <QPainter>
#include <QSet>
#include <QUrl>

#include "bookmarks/document_bookmarks.h"
#include "bookmarks/outline_model.h"
#include "editor/editor_document.h"
#include "personal_data_copies.h"
#include "redaction/document_redaction.h"
#include "shell/app_controller.h"
#include "staged_step.h"
#include "stamps/document_stamps.h"
#include "steps_short.h"
#include "steps_utilities.h"
#include "tools/pdf_tools.h"
#include "utility_step_tools.h"

namespace SelfTest {

namespace {

constexpr int kAfterPersonalDataMs = 4000;
constexpr int kToolPollMs = 500;
constexpr int kSamplePage = 1;
constexpr float kLineSize = 10;
constexpr int kTallyMode = 1;
constexpr int kEveryPageMode = 0;
constexpr double kEdgeTolerance = 5;
constexpr int kLeastColouredBefore = 30;
constexpr int kLeastBookmarks = 10;
// Two pixels narrower than the 120 pixel column it is drawn in, so a grey line stays between the
// pages.
constexpr int kStrip = 118;
constexpr int kStripHeight = 400;

// Also used when there is no document, so the step then fails under the name of its first check.
const QString kFirstLabel = QStringLiteral("personal data found");
const QString kSealName = QStringLiteral("김하늘");

// What the stages hand each other.
struct PersonalDataRun {
  // Borrowed from the application, not owned. The second stage uses it without a null test, so the
  // first must end the step when there is none.
  EditorDocument* document = nullptr;
  int start = 0;
  int bookmarks = 0;
  int bookmarkMark = 0;
  int generation = 0;
  QString bookmarkError;
};

// Puts one sample of each of five kinds on the second page, searches, marks what was found and
// undoes it all. The samples have to be recognisable to findSensitive, or the first check fails.
void checkPersonalData(Runner& run, EditorDocument& document) {
  const QColor black(Qt::black);
  const QString font = QStringLiteral("auto");
  const int mark = document.undoPosition();
  document.insertText(kSamplePage, QPointF(60, 80),
                      QStringLiteral("주민 900101-1234567 전화 010-9876-5432 메일 hong@example.com"), kLineSize,
                      black, font);
  document.insertText(kSamplePage, QPointF(60, 96),
                      QStringLiteral("계좌 110-234-567890 주소 서울특별시 강남구 테헤란로 123"), kLineSize, black, font);
  DocumentRedaction& redaction = *document.redaction();
  const QVariantList hits = redaction.findSensitive({});
  QSet<QString> kinds;
  for (const QVariant& hit : hits)
    kinds.insert(hit.toMap().value(QStringLiteral("kind")).toString());
  // Each kind must turn up at least once; the number of hits may be higher, since the document's
  // own text can add to it.
  const bool all = kinds.contains(QStringLiteral("rrn")) && kinds.contains(QStringLiteral("phone")) &&
                   kinds.contains(QStringLiteral("email")) && kinds.contains(QStringLiteral("account")) &&
                   kinds.contains(QStringLiteral("address"));
  QStringList names(kinds.cbegin(), kinds.cend());
  // A QSet has no fixed order, so the names are sorted to keep the message the same from run to
  // run.
  names.sort();
  run.check(all, QStringLiteral("%1 (%2: %3)").arg(kFirstLabel, QString::number(hits.size()), names.join(',')));
  const int before = redaction.redactionCount();
  const int marked = redaction.markSensitive({});
  // Search and marking get the same argument and must agree: with 7 hits and 2 marks there before,
  // markSensitive returns 7 and the count becomes 9.
  run.check(marked == hits.size() && redaction.redactionCount() == before + marked,
            QStringLiteral("personal data marked (%1)").arg(marked));
  // `mark` was taken before the first insertion, so this goes back past the redaction marks and
  // both lines of text.
  undoTo(document, mark);
}

// The stamps each page gained since `before`, read by the page's ids.
QList<QList<QRectF>> newStamps(EditorDocument& document, const QList<QMap<int, QVariantMap>>& before) {
  // Holds one list per page, empty ones included, so an index here is the page number. Annotations
  // whose id was there before are left out, which keeps the document's own stamps from being
  // counted.
  QList<QList<QRectF>> added;
  for (int page = 0; page < before.size(); ++page) {
    QList<QRectF> rects;
    const QMap<int, QVariantMap> now = Runner::annotsOnPage(&document, page);
    for (auto it = now.cbegin(); it != now.cend(); ++it)
      if (!before[page].contains(it.key()) &&
          it->value(QStringLiteral("type")).toString().contains(QStringLiteral("stamp"), Qt::CaseInsensitive))
        rects << it->value(QStringLiteral("rect")).toRectF();
    added << rects;
  }
  return added;
}

QList<QMap<int, QVariantMap>> everyPage(EditorDocument& document) {
  QList<QMap<int, QVariantMap>> pages;
  for (int page = 0; page < document.pageCount(); ++page)
    pages << Runner::annotsOnPage(&document, page);
  return pages;
}

// Stamps the seal on every page; true when the call and the document both
// say one new stamp a page (a tally's each within reach of the right edge).
bool stampEveryPage(EditorDocument& document, const QString& seal, int mode) {
  // The snapshot has to come before stamping, as newStamps finds the new ones by comparing with
  // it.
  const QList<QMap<int, QVariantMap>> before = everyPage(document);
  const int stamped = document.stamps()->stampAllPages(seal, mode);
  const QList<QList<QRectF>> added = newStamps(document, before);
  // The returned number must equal the page count before the pages are looked at; the loop then
  // stops at the first page without exactly one new stamp.
  bool each = stamped == document.pageCount();
  for (int page = 0; each && page < added.size(); ++page) {
    each = added[page].size() == 1;
    // For a page whose right edge is at 595, the stamp's right side may lie from 590 to 600.
    if (each && mode == kTallyMode)
      each = std::abs(added[page].first().right() - document.pageBox(page).right()) <= kEdgeTolerance;
  }
  return each;
}

// Puts the right edges of the first three pages side by side, so that the parts of the seal can be
// compared by eye. From a rendered page 1684 pixels high, the strip takes rows 642 to 1041, the
// middle 400.
void saveEdges(Runner& run, const EditorDocument& document) {
  QImage edges(3 * 120, kStripHeight, QImage::Format_RGB32);
  edges.fill(QColor(230, 230, 230));
  QPainter painter(&edges);
  for (int page = 0; page < 3; ++page) {
    const QImage image = document.renderPage(page, 2.0, false);
    painter.drawImage(QPoint(120 * page, 0),
                      image.copy(image.width() - kStrip, image.height() / 2 - kStripHeight / 2, kStrip, kStripHeight));
  }
  // The painter must let go of the image before it is saved.
  painter.end();
  edges.save(outFile(run, QStringLiteral("17_ganin_edge.png")));
}

void checkSeals(Runner& run, EditorDocument& document) {
  const QString seal = run.app->makeSeal(kSealName, 0);
  const int n = document.pageCount();
  const int mark = document.undoPosition();
  run.check(stampEveryPage(document, seal, kTallyMode), QStringLiteral("간인 on %1 pages").arg(n));
  // Saved while the tally stamps are still on the pages; the undo below removes them.
  saveEdges(run, document);
  const QMap<int, QVariantMap> first = Runner::annotsOnPage(&document, 0);
  const auto stamps = std::count_if(first.cbegin(), first.cend(), [](const QVariantMap& info) {
    return info.value(QStringLiteral("type")).toString().contains(QStringLiteral("stamp"), Qt::CaseInsensitive);
  });
  run.log(QStringLiteral("  stamps on page 1: %1").arg(stamps));
  undoTo(document, mark);
  // Starts from the same undo position as the tally, so `mark` serves for both undos and the new
  // stamps are counted from the same state.
  run.check(stampEveryPage(document, seal, kEveryPageMode), QStringLiteral("seal on every page"));
  undoTo(document, mark);
}

void checkGrey(Runner& run, EditorDocument& document) {
  const int mark = document.undoPosition();
  // Both renderings use the same page and scale, so the two sample counts can be compared.
  const int before = colouredSamples(document.renderPage(0, 0.6, false));
  const bool converted = document.stamps()->convertToGrayscale();
  run.check(converted, QStringLiteral("grayscale %1").arg(document.lastError()));
  const QImage grey = document.renderPage(0, 0.6, false).convertToFormat(QImage::Format_RGB32);
  const int after = colouredSamples(grey);
  // One limit works both ways: 240 samples before and 0 after pass, while a page with 12 before
  // fails, as it had too little colour to prove a conversion.
  run.check(before >= kLeastColouredBefore && after < kLeastColouredBefore,
            QStringLiteral("page is gray (%1 coloured samples, %2 before)").arg(after).arg(before));
  grey.save(outFile(run, QStringLiteral("18_grayscale.png")));
  undoTo(document, mark);
}

void startSlides(Runner& run, EditorDocument& document) {
  run.app->pdfTools()->exportOffice(&document, QStringLiteral("pptx"),
                                    QUrl::fromLocalFile(outFile(run, QStringLiteral("slides.pptx"))));
}

Runner::StepBody personalDataStep(Runner& run) {
  auto shared = std::make_shared<PersonalDataRun>();
  // The stages hold only this reference, so the object lives through the shared pointer handed to
  // stagedStep below; without that it would be gone before the first stage ran.
  PersonalDataRun& state = *shared;
  QList<Stage> stages;
  stages << [&run, &state] {
    // Resets every field, so nothing from an earlier run of the step is left.
    state = PersonalDataRun{};
    state.document = run.app ? run.app->current() : nullptr;
    if (!state.document) {
      run.check(false, kFirstLabel + QStringLiteral(" (no current document)"));
      return StageWait{{}, {}, false, true};
    }
    EditorDocument& document = *state.document;
    state.start = document.undoPosition();
    checkPersonalData(run, document);
    checkSeals(run, document);
    checkGrey(run, document);
    OutlineModel* outline = document.outline();
    // Read before autoBookmarks starts; taken later, it could already include the rebuild, and the
    // wait for a different number would not see it.
    state.generation = outline->generation();
    state.bookmarkMark = document.undoPosition();
    state.bookmarks = document.bookmarks()->autoBookmarks(true);
    // Kept now, because the document's last error may have changed by the time the second stage
    // reports it.
    state.bookmarkError = document.lastError();
    return StageWait{[outline, &state] { return outline->generation() != state.generation; },
                     QStringLiteral("auto bookmarks read back"), false, false};
  };
  stages << [&run, &state] {
    EditorDocument& document = *state.document;
    const int listed = int(document.outline()->nodes().size());
    // The number returned at the start must match the nodes in the rebuilt outline, and a result
    // below 10 fails even when the two agree.
    run.check(state.bookmarks >= kLeastBookmarks && listed == state.bookmarks,
              QStringLiteral("auto bookmarks (%1, %2 in the outline) %3")
                  .arg(QString::number(state.bookmarks), QString::number(listed), state.bookmarkError));
    // The bookmarks are taken back before the conversions, which then work on the document without
    // them.
    undoTo(document, state.bookmarkMark);
    checkConversions(run, document);
    undoBackTo(run, document, state.start, QStringLiteral("personal data"));
    // Comes after undoBackTo, so the export starts from the document with the test edits undone.
    // It is still running when this stage returns, and the tool wait appended as the next step is
    // there for it.
    startSlides(run, document);
    return StageWait{};
  };
  return stagedStep(run, stages, kAfterPersonalDataMs, shared);
}

}  // namespace

void appendPersonalData(Runner& run, SharedRecords&) {
  run.addStep(personalDataStep(run));
  run.addStep(toolWaitStep(run, kToolPollMs), kToolWaitDeadlineMs);
}

}  // namespace SelfTest
