// Forms harness (not a test): the document object's form members on two
// corpus forms, pdf-lib/with_combed_fields.pdf (13 pages, 728 widgets) and
// qpdf/field-types.pdf (one page of every field kind), offscreen.
//
// - "keystroke": one committed text per step into a text field (a comb one
//   where the file has it), 50 ms apart: setWidgetText with its new
//   appearance, then the page rendered again at fit width in a 1280-pixel
//   view, as the view asks for it after the edit. Goal: at most 20 ms.
// - "flatten": a child process of this program opens the file, flattens its
//   form and saves it as Save As does to a temporary file, beside `qpdf
//   --flatten-annotations=all --generate-appearances in out`; both timed from
//   start to exit. Goal: at most twice qpdf's time.
// - "field properties": a tooltip and a maximum length changed on a text
//   field whose widgets lie on every page (made with duplicateField where no
//   field of the file has them). Goal: at most 50 ms.
// - "detect": detectFormFields of a page, the first call on a fresh open
//   (the page's text extracted with it) and a repeat; on with_combed_fields'
//   first page and on pdf-lib/normal.pdf's first page, a printed tax form
//   without fields whose boxes and table cells give candidates.
//   Goal: at most 50 ms a page.
//
// TSV rows of medians and maxima over the runs to standard output, a
// summary with every figure beside its goal to standard error.
//
// Usage: forms_edit_bench [--runs N] [--keys N] [--key-gap-ms MS] [--detect-doc F.pdf] [--detect-page N]
//   e.g. QT_QPA_PLATFORM=offscreen build/release/bench/forms_edit_bench > forms.tsv

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "../median.h"
#include "base/engine_setup.h"
#include "editor/editor_document.h"
#include "forms/document_forms.h"
#include "harness_figures.h"

