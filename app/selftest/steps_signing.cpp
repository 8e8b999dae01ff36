/*
 * Signs the current document with a PFX file, waits for the signature's verdict, then edits and
 * saves the document and expects the verdict to show it. Both long steps are bodies that get
 * called again and again: a negative return asks for another call after that many milliseconds, a
 * positive one ends the step with a pause. What must survive between calls lives in a shared state
 * struct. The signature epoch is read before each change, and a verdict counts only once the
 * listing carries a later epoch. The edit step needs the signature that the signing step left.
 */
#include "steps_signing.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPointer>

#include "annotations/document_annotations.h"
#include "editor/editor_document.h"
#include "shell/app_controller.h"
#include "signatures/document_signing.h"
#include "steps_short.h"

namespace SelfTest {

namespace {

constexpr char kPfxName[] = "test-sign.pfx";
constexpr char kPfxPassword[] = "wavy9087";
constexpr int kSigningWaitMs = 60000;
constexpr int kVerdictWaitMs = 30000;
constexpr int kPollMs = 200;
constexpr int kSignedMs = 900;
constexpr int kSkipMs = 50;
constexpr int kEditMs = 300;
// The signature's box on page 0 in points, and at scale 3 its part with a
// 60-pixel margin.
const QRectF kSignatureBox(380, 700, 180, 60);
constexpr double kStampScale = 3.0;
// The box times 3 is (1140, 2100) with 540 x 180 pixels; 60 more on each side gives (1080, 2040)
// with 660 x 300. Change the box or the scale and these four numbers must follow.
const QRect kStampPixels(1080, 2040, 660, 300);

QString pfxPath(const Runner& run) {
  return QFileInfo(run.docPath).dir().filePath(QLatin1String(kPfxName));
}

// Every signed entry has its verdict and the listing was read again after
// epoch: what the signature says of the file as it is now.
bool verdictsSettled(EditorDocument* doc, int epoch) {
  // No document counts as settled, so the wait ends at once; lastSigned() then gives an empty
  // entry and the caller's check fails.
  if (!doc)
    return true;
  DocumentSigning* signing = doc->signing();
  const QVariantList rows = signing->signatures();
  // With epoch 4 noted before the change, a listing still at 4 is the old one and its verdicts say
  // nothing about the new file; 5 passes.
  if (signing->signatureEpoch() <= epoch)
    return false;
  // Unsigned entries are passed over. A fresh listing without a signed entry is settled too, and
  // fails later as an empty entry.
  for (const QVariant& row : rows) {
    const QVariantMap entry = row.toMap();
    if (entry.value(QStringLiteral("signed")).toBool() && entry.value(QStringLiteral("checking")).toBool())
      return false;
  }
  return true;
}

// The last signed entry of the listing; empty for none.
QVariantMap lastSigned(EditorDocument* doc) {
  QVariantMap last;
  if (!doc)
    return last;
  for (const QVariant& row : doc->signing()->signatures())
    if (row.toMap().value(QStringLiteral("signed")).toBool())
      last = row.toMap();
  return last;
}

// A missing key reads as false, so an empty entry prints "0".
QString bit(const QVariantMap& entry, const char* key) {
  return entry.value(QLatin1String(key)).toBool() ? QStringLiteral("1") : QStringLiteral("0");
}

// What the signing step hands from one call to the next.
struct Signing {
  enum Phase { Start, Writing, Verifying };
  Phase phase = Start;
  EditorDocument* doc = nullptr;
  int epoch = 0;
  bool finished = false;
  bool signedOk = false;
  QString message;
  QMetaObject::Connection connection;
  QMetaObject::Connection refusal;
};

void saveStamp(Runner& run, EditorDocument* doc) {
  const QImage page = doc ? doc->renderPage(0, kStampScale, false) : QImage();
  if (!page.isNull())
    page.copy(kStampPixels).save(QDir(run.outDir).filePath(QStringLiteral("13b_stamp.png")));
}

// The state is held by shared pointer since the body runs many times and the signal handlers write
// into it between those runs. One call may pass through several phases: each block falls through
// to the next unless its wait is still open.
Runner::StepBody signingStep(Runner& run) {
  auto state = std::make_shared<Signing>();
  return [&run, state]() -> int {
    Signing& s = *state;
    if (s.phase == Signing::Start) {
      if (!QFileInfo::exists(pfxPath(run))) {
        run.log(QStringLiteral("(skip signing: no test PFX)"));
        return kSkipMs;
      }
      // Clears the result and message of an earlier run of this step, which would otherwise end
      // the new wait at once.
      s = Signing{};
      s.doc = run.app ? run.app->current() : nullptr;
      s.epoch = s.doc ? s.doc->signing()->signatureEpoch() : 0;
      // Connected before signDocument() is called, so a finish reported during that call is caught
      // as well.
      s.connection = QObject::connect(run.app, &AppController::signingFinished, &run,
                                      [state](EditorDocument*, bool ok, const QString& message) {
                                        state->finished = true;
                                        state->signedOk = ok;
                                        state->message = message;
                                      });
      // A refused start says why through the controller's error message.
      s.refusal = QObject::connect(run.app, &AppController::errorMessage, &run,
                                   [state](const QString& message) { state->message = message; });
      const QVariantMap request{{QStringLiteral("pfx"), pfxPath(run)},
                                {QStringLiteral("password"), QLatin1String(kPfxPassword)},
                                {QStringLiteral("reason"), QStringLiteral("승인")},
                                {QStringLiteral("location"), QStringLiteral("서울")}};
      const QUrl out = QUrl::fromLocalFile(QDir(run.outDir).filePath(QStringLiteral("signed.pdf")));
      // No finish signal is awaited for a signing that never started: finished is set by hand,
      // signedOk stays false, and the check below fails without using up the 60 seconds.
      if (!s.doc || !run.app->signDocument(s.doc, 0, kSignatureBox, request, out)) {
        s.finished = true;
        if (!s.doc)
          s.message = QStringLiteral("no current document");
      }
      // Only errors raised during the start belong to the signing; later ones must not overwrite
      // its message.
      QObject::disconnect(s.refusal);
      s.phase = Signing::Writing;
    }
    if (s.phase == Signing::Writing) {
      // An empty result means still waiting. A time-out gives a value as well and goes on with
      // signedOk false, so the check below fails.
      const std::optional<bool> ended =
          run.boundedWait(QStringLiteral("signing ends"), [state] { return state->finished; }, kSigningWaitMs);
      if (!ended)
        return -kPollMs;
      QObject::disconnect(s.connection);
      run.check(s.signedOk, QStringLiteral("sign with PFX %1").arg(s.message));
      // A refused signing changed nothing: the listing as it stands is
      // the verdict.
      if (!s.signedOk)
        s.epoch = -1;
      // Moving on here keeps later polls for the verdict from repeating the signing check.
      s.phase = Signing::Verifying;
    }
    // Asked for anew on each call instead of using the plain pointer in the state; the guarded
    // pointer turns null should the document be deleted.
    QPointer<EditorDocument> doc = run.app ? run.app->current() : nullptr;
    const std::optional<bool> settled = run.boundedWait(
        QStringLiteral("signature verdict"), [doc, epoch = s.epoch] { return verdictsSettled(doc, epoch); },
        kSigningWaitMs + kVerdictWaitMs);
    if (!settled)
      return -kPollMs;
    const QVariantMap entry = lastSigned(doc);
    // Only intact and changedAfter decide. Trust and self-signing are just printed, so a
    // self-signed test certificate can pass.
    run.check(!entry.isEmpty() && entry.value(QStringLiteral("intact")).toBool() &&
                  !entry.value(QStringLiteral("changedAfter")).toBool(),
              QStringLiteral("signature verifies: signer=%1 intact=%2 trusted=%3 self=%4")
                  .arg(entry.value(QStringLiteral("signer")).toString(), bit(entry, "intact"), bit(entry, "trusted"),
                       bit(entry, "selfSigned")));
    if (QObject* root = run.root())
      root->setProperty("leftPanel", QStringLiteral("signatures"));
    saveStamp(run, doc);
    s.phase = Signing::Start;
    return kSignedMs;
  };
}

// What the edit step hands from one call to the next.
struct Edit {
  // Guards the edit: without it each poll would add another note and save again.
  bool started = false;
  int id = -1;
  bool saved = false;
  int epoch = 0;
};

Runner::StepBody editAfterSigningStep(Runner& run) {
  auto state = std::make_shared<Edit>();
  return [&run, state]() -> int {
    Edit& e = *state;
    if (!QFileInfo::exists(pfxPath(run))) {
      run.check(false, QStringLiteral("edit after signing is detected: no %1 beside the document")
                           .arg(QLatin1String(kPfxName)));
      return kEditMs;
    }
    EditorDocument* doc = run.app ? run.app->current() : nullptr;
    if (!e.started) {
      e = Edit{};
      e.started = true;
      if (doc) {
        // Read before the note and the save, so only a listing made after this point satisfies the
        // wait.
        e.epoch = doc->signing()->signatureEpoch();
        // The note goes to page index 1, while the signature box is on page 0.
        e.id = doc->annots()->createNote(1, QPointF(100, 100), QStringLiteral("서명 후 추가"), QColor(255, 176, 32));
        e.saved = doc->save();
      }
    }
    QPointer<EditorDocument> guarded = doc;
    const std::optional<bool> settled = run.boundedWait(
        QStringLiteral("signature verdict after the save"),
        [guarded, epoch = e.epoch] { return verdictsSettled(guarded, epoch); }, kVerdictWaitMs);
    if (!settled)
      return -kPollMs;
    const QVariantMap entry = lastSigned(guarded);
    // Either sign of a change is enough, but a signature must still be listed: an empty entry is a
    // failure, not a detected edit.
    const bool detected = !entry.isEmpty() && (entry.value(QStringLiteral("changedAfter")).toBool() ||
                                               !entry.value(QStringLiteral("intact")).toBool());
    const QString verdict = entry.isEmpty() ? QString()
                                            : QStringLiteral("changedAfter=%1 intact=%2")
                                                  .arg(bit(entry, "changedAfter"), bit(entry, "intact"));
    run.check(detected, QStringLiteral("edit after signing is detected (note=%1 saved=%2 %3 %4)")
                            .arg(e.id)
                            .arg(e.saved ? 1 : 0)
                            .arg(verdict, guarded ? guarded->lastError() : QString()));
    e.started = false;
    return kEditMs;
  };
}

}  // namespace

void appendSigningSteps(Runner& run, SharedRecords&) {
  // 60000 + 30000 + 10000 = 100000 ms, which is 10 seconds above the longest bounded wait inside
  // the step.
  run.addStep(signingStep(run), kSigningWaitMs + kVerdictWaitMs + 10000);
  // Placed between the two so that the picture shows the signed document before the note is added.
  run.addStep(signedShotStep(run));
  run.addStep(editAfterSigningStep(run), kVerdictWaitMs + 10000);
}

}  // namespace SelfTest
