// Exports of an open document into other formats, run as one busy job
// under a lease: page images, plain text, HTML, ODT, Word through the
// engine's conversion, and a searchable PDF of page scans. Text, HTML, ODT
// and Word read each page in reading order, ODT and Word with its pictures.
// A single file is committed whole, so a failure or a cancel leaves no
// partial file, and a file that was there before stays unless the job left
// it empty; a cancelled page-image export removes the pictures it created.
#include "pdf_tools.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "base/engine_handles.h"
#include "base/engine_setup.h"
#include "document/document_leases.h"
#include "editor/editor_document.h"
#include "document/win_ocr.h"
#include "export/html_writer.h"
#include "export/odt_writer.h"
#include "export/page_items.h"
#include "tools/searchable_pdf.h"

namespace {

// Where an export writes: one file, or for page images one file per page
// named base-N.format in folder.
struct ExportTarget {
  QString path;  // the file, or the pattern with "%d" for page images
  bool pattern = false;
  bool existed = false;
  qint64 sizeBefore = -1;  // of the file that existed
  QDir folder;
  QString base;
  QString format;

  QString pageFile(int page) const {
    // Joined, not formatted: a "%1" in the chosen name is part of it.
    return folder.filePath(base + u'-' + QString::number(page + 1) + u'.' + format);
  }
};

ExportTarget exportTarget(const QString& format, const QUrl& output) {
  ExportTarget target;
  target.path = output.toLocalFile();
  target.format = format;
  if (format == QLatin1String("png") || format == QLatin1String("jpg")) {
    const QFileInfo chosen(target.path);
    target.folder = chosen.dir();
    target.base = chosen.completeBaseName();
    target.path = target.folder.filePath(target.base + QStringLiteral("-%d.") + format);
    target.pattern = true;
  }
  const QFileInfo file(target.path);
  target.existed = !target.pattern && file.exists();
  if (target.existed)
    target.sizeBefore = file.size();
  return target;
}

// What a failed or cancelled single-file export leaves: nothing of its own.
// A file that was there stays unless the job emptied it; one that was
// empty already is the user's as it is.
void dropUnfinished(const ExportTarget& target) {
  if (target.pattern)
    return;
  const QFileInfo file(target.path);
  if (file.exists() && (!target.existed || (file.size() == 0 && target.sizeBefore != 0)))
    QFile::remove(target.path);
}

// Writes one page picture whole; false with *error set.
bool savePageImage(const QImage& image, const QString& file, const QString& format, QString* error) {
  QSaveFile out(file);
  bool saved = out.open(QIODevice::WriteOnly);
  if (saved) {
    QImageWriter writer(&out, format.toLatin1());
    writer.setQuality(format == QLatin1String("jpg") ? 90 : -1);
    saved = writer.write(image) && out.commit();
  }
  if (!saved)
    *error = PdfTools::tr("파일을 저장할 수 없습니다: %1").arg(QDir::toNativeSeparators(file));
  return saved;
}

// What a page loop of the job hears and asks: the page it is about to do,
// and whether to stop before it.
struct PageLoop {
  std::function<void(int page)> report;
  std::function<bool()> cancelled;
};

// Every page drawn at dpi and written whole as its own picture file; the
// files written stay when a later page fails. created gets the files that
// were not there before.
bool writePageImages(const EditorDocument& doc, const ExportTarget& target, int dpi, const PageLoop& loop,
                     QStringList* created, QString* error) {
  const int resolution = std::max(dpi, 1);
  const int dotsPerMetre = int(std::lround(resolution / 0.0254));
  const int pages = doc.pageCount();
  for (int i = 0; i < pages && !loop.cancelled(); ++i) {
    loop.report(i);
    QImage image = doc.renderPage(i, resolution / 72.0, false);
    if (image.isNull()) {
      *error = engineErrorText();
      return false;
    }
    image = image.convertToFormat(QImage::Format_RGB888);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    const QString file = target.pageFile(i);
    const bool existed = QFileInfo::exists(file);
    if (!savePageImage(image, file, target.format, error))
      return false;
    if (!existed)
      created->append(file);
  }
  return true;
}

// A cancel keeps no part of a set of pages: the pictures this run created
// go (one it wrote over is gone either way, and stays in its new form).
QString dropCreatedPages(const QStringList& created) {
  for (const QString& file : created)
    QFile::remove(file);
  if (created.isEmpty())
    return PdfTools::tr("취소했습니다.");
  //: A cancelled export of pages as pictures; n: the pictures it had written and removed again.
  return PdfTools::tr("취소했습니다. 이미 만든 이미지 파일 %n개를 지웠습니다.", "", int(created.size()));
}

// text(page) of every page, in page order, made on a few threads at once
// (a page's HTML decodes and encodes its pictures, a book's scans among
// them, while the others are read). Empty once cancelled.
QStringList pageTexts(int pages, const PageLoop& loop, const std::function<QString(int)>& text) {
  std::vector<QString> texts(size_t(std::max(pages, 0)));
  std::atomic<int> next{0};
  std::mutex reporting;
  const auto work = [&] {
    for (int i = next++; i < pages; i = next++) {
      {
        const std::lock_guard<std::mutex> lock(reporting);
        if (loop.cancelled())
          return;
        loop.report(i);
      }
      texts[size_t(i)] = text(i);
    }
  };
  const int helpers = std::clamp(int(std::thread::hardware_concurrency()), 1, 4) - 1;
  std::vector<std::thread> threads;
  for (int t = 0; t < std::min(helpers, pages - 1); ++t)
    threads.emplace_back(work);
  work();
  for (std::thread& thread : threads)
    thread.join();
  if (loop.cancelled())
    return {};
  return QStringList(texts.begin(), texts.end());
}

// The document's text, or its HTML pages between the head and the end, as
// one UTF-8 file.
bool writeTextFile(const EditorDocument& doc, const ExportTarget& target, const PageLoop& loop, QString* error) {
  const bool html = target.format == QLatin1String("html");
  const QStringList pages = pageTexts(doc.pageCount(), loop, [&doc, html](int page) {
    return html ? pageHtml(doc, page) : doc.textPages().readingText(page);
  });
  if (loop.cancelled())
    return false;
  QString text = html ? htmlDocumentHead() : QString();
  for (const QString& page : pages)
    text += page;
  if (html)
    text += htmlDocumentEnd();
  return PdfTools::writeFile(target.path, text.toUtf8(), error);
}

// Pages written as they are read: a page's pictures go into the package
// before the next page is read.
bool writeOdtFile(const EditorDocument& doc, const ExportTarget& target, const PageLoop& loop, QString* error) {
  OdtWriter writer;
  if (!writer.open(target.path)) {
    *error = writer.error();
    return false;
  }
  const int pages = doc.pageCount();
  for (int i = 0; i < pages && !loop.cancelled(); ++i) {
    loop.report(i);
    writer.addPage(pageItems(doc, i));
  }
  return !loop.cancelled() && writer.finish(error);
}

// Word from a copy of this moment: the user may go on editing (delete a
// page, say) while the conversion reads it. progress hears the pages and
// stops the conversion by answering 0.
bool writeDocx(const EditorDocument& doc, const ExportTarget& target, KxProgressFn progress, void* context,
               QString* error) {
  const KxDocumentPtr copy(doc.snapshot());
  if (!copy) {
    *error = PdfTools::tr("편집이 끝난 뒤 다시 시도하세요.");
    return false;
  }
  if (kx_doc_convert(copy.get(), QDir::toNativeSeparators(target.path).toUtf8().constData(), "docx", nullptr, progress,
                     context) != KX_OK) {
    *error = engineErrorText();
    return false;
  }
  return true;
}

}  // namespace

