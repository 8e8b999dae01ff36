#include "steps_compare.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <memory>

#include "document/save_settings.h"
#include "editor/editor_document.h"
#include "selftest_groups.h"
#include "shell/app_controller.h"
#include "steps_short.h"
#include "textedit/document_text.h"

namespace SelfTest {

namespace {

// The page the copy changes and the comparison must find.
constexpr int kChangedPage = 5;
// Its third line is retyped, so the page needs more than two.
constexpr int kChangedLine = 2;
constexpr int kCompareWaitMs = 60000;
constexpr int kPollMs = 300;
constexpr int kCopyMs = 3000;
constexpr int kCheckMs = 700;

QString changedSentence() { return QStringLiteral("비교 테스트로 바꾼 문장입니다"); }

QString outFile(const Runner& run, const char* name) { return QDir(run.outDir).filePath(QLatin1String(name)); }

// Whether page index kChangedPage of the file holds the changed sentence.
bool changedPageHolds(const QString& path) {
  EditorDocument reopened;
  return reopened.open(path, QString()) == PdfDocument::Opened &&
         reopened.pageText(kChangedPage).simplified().contains(changedSentence());
}

// The current file copied (the run's protected copy opens with its
// password), the line retyped and the copy written unprotected as v2.pdf,
// which the comparison then opens beside the current document.
// Whether the copy step started a comparison, and whether the check saw
// it running: a comparison that found nothing ends with no rows.
struct Comparison {
  bool started = false;
  bool seenRunning = false;
};

int prepareCopy(Runner& run, Comparison& comparison) {
  EditorDocument* current = run.app ? run.app->current() : nullptr;
  const QString base = outFile(run, "v2-base.pdf");
  const QString v2 = outFile(run, "v2.pdf");
  QFile::remove(base);
  QFile::remove(v2);
  EditorDocument copy;
  QString openError;
  bool opened = false;
  if (current && QFile::copy(current->filePath(), base))
    opened = copy.open(base, QLatin1String(kCopyPassword), &openError) == PdfDocument::Opened;
  else
    openError = current ? QStringLiteral("the current file was not copied") : QStringLiteral("no current document");
  const QList<PageTextBox> lines = opened ? copy.textPages().pageLines(kChangedPage) : QList<PageTextBox>();
  bool edited = false;
  if (lines.size() > kChangedLine) {
    const PageTextLine line = copy.textPages().lineAt(kChangedPage, lines.at(kChangedLine).box.center());
    edited = line.found &&
             copy.textEdits()->editTextLine(kChangedPage, line, changedSentence(), nullptr, 0, QColor());
  }
  PdfDocument::SaveSettings settings;
  settings.removeEncryption = true;
  // The copy is only compared: a signature it carries need not survive.
  settings.dropSignatures = true;
  QString saveError;
  const bool saved = opened && copy.saveAs(v2, settings, &saveError);
  const bool prepared = edited && saved && changedPageHolds(v2);
  run.check(prepared,
            QStringLiteral("prepared changed copy (pages=%1 lines=%2 err=%3 %4)")
                .arg(copy.pageCount())
                .arg(lines.size())
                .arg(openError, saveError.isEmpty() ? copy.lastError() : saveError));
  // Without the change there is nothing the comparison must find.
  comparison = Comparison{};
  if (run.app && prepared) {
    comparison.started = true;
    run.app->compareWith(QUrl::fromLocalFile(v2));
  }
  return kCopyMs;
}

// Whether a row on the changed page holds the new sentence.
bool findsTheChange(const QVariantList& rows) {
  for (const QVariant& row : rows) {
    const QVariantMap entry = row.toMap();
    if (entry.value(QStringLiteral("pageB")).toInt() == kChangedPage &&
        entry.value(QStringLiteral("after")).toString().contains(changedSentence()))
      return true;
  }
  return false;
}

int checkComparison(Runner& run, Comparison& comparison) {
  AppController* app = run.app;
  const std::optional<bool> ended = run.boundedWait(
      QStringLiteral("comparison ends"),
      [app, &comparison] {
        if (!app || !comparison.started)
          return true;
        comparison.seenRunning = comparison.seenRunning || app->comparing();
        return !app->comparing() && (comparison.seenRunning || !app->compareResults().isEmpty());
      },
      kCompareWaitMs);
  if (!ended)
    return -kPollMs;
  EditorDocument* current = app ? app->current() : nullptr;
  run.log(QStringLiteral("compare: comparing=%1 docs=%2 current=%3")
              .arg(app && app->comparing() ? 1 : 0)
              .arg(app ? app->count() : 0)
              .arg(current ? current->fileName() : QString()));
  const QVariantList rows = app ? app->compareResults() : QVariantList();
  run.check(findsTheChange(rows), QStringLiteral("compare finds differences: %1").arg(rows.size()));
  if (QObject* root = run.root())
    root->setProperty("leftPanel", QStringLiteral("compare"));
  return kCheckMs;
}

}  // namespace

void appendCompareSteps(Runner& run, SharedRecords&) {
  auto comparison = std::make_shared<Comparison>();
  run.addStep([&run, comparison] { return prepareCopy(run, *comparison); });
  run.addStep([&run, comparison] { return checkComparison(run, *comparison); }, kCompareWaitMs + 10000);
  run.addStep(compareShotStep(run));
}

}  // namespace SelfTest
