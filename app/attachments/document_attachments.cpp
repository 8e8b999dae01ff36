// Attached files: a file attached at a point of a page, the document's
// attached files listed once per revision, and one of them written to disk
// through a save file, so a failed write leaves the old target whole. A
// listed row is found again by its file dictionary's object number, so a
// list that changed since still saves the file the user saw.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>
#include <QTextBoundaryFinder>

#include "base/engine_handles.h"
#include "document/edit_scope.h"
#include "document_attachments.h"

namespace {

// Big enough that a 50 MB file costs a handful of calls, small enough that
// a cancel stops the write soon.
constexpr qsizetype kWriteChunk = 4 << 20;

// File names the file systems here take; the suffix of a longer one is kept
// when it is at most this long, so the file still opens with its program.
constexpr int kMaxNameBytes = 255;
constexpr int kMaxKeptSuffixBytes = 32;

// The engine's file rows, released with the guard.
struct EmbeddedFiles {
  KxEmbeddedFile* rows = nullptr;
  int count = 0;

  EmbeddedFiles() = default;
  Q_DISABLE_COPY_MOVE(EmbeddedFiles)
  ~EmbeddedFiles() { kx_free_embedded_files(rows, count); }

  bool read(KxDocument* doc) { return kx_doc_embedded_files(doc, &rows, &count) == KX_OK; }

  // The position of the first row of that file dictionary, or -1.
  int find(int key) const {
    for (int i = 0; i < count; ++i)
      if (rows[i].object == key)
        return i;
    return -1;
  }
};

QString rowName(const KxEmbeddedFile& row) {
  const QString name = row.name ? QString::fromUtf8(row.name) : QString();
  return name.isEmpty() ? QStringLiteral("attachment") : name;
}

// Characters that change how a name reads without being seen: C0, DEL and
// C1 controls, and the bidirectional embeddings, overrides and isolates
// that can show "txt.exe" as "exe.txt".
bool isHiddenControl(char32_t c) {
  return c < 0x20 || (c >= 0x7f && c < 0xa0) || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

// The longest start of text of at most `limit` UTF-8 bytes that ends between
// two user-perceived characters, so neither a surrogate pair nor a syllable
// written as jamo is cut.
QString cutToBytes(const QString& text, int limit) {
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
  qsizetype kept = 0;
  qsizetype bytes = 0;
  for (qsizetype at = graphemes.toNextBoundary(); at > 0; at = graphemes.toNextBoundary()) {
    bytes += QStringView(text).sliced(kept, at - kept).toUtf8().size();
    if (bytes > limit)
      break;
    kept = at;
  }
  return text.left(kept);
}

// The text without hidden controls, each backslash turned into
// `backslash` (or dropped when it is empty).
QString withoutHiddenControls(const QString& text, const QString& backslash) {
  QString clean;
  for (const char32_t c : text.toUcs4()) {
    if (c == U'\\')
      clean.append(backslash);
    else if (!isHiddenControl(c))
      clean.append(QString::fromUcs4(&c, 1));
  }
  return clean;
}

// The name a file is stored under: its own name, which on this system may
// hold what the engine refuses in a file name (controls, a backslash).
QByteArray storedName(const QString& path) {
  const QString name = withoutHiddenControls(QFileInfo(path).fileName(), QStringLiteral("_"));
  return (name.isEmpty() ? QStringLiteral("attachment") : name).toUtf8();
}

}  // namespace

DocumentAttachments::DocumentAttachments(PdfDocument* document) : QObject(document), m_document(document) {}

bool DocumentAttachments::addAttachment(int page, QPointF pt, const QString& path) {
  QFile source(path);
  const QByteArray bytes = source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
  if (!source.isOpen() || source.error() != QFileDevice::NoError) {
    m_document->setLastError(tr("파일을 읽을 수 없습니다."));
    return false;
  }
  source.close();
  const QByteArray name = storedName(path);

  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "파일 첨부"));
  if (!scope.active)
    return false;
  scope.touch(page);
  KxDocument* doc = m_document->handle();
  const KxObjPtr file(kx_doc_add_embedded_file(doc, name.constData(), nullptr, bytes.constData(),
                                               size_t(bytes.size()), 0));
  int id = 0;
  const KxRect rect{float(pt.x()), float(pt.y()), float(pt.x() + 18), float(pt.y() + 24)};
  const bool attached = file && kx_obj_is_null(file.get()) <= 0 &&
                        (id = kx_annot_create(doc, page, KX_ANNOT_FILE_ATTACHMENT)) > 0 &&
                        kx_annot_set_rect(doc, page, id, &rect) == KX_OK &&
                        kx_annot_set_filespec(doc, page, id, file.get()) == KX_OK &&
                        kx_annot_set_contents(doc, page, id, name.constData()) == KX_OK &&
                        kx_annot_update(doc, page, id, 0) == KX_OK;
  if (!attached) {
    m_document->setLastError(engineErrorText());
    scope.failed = true;
  }
  return attached;
}

