// Redaction harness (not a test): the document object's personal-data
// search, area erase and Redact marks, offscreen.
//
// - "find": findSensitive (every kind) over the page view's 500-page
//   document on a fresh open (its page boxes read, no page's text yet),
//   beside `pdftotext` of the same file run to its end. Goal: at most twice
//   pdftotext's time.
// - "patterns": the 8 expressions of SensitiveMatcher over one line of
//   800,000 UTF-16 units of mixed Korean and Latin prose with numbers,
//   dates and a finding every few hundred units. Goal: at most 20 ms.
// - "erase": eraseArea with "auto" on a 60-point square of text on a text
//   page (goal 40 ms), on a 300-dpi scan page, one grainy JPEG over the
//   whole A4 page (goal 100 ms), and over the whole box of an A4 text page
//   and of the scan (goal 300 ms);
//   each erase is undone outside the timing, so every run erases the same
//   page. Beside it: the erase with the page's text read before, the text
//   extraction, eraseFill and the engine's own mark applied alone.
// - "redact": 100 Redact marks on 50 pages of the 500-page document
//   (createRedaction), applyRedactions and saveAs to a temporary file,
//   beside `qpdf in out` plus the engine applying the same marks through
//   kx_page_apply_redactions on a bare engine document. Goal: at most 1.5
//   times that sum.
//
// TSV rows of medians and maxima over the runs to standard output, a
// summary with every figure beside its goal to standard error.
//
// Usage: redaction_bench [--runs N]
//   e.g. QT_QPA_PLATFORM=offscreen build/release/bench/redaction_bench > redaction.tsv

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <sys/resource.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "../median.h"
#include "annotations/document_annotations.h"
#include "base/engine_setup.h"
#include "book_of_500_pages.h"
#include "editor/editor_document.h"
#include "document/redaction_flags.h"
#include "document/sensitive_patterns.h"
#include "document/text_page.h"
#include "harness_figures.h"
#include "redaction/document_redaction.h"

namespace {

using harness::option;
using harness::timedMs;

constexpr double kA4Width = 595.276;
constexpr double kA4Height = 841.89;
constexpr int kLineUnits = 800'000;

struct Figures {
  std::vector<double> ms;
  double medianMs() const { return median(ms); }
  double maxMs() const { return ms.empty() ? -1 : *std::max_element(ms.begin(), ms.end()); }
};

void row(const char* phase, const QString& file, const Figures& f, const QString& goal, const QString& note) {
  std::printf("%s\t%s\t%zu\t%.2f\t%.2f\t%s\t%s\n", phase, qPrintable(QFileInfo(file).fileName()), f.ms.size(),
              f.medianMs(), f.maxMs(), qPrintable(goal), qPrintable(note));
  std::fflush(stdout);
}

const char* verdict(bool met) { return met ? "met" : "NOT met"; }

// Opened with every page's box read, as it is long before a user asks for
// any of the measured commands.
std::unique_ptr<EditorDocument> openDocument(const QString& path) {
  auto doc = std::make_unique<EditorDocument>();
  if (doc->open(path, {}) != PdfDocument::Opened) {
    std::fprintf(stderr, "redaction_bench: cannot open %s\n", qPrintable(path));
    return nullptr;
  }
  if (!harness::spin([&] { return doc->layoutComplete(); }, 60000)) {
    std::fprintf(stderr, "redaction_bench: the page boxes of %s were not read in a minute\n", qPrintable(path));
    return nullptr;
  }
  return doc;
}

// The processor time of this process so far, all threads, in milliseconds.
double processorMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
          double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
}

// The wall time of a program run to its end, -1 when it failed.
double runMs(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QElapsedTimer clock;
  clock.start();
  process.start(program, arguments);
  if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit)
    return -1;
  // qpdf exits with 3 for warnings (damaged inputs it repaired).
  if (process.exitCode() != 0 && !(program == QLatin1String("qpdf") && process.exitCode() == 3))
    return -1;
  return double(clock.nsecsElapsed()) / 1e6;
}