namespace {

using harness::option;
using harness::timedMs;

constexpr double kViewWidth = 1280 - 48 - 8;  // less the view's side margins, as its fit does

QString corpus(const char* relative) { return QStringLiteral(KESTREL_SHARED_DIR "/corpus/") + QLatin1String(relative); }

struct Figures {
  std::vector<double> ms;
  double medianMs() const { return median(ms); }
  double maxMs() const { return ms.empty() ? -1 : *std::max_element(ms.begin(), ms.end()); }
};

// page -1 is the whole document.
void row(const char* phase, const QString& file, int page, const Figures& f, const QString& goal, const QString& note) {
  std::printf("%s\t%s\t%s\t%zu\t%.2f\t%.2f\t%s\t%s\n", phase, qPrintable(QFileInfo(file).fileName()),
              page < 0 ? "all" : qPrintable(QString::number(page + 1)), f.ms.size(), f.medianMs(), f.maxMs(),
              qPrintable(goal), qPrintable(note));
  std::fflush(stdout);
}

const char* verdict(bool met) { return met ? "met" : "NOT met"; }

std::unique_ptr<EditorDocument> openDocument(const QString& path) {
  auto doc = std::make_unique<EditorDocument>();
  if (doc->open(path, {}) != PdfDocument::Opened) {
    std::fprintf(stderr, "forms_edit_bench: cannot open %s\n", qPrintable(path));
    return nullptr;
  }
  return doc;
}

// A writable text field to type into: the first comb field of the document
// when there is one (its appearance is a box per character), else the first
// text field.
struct FieldChoice {
  int page = -1;
  int id = -1;
  bool comb = false;
  int maxLength = 0;
  QString name;
};

FieldChoice textField(const EditorDocument& doc) {
  FieldChoice first;
  for (int p = 0; p < doc.pageCount(); ++p) {
    for (const DocumentForms::Widget& w : doc.forms()->widgets(p)) {
      if (w.type != KX_WIDGET_TEXT || w.readOnly)
        continue;
      const QVariantMap props = doc.forms()->fieldProperties(p, w.id);
      FieldChoice choice{p, w.id, props.value(QStringLiteral("comb")).toBool(),
                         props.value(QStringLiteral("maxLength")).toInt(),
                         props.value(QStringLiteral("fullName")).toString()};
      if (choice.comb)
        return choice;
      if (first.id < 0)
        first = choice;
    }
  }
  return first;
}

double fitWidthScale(const EditorDocument& doc, int page) { return kViewWidth / std::max(doc.pageBox(page).width(), 1.0); }

// Digits, so that a number format accepts them, of 1 to 4 characters and at
// most the field's maximum length.
QString typed(int step, int maxLength) {
  const int length = std::min(1 + step % 4, maxLength > 0 ? maxLength : 4);
  return QStringLiteral("9876").left(length);
}

void keystrokes(const QString& path, int keys, int gapMs) {
  const auto doc = openDocument(path);
  if (!doc)
    return;
  const FieldChoice field = textField(*doc);
  if (field.id < 0) {
    std::fprintf(stderr, "keystroke %s: no writable text field\n", qPrintable(path));
    return;
  }
  const double scale = fitWidthScale(*doc, field.page);
  // The page is on screen before the edit.
  doc->renderPage(field.page, scale, false);
  Figures fill, render, total;
  int failed = 0;
  QSize pixels;
  QString last;
  for (int i = 0; i < keys; ++i) {
    const QString text = typed(i, field.maxLength);
    last = text;
    QElapsedTimer clock;
    clock.start();
    const bool ok = doc->forms()->setWidgetText(field.page, field.id, text);
    const double filled = double(clock.nsecsElapsed()) / 1e6;
    const QImage image = doc->renderPage(field.page, scale, false);
    const double all = double(clock.nsecsElapsed()) / 1e6;
    if (!ok || image.isNull()) {
      if (failed++ == 0)
        std::fprintf(stderr, "keystroke %s: failed: %s\n", qPrintable(path), qPrintable(doc->lastError()));
      continue;
    }
    pixels = image.size();
    fill.ms.push_back(filled);
    render.ms.push_back(all - filled);
    total.ms.push_back(all);
    // What the change notices start (the comment list, the view) runs
    // between two keys, outside the timing, keys coming as a typist's do.
    harness::spin([] { return false; }, gapMs);
  }
  // The field holds what was typed last, or the timings measured nothing.
  QString stored;
  for (const DocumentForms::Widget& w : doc->forms()->widgets(field.page)) {
    if (w.id == field.id)
      stored = w.value;
  }
  const QString note = QStringLiteral("%1%2, %3 x %4 px, %5 failed, value read back %6")
                           .arg(field.name, field.comb ? QStringLiteral(" (comb)") : QString())
                           .arg(pixels.width())
                           .arg(pixels.height())
                           .arg(failed)
                           .arg(stored == last ? QStringLiteral("as typed") : QStringLiteral("WRONG: ") + stored);
  row("keystroke: setWidgetText", path, field.page, fill, {}, note);
  row("keystroke: page render", path, field.page, render, {}, note);
  row("keystroke: both", path, field.page, total, QStringLiteral("<= 20"), note);
  // The first key into the field also loads what its appearance draws with.
  std::fprintf(stderr,
               "keystroke %s: %.2f ms median (fill %.2f, render %.2f), max %.2f, first key %.2f, goal <= 20 ms: %s\n",
               qPrintable(QFileInfo(path).fileName()), total.medianMs(), fill.medianMs(), render.medianMs(),
               total.maxMs(), total.ms.empty() ? -1 : total.ms.front(),
               verdict(!total.ms.empty() && total.medianMs() <= 20));
}

// In the child: open, flatten, save; its three times on standard output.
int flattenChild(const QString& in, const QString& out) {
  initEngineOnce();
  EditorDocument doc;
  const double openMs = timedMs([&] { return doc.open(in, {}) == PdfDocument::Opened; });
  const double flattenMs = openMs < 0 ? -1 : timedMs([&] { return doc.forms()->flattenForms(); });
  QString message;
  const double saveMs =
      flattenMs < 0 ? -1 : timedMs([&] { return doc.saveAs(out, PdfDocument::SaveSettings{}, &message); });
  std::printf("%.3f\t%.3f\t%.3f\n", openMs, flattenMs, saveMs);
  if (saveMs < 0)
    std::fprintf(stderr, "%s\n", qPrintable(message.isEmpty() ? doc.lastError() : message));
  return saveMs < 0 ? 1 : 0;
}

void flatten(const QString& path, int runs, const QTemporaryDir& folder) {
  const QString ours = folder.filePath(QStringLiteral("flattened.pdf"));
  const QString theirs = folder.filePath(QStringLiteral("qpdf-flattened.pdf"));
  const QStringList qpdfArguments{QStringLiteral("--flatten-annotations=all"), QStringLiteral("--generate-appearances"),
                                  path, theirs};
  // One untimed run of each first, so neither pays for reading the file
  // and the programs from disk.
  harness::toolMs(QCoreApplication::applicationFilePath(), {QStringLiteral("--flatten-child"), path, ours});
  harness::toolMs(QStringLiteral("qpdf"), qpdfArguments);
  Figures child, inside, flattenOnly, peer;
  int failed = 0;
  for (int i = 0; i < runs; ++i) {
    QByteArray parts;
    const double ms = harness::toolMs(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("--flatten-child"), path, ours}, &parts);
    const QList<QByteArray> fields = parts.trimmed().split('\t');
    if (ms < 0 || fields.size() != 3) {
      ++failed;
    } else {
      child.ms.push_back(ms);
      inside.ms.push_back(fields[0].toDouble() + fields[1].toDouble() + fields[2].toDouble());
      flattenOnly.ms.push_back(fields[1].toDouble());
    }
    const double qpdf = harness::toolMs(QStringLiteral("qpdf"), qpdfArguments);
    if (qpdf >= 0)
      peer.ms.push_back(qpdf);
  }
  // What the flattened file still holds, read back.
  int fieldsLeft = -1;
  if (const auto written = openDocument(ours))
    fieldsLeft = written->forms()->fieldCount();
  const QString sizes = QStringLiteral("%1 fields left, %2 KiB (qpdf's %3 KiB), %4 failed")
                            .arg(fieldsLeft)
                            .arg(QFileInfo(ours).size() / 1024)
                            .arg(QFileInfo(theirs).size() / 1024)
                            .arg(failed);
  const double limit = 2 * peer.medianMs();
  row("flatten: child process", path, -1, child, QStringLiteral("<= %1").arg(limit, 0, 'f', 1), sizes);
  row("flatten: open+flatten+save inside", path, -1, inside, {}, {});
  row("flatten: flattenForms alone", path, -1, flattenOnly, {}, {});
  row("flatten: qpdf", path, -1, peer, {}, {});
  std::fprintf(stderr,
               "flatten %s: child %.1f ms median (inside it %.1f, flattenForms %.1f), qpdf %.1f ms, ratio %.2f, "
               "goal <= 2x qpdf: %s; %s\n",
               qPrintable(QFileInfo(path).fileName()), child.medianMs(), inside.medianMs(), flattenOnly.medianMs(),
               peer.medianMs(), child.medianMs() / peer.medianMs(),
               verdict(!child.ms.empty() && !peer.ms.empty() && child.medianMs() <= limit), qPrintable(sizes));
}