QVariantList DocumentAttachments::attachments() {
  // The panel asks at every binding; only a new revision or layout (open,
  // reload, close, undo) can change what the engine would answer.
  {
    QMutexLocker cache(&m_mutex);
    if (m_readAt == m_document->contentStamp())
      return m_rows;
  }
  QMutexLocker lock(&m_document->engineMutex());
  const std::pair<int, quint64> readAt = m_document->contentStamp();
  QVariantList rows;
  QList<int> keys;
  EmbeddedFiles files;
  if (m_document->isPdf() && files.read(m_document->handle())) {
    rows.reserve(files.count);
    keys.reserve(files.count);
    for (int i = 0; i < files.count; ++i) {
      const KxEmbeddedFile& row = files.rows[i];
      keys.append(row.object);
      rows.append(QVariantMap{{QStringLiteral("index"), i},
                              {QStringLiteral("name"), rowName(row)},
                              {QStringLiteral("size"), qint64(row.size)},
                              {QStringLiteral("page"), row.annot >= 1 ? row.page : -1}});
    }
  }
  QMutexLocker cache(&m_mutex);
  m_readAt = readAt;
  m_rows = rows;
  m_keys = std::move(keys);
  return rows;
}

int DocumentAttachments::attachmentKey(int index) const {
  QMutexLocker cache(&m_mutex);
  return m_keys.value(index, 0);
}

bool DocumentAttachments::saveAttachment(int index, const QString& outPath) {
  int key = 0;
  bool listed = false;
  {
    QMutexLocker cache(&m_mutex);
    listed = index >= 0 && index < m_keys.size();
    key = m_keys.value(index, 0);
  }
  QString error = tr("파일을 읽을 수 없습니다.");
  const bool saved = listed && saveAttachmentByKey(key, index, outPath, &error);
  if (!saved)
    m_document->setLastError(error);
  return saved;
}

bool DocumentAttachments::saveAttachmentByKey(int key, int index, const QString& outPath, QString* error) {
  return saveAttachmentByKey(key, index, outPath, error, nullptr);
}

bool DocumentAttachments::saveAttachmentByKey(int key, int index, const QString& outPath, QString* error,
                                              const PdfDocument::KeepGoing& keepGoing) {
  const auto fail = [error](const QString& reason) {
    if (error)
      *error = reason;
    return false;
  };
  KxBufferGuard data;
  {
    // Held only while the bytes are read: the write may take seconds.
    QMutexLocker lock(&m_document->engineMutex());
    EmbeddedFiles files;
    if (!m_document->isPdf() || !files.read(m_document->handle()))
      return fail(tr("파일을 읽을 수 없습니다."));
    const int position = key > 0 ? files.find(key) : index;
    if (position < 0 || position >= files.count)
      return fail(tr("파일을 읽을 수 없습니다."));
    if (kx_doc_embedded_file_data(m_document->handle(), position, &data.buffer) != KX_OK)
      return fail(engineErrorText());
  }
  const char* bytes = reinterpret_cast<const char*>(data.buffer.data);
  const qsizetype total = qsizetype(data.buffer.len);
  const int chunks = int((total + kWriteChunk - 1) / kWriteChunk);
  QSaveFile file(outPath);
  if (!file.open(QIODevice::WriteOnly))
    return fail(tr("파일을 저장하지 못했습니다: %1").arg(file.errorString()));
  for (int chunk = 0; chunk < chunks; ++chunk) {
    if (keepGoing && !keepGoing(chunk, chunks)) {
      file.cancelWriting();
      return fail(QString());
    }
    const qsizetype at = qsizetype(chunk) * kWriteChunk;
    const qsizetype length = std::min(kWriteChunk, total - at);
    if (file.write(bytes + at, length) != length) {
      const QString reason = file.errorString();
      file.cancelWriting();
      return fail(tr("파일을 저장하지 못했습니다: %1").arg(reason));
    }
  }
  if (keepGoing)
    keepGoing(chunks, chunks);
  // The buffered tail and the rename: a full disk often shows only here.
  if (!file.commit())
    return fail(tr("파일을 저장하지 못했습니다: %1").arg(file.errorString()));
  return true;
}

QUrl DocumentAttachments::attachmentTarget(const QString& name) const {
  const QString path = m_document->filePath();
  const QString folder = path.isEmpty() ? QDir::homePath() : QFileInfo(path).absolutePath();
  return QUrl::fromLocalFile(folder + QLatin1Char('/') + safeAttachmentName(name));
}

QString DocumentAttachments::safeAttachmentName(const QString& name) {
  // A stored name is the sender's text, not a path: only its base name
  // counts, and nothing of it may hide the file or read differently.
  const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
  QString clean = withoutHiddenControls(name.sliced(slash + 1), QString());
  qsizetype dots = 0;
  while (dots < clean.size() && clean[dots] == QLatin1Char('.'))
    ++dots;
  clean.remove(0, dots);
  if (clean.toUtf8().size() > kMaxNameBytes) {
    const qsizetype dot = clean.lastIndexOf(QLatin1Char('.'));
    const QString suffix = dot > 0 ? clean.sliced(dot) : QString();
    const int suffixBytes = int(suffix.toUtf8().size());
    const QString stem = suffixBytes > 0 && suffixBytes <= kMaxKeptSuffixBytes
                             ? cutToBytes(clean.left(dot), kMaxNameBytes - suffixBytes)
                             : QString();
    // Never the suffix alone: that would be a hidden file.
    clean = stem.isEmpty() ? cutToBytes(clean, kMaxNameBytes) : stem + suffix;
  }
  return clean.isEmpty() ? QStringLiteral("attachment") : clean;
}
