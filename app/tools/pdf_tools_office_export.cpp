// Exports for Office and for print or archive: the document's tables as a
// workbook, its pages as pictures on the slides of a presentation, a print
// copy whose text is drawn as outlines, and a PDF/A-2b archive copy.
#include "pdf_tools.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <memory>

#include "base/engine_handles.h"
#include "document/document_leases.h"
#include "document/file_identity.h"
#include "editor/editor_document.h"
#include "export/document_exports.h"
#include "writers/pptx_writer.h"

namespace {

// Longest picture side of a slide in pixels, and the largest scale.
constexpr double kSlidePixels = 1600.0;
constexpr double kSlideMaxScale = 2.0;
// Pages whose shape differs more than this from the first are letterboxed.
constexpr double kAspectTolerance = 0.02;
constexpr int kSlideJpegQuality = 84;

QString closedMessage() { return PdfTools::tr("문서를 닫아서 작업을 멈췄습니다."); }
QString cancelledMessage() { return PdfTools::tr("취소했습니다."); }

double slideScale(QSizeF page) {
  return std::min(kSlidePixels / std::max(page.width(), page.height()), kSlideMaxScale);
}

// The page picture on a white canvas of the slide picture's size, scaled to
// fit and centred.
QImage letterboxed(const QImage& page, QSize canvasSize) {
  QImage canvas(canvasSize, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  const QImage fitted = page.scaled(canvasSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QPainter painter(&canvas);
  painter.drawImage(QPoint((canvasSize.width() - fitted.width()) / 2, (canvasSize.height() - fitted.height()) / 2),
                    fitted);
  return canvas;
}

QByteArray jpegBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPG", kSlideJpegQuality))
    return {};
  return bytes;
}

// One slide of a page: its picture (letterboxed when its shape is not the
// slide's) and its text. False when the page cannot be drawn.
bool makeSlide(const EditorDocument& doc, int page, QSizeF slideSize, SlideImage* slide) {
  const QSizeF size = doc.pageSize(page);
  const double scale = slideScale(size);
  QImage image = doc.renderPage(page, scale, false);
  if (image.isNull())
    return false;
  const double slideAspect = slideSize.width() / slideSize.height();
  if (std::abs(size.width() / size.height() - slideAspect) > kAspectTolerance) {
    const QSize canvas(int(std::lround(slideSize.width() * scale)), int(std::lround(slideSize.height() * scale)));
    image = letterboxed(image, canvas.expandedTo(QSize(1, 1)));
  }
  slide->jpeg = jpegBytes(image);
  slide->text = doc.pageText(page).simplified();
  return !slide->jpeg.isEmpty();
}

}  // namespace

void PdfTools::exportOffice(EditorDocument* doc, const QString& format, const QUrl& output) {
  if (!doc)
    return;
  const int docId = doc->docId();
  const QString path = output.toLocalFile();
  if (format == QLatin1String("xlsx")) {
    startJob(docId, tr("표를 Excel로 내보내는 중"), [doc, docId, path](QString& message, QString& outputPath) {
      DocumentLease lease(doc, docId);
      EditorDocument* held = qobject_cast<EditorDocument*>(lease.document());
      if (!held) {
        message = closedMessage();
        return false;
      }
      const int sheets = held->exports()->exportTables(path);
      if (sheets < 0) {
        message = held->lastError();
        return false;
      }
      message = tr("시트 %n개로 Excel 파일을 만들었습니다.", "", sheets);
      outputPath = path;
      return true;
    });
    return;
  }
  startJob(docId, tr("PowerPoint로 변환 중"), [this, doc, docId, path](QString& message, QString& outputPath) {
    DocumentLease lease(doc, docId);
    EditorDocument* held = qobject_cast<EditorDocument*>(lease.document());
    if (!held) {
      message = closedMessage();
      return false;
    }
    const int pages = held->pageCount();
    const QSizeF slideSize = held->pageSize(0);
    // Each slide goes into the archive as it is made: the job holds one
    // picture at a time, not the deck.
    PptxWriter writer;
    if (!writer.open(path, slideSize)) {
      writer.finish(&message);
      return false;
    }
    for (int i = 0; i < pages && !cancelRequested(); ++i) {
      postProgress(double(i) / pages * 0.9, tr("%1 / %2쪽").arg(i + 1).arg(pages));
      SlideImage slide;
      if (makeSlide(*held, i, slideSize, &slide))
        writer.addSlide(slide);
    }
    // The writer drops an unfinished deck: nothing is written.
    if (cancelRequested()) {
      message = cancelledMessage();
      return false;
    }
    postProgress(0.95, tr("저장 중"));
    if (!writer.finish(&message))
      return false;
    message = tr("슬라이드 %n장으로 PowerPoint 파일을 만들었습니다.", "", writer.slideCount());
    outputPath = path;
    return true;
  });
}

void PdfTools::exportOutlined(EditorDocument* doc, const QUrl& output) {
  if (!doc || !doc->handle() || !doc->isPdf())
    return;
  const int docId = doc->docId();
  const QString path = output.toLocalFile();
  startJob(docId, tr("글자를 아웃라인으로 바꾸는 중"), [this, doc, docId, path](QString& message, QString& outputPath) {
    DocumentLease lease(doc, docId);
    EditorDocument* held = qobject_cast<EditorDocument*>(lease.document());
    if (!held) {
      message = closedMessage();
      return false;
    }
    const bool existed = QFileInfo::exists(path);
    QString error;
    if (!held->exports()->saveOutlinedCopy(
            path, [this](int done, int total) { return pageProgress(done, total); }, &error)) {
      // The engine replaces a target only when its save completes; an older
      // file of that name is the user's.
      if (!existed)
        QFile::remove(path);
      message = error;
      return false;
    }
    message = tr("인쇄용 PDF를 만들었습니다. 글꼴 없이도 어디서나 똑같이 보입니다.");
    outputPath = path;
    return true;
  });
}

void PdfTools::exportPdfA(EditorDocument* doc, const QUrl& output) {
  if (!doc || !doc->handle())
    return;
  const QString path = QDir::cleanPath(QFileInfo(output.toLocalFile()).absoluteFilePath());
  if (QFileInfo(path) == QFileInfo(doc->filePath()) || sameFileOnDisk(path, doc->filePath())) {
    emit finished(false, tr("열려 있는 원본 파일에는 쓸 수 없습니다. 다른 이름을 고르세요."), {});
    return;
  }
  KxDocument* copy = doc->snapshot();
  if (!copy) {
    emit finished(false, tr("편집이 끝난 뒤 다시 시도하세요."), {});
    return;
  }
  // The job's own copy: later edits and closing the document leave it
  // alone, and it is closed with the job's last hold on it.
  const std::shared_ptr<KxDocument> snapshot(copy, kx_close);
  startJob(doc->docId(), tr("PDF/A로 변환하는 중"), [this, snapshot, path](QString& message, QString& outputPath) {
    postProgress(0.2, tr("글꼴과 색 정보를 넣는 중"));
    char* reportText = nullptr;
    const int status = kx_doc_save_pdfa_report(snapshot.get(), QDir::toNativeSeparators(path).toUtf8().constData(),
                                               nullptr, &reportText);
    const QString failure = status == KX_OK ? QString() : engineErrorText();
    const QString report = takeEngineText(reportText);
    if (status != KX_OK) {
      message = tr("PDF/A로 변환하지 못했습니다.\n%1").arg(failure);
      return false;
    }
    postProgress(1.0, {});
    message = tr("PDF/A-2b 보관용 사본을 만들었습니다. 글꼴과 색 정보가 파일 안에 들어 있습니다.");
    // What the copy lost (attachments, scripts, valid signatures) must not
    // pass unseen behind a plain success.
    const QString changes = report.trimmed();
    if (!changes.isEmpty())
      message += QLatin1Char('\n') + changes;
    outputPath = path;
    return true;
  });
}