void fieldProperties(const QString& path, int runs) {
  const auto doc = openDocument(path);
  if (!doc)
    return;
  const FieldChoice field = textField(*doc);
  if (field.id < 0) {
    std::fprintf(stderr, "field properties %s: no writable text field\n", qPrintable(path));
    return;
  }
  // No field of the corpus files has widgets on every page: copies of one
  // are made first, in a step of their own.
  QList<int> others;
  for (int p = 0; p < doc->pageCount(); ++p) {
    if (p != field.page)
      others.append(p);
  }
  const int added = others.isEmpty() ? 0 : doc->forms()->duplicateField(field.page, field.id, others);
  if (added < 0) {
    std::fprintf(stderr, "field properties %s: duplicateField failed: %s\n", qPrintable(path),
                 qPrintable(doc->lastError()));
    return;
  }
  // The pages that really hold a widget of the field now.
  int holding = 0;
  for (int p = 0; p < doc->pageCount(); ++p) {
    const QVariantList fields = doc->forms()->pageFields(p);
    holding += std::any_of(fields.cbegin(), fields.cend(), [&](const QVariant& f) {
      return f.toMap().value(QStringLiteral("name")).toString() == field.name;
    });
  }
  QCoreApplication::processEvents();
  Figures change;
  int failed = 0;
  for (int i = 0; i < runs; ++i) {
    const QVariantMap props{{QStringLiteral("tooltip"), QStringLiteral("Tip %1").arg(i)},
                            {QStringLiteral("maxLength"), 8 + i % 4}};
    const double ms = timedMs([&] { return doc->forms()->setFieldProperties(field.page, field.id, props); });
    if (ms < 0) {
      if (failed++ == 0)
        std::fprintf(stderr, "field properties %s: failed: %s\n", qPrintable(path), qPrintable(doc->lastError()));
    } else {
      change.ms.push_back(ms);
    }
    QCoreApplication::processEvents();
  }
  // The field shows the last change, or the timings measured nothing.
  const QVariantMap now = doc->forms()->fieldProperties(field.page, field.id);
  const bool kept = now.value(QStringLiteral("tooltip")).toString() == QStringLiteral("Tip %1").arg(runs - 1) &&
                    now.value(QStringLiteral("maxLength")).toInt() == 8 + (runs - 1) % 4;
  const QString note = QStringLiteral("%1, widgets on %2 pages, %3 failed, properties read back %4")
                           .arg(field.name)
                           .arg(holding)
                           .arg(failed)
                           .arg(kept ? QStringLiteral("as set") : QStringLiteral("WRONG"));
  row("field properties: tooltip + maxLength", path, field.page, change, QStringLiteral("<= 50"), note);
  std::fprintf(stderr, "field properties %s: %.2f ms median, max %.2f (%s), goal <= 50 ms: %s\n",
               qPrintable(QFileInfo(path).fileName()), change.medianMs(), change.maxMs(), qPrintable(note),
               verdict(!change.ms.empty() && change.medianMs() <= 50));
}

