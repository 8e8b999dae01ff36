// Around a replaced seal: a photographed seal's paper made transparent and
// a dark photo left alone, the blend fill (285); the eraser inside a
// coloured box and over ruled lines (286); the settings dialog's update
// switch, interval and check-now button, scrolled into view (287–289).

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QQuickItem>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <optional>

#include "annotations/document_annotations.h"
#include "images/stamp_images.h"
#include "mock_ai.h"
#include "pixel_meters.h"
#include "redaction/document_redaction.h"
#include "seal_spots.h"
#include "shell/update_checker.h"
#include "stamp_swap_state.h"
#include "update_watch.h"
#include "view/pdf_view.h"

namespace SelfTest {

namespace {

constexpr int kAfterPhotosMs = 100;
constexpr int kAfterBackgroundsMs = 600;
constexpr int kAfterOpenMs = 600;
constexpr int kAfterScrollMs = 300;
constexpr int kAfterCloseMs = 300;
constexpr int kDialogWaitMs = 30000;
constexpr int kDialogPollMs = 50;
constexpr int kChannelTolerance = 5;
constexpr int kDarkLine = 150;
constexpr int kLightGap = 230;
// How far above the switch the dialog's visible area starts once scrolled.
constexpr double kSwitchBelowTop = 40;
const QRectF kBlendArea(60, 600, 80, 30);
// Paper beside the blend area, 10 points to its left.
const QPointF kBesideBlend(50, 615);
const QColor kBoxColour(250, 228, 150);
const QColor kRuleColour(40, 40, 40);
const QRect kLinesDevice(1360, 2400, 560, 400);
const QString kDialogLabel = QStringLiteral("settings dialog present");
const QString kUpdatePartLabel = QStringLiteral("settings: update switch, interval and check-now");
constexpr double kLinesScale = 4;

bool near(int value, int wanted) { return std::abs(value - wanted) <= kChannelTolerance; }

bool nearColour(const QColor& colour, const QColor& wanted) {
  return colour.isValid() && near(colour.red(), wanted.red()) && near(colour.green(), wanted.green()) &&
         near(colour.blue(), wanted.blue());
}

QString fillOf(const QVariantMap& result) { return result.value(QStringLiteral("fill")).toString(); }
bool okOf(const QVariantMap& result) { return result.value(QStringLiteral("ok")).toBool(); }

// A seal photographed on warm white paper: a red ring, antialiased.
QImage sealPhoto() {
  QImage photo(200, 200, QImage::Format_RGB32);
  photo.fill(QColor(246, 244, 238));
  QPainter painter(&photo);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(200, 30, 40), 10, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QRectF(40, 40, 120, 120));
  return photo;
}

void checkPhotos(Runner& run) {
  const QImage cleared = removeImageBackground(sealPhoto());
  const QColor corner = cleared.pixelColor(5, 5);
  const QColor ink = cleared.pixelColor(100, 40);
  run.check(
      cleared.hasAlphaChannel() && corner.alpha() == 0 && ink.alpha() > 240 && ink.red() > 180 && ink.green() < 60,
      QStringLiteral("stamp swap: photo paper made transparent (corner a=%1, ink %2 a=%3)")
          .arg(corner.alpha())
          .arg(ink.name())
          .arg(ink.alpha()));
  QImage dark(100, 100, QImage::Format_RGB32);
  dark.fill(QColor(40, 60, 80));
  run.check(removeImageBackground(dark).cacheKey() == dark.cacheKey(),
            QStringLiteral("stamp swap: dark photos left alone"));
}

// The coloured box and the seven ruled lines, each only while every
// earlier one was made, baked into the page.
bool drawBoxAndLines(DocumentAnnotations& annots) {
  bool made = annots.createShape(0, QStringLiteral("square"), QPointF(60, 650), QPointF(220, 770), kBoxColour,
                                 kBoxColour, 1, 1) >= 0;
  for (int y = 610; y <= 700 && made; y += 15)
    made = annots.createShape(0, QStringLiteral("line"), QPointF(280, y), QPointF(540, y), kRuleColour, Qt::transparent,
                              1.2, 1) >= 0;
  return made && annots.flattenAnnotations();
}

void checkBackgrounds(Runner& run, EditorDocument& doc) {
  const bool drawn = drawBoxAndLines(*doc.annots());
  DocumentRedaction& redaction = *doc.redaction();
  const QVariantMap inBox = redaction.eraseArea(0, QRectF(110, 690, 60, 40), QStringLiteral("auto"));
  const QColor kept = doc.colorAt(0, QPointF(140, 710));
  run.check(drawn && okOf(inBox) && fillOf(inBox) == QLatin1String("none") && nearColour(kept, kBoxColour),
            QStringLiteral("stamp swap: coloured background matched (%1, %2)").arg(fillOf(inBox), kept.name()));
  const QColor rest = doc.colorAt(0, QPointF(80, 660));
  run.check(rest.isValid() && near(rest.blue(), kBoxColour.blue()),
            QStringLiteral("stamp swap: the rest of the coloured box stays (%1)").arg(rest.name()));
  const QVariantMap paper = redaction.eraseArea(0, QRectF(170, 720, 40, 30), QStringLiteral("paper"));
  const QColor filled = doc.colorAt(0, QPointF(190, 735));
  run.check(fillOf(paper) == QLatin1String("paper") && filled.isValid() && near(filled.blue(), kBoxColour.blue()) &&
                near(filled.green(), kBoxColour.green()),
            QStringLiteral("stamp swap: 'paper' fill takes the colour around (%1)").arg(filled.name()));
  const QVariantMap lines = redaction.eraseArea(0, QRectF(380, 618, 50, 60), QStringLiteral("auto"));
  const QColor outside = doc.colorAt(0, QPointF(300, 655));
  run.check(outside.isValid() && hslLightness(outside) < kDarkLine,
            QStringLiteral("stamp swap: lines outside the spot stay (%1)").arg(outside.name()));
  const QColor line = doc.colorAt(0, QPointF(405, 655));
  const QColor gap = doc.colorAt(0, QPointF(405, 647.5));
  saveRendering(run, doc.render(0, kLinesScale, kLinesDevice, false), QStringLiteral("46b_lines_erased.png"));
  run.check(okOf(lines) && fillOf(lines) == QLatin1String("none") && line.isValid() && hslLightness(line) < kDarkLine &&
                gap.isValid() && hslLightness(gap) > kLightGap,
            QStringLiteral("stamp swap: lines carry on through the erased spot (%1, line %2, gap %3)")
                .arg(fillOf(lines), line.name(), gap.name()));
}

QObject* settingsDialog(Runner& run) {
  QObject* root = run.root();
  return root ? root->findChild<QObject*>(QStringLiteral("settingsDialog")) : nullptr;
}

QQuickItem* updateSwitch(Runner& run) { return run.findItem("objectName", QStringLiteral("checkUpdatesSwitch")); }

// The nearest flickable the item lies in; null for none.
QQuickItem* flickableAround(QQuickItem* item) {
  for (QQuickItem* up = item ? item->parentItem() : nullptr; up; up = up->parentItem())
    if (up->inherits("QQuickFlickable"))
      return up;
  return nullptr;
}

// The update part shows only with an update service to ask: without one,
// the run's update mock stands in while the dialog is open.
void giveUpdateService(Runner& run) {
  UpdateChecker* updater = run.updater();
  if (!updater || !updater->serverHost().isEmpty())
    return;
  if (!run.updateMock)
    run.updateMock = run.startMock();
  if (run.updateMock)
    updater->setEndpoint(
        QUrl(QStringLiteral("http://127.0.0.1:%1/api/update/kestrel").arg(run.updateMock->serverPort())));
}

int photosAndBlend(Runner& run, StampSwap&, EditorDocument& doc) {
  checkPhotos(run);
  const QVariantMap blend = doc.redaction()->eraseArea(0, kBlendArea, QStringLiteral("blend"));
  const QColor centre = doc.colorAt(0, kBlendArea.center());
  const QColor paper = doc.colorAt(0, kBesideBlend);
  // The blend fill either rebuilds the background ("blend") or, where a
  // patch beside the spot fits, copies it ("copy"); never plain paper.
  const bool blended = fillOf(blend) == QLatin1String("blend") || fillOf(blend) == QLatin1String("copy");
  run.check(
      okOf(blend) && blended && nearColour(centre, paper),
      QStringLiteral("stamp swap: blend erase (%1, %2 vs paper %3)").arg(fillOf(blend), centre.name(), paper.name()));
  return kAfterPhotosMs;
}

int backgrounds(Runner& run, StampSwap&, EditorDocument& doc) {
  checkBackgrounds(run, doc);
  if (PdfView* view = run.view())
    view->goToPage(0, 560, false);
  return kAfterBackgroundsMs;
}

int openSettings(Runner& run, StampSwap&, EditorDocument&) {
  // The dialog's loader may still be building it in a run of this group
  // alone; a time-out is its failed check.
  QObject* dialog = settingsDialog(run);
  const std::optional<bool> found = run.boundedWait(
      kDialogLabel, [dialog] { return dialog != nullptr; }, kDialogWaitMs);
  if (!found)
    return -kDialogPollMs;
  run.shot(QStringLiteral("46_erase_backgrounds"));
  if (QObject* root = run.root())
    root->setProperty("mode", QStringLiteral("view"));
  if (*found) {
    run.check(true, kDialogLabel);
    giveUpdateService(run);
    QMetaObject::invokeMethod(dialog, "open");
  }
  return kAfterOpenMs;
}

// The three items, then the switch scrolled to 40 pixels below the top of
// the dialog's visible part, as far as its content allows.
int updatePart(Runner& run, StampSwap&, EditorDocument&) {
  QQuickItem* toggle = updateSwitch(run);
  run.check(toggle && run.findItem("objectName", QStringLiteral("updateIntervalBox")) &&
                run.findItem("objectName", QStringLiteral("checkNowButton")),
            kUpdatePartLabel);
  QQuickItem* flickable = flickableAround(toggle);
  if (!flickable)
    return kAfterScrollMs;
  const QQuickItem* content = flickable->property("contentItem").value<QQuickItem*>();
  double y = content ? toggle->mapToItem(content, QPointF(0, 0)).y() - kSwitchBelowTop : 0;
  y = std::min(y, flickable->property("contentHeight").toDouble() - flickable->height());
  flickable->setProperty("contentY", std::max(y, 0.0));
  return kAfterScrollMs;
}

int closeSettings(Runner& run, StampSwap&, EditorDocument&) {
  run.shot(QStringLiteral("47_settings_update"));
  // Visible holds also for an item scrolled out of sight: the switch must
  // lie inside the part of the dialog's content that shows.
  QQuickItem* toggle = updateSwitch(run);
  const QQuickItem* flickable = flickableAround(toggle);
  const QRectF shown = flickable ? QRectF(0, 0, flickable->width(), flickable->height()) : QRectF();
  const QRectF at =
      flickable ? toggle->mapRectToItem(flickable, QRectF(0, 0, toggle->width(), toggle->height())) : QRectF();
  run.check(!at.isEmpty() && shown.contains(at), QStringLiteral("settings: update switch in view (at %1 of %2)")
                                                     .arg(qRound(at.top()))
                                                     .arg(qRound(shown.height())));
  if (QObject* dialog = settingsDialog(run))
    QMetaObject::invokeMethod(dialog, "close");
  restoreUpdateAddresses(run);
  return kAfterCloseMs;
}

}  // namespace

void appendSwapSurroundings(Runner& run, const SwapState& state) {
  addSwapStep(run, state, QStringLiteral("stamp swap: blend erase"), kAfterPhotosMs, photosAndBlend);
  addSwapStep(run, state, QStringLiteral("stamp swap: coloured background matched"), kAfterBackgroundsMs, backgrounds);
  addSwapStep(run, state, kDialogLabel, kAfterOpenMs, openSettings);
  addSwapStep(run, state, kUpdatePartLabel, kAfterScrollMs, updatePart);
  addSwapStep(run, state, QStringLiteral("settings: update switch in view"), kAfterCloseMs, closeSettings);
}

}  // namespace SelfTest
