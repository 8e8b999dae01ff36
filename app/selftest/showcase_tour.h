#pragma once
// The screenshot tour (--showcase): sample documents built and worked on
// through the real window, a screenshot of each scene. What its steps share:
// the runner, the sample folder inside the output folder, the values
// several scenes hand on, the lookups and calls every scene makes, and the
// scene check that comes before every screenshot (showcase_checks.cpp).

#include <QHash>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <optional>

#include "runner.h"

class EditorDocument;

namespace SelfTest::Showcase {

// The tour's bounded waits: a recognition, a search or an export.
inline constexpr int kTourWaitMs = 60000;
// The repair report's wait.
inline constexpr int kRepairWaitMs = 30000;
// A waiting step's own deadline lies past its wait's bound, so the wait
// reports the time-out, not the sequencer.
inline constexpr int kWaitStepDeadlineMs = kTourWaitMs + 15000;

// The sample contract's names.
inline const QString kContractFile = QStringLiteral("소프트웨어_개발_용역_계약서.pdf");
inline const QString kContractKey = QStringLiteral("소프트웨어_개발");
inline const QString kClient = QStringLiteral("한빛소프트");
inline const QString kClientName = QStringLiteral("(주)한빛소프트");
inline const QString kContractor = QStringLiteral("누리앱스튜디오");
inline const QString kClientHead = QStringLiteral("박 서 준");
inline const QString kContractorHead = QStringLiteral("이 도 윤");
inline const QString kPartyALine =
    QStringLiteral("갑: ") + kClientName + QStringLiteral("   대표이사  ") + kClientHead + QStringLiteral("   (인)");
inline const QString kPartyBLine = QStringLiteral("을: ") + kContractor + QString(12, QLatin1Char(' ')) +
                                   QStringLiteral("대표") + QString(8, QLatin1Char(' ')) + kContractorHead +
                                   QStringLiteral("   (인)");

// The tour's sample user (the program's start names the account so) and
// the second person of its comment thread.
inline const QString kSampleUser = QStringLiteral("홍길동");
inline const QString kSecondPerson = QStringLiteral("김민지");

// A found text line: its page (-1 when none) and the whole line's box.
struct FoundLine {
  int page = -1;
  QRectF box;
  bool found() const { return page >= 0; }
};

// A scene's state, as its check reads it before the screenshot.
struct Verdict {
  bool pass = false;
  QString detail;
};

struct Tour {
  explicit Tour(Runner& runner) : run(runner) {}

  Runner& run;
  // outDir/samples, made empty by the tour's start.
  QString samples;
  int savedTabIndex = 0;
  QRectF stampSwapRect;
  QHash<QString, int> sceneIds;
  // The figures scene checks compare with, noted by the steps before.
  int annotsBefore = 0;
  int pagesBefore = 0;
  int stampsBefore = 0;
  QString ocrText;
  bool exportFinished = false;
  bool exportOk = false;
  QStringList recordIds;
  // The updater's own address while the run's mock stands in for it.
  QUrl realUpdateEndpoint;
  // The last screenshot and the main view's mean grey, for the shot check.
  QImage previousShot;
  double mainViewGrey = -1;

  // ---- Places ----
  QString out(const QString& name) const;
  QString sample(const QString& name) const;

  // ---- Lookups, read now ----
  EditorDocument* current() const;
  // The root's first descendant of that objectName; null when none.
  QObject* object(const QString& name) const;
  // The QML function called on the object named so; false, doing nothing,
  // when the object or the function is missing.
  bool call(const QString& name, const char* function, const QVariantList& arguments = {}) const;
  bool callOn(QObject* target, const char* function, const QVariantList& arguments = {}) const;
  void setRoot(const char* property, const QVariant& value) const;
  QVariant rootValue(const char* property) const;
  // Sets the toast's `shown` false when there is one.
  void hideToast() const;
  // The first line of the current document, pages and lines in order,
  // holding text (case-sensitive).
  FoundLine findLineRect(const QString& text) const;
  // A point of a page of the current document as a window position.
  QPointF windowPoint(int page, QPointF pagePoint) const;
  // Makes the first tab whose file name holds text current; the current
  // document, changing nothing, when none does.
  EditorDocument* switchToDocument(const QString& text) const;
  // A blank portrait page made at samples/name and made current, with text
  // pages of the title and body in its place when the title is not empty,
  // saved. The new document, or null.
  EditorDocument* makeSampleDocument(const QString& name, const QString& title, const QString& body) const;
  // The annotations of every page of the document.
  int annotCount(EditorDocument* document) const;

  // ---- Report ----
  // The current document; without one "[FAIL] tour step N: what (no
  // document)" and null.
  EditorDocument* need(const QString& what) const;
  // "[PASS]/[FAIL] tour step N: label".
  void stepCheck(bool pass, const QString& label) const;
  // The scene's check (its state, by the table), then the screenshot and
  // its own check.
  void shoot(const QString& name);
  // A wait of the current step bounded at kTourWaitMs: empty while cond
  // does not hold, false after "[FAIL] tour step N: what (timed out ...)".
  std::optional<bool> waitUntil(const QString& what, const std::function<bool()>& condition,
                                int timeoutMs = kTourWaitMs);
  // The list position of the step being run (the sequencer has moved past
  // it), which a run of some steps only keeps as the step's own.
  int stepNumber() const;
};

// The check of a scene by its screenshot's name; a failed verdict saying so
// for a name without one.
Verdict checkScene(Tour& tour, const QString& shotName);

// The tour's 84 steps in run order, each numbered by its list position.
void appendTourSteps(Tour& tour);
// The scenes in run order, each group appending its steps.
void appendContractSteps(Tour& tour);
void appendDialogSteps(Tour& tour);
void appendStampSteps(Tour& tour);
void appendSheetSteps(Tour& tour);
void appendOutlineSteps(Tour& tour);

}  // namespace SelfTest::Showcase