// The text blocks of a page, in display space, largest first.
QList<QRectF> textBlocks(const EditorDocument& doc, int page) {
  QList<QRectF> blocks;
  const TextPageRef textPage = doc.textPages().textPage(page);
  if (!textPage)
    return blocks;
  KxTextPage* const tp = textPage.get();
  for (int block = 0; block < kx_textpage_block_count(tp); ++block) {
    KxRect r;
    if (kx_textpage_block_type(tp, block) == 0 && kx_textpage_block_bbox(tp, block, &r) == KX_OK)
      blocks.append(fromKxRect(r).normalized());
  }
  std::sort(blocks.begin(), blocks.end(), [](const QRectF& a, const QRectF& b) {
    return a.width() * a.height() > b.width() * b.height();
  });
  return blocks;
}

// ---- find ----

void findSensitive(const QString& book, int runs, const QTemporaryDir& folder) {
  const QString text = folder.filePath(QStringLiteral("book.txt"));
  const QStringList peerArguments{book, text};
  // One untimed run of each first, so neither pays for reading the file
  // and the programs from disk.
  runMs(QStringLiteral("pdftotext"), peerArguments);
  if (const auto doc = openDocument(book))
    doc->redaction()->findSensitive({});
  Figures open, find, processor, peer;
  qsizetype findings = -1;
  QMap<QString, int> byKind;
  for (int i = 0; i < runs; ++i) {
    std::unique_ptr<EditorDocument> doc;
    const double opened = timedMs([&] { return bool(doc = openDocument(book)); });
    if (opened < 0)
      return;
    QVariantList found;
    const double before = processorMs();
    find.ms.push_back(timedMs([&] { found = doc->redaction()->findSensitive({}); }));
    processor.ms.push_back(processorMs() - before);
    open.ms.push_back(opened);
    findings = found.size();
    byKind.clear();
    for (const QVariant& hit : std::as_const(found))
      ++byKind[hit.toMap().value(QStringLiteral("kind")).toString()];
    const double ms = runMs(QStringLiteral("pdftotext"), peerArguments);
    if (ms >= 0)
      peer.ms.push_back(ms);
  }
  QStringList kinds;
  for (auto it = byKind.cbegin(); it != byKind.cend(); ++it)
    kinds << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
  const QString note = QStringLiteral("%1 findings (%2), pdftotext wrote %3 KiB")
                           .arg(findings)
                           .arg(kinds.join(QStringLiteral(", ")))
                           .arg(QFileInfo(text).size() / 1024);
  const double limit = 2 * peer.medianMs();
  row("find: findSensitive, fresh open", book, find, QStringLiteral("<= %1").arg(limit, 0, 'f', 1), note);
  row("find: processor time of the search, all threads", book, processor, {}, {});
  row("find: the open before it, page boxes read", book, open, {}, {});
  row("find: pdftotext", book, peer, {}, {});
  std::fprintf(stderr,
               "find %s: findSensitive %.1f ms median (max %.1f; processor %.1f ms; the open before it %.1f), "
               "pdftotext %.1f ms, "
               "ratio %.2f, goal <= 2x pdftotext: %s; %s\n",
               qPrintable(QFileInfo(book).fileName()), find.medianMs(), find.maxMs(), processor.medianMs(), open.medianMs(),
               peer.medianMs(), find.medianMs() / peer.medianMs(),
               verdict(!find.ms.empty() && !peer.ms.empty() && find.medianMs() <= limit), qPrintable(note));
}

// ---- patterns ----

// A line as a long text block reads: Korean prose with page numbers,
// dates, amounts and codes that look like but are not findings, and now
// and then a finding of each kind.
QString mixedLine() {
  const QStringList prose{
      QStringLiteral("이 계약서는 2024-01-15 에 작성되었으며 총 금액은 1,250,000원 입니다. "),
      QStringLiteral("The committee met on 3 March and reviewed 42 proposals, order no. 2023-118. "),
      QStringLiteral("제3조 (목적) 본 약관은 회사가 제공하는 서비스의 이용 조건을 정합니다 p. 17 "),
      QStringLiteral("Section totals: 17.5%, 220 units, ref ABC-1234-XY, version 3.2.1 released. "),
      QStringLiteral("담당 부서와 협의하여 처리 기한 내에 결과를 통보하여야 한다 (별표 2 참조). "),
  };
  const QStringList findings{
      QStringLiteral("주민등록번호 900101-1234567 "),
      QStringLiteral("카드 1234-5678-9012-3456 "),
      QStringLiteral("면허 11-22-333333-44 "),
      QStringLiteral("연락처 010-1234-5678 "),
      QStringLiteral("메일 hong.gildong@example.co.kr "),
      QStringLiteral("계좌 110-234-567890 "),
      QStringLiteral("여권 M12345678 "),
      QStringLiteral("주소 서울특별시 강남구 테헤란로 152 "),
  };
  QString line;
  line.reserve(kLineUnits + 200);
  for (int i = 0; line.size() < kLineUnits; ++i) {
    line += prose[i % prose.size()];
    if (i % 4 == 3)
      line += findings[(i / 4) % findings.size()];
  }
  line.truncate(kLineUnits);
  return line;
}

