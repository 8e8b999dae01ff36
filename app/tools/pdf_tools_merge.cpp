// A new PDF built from files the user picked: every page of several files
// in turn, or one A4 page per picture. Nothing open in the interface is
// touched, and the output is written once, by the final save, so a failed or
// cancelled job leaves an existing file at that path as it was.
#include "pdf_tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QMutexLocker>
#include <QTransform>
#include <algorithm>
#include <functional>
#include <memory>

#include "base/content_operators.h"
#include "base/engine_handles.h"
#include "document/image_pages.h"
#include "editor/editor_document.h"

namespace {

// A merged file holds no signature that could still be valid.
constexpr char kSaveOptions[] = "garbage=yes,compress=yes,object-streams=yes,signatures=drop";
constexpr double kA4Short = 595.28;
constexpr double kA4Long = 841.89;
constexpr double kMargin = 28.35;

QByteArray enginePath(const QString& path) { return QDir::toNativeSeparators(path).toUtf8(); }

// "file: reason", the form of every failure of one input.
QString named(const QString& name, const QString& reason) { return QStringLiteral("%1: %2").arg(name, reason); }

// One merge input opened for copying: a PDF file through the engine, any
// other file through a document of its own (pictures become one page).
// Null source() with the user's message in error.
class MergeSource {
public:
  MergeSource(const QString& path, QString* error) {
    const QString name = QFileInfo(path).fileName();
    if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0) {
      m_document = std::make_unique<EditorDocument>();
      QString reason;
      const int opened = m_document->open(path, QString(), &reason);
      if (opened == PdfDocument::PasswordNeeded)
        *error = lockedMessage(name);
      else if (opened != PdfDocument::Opened || !m_document->handle())
        *error = named(name, reason);
      return;
    }
    KxDocument* opened = nullptr;
    const int status = kx_open(enginePath(path).constData(), nullptr, &opened);
    m_handle.reset(opened);
    if (status == KX_ERR_PASSWORD)
      *error = lockedMessage(name);
    else if (status != KX_OK || !m_handle)
      *error = named(name, engineErrorText());
    if (status != KX_OK)
      m_handle.reset();
  }

  KxDocument* source() const { return m_document ? m_document->handle() : m_handle.get(); }
  // The lock of the document opened for the file, when there is one.
  QRecursiveMutex* mutex() const { return m_document ? &m_document->engineMutex() : nullptr; }

private:
  static QString lockedMessage(const QString& name) {
    return PdfTools::tr("%1: 암호가 걸린 파일입니다. 먼저 암호를 해제하세요.").arg(name);
  }

  std::unique_ptr<EditorDocument> m_document;
  KxDocumentPtr m_handle;
};

// Every page of the source, with its annotations, after the last page of
// target; objects the pages share are copied once. Stops between two pages
// once cancelled (the caller sees the flag). Null on success or cancel, else
// the user's message.
QString appendPages(KxDocument* target, KxDocument* source, const QString& name,
                    const std::function<bool()>& cancelled) {
  const KxGraftMapPtr map(kx_graft_map_new(target, source));
  const KxOperationScope operation(target, "합치기");
  const int pages = kx_doc_page_count(source);
  if (!map || !operation.begun() || pages < 0)
    return named(name, engineErrorText());
  for (int page = 0; page < pages && !cancelled(); ++page)
    if (kx_doc_graft_page(target, -1, source, page, 1, map.get()) != KX_OK)
      return named(name, engineErrorText());
  return {};
}

// Where a picture of width x height pixels goes on its page: an A4 page in
// the direction of the picture as shown, the picture as large as fits inside
// a 1 cm margin, centred, and the matrix that draws the stored pixels upright
// as the file's orientation says.
struct ImagePlacement {
  double pageWidth = 0;
  double pageHeight = 0;
  QTransform matrix;
};

ImagePlacement placeImage(int width, int height, QImageIOHandler::Transformations orientation) {
  const bool turned = turnsQuarter(orientation);
  const double shownWidth = turned ? height : width;
  const double shownHeight = turned ? width : height;
  ImagePlacement placement;
  const bool landscape = shownWidth > 1.05 * shownHeight;
  placement.pageWidth = landscape ? kA4Long : kA4Short;
  placement.pageHeight = landscape ? kA4Short : kA4Long;
  const double scale = std::min((placement.pageWidth - 2 * kMargin) / shownWidth,
                                (placement.pageHeight - 2 * kMargin) / shownHeight);
  const double boxWidth = scale * shownWidth;
  const double boxHeight = scale * shownHeight;
  placement.matrix = uprightImageMatrix(
      orientation,
      QRectF((placement.pageWidth - boxWidth) / 2, (placement.pageHeight - boxHeight) / 2, boxWidth, boxHeight));
  return placement;
}

// One picture as a new last page of doc, inside the caller's operation.
// False with the reason in *error.
bool addImagePage(KxDocument* doc, const QString& path, QString* error) {
  const auto fail = [error](const QString& reason) {
    *error = reason;
    return false;
  };
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return fail(file.errorString());
  const QByteArray bytes = file.readAll();
  // The page's matrix applies the orientation to the pixels as they are
  // stored.
  const QImageIOHandler::Transformations orientation = recordedOrientation(bytes);
  // The engine keeps what it reads (JPEG unchanged); the rest is decoded
  // within the readers' allocation limit, so a picture too large fails
  // rather than taking the machine's memory.
  StoredImage image = storeEncoded(doc, bytes);
  if (!image.object)
    image = storeDecoded(doc, bytes, error);
  if (!image.object)
    return false;
  if (image.width <= 0 || image.height <= 0)
    return fail(engineErrorText());
  const ImagePlacement placement = placeImage(image.width, image.height, orientation);
  const KxObjPtr resources(PdfTools::imageResources(doc, image.object.get(), "Im0"));
  if (!resources)
    return fail(engineErrorText());
  const QByteArray content = imageDrawing(placement.matrix);
  const KxObjPtr page(kx_doc_new_page(doc, float(placement.pageWidth), float(placement.pageHeight),
                                      resources.get(), reinterpret_cast<const uint8_t*>(content.constData()),
                                      size_t(content.size())));
  if (!page || kx_doc_insert_page(doc, -1, page.get()) != KX_OK)
    return fail(engineErrorText());
  return true;
}

}  // namespace

