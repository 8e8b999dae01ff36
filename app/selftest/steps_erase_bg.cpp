// The erase over backgrounds: a blank page (313) gets five band pictures,
// a drawn table, six signature lines with a seal over each "(인)" and
// rules through the last (314); each spot is then erased and its
// renderings before and after judged (315).

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <iterator>
#include <memory>

#include "annotations/document_annotations.h"
#include "editor/editor_document.h"
#include "erase_backgrounds.h"
#include "images/stamp_images.h"
#include "pixel_meters.h"
#include "redaction/document_redaction.h"
#include "run_folder.h"
#include "seal_spots.h"
#include "shell/app_controller.h"
#include "steps_erase_bg.h"
#include "utility_step_tools.h"

namespace SelfTest {

namespace {

constexpr int kAfterBlankMs = 1200;
constexpr int kAfterBackgroundsMs = 300;
constexpr int kAfterErasesMs = 100;
// Pixels per page point in the renderings; deviceRect uses the same factor, so rectangles and
// images match.
constexpr double kScale = 3.0;
// Lightness below which a sampled point counts as lying on a rule; the greys 90 and 60 of the two
// rule colours are well under it.
constexpr double kDarkLine = 170;
constexpr double kSpotMargin = 3;
constexpr double kAreaSide = 60;
constexpr double kAreaUpDown = 25;
constexpr int kBands = 5;

const QString kFileName = QStringLiteral("erase-bg.pdf");
const QString kMark = QStringLiteral("(인)");
const QString kFontKey = QStringLiteral("malgun");
// The index is shared with kNames, the search hits and the spots. The first five stand for the
// band pictures; the sixth is the signature line on plain page with rules drawn through it.
const char* const kKinds[] = {"gradient", "scan", "table", "hatch", "dots", "vector"};
constexpr int kKindCount = int(std::size(kKinds));
const QStringList kNames = {kFirstSealName, QStringLiteral("이서준"), QStringLiteral("박지민"),
                            QStringLiteral("최유진"), QStringLiteral("정민호"), QStringLiteral("한소희")};
const QString kBackgroundsLabel = QStringLiteral("erase bg: six backgrounds with a seal each (%1)");
const QColor kTableRule(90, 90, 90);
const QColor kVectorRule(60, 60, 60);
// On the table's vertical rule x 200 and on its bottom rule.
const QPointF kTableRulePoint(200, 314);
const QPointF kBottomRulePoint(300, 384);

// More marks than expected still get a name, such as extra6 for the seventh, so the table is not
// read past its end.
QString kindOf(int k) { return k < kKindCount ? QString::fromLatin1(kKinds[k]) : QStringLiteral("extra%1").arg(k); }

// Used both to write the line and to look for it after the erase, so the two texts cannot drift
// apart.
QString sixthLine() { return QStringLiteral("확인: ") + kNames[5] + QStringLiteral("   ") + kMark; }

QRect deviceRect(const QRectF& points) { return deviceRectAt(points, kScale); }

bool drawLine(DocumentAnnotations& annots, QPointF from, QPointF to, const QColor& colour) {
  return annots.createShape(0, QStringLiteral("line"), from, to, colour, Qt::transparent, 1, 1) >= 0;
}

// The chain of 314: every creation only while the earlier ones succeeded.
bool drawBackgrounds(Runner& run, EditorDocument& doc, QList<QRectF>& spots) {
  DocumentAnnotations& annots = *doc.annots();
  const QList<QImage> bands = bandBackgrounds();
  bool ok = true;
  // Bands are 120 high and start 132 apart, leaving gaps of 12: the third covers y 304 to 424 and
  // takes the table, the fifth ends at 688, above the sixth line.
  for (int k = 0; k < kBands && ok; ++k)
    ok = annots.createImage(0, QRectF(40, 40 + 132 * k, 515, 120), bands[k], QStringLiteral("bg")) >= 0;
  for (int y = 304; y <= 384 && ok; y += 20)
    ok = drawLine(annots, QPointF(40, y), QPointF(555, y), kTableRule);
  for (int x : {40, 200, 555})
    ok = ok && drawLine(annots, QPointF(x, 304), QPointF(x, 384), kTableRule);
  // Annotations are painted over the page's content, so the bands must become content before the
  // text goes in, or they would cover it.
  ok = ok && annots.flattenAnnotations();
  // y 314 and y 370 lie between the horizontal rules at 304, 324, 364 and 384, so a dark colour
  // there comes from the vertical rule itself.
  const QColor top = doc.colorAt(0, kTableRulePoint);
  const QColor low = doc.colorAt(0, QPointF(200, 370));
  run.check(top.isValid() && low.isValid() && hslLightness(top) < kDarkLine && hslLightness(low) < kDarkLine,
            QStringLiteral("erase bg: vertical rule drawn all along (%1, %2)").arg(top.name(), low.name()));
  for (int k = 0; k < kBands && ok; ++k)
    ok = doc.insertText(0, QPointF(60, 110 + 132 * k), QStringLiteral("서명: %1 대표   (인)").arg(kNames[k]), 13,
                        Qt::black, kFontKey);
  ok = ok && doc.insertText(0, QPointF(330, 776), sixthLine(), 13, Qt::black, kFontKey);
  const QList<PageSearchHit> hits = doc.textPages().searchPage(0, kMark);
  // hits[5] exists only with enough hits, and it is the sixth line only if the hits come in the
  // order of the lines.
  if (hits.size() == kKindCount) {
    const QPointF sixth = unionOf(hits[5].rects).center();
    for (int y = 712; y <= 792 && ok; y += 20)
      ok = drawLine(annots, QPointF(300, y), QPointF(555, y), kVectorRule);
    ok = ok && drawLine(annots, QPointF(sixth.x(), 712), QPointF(sixth.x(), sixth.y() + 8), kVectorRule);
    ok = ok && annots.flattenAnnotations();
  }
  // Runs over the hits even when ok is false, so that the number of spots tells how many marks
  // were found.
  for (int k = 0; k < hits.size(); ++k) {
    const QRectF box = unionOf(hits[k].rects);
    const QRectF square = sealSquareAround(box, 44, -22, -23);
    if (ok)
      ok = annots.createImage(0, square, sealImage(k < kNames.size() ? kNames[k] : QString(), 0, QString()),
                              QStringLiteral("도장")) >= 0;
    // The spot takes in the mark and the whole seal, plus a margin, so that no edge of either is
    // left outside the erase.
    spots.append(box.united(square).adjusted(-kSpotMargin, -kSpotMargin, kSpotMargin, kSpotMargin));
  }
  // The seals become page content too, so the erase has to remove them from the page itself and
  // not as separate annotations.
  return ok && annots.flattenAnnotations();
}

// Judges one spot by rendering the same area before and after the erase. Earlier spots stay
// erased, so the first picture shows the page as the previous call left it.
void eraseSpot(Runner& run, EditorDocument& doc, const QRectF& spot, int k) {
  const QString kind = kindOf(k);
  // The strip around the spot supplies the surroundings that the erased inside is compared with.
  const QRectF area = spot.adjusted(-kAreaSide, -kAreaUpDown, kAreaSide, kAreaUpDown);
  const QRect device = deviceRect(area);
  const QString stem = QStringLiteral("bg_%1_%2_").arg(k).arg(kind);
  saveRendering(run, doc.render(0, kScale, device, false), stem + QStringLiteral("before.png"));
  const QColor ruleBefore = doc.colorAt(0, kTableRulePoint);
  const QColor bottomBefore = doc.colorAt(0, kBottomRulePoint);
  const QVariantMap result = doc.redaction()->eraseArea(0, spot, QStringLiteral("auto"));
  const QString fill = result.value(QStringLiteral("fill")).toString();
  // The first two spots lie in the bands above the table, so erasing them must not change the
  // colour of its rules. The third spot lies within the table's band, where this comparison would
  // not hold.
  if (k < 2) {
    const QColor ruleAfter = doc.colorAt(0, kTableRulePoint);
    const QColor bottomAfter = doc.colorAt(0, kBottomRulePoint);
    run.check(ruleBefore == ruleAfter && bottomBefore == bottomAfter,
              QStringLiteral("erase bg: erasing %1 leaves the table elsewhere alone (%2 -> %3, %4 -> %5)")
                  .arg(kind, ruleBefore.name(), ruleAfter.name(), bottomBefore.name(), bottomAfter.name()));
  }
  const QImage after = doc.render(0, kScale, device, false).convertToFormat(QImage::Format_RGB32);
  saveRendering(run, after, stem + QStringLiteral("after.png"));
  // The image starts at the area's corner, not the page's: the spot begins 60 points right of and
  // 25 below it, which is pixel 180, 75 at scale 3.
  const QRect inner = deviceRect(spot.translated(-area.topLeft()));
  const int red = redPixels(after, inner);
  const double inside = insideLevel(after, inner);
  const double around = aroundLevel(after, inner);
  // Here the rules must survive while text and seal go. y 772 is the fourth of the horizontal
  // rules that start at 712 and lie 20 apart, so moving those rules means moving this point.
  if (k == 5) {
    const QColor border = doc.colorAt(0, spot.center() - QPointF(0, 2));
    const QColor rule = doc.colorAt(0, QPointF(spot.center().x() + 10, 772));
    run.check(fill == QLatin1String("none") && hslLightness(border) < kDarkLine && hslLightness(rule) < kDarkLine &&
                  !doc.pageText(0).contains(sixthLine()),
              QStringLiteral("erase bg: drawn table kept inside the spot, seal and (인) gone (%1, border %2, rule %3)")
                  .arg(fill, border.name(), rule.name()));
  }
  run.check(result.value(QStringLiteral("ok")).toBool() && spotErased(red, inside, around),
            QStringLiteral("erase bg: %1 (%2, red %3, inside %4 / around %5)")
                .arg(kind, fill)
                .arg(red)
                .arg(inside, 0, 'f', 1)
                .arg(around, 0, 'f', 1));
}

}  // namespace

void appendEraseBackgroundSteps(Runner& run, SharedRecords&) {
  // The group's own document: a blank one that was not made leaves it
  // null, so that no later step draws on another group's document.
  auto document = std::make_shared<QPointer<EditorDocument>>();
  // Filled by the second step and read by the third, in the order of the hits, which gives each
  // spot its kind.
  auto spots = std::make_shared<QList<QRectF>>();
  run.addStep([&run, document] {
    removeFromRunFolder(run.outDir, kFileName);
    const QString path = outFile(run, kFileName);
    const bool made = run.app->createBlankPdf(QUrl::fromLocalFile(path), 1, false);
    // After a failed creation another document may still be the current one, hence the comparison
    // of the paths.
    EditorDocument* current = run.app->current();
    *document = made && current && QFileInfo(current->filePath()) == QFileInfo(path) ? current : nullptr;
    run.check(!document->isNull(), QStringLiteral("erase bg: blank document"));
    return kAfterBlankMs;
  });
  run.addStep([&run, document, spots] {
    // drawBackgrounds appends, so spots from an earlier run would add to the count.
    spots->clear();
    // The QPointer also turns null when the document is deleted between two steps, so this covers
    // more than a failed creation.
    if (document->isNull()) {
      run.check(false, kBackgroundsLabel.arg(QStringLiteral("no document")));
      return kAfterBackgroundsMs;
    }
    const bool ok = drawBackgrounds(run, **document, *spots);
    run.check(ok && spots->size() == kKindCount, kBackgroundsLabel.arg(spots->size()));
    return kAfterBackgroundsMs;
  });
  run.addStep([&run, document, spots] {
    if (document->isNull()) {
      run.check(false, QStringLiteral("erase bg: erased spots (no document)"));
      return kAfterErasesMs;
    }
    // With no spots nothing is erased or checked here; the step before has then already failed on
    // the count.
    for (int k = 0; k < spots->size(); ++k)
      eraseSpot(run, **document, spots->at(k), k);
    return kAfterErasesMs;
  });
}

}  // namespace SelfTest