void patterns(int runs) {
  const QString line = mixedLine();
  std::unique_ptr<SensitiveMatcher> matcher;
  const double built = timedMs([&] { matcher = std::make_unique<SensitiveMatcher>(QStringList{}); });
  // One untimed pass first: the expressions compile their JIT code on it.
  int taken = 0;
  const auto count = [&](const SensitivePattern&, qsizetype, qsizetype) {
    ++taken;
    return true;
  };
  matcher->matchLine(line, count);
  Figures match;
  for (int i = 0; i < runs; ++i) {
    taken = 0;
    match.ms.push_back(timedMs([&] { matcher->matchLine(line, count); }));
  }
  const QString note =
      QStringLiteral("%1 units, %2 findings, matcher built in %3 ms").arg(line.size()).arg(taken).arg(built, 0, 'f', 2);
  row("patterns: 8 over one line", QStringLiteral("-"), match, QStringLiteral("<= 20"), note);
  std::fprintf(stderr, "patterns: %.2f ms median (max %.2f), %s, goal <= 20 ms: %s\n", match.medianMs(),
               match.maxMs(), qPrintable(note), verdict(!match.ms.empty() && match.medianMs() <= 20));
}

// ---- erase ----

// One A4 page holding a 300-dpi grainy scan (2480 x 3508 JPEG) with dark
// lines where text was printed; false when it cannot be written.
bool writeScanPdf(const QString& path) {
  QImage scan(2480, 3508, QImage::Format_RGB32);
  QRandomGenerator grain(7);
  for (int y = 0; y < scan.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(scan.scanLine(y));
    for (int x = 0; x < scan.width(); ++x) {
      const int noise = int(grain.bounded(25)) - 12;
      line[x] = qRgb(236 + noise / 2, 232 + noise, 222 + noise);
    }
  }
  {
    QPainter painter(&scan);
    for (int y = 300; y < 3300; y += 70)
      painter.fillRect(QRect(240, y, 1800 + (y * 37) % 200, 28), QColor(40, 40, 48));
  }
  QByteArray jpeg;
  {
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!scan.save(&buffer, "JPEG", 80))
      return false;
  }
  const QByteArray content = QByteArrayLiteral("q 595.276 0 0 841.89 0 0 cm /Im0 Do Q\n");
  QByteArray pdf = "%PDF-1.7\n";
  QList<qsizetype> offsets;
  const auto object = [&](const QByteArray& body) {
    offsets.append(pdf.size());
    pdf += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
  };
  object("<< /Type /Catalog /Pages 2 0 R >>");
  object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.276 841.89] /Resources << /XObject << /Im0 5 0 R >> >> "
         "/Contents 4 0 R >>");
  object("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream");
  object("<< /Type /XObject /Subtype /Image /Width 2480 /Height 3508 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
         "/Filter /DCTDecode /Length " +
         QByteArray::number(jpeg.size()) + " >>\nstream\n" + jpeg + "\nendstream");
  const qsizetype xref = pdf.size();
  pdf += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
  for (const qsizetype at : offsets)
    pdf += QByteArray::number(at).rightJustified(10, '0') + " 00000 n \n";
  pdf += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         QByteArray::number(xref) + "\n%%EOF\n";
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size();
}

// The engine alone: a Redact mark over the same display rectangle made
// and applied with the flags the erase used, in one operation, on a bare
// engine document; undone outside the timing. The first run warms up.
Figures engineErase(const QString& path, int page, const QRectF& rect, bool background, int runs) {
  Figures figures;
  KxDocument* raw = nullptr;
  if (kx_open(path.toUtf8().constData(), nullptr, &raw) != KX_OK)
    return figures;
  const std::unique_ptr<KxDocument, void (*)(KxDocument*)> doc(raw, kx_close);
  const KxRect r = toKxRect(rect);
  const float white[] = {1, 1, 1};
  const int flags = background ? kEraseOnBackgroundFlags : kEraseFlags;
  for (int i = 0; i < runs + 1; ++i) {
    const double ms = timedMs([&] {
      kx_doc_begin_op(raw, "erase");
      const int mark = kx_annot_create(raw, page, KX_ANNOT_REDACT);
      const bool ok = mark > 0 && kx_annot_set_rect(raw, page, mark, &r) == KX_OK &&
                      kx_annot_set_interior_color(raw, page, mark, 3, white) == KX_OK &&
                      kx_annot_apply_redaction(raw, page, mark, flags) == KX_OK;
      kx_doc_end_op(raw);
      return ok;
    });
    if (ms >= 0 && i > 0)
      figures.ms.push_back(ms);
    kx_doc_undo(raw);
  }
  return figures;
}