// The two jobs share their start and their end: a new engine document, one
// step per input, and one save. Progress and the cancel flag are the job
// frame's, handed in.
namespace {

struct BuildHooks {
  std::function<void(double, const QString&)> progress;
  std::function<bool()> cancelled;
};

// The save's progress after the inputs' share of the bar.
constexpr double kSaveStart = 0.97;

// The save's progress as the job shows it, one post a thousandth; answers 0
// once cancelled, so that the engine stops and leaves the target as it was.
struct SaveProgress {
  const BuildHooks* hooks;
  int postedPermille = -1;

  static int report(void* user, int done, int total) {
    auto* self = static_cast<SaveProgress*>(user);
    if (self->hooks->cancelled())
      return 0;
    const int permille = int(qint64(done) * 1000 / std::max(total, 1));
    if (permille != self->postedPermille) {
      self->postedPermille = permille;
      self->hooks->progress(kSaveStart + (1 - kSaveStart) * permille / 1000, PdfTools::tr("저장 중"));
    }
    return 1;
  }
};

// One input into target; null on success or cancel, else the user's message.
QString addInput(KxDocument* target, const QString& path, bool merging, const BuildHooks& hooks) {
  const QString name = QFileInfo(path).fileName();
  if (merging) {
    QString error;
    const MergeSource source(path, &error);
    if (!error.isNull())
      return error;
    if (QRecursiveMutex* mutex = source.mutex()) {
      const QMutexLocker lock(mutex);
      return appendPages(target, source.source(), name, hooks.cancelled);
    }
    return appendPages(target, source.source(), name, hooks.cancelled);
  }
  const KxOperationScope operation(target, "이미지 넣기");
  QString reason;
  if (!operation.begun())
    reason = engineErrorText();
  else if (addImagePage(target, path, &reason))
    return {};
  return PdfTools::tr("%1: 이미지를 읽을 수 없습니다 (%2)").arg(name, reason);
}

bool buildDocument(const QStringList& inputs, const QString& output, bool merging, const BuildHooks& hooks,
                   QString& message, QString& outputPath) {
  outputPath = output;
  KxDocument* created = nullptr;
  if (kx_doc_new(&created) != KX_OK) {
    kx_close(created);
    message = engineErrorText();
    return false;
  }
  KxDocumentPtr target(created);
  // An input's message always names the file; the save's may be empty.
  QString failure;
  bool failed = false;
  for (qsizetype index = 0; index < inputs.size() && !failed && !hooks.cancelled(); ++index) {
    const QString name = QFileInfo(inputs[index]).fileName();
    hooks.progress(double(index) / double(inputs.size()),
                   merging ? PdfTools::tr("%1 추가 중").arg(name) : PdfTools::tr("%1 넣는 중").arg(name));
    failure = addInput(target.get(), inputs[index], merging, hooks);
    failed = !failure.isNull();
  }
  bool saved = false;
  if (!failed && !hooks.cancelled()) {
    hooks.progress(kSaveStart, PdfTools::tr("저장 중"));
    SaveProgress progress{&hooks};
    saved = kx_doc_save_progress(target.get(), enginePath(output).constData(), kSaveOptions,
                                 &SaveProgress::report, &progress) == KX_OK;
    failed = !saved;
    if (failed)
      failure = engineErrorText();
  }
  target.reset();
  // A cancel that came after the save's last step is too late: the file is
  // written, and the job says so.
  if (!saved && hooks.cancelled()) {
    message = PdfTools::tr("취소했습니다.");
    outputPath.clear();
    return false;
  }
  if (failed) {
    message = failure;
    return false;
  }
  const int count = int(inputs.size());
  message = merging ? PdfTools::tr("%n개 파일을 합쳤습니다.", "", count)
                    : PdfTools::tr("이미지 %n장으로 PDF를 만들었습니다.", "", count);
  return true;
}

}  // namespace

void PdfTools::mergeFiles(const QList<QUrl>& files, const QUrl& output) {
  const QStringList inputs = localPaths(files);
  const QString target = output.toLocalFile();
  startJob(0, tr("파일 합치는 중"), [this, inputs, target](QString& message, QString& outputPath) {
    const BuildHooks hooks{[this](double fraction, const QString& text) { postProgress(fraction, text); },
                           [this] { return cancelRequested(); }};
    return buildDocument(inputs, target, true, hooks, message, outputPath);
  });
}

void PdfTools::imagesToPdf(const QList<QUrl>& files, const QUrl& output) {
  const QStringList inputs = localPaths(files);
  const QString target = output.toLocalFile();
  startJob(0, tr("PDF 만드는 중"), [this, inputs, target](QString& message, QString& outputPath) {
    const BuildHooks hooks{[this](double fraction, const QString& text) { postProgress(fraction, text); },
                           [this] { return cancelRequested(); }};
    return buildDocument(inputs, target, false, hooks, message, outputPath);
  });
}