int PdfTools::enginePageProgress(void* tools, int done, int total) {
  auto* self = static_cast<PdfTools*>(tools);
  self->postProgress(double(done) / std::max(total, 1), tr("%1 / %2쪽").arg(std::min(done + 1, total)).arg(total));
  return self->cancelRequested() ? 0 : 1;
}

bool PdfTools::pageProgress(int done, int total) {
  postProgress(double(done) / std::max(total, 1), tr("%1 / %2쪽").arg(done + 1).arg(total));
  return !cancelRequested();
}

void PdfTools::exportDocument(EditorDocument* doc, const QString& format, const QUrl& output, int dpi) {
  exportDocument(doc, format, output, dpi, tessdataDir());
}

void PdfTools::exportDocument(EditorDocument* doc, const QString& format, const QUrl& output, int dpi,
                              const QString& ocrDataDir) {
  if (!doc)
    return;
  const ExportTarget target = exportTarget(format, output);
  const int docId = doc->docId();
  const QString status = format == QLatin1String("ocr") ? tr("글자 인식(OCR) 중") : tr("변환 중");
  startJob(docId, status, [this, doc, docId, target, dpi, ocrDataDir](QString& message, QString& outputPath) {
    DocumentLease lease(doc, docId);
    EditorDocument* held = qobject_cast<EditorDocument*>(lease.document());
    if (!held) {
      message = tr("문서를 닫아서 작업을 멈췄습니다.");
      return false;
    }
    const QString& format = target.format;
    const int pages = held->pageCount();
    PageLoop loop;
    loop.report = [this, pages](int page) { pageProgress(page, pages); };
    loop.cancelled = [this] { return cancelRequested(); };
    QString error;
    QStringList createdPages;
    bool ok = false;
    if (target.pattern) {
      ok = writePageImages(*held, target, dpi, loop, &createdPages, &error);
    } else if (format == QLatin1String("txt") || format == QLatin1String("html")) {
      ok = writeTextFile(*held, target, loop, &error);
    } else if (format == QLatin1String("odt")) {
      ok = writeOdtFile(*held, target, loop, &error);
    } else if (format == QLatin1String("docx")) {
      ok = writeDocx(*held, target, &PdfTools::enginePageProgress, this, &error);
    } else if (format == QLatin1String("ocr")) {
      const bool winOk = qEnvironmentVariableIsEmpty("KESTREL_NO_WINOCR") && winOcrLanguageSupported(L"ko");
      if (ocrDataDir.isEmpty() && !winOk) {
        message = tr("글자 인식 데이터가 설치되어 있지 않습니다.");
        return false;
      }
      SearchablePdfHooks hooks;
      hooks.cancelled = loop.cancelled;
      hooks.progress = [this, &loop](int page, int total) {
        if (page < total)
          loop.report(page);
        else
          postProgress(0.98, tr("저장 중"));
      };
      ok = writeSearchablePdf(held, target.path, winOk, ocrDataDir, hooks, &error);
    } else {
      error = tr("지원하지 않는 형식입니다: %1").arg(format);
    }

    if (cancelRequested()) {
      dropUnfinished(target);
      message = dropCreatedPages(createdPages);
      return false;
    }
    if (!ok)
      dropUnfinished(target);
    message = ok ? tr("변환을 마쳤습니다.") : error;
    outputPath = target.path;
    return ok;
  });
}