// Times eraseArea of the rectangle, undoing each erase outside the timing.
// Every run erases twice: once as the page is after the undo (its text not
// read since, so the erase extracts it), once with the page's text read
// just before, as it is when the page's text was selected or hovered.
void eraseRuns(const char* phase, const QString& path, int page, const QRectF& rect, double goalMs, int runs) {
  const auto doc = openDocument(path);
  if (!doc)
    return;
  // The page is on screen before the erase, as in the program.
  doc->renderPage(page, 1, false);
  const int position = doc->undoPosition();
  Figures cold, warm, text, fillAlone;
  int failed = 0;
  QString fill;
  QVariantMap result;
  const auto eraseOnce = [&](Figures& into, bool counted) {
    const double ms = timedMs([&] { result = doc->redaction()->eraseArea(page, rect, QStringLiteral("auto")); });
    const bool ok = result.value(QStringLiteral("ok")).toBool();
    if (!ok && failed++ == 0)
      std::fprintf(stderr, "%s: eraseArea failed: %s\n", phase, qPrintable(doc->lastError()));
    fill = result.value(QStringLiteral("fill")).toString();
    if (ok && counted)
      into.ms.push_back(ms);
    if (doc->undoPosition() > position)
      doc->undo();
    QCoreApplication::processEvents();
  };
  // The first erase also reads what later ones find at hand (fonts): it is
  // left out.
  eraseOnce(cold, false);
  for (int i = 0; i < runs; ++i) {
    eraseOnce(cold, true);
    text.ms.push_back(timedMs([&] { return bool(doc->textPages().textPage(page)); }));
    const QRectF clipped = rect.intersected(doc->pageBox(page));
    fillAlone.ms.push_back(timedMs([&] { doc->redaction()->eraseFill(page, clipped, false); }));
    eraseOnce(warm, true);
  }
  const QString note = QStringLiteral("page %1, %2 x %3 pt at (%4, %5), fill %6, %7 failed, history %8")
                           .arg(page + 1)
                           .arg(rect.width(), 0, 'f', 0)
                           .arg(rect.height(), 0, 'f', 0)
                           .arg(rect.x(), 0, 'f', 0)
                           .arg(rect.y(), 0, 'f', 0)
                           .arg(fill.isEmpty() ? QStringLiteral("-") : fill)
                           .arg(failed)
                           .arg(doc->undoPosition() == position ? QStringLiteral("as before")
                                                                : QStringLiteral("CHANGED"));
  const Figures engine = engineErase(path, page, result.value(QStringLiteral("rect")).toRectF(),
                                     fill != QLatin1String("none"), runs);
  const QString name = QString::fromLatin1(phase);
  row(phase, path, cold, QStringLiteral("<= %1").arg(goalMs), note);
  row(qPrintable(name + QStringLiteral(", page text read before")), path, warm, QStringLiteral("<= %1").arg(goalMs),
      {});
  row(qPrintable(name + QStringLiteral(", the page's text extracted alone")), path, text, {}, {});
  row(qPrintable(name + QStringLiteral(", eraseFill alone")), path, fillAlone, {}, {});
  row(qPrintable(name + QStringLiteral(", the engine's mark alone")), path, engine, {}, {});
  std::fprintf(stderr,
               "%s %s: %.1f ms median (max %.1f), with the page's text read before %.1f (max %.1f); the text "
               "extracted alone %.1f, eraseFill alone %.1f, the engine's mark alone %.1f; %s; goal <= %g ms: %s\n",
               phase, qPrintable(QFileInfo(path).fileName()), cold.medianMs(), cold.maxMs(), warm.medianMs(),
               warm.maxMs(), text.medianMs(), fillAlone.medianMs(), engine.medianMs(), qPrintable(note), goalMs,
               verdict(!cold.ms.empty() && cold.medianMs() <= goalMs));
}

