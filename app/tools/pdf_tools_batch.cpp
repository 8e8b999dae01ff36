// Batch processing: one set of changes applied to many files, each result
// saved under a free name in the output folder. Every file is opened into a
// document of the worker's own that the interface never sees.

#include "document/edit_scope.h"
#include "pdf_tools.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <algorithm>

#include "base/engine_handles.h"
#include "document/document_leases.h"
#include "document/file_identity.h"
#include "editor/editor_document.h"
#include "stamps/document_stamps.h"

namespace {

const char* const kDefaultSuffix = QT_TRANSLATE_NOOP("PdfTools", "_처리");

// Files a result must not replace, found by any of their names.
class FileSet {
public:
  explicit FileSet(const QStringList& paths) : m_paths(paths) {
    for (const QString& path : paths)
      m_identities.insert(fileIdentity(path));
  }

  bool contains(const QString& path) const {
    if (m_identities.contains(fileIdentity(path)))
      return true;
    // Another name of the same file (a hard link) needs the file to be there.
    return QFileInfo::exists(path) &&
           std::any_of(m_paths.begin(), m_paths.end(), [&](const QString& p) { return sameFileOnDisk(p, path); });
  }

private:
  QStringList m_paths;
  QSet<QString> m_identities;
};

bool oneFile(const QString& a, const QString& b) { return sameFile(a, b) || sameFileOnDisk(a, b); }

struct BatchOptions {
  QString suffix;
  bool grayscale = false;
  QString watermark;
  bool pageNumbers = false;
  bool removeMetadata = false;
  PdfDocument::SaveSettings save;

  static BatchOptions from(const QVariantMap& options) {
    BatchOptions batch;
    batch.suffix = options.value(QStringLiteral("suffix"), PdfTools::tr(kDefaultSuffix)).toString();
    batch.grayscale = options.value(QStringLiteral("grayscale")).toBool();
    batch.watermark = options.value(QStringLiteral("watermark")).toString().trimmed();
    batch.pageNumbers = options.value(QStringLiteral("pageNumbers")).toBool();
    batch.removeMetadata = options.value(QStringLiteral("removeMetadata")).toBool();
    // The defaults are a plain Save As: nothing resampled, quality 75.
    if (options.value(QStringLiteral("compress")).toBool()) {
      batch.save.imageDpi = 150;
      batch.save.jpegQuality = 72;
    }
    const QString password = options.value(QStringLiteral("password")).toString();
    if (!password.isEmpty()) {
      batch.save.encrypt = true;
      batch.save.userPassword = password;
      batch.save.ownerPassword = password;
    }
    return batch;
  }
};

// The document information and the XMP stream, whole: the dialog's own
// metadata edit knows only four of the keys and leaves the stream alone.
bool removeDocumentInformation(EditorDocument& document) {
  EditScope scope(&document, QT_TRANSLATE_NOOP("Undo", "문서 정보 변경"));
  if (!scope.active)
    return false;
  KxDocument* handle = document.handle();
  const KxObjPtr trailer(kx_doc_trailer(handle));
  const KxObjPtr catalog(kx_doc_catalog(handle));
  const bool ok = trailer && catalog && kx_dict_del(trailer.get(), "Info") == KX_OK &&
                  kx_dict_del(catalog.get(), "Metadata") == KX_OK;
  scope.failed = !ok;
  return ok;
}

}  // namespace

void PdfTools::batchProcess(const QList<QUrl>& files, const QVariantMap& options, const QUrl& outputDir) {
  const QStringList inputs = localPaths(files);
  const QString folder = outputDir.toLocalFile();
  const BatchOptions batch = BatchOptions::from(options);
  // Writing over a file a tab shows would change it under the user.
  const FileSet openFiles(openDocumentPaths());

  startJob(0, tr("일괄 처리 중"), [this, inputs, folder, batch, openFiles](QString& message, QString& outputPath) {
    const QDir dir(folder);
    const FileSet inputFiles(inputs);
    const auto keepGoing = [this](int, int) { return !cancelRequested(); };
    QSet<QString> written;
    QStringList failures;
    int processed = 0;
    bool stopped = false;
    for (qsizetype i = 0; i < inputs.size(); ++i) {
      if (cancelRequested()) {
        stopped = true;
        break;
      }
      const QString& input = inputs[i];
      const QFileInfo inputInfo(input);
      postProgress(double(i) / double(inputs.size()), inputInfo.fileName());

      EditorDocument document;
      const int opened = document.open(input, QString());
      if (opened != PdfDocument::Opened || !document.isPdf()) {
        const bool locked = opened == PdfDocument::PasswordNeeded || document.encrypted();
        failures.append(inputInfo.fileName() + (locked ? tr(" (암호)") : QString()));
        continue;
      }

      const QString base = inputInfo.completeBaseName();
      QString target = dir.filePath(base + batch.suffix + QStringLiteral(".pdf"));
      QString stem = base + batch.suffix;
      if (oneFile(target, input)) {
        stem = base + tr(kDefaultSuffix);
        target = dir.filePath(stem + QStringLiteral(".pdf"));
      }
      const auto refused = [&](const QString& path) {
        return openFiles.contains(path) || inputFiles.contains(path);
      };
      if (refused(target)) {
        failures.append(inputInfo.fileName());
        continue;
      }
      // An earlier result of this batch or a file already there keeps its
      // name; this one takes the next free number.
      for (int n = 2; QFileInfo::exists(target) || written.contains(fileIdentity(target)) || refused(target); ++n)
        target = dir.filePath(stem + QStringLiteral(" (%1).pdf").arg(n));

      // Every change is tried even after one failed: the file is listed
      // once either way.
      bool ok = true;
      if (batch.grayscale)
        ok = document.stamps()->convertToGrayscale(keepGoing) && ok;
      if (!batch.watermark.isEmpty() && !cancelRequested())
        ok = document.stamps()->addWatermark(batch.watermark, 54, QColor(220, 38, 38, 255), 0.18, 45, {}) && ok;
      if (batch.pageNumbers && !cancelRequested())
        ok = document.stamps()->addPageNumbers(QStringLiteral("{n} / {total}"), 0, 10, 1) && ok;
      if (batch.removeMetadata && !cancelRequested())
        ok = removeDocumentInformation(document) && ok;
      if (cancelRequested()) {
        stopped = true;
        break;
      }
      if (ok && document.saveAs(target, batch.save, nullptr, keepGoing)) {
        ++processed;
        written.insert(fileIdentity(target));
      } else if (cancelRequested()) {
        stopped = true;
        break;
      } else {
        failures.append(inputInfo.fileName());
      }
    }

    if (stopped) {
      message = tr("취소했습니다. (%n개 완료)", "", processed);
      return false;
    }
    message = tr("%n개 파일을 처리했습니다.", "", processed);
    if (!failures.isEmpty())
      message += tr(" 처리하지 못한 파일: %1").arg(failures.join(QStringLiteral(", ")));
    outputPath = folder;
    return processed > 0;
  });
}