void detect(const QString& path, int page, int runs) {
  Figures cold, warm;
  qsizetype proposals = -1;
  for (int i = 0; i < runs; ++i) {
    const auto doc = openDocument(path);
    if (!doc || page >= doc->pageCount())
      return;
    QVariantList found;
    cold.ms.push_back(timedMs([&] { found = doc->forms()->detectFormFields(page); }));
    warm.ms.push_back(timedMs([&] { found = doc->forms()->detectFormFields(page); }));
    proposals = found.size();
  }
  const QString note = QStringLiteral("%1 proposals").arg(proposals);
  row("detect: first call after the open", path, page, cold, QStringLiteral("<= 50"), note);
  row("detect: repeat", path, page, warm, QStringLiteral("<= 50"), note);
  std::fprintf(stderr, "detect %s page %d: first %.2f ms median (max %.2f), repeat %.2f ms, %lld proposals, goal "
                       "<= 50 ms: %s\n",
               qPrintable(QFileInfo(path).fileName()), page + 1, cold.medianMs(), cold.maxMs(), warm.medianMs(),
               static_cast<long long>(proposals), verdict(!cold.ms.empty() && cold.medianMs() <= 50));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--flatten-child") == 0) {
    QCoreApplication app(argc, argv);
    return flattenChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
  }
  QGuiApplication app(argc, argv);
  initEngineOnce();
  const int runs = std::max(1, option("--runs", QStringLiteral("7")).toInt());
  const int keys = std::max(1, option("--keys", QStringLiteral("40")).toInt());
  const int gapMs = std::max(0, option("--key-gap-ms", QStringLiteral("50")).toInt());
  const QString detectDoc = option("--detect-doc", corpus("pdf-lib/normal.pdf"));
  const int detectPage = option("--detect-page", QStringLiteral("1")).toInt() - 1;
  const QString combed = corpus("pdf-lib/with_combed_fields.pdf");
  const QString kinds = corpus("qpdf/field-types.pdf");
  QTemporaryDir folder;

  std::printf("phase\tfile\tpage\truns\tmedian_ms\tmax_ms\tgoal_ms\tnote\n");
  for (const QString& path : {combed, kinds})
    keystrokes(path, keys, gapMs);
  for (const QString& path : {combed, kinds})
    flatten(path, runs, folder);
  for (const QString& path : {combed, kinds})
    fieldProperties(path, runs);
  detect(combed, 0, runs);
  detect(detectDoc, detectPage, runs);
  return 0;
}