// The first page of the book whose size is within a point of A4 and that
// holds text blocks, or -1.
int firstA4TextPage(const EditorDocument& doc) {
  for (int page = 0; page < doc.pageCount(); ++page) {
    const QSizeF size = doc.pageSize(page);
    if (std::abs(size.width() - kA4Width) < 1 && std::abs(size.height() - kA4Height) < 1 &&
        textBlocks(doc, page).size() >= 3)
      return page;
  }
  return -1;
}

void erase(const QString& book, int runs, const QTemporaryDir& folder) {
  int textPage = -1;
  int a4Page = -1;
  QRectF spot;
  if (const auto doc = openDocument(book)) {
    // A page of prose: its largest text block at least 120 points square,
    // so the 60-point spot in its middle lies wholly in text.
    for (int page = 10; page < doc->pageCount() && textPage < 0; ++page) {
      const QList<QRectF> blocks = textBlocks(*doc, page);
      if (!blocks.isEmpty() && blocks.front().width() >= 120 && blocks.front().height() >= 120) {
        textPage = page;
        spot = QRectF(blocks.front().center() - QPointF(30, 30), QSizeF(60, 60));
      }
    }
    a4Page = firstA4TextPage(*doc);
  }
  if (textPage >= 0)
    eraseRuns("erase: 60-pt spot of text", book, textPage, spot, 40, runs);
  else
    std::fprintf(stderr, "erase: no page of prose in %s\n", qPrintable(book));
  const QString scan = folder.filePath(QStringLiteral("scan-300dpi.pdf"));
  if (writeScanPdf(scan))
    eraseRuns("erase: 60-pt spot of a 300-dpi scan", scan, 0, QRectF(260, 300, 60, 60), 100, runs);
  else
    std::fprintf(stderr, "erase: cannot write the scan page\n");
  if (a4Page >= 0)
    eraseRuns("erase: whole A4 box, text page", book, a4Page, QRectF(0, 0, kA4Width, kA4Height), 300, runs);
  else
    std::fprintf(stderr, "erase: no A4 text page in %s\n", qPrintable(book));
  eraseRuns("erase: whole A4 box, scan page", scan, 0, QRectF(0, 0, kA4Width, kA4Height), 300, runs);
}

// ---- redact ----

struct Mark {
  int page;
  QRectF rect;
};

// Two marks on each of 50 pages spread over the book: over its two largest
// text blocks (a band across the page where a page has fewer).
QList<Mark> chooseMarks(const EditorDocument& doc) {
  QList<Mark> marks;
  const int step = std::max(1, doc.pageCount() / 50);
  for (int page = 0; page < doc.pageCount() && marks.size() < 100; page += step) {
    QList<QRectF> blocks = textBlocks(doc, page);
    const QSizeF size = doc.pageSize(page);
    while (blocks.size() < 2)
      blocks.append(QRectF(size.width() * 0.1, size.height() * (0.3 + 0.3 * blocks.size()), size.width() * 0.8, 24));
    marks.append({page, blocks[0]});
    marks.append({page, blocks[1]});
  }
  return marks;
}

// The engine alone: the same marks made on a bare engine document (not
// timed) and applied page by page; the milliseconds of the application.
double engineApply(const QString& path, const QList<Mark>& marks) {
  KxDocument* raw = nullptr;
  if (kx_open(path.toUtf8().constData(), nullptr, &raw) != KX_OK)
    return -1;
  const std::unique_ptr<KxDocument, void (*)(KxDocument*)> doc(raw, kx_close);
  QList<int> pages;
  for (const Mark& mark : marks) {
    const int id = kx_annot_create(raw, mark.page, KX_ANNOT_REDACT);
    const KxRect r = toKxRect(mark.rect);
    if (id <= 0 || kx_annot_set_rect(raw, mark.page, id, &r) != KX_OK || kx_annot_update(raw, mark.page, id, 0) != KX_OK)
      return -1;
    if (!pages.contains(mark.page))
      pages.append(mark.page);
  }
  return timedMs([&] {
    for (const int page : std::as_const(pages))
      if (kx_page_apply_redactions(raw, page, kApplyRedactionFlags) < 0)
        return false;
    return true;
  });
}

void redact(const QString& book, int runs, const QTemporaryDir& folder) {
  QList<Mark> marks;
  if (const auto doc = openDocument(book))
    marks = chooseMarks(*doc);
  QList<int> pages;
  for (const Mark& mark : std::as_const(marks))
    if (!pages.contains(mark.page))
      pages.append(mark.page);
  const QString ours = folder.filePath(QStringLiteral("redacted.pdf"));
  const QString theirs = folder.filePath(QStringLiteral("qpdf-copy.pdf"));
  runMs(QStringLiteral("qpdf"), {book, theirs});
  Figures create, apply, save, total, peer, engine, peerSum;
  int failed = 0;
  int applied = -1;
  int left = -1;
  for (int i = 0; i < runs; ++i) {
    const auto doc = openDocument(book);
    if (!doc)
      return;
    QCoreApplication::processEvents();
    QString message;
    const double made = timedMs([&] {
      for (const Mark& mark : std::as_const(marks))
        if (doc->annots()->createRedaction(mark.page, mark.rect, {}) < 0)
          return false;
      return true;
    });
    const double burnt = made < 0 ? -1 : timedMs([&] { return (applied = doc->redaction()->applyRedactions()) > 0; });
    const double saved =
        burnt < 0 ? -1 : timedMs([&] { return doc->saveAs(ours, PdfDocument::SaveSettings{}, &message); });
    if (saved < 0) {
      if (failed++ == 0)
        std::fprintf(stderr, "redact: failed: %s\n", qPrintable(message.isEmpty() ? doc->lastError() : message));
    } else {
      create.ms.push_back(made);
      apply.ms.push_back(burnt);
      save.ms.push_back(saved);
      total.ms.push_back(made + burnt + saved);
    }
    const double qpdf = runMs(QStringLiteral("qpdf"), {book, theirs});
    const double alone = engineApply(book, marks);
    if (qpdf >= 0 && alone >= 0) {
      peer.ms.push_back(qpdf);
      engine.ms.push_back(alone);
      peerSum.ms.push_back(qpdf + alone);
    }
  }
  // The saved file holds no mark.
  if (const auto written = openDocument(ours))
    left = written->redaction()->redactionCount();
  const QString note = QStringLiteral("%1 marks on %2 pages, %3 pages applied, %4 marks left in the saved file, %5 "
                                      "KiB (qpdf's copy %6 KiB), %7 failed")
                           .arg(marks.size())
                           .arg(pages.size())
                           .arg(applied)
                           .arg(left)
                           .arg(QFileInfo(ours).size() / 1024)
                           .arg(QFileInfo(theirs).size() / 1024)
                           .arg(failed);
  const double limit = 1.5 * peerSum.medianMs();
  row("redact: create + apply + saveAs", book, total, QStringLiteral("<= %1").arg(limit, 0, 'f', 1), note);
  row("redact: createRedaction x100", book, create, {}, {});
  row("redact: applyRedactions", book, apply, {}, {});
  row("redact: saveAs", book, save, {}, {});
  row("redact: qpdf in out", book, peer, {}, {});
  row("redact: kx_page_apply_redactions alone", book, engine, {}, {});
  row("redact: qpdf + engine alone", book, peerSum, {}, {});
  std::fprintf(stderr,
               "redact %s: %.1f ms median (create %.1f, apply %.1f, saveAs %.1f), qpdf %.1f + engine apply %.1f = "
               "%.1f ms, ratio %.2f, goal <= 1.5x: %s; %s\n",
               qPrintable(QFileInfo(book).fileName()), total.medianMs(), create.medianMs(), apply.medianMs(),
               save.medianMs(), peer.medianMs(), engine.medianMs(), peerSum.medianMs(),
               total.medianMs() / peerSum.medianMs(),
               verdict(!total.ms.empty() && !peerSum.ms.empty() && total.medianMs() <= limit), qPrintable(note));
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  initEngineOnce();
  const int runs = std::max(1, option("--runs", QStringLiteral("7")).toInt());
  QTemporaryDir folder;
  const QString book = makeBookOf500Pages(folder.path());
  if (book.isEmpty()) {
    std::fprintf(stderr, "redaction_bench: cannot make the 500-page document\n");
    return 1;
  }
  std::printf("phase\tfile\truns\tmedian_ms\tmax_ms\tgoal_ms\tnote\n");
  findSensitive(book, runs, folder);
  patterns(runs);
  erase(book, runs, folder);
  redact(book, runs, folder);
  return 0;
}
