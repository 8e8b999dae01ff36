// The signature listing and its verdicts: rows read on a worker under a
// lease, verdicts kept by file and byte range, the covered bytes read from
// the file itself (outside the engine lock) while it is the one the
// document opened.

#include "signature_verifier.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QHash>
#include <QMetaObject>
#include <QMutexLocker>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <optional>
#include <thread>
#include <vector>

#include "base/engine_handles.h"
#include "document/document_leases.h"
#include "document/pdf_document.h"
#include "document_signing.h"
#include "signature_summary.h"
#include "signing/der_element.h"
#include "signing/signature_check.h"

namespace {

// Past this many kept verdicts the cache starts over: far more than any
// document's signatures across its saves.
constexpr qsizetype kVerdictsKept = 512;
// The covered bytes are read from the file in pieces of this size.
constexpr qint64 kReadPiece = qint64(1) << 20;
// A /Contents gap larger than this is not looked at on disk; the engine
// hands out the bytes instead.
constexpr qint64 kLargestGap = qint64(4) << 20;
// Signatures of one reading verified at once.
constexpr int kParallelChecks = 4;

using ByteRange = std::array<qint64, 4>;

// Which file a path named when it was looked at: a new save, a copy over it
// or a touch gives another stamp.
struct FileStamp {
  bool valid = false;
  quint64 device = 0;
  quint64 inode = 0;
  qint64 size = 0;
  qint64 modifiedNs = 0;
  bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const struct stat& info) {
  return {true, quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
          qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

FileStamp fileStampOf(const QString& path) {
  struct stat info {};
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
    return {};
  return stampOf(info);
}

// The file a reading takes the covered bytes from, open from the moment
// it was found to be the one the document opened: a save renaming another
// file over the path meanwhile does not change what is read.
class OpenedFile {
 public:
  OpenedFile(const QString& path, const FileStamp& opened) {
    if (!opened.valid)
      return;
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (m_fd >= 0 && (::fstat(m_fd, &info) != 0 || !(stampOf(info) == opened))) {
      ::close(m_fd);
      m_fd = -1;
    }
    if (m_fd >= 0)
      ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  }
  ~OpenedFile() {
    if (m_fd >= 0)
      ::close(m_fd);
  }
  Q_DISABLE_COPY_MOVE(OpenedFile)
  // -1 when the path no longer names the file opened.
  int fd() const { return m_fd; }

 private:
  int m_fd = -1;
};

// A file that could not be looked at is told apart by when it was opened:
// its verdicts are not handed to another such file.
QByteArray verdictKey(const FileStamp& file, int fileEpoch, const ByteRange& range) {
  QByteArray key = file.valid ? QByteArray() : "opened " + QByteArray::number(fileEpoch) + ':';
  for (const qint64 part : {qint64(file.device), qint64(file.inode), file.size, file.modifiedNs, range[0], range[1],
                            range[2], range[3]})
    key += QByteArray::number(part) + ':';
  return key;
}

// yyyy-MM-dd of a signature's /M: the PDF date form, else a text that
// begins with an ISO date; empty when neither.
QString signingDate(const QString& stored) {
  static const QRegularExpression pdfDate(QStringLiteral("^D:(\\d{4})(\\d{2})(\\d{2})"));
  if (const QRegularExpressionMatch date = pdfDate.match(stored); date.hasMatch())
    return date.captured(1) + u'-' + date.captured(2) + u'-' + date.captured(3);
  static const QRegularExpression isoDate(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}"));
  if (isoDate.match(stored).hasMatch())
    return stored.left(10);
  return {};
}

// Every doubt of the signer but the one the panel's sentence says already
// (that the certificate could not be judged).
QString trustNote(const SignatureCheck& check) {
  return doubtNotes(doubtNames(check.doubts & ~TrustDoubts(TrustDoubt::Unverified))).join(QStringLiteral(" · "));
}

QByteArray bufferBytes(KxBuffer& buffer) {
  QByteArray bytes(reinterpret_cast<const char*>(buffer.data), qsizetype(buffer.len));
  kx_free_buffer(&buffer);
  return bytes;
}

// One signature field as the engine lists it, and what its verdict needs.
struct SignatureRow {
  int page = 0;
  QString name;
  bool isSigned = false;
  ByteRange range{};
  bool coversFile = false;
  QString reason;
  QString location;
  QString date;
  QByteArray key;
  std::optional<SignatureCheck> verdict;
  // For a verdict still to be made: the /Contents blob (contentsRead), and
  // either the covered bytes from the engine (bytesRead) or, with
  // fromFile, the file's own ranges.
  bool contentsRead = false;
  QByteArray contents;
  bool fromFile = false;
  bool bytesRead = false;
  QByteArray signedBytes;
};

struct Reading {
  std::shared_ptr<OpenedFile> file;
  std::vector<SignatureRow> rows;
};

QVariantMap rowMap(const SignatureRow& row) {
  QVariantMap map{{QStringLiteral("page"), row.page},
                  {QStringLiteral("name"), row.name},
                  {QStringLiteral("signed"), row.isSigned}};
  if (!row.isSigned)
    return map;
  map.insert(QStringLiteral("reason"), row.reason);
  map.insert(QStringLiteral("location"), row.location);
  if (!row.date.isEmpty())
    map.insert(QStringLiteral("date"), row.date);
  map.insert(QStringLiteral("changedAfter"), !row.coversFile);
  if (!row.verdict) {
    map.insert(QStringLiteral("checking"), true);
    return map;
  }
  const SignatureCheck& check = *row.verdict;
  map.insert(QStringLiteral("intact"), check.valid);
  map.insert(QStringLiteral("trusted"), check.trusted);
  map.insert(QStringLiteral("selfSigned"), check.selfSigned);
  map.insert(QStringLiteral("doubts"), doubtNames(check.doubts));
  map.insert(QStringLiteral("trustNote"), trustNote(check));
  if (check.certificateFound) {
    map.insert(QStringLiteral("signer"), check.signer);
    map.insert(QStringLiteral("org"), check.organization);
  }
  return map;
}

QVariantList rowMaps(const Reading& reading) {
  QVariantList maps;
  maps.reserve(qsizetype(reading.rows.size()));
  for (const SignatureRow& row : reading.rows)
    maps.append(rowMap(row));
  return maps;
}

bool sensibleRange(const ByteRange& range) {
  return range[0] >= 0 && range[1] >= 0 && range[2] >= range[0] + range[1] && range[3] >= 0;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// The bytes of the hex string that fills the gap between the two ranges,
// or nothing when the gap holds anything else.
std::optional<QByteArray> gapString(int fd, const ByteRange& range) {
  const qint64 start = range[0] + range[1];
  const qint64 length = range[2] - start;
  if (length < 2 || length > kLargestGap)
    return std::nullopt;
  QByteArray text(qsizetype(length), Qt::Uninitialized);
  if (::pread(fd, text.data(), size_t(length), off_t(start)) != ssize_t(length) || !text.startsWith('<') ||
      !text.endsWith('>'))
    return std::nullopt;
  QByteArray bytes;
  bytes.reserve(qsizetype(length / 2));
  int high = -1;
  for (qsizetype i = 1; i + 1 < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f')
      continue;
    const int value = hexValue(c);
    if (value < 0)
      return std::nullopt;
    if (high < 0) {
      high = value;
    } else {
      bytes.append(char(high * 16 + value));
      high = -1;
    }
  }
  if (high >= 0)
    bytes.append(char(high * 16));
  return bytes;
}

// Whether the file holds, between the row's ranges, the very
// signature the engine read: then its ranges are the bytes the engine
// would hand out (a recovered or rewritten document's are not).
bool fileHoldsSignature(int fd, const SignatureRow& row) {
  if (fd < 0 || !sensibleRange(row.range))
    return false;
  const std::optional<QByteArray> blob = gapString(fd, row.range);
  if (!blob)
    return false;
  if (derElement(*blob) == row.contents)
    return true;
  QByteArray trimmed = *blob;
  while (trimmed.endsWith('\0'))
    trimmed.chop(1);
  return trimmed == row.contents;
}

// The two ranges of a file in order, read in large pieces and handed out
// as the digest asks; stopped between pieces.
class FileRanges {
 public:
  FileRanges(int fd, const ByteRange& range, const std::atomic<bool>& stop)
      : m_fd(fd), m_pieces{{{range[0], range[1]}, {range[2], range[3]}}}, m_stop(stop) {}

  qint64 operator()(char* into, qint64 max) {
    if (m_at == m_buffer.size()) {
      const qint64 filled = refill();
      if (filled <= 0)
        return filled;
    }
    const qint64 n = std::min<qint64>(max, m_buffer.size() - m_at);
    std::copy_n(m_buffer.constData() + m_at, n, into);
    m_at += n;
    return n;
  }

 private:
  qint64 refill() {
    while (m_piece < 2 && m_pieces[m_piece].second == 0)
      ++m_piece;
    if (m_piece == 2)
      return 0;
    if (m_stop.load())
      return -1;
    auto& [offset, left] = m_pieces[m_piece];
    const qint64 want = std::min(left, kReadPiece);
    m_buffer.resize(qsizetype(want));
    const ssize_t got = ::pread(m_fd, m_buffer.data(), size_t(want), off_t(offset));
    // A file shorter than its ranges is not what was signed.
    if (got <= 0)
      return -1;
    m_buffer.resize(qsizetype(got));
    offset += got;
    left -= got;
    m_at = 0;
    return got;
  }

  int m_fd;
  std::array<std::pair<qint64, qint64>, 2> m_pieces;
  const std::atomic<bool>& m_stop;
  size_t m_piece = 0;
  QByteArray m_buffer;
  qint64 m_at = 0;
};

}  // namespace

struct SignatureVerifier::Core {
  std::atomic<bool> stop{false};
  std::atomic<int> verifications{0};
  QMutex mutex;
  QVariantList rows;
  // The reading the rows are, and the latest one asked for.
  Stamp readAt;
  Stamp queuedAt;
  // The file as it was when the document opened, reloaded or saved it.
  FileStamp opened;
  QHash<QByteArray, SignatureCheck> verdicts;
  int epoch = 0;
};

namespace {

using Core = SignatureVerifier::Core;
using Stamp = SignatureVerifier::Stamp;

// The rows, their cached verdicts and, for the others, the signature blobs
// and (when the file on disk is not the one opened) the covered bytes
// (engineMutex held).
Reading readRows(PdfDocument& doc, Core& core, const FileStamp& opened, int fileEpoch) {
  Reading reading;
  KxDocument* const handle = doc.handle();
  if (!handle || !doc.isPdf())
    return reading;
  KxSignature* signatures = nullptr;
  int count = 0;
  if (kx_doc_signatures(handle, &signatures, &count) != KX_OK)
    return reading;
  // No save of this document runs while its engine lock is held.
  reading.file = std::make_shared<OpenedFile>(doc.filePath(), opened);
  for (int i = 0; i < count; ++i) {
    const KxSignature& found = signatures[i];
    if (found.page < 0)
      continue;
    SignatureRow row;
    row.page = found.page;
    row.name = fromEngineText(found.name);
    row.isSigned = found.is_signed != 0;
    if (row.isSigned) {
      std::copy_n(found.byte_range, 4, row.range.begin());
      row.coversFile = found.covers_file != 0;
      row.reason = fromEngineText(found.reason);
      row.location = fromEngineText(found.location);
      row.date = signingDate(fromEngineText(found.date));
      row.key = verdictKey(opened, fileEpoch, row.range);
      {
        QMutexLocker lock(&core.mutex);
        const auto kept = core.verdicts.constFind(row.key);
        if (kept != core.verdicts.cend())
          row.verdict = *kept;
      }
      if (!row.verdict) {
        KxBuffer contents{};
        row.contentsRead = kx_doc_signature_contents(handle, i, &contents) == KX_OK;
        if (row.contentsRead)
          row.contents = bufferBytes(contents);
        row.fromFile = row.contentsRead && fileHoldsSignature(reading.file->fd(), row);
        if (row.contentsRead && !row.fromFile) {
          KxBuffer covered{};
          row.bytesRead = kx_doc_signature_signed_bytes(handle, i, &covered) == KX_OK;
          if (row.bytesRead)
            row.signedBytes = bufferBytes(covered);
        }
      }
    }
    reading.rows.push_back(std::move(row));
  }
  kx_free_signatures(signatures, count);
  return reading;
}

SignatureCheck verdictOf(const SignatureRow& row, int fd, const std::atomic<bool>& stop) {
  if (!row.contentsRead)
    return {};
  if (!row.fromFile) {
    if (!row.bytesRead)
      return {};
    // In pieces too, so that a stop cuts it short.
    qint64 at = 0;
    return checkSignatureContents(row.contents, [&](char* into, qint64 max) -> qint64 {
      if (stop.load())
        return -1;
      const qint64 n = std::min<qint64>(max, row.signedBytes.size() - at);
      std::copy_n(row.signedBytes.constData() + at, n, into);
      at += n;
      return n;
    });
  }
  FileRanges ranges(fd, row.range, stop);
  return checkSignatureContents(row.contents, [&](char* into, qint64 max) { return ranges(into, max); });
}

// Verifies the rows without a verdict, several at once, and keeps what a
// stop did not cut short.
void verifyPending(Core& core, Reading& reading) {
  std::vector<SignatureRow*> pending;
  for (SignatureRow& row : reading.rows)
    if (row.isSigned && !row.verdict)
      pending.push_back(&row);
  std::atomic<size_t> next{0};
  const auto work = [&] {
    for (size_t i = next++; i < pending.size(); i = next++) {
      SignatureRow& row = *pending[i];
      row.verdict = verdictOf(row, reading.file ? reading.file->fd() : -1, core.stop);
      row.contents.clear();
      row.signedBytes.clear();
      ++core.verifications;
    }
  };
  std::vector<std::thread> helpers;
  const int helping = std::min(int(pending.size()), kParallelChecks) - 1;
  for (int i = 0; i < helping; ++i)
    helpers.emplace_back(work);
  work();
  for (std::thread& helper : helpers)
    helper.join();
  if (core.stop.load())
    return;
  QMutexLocker lock(&core.mutex);
  if (core.verdicts.size() + qsizetype(pending.size()) > kVerdictsKept)
    core.verdicts.clear();
  for (const SignatureRow* row : pending)
    core.verdicts.insert(row->key, *row->verdict);
}

// Hands rows to the document's thread; final ones say the reading is done.
void deliver(const std::shared_ptr<Core>& core, DocumentSigning* signing, QVariantList rows, const Stamp& stamp,
             bool final) {
  // The family outlives every reading (its document's destructor stops
  // them), and a call queued to it is dropped with it.
  QMetaObject::invokeMethod(
      signing,
      [core, signing, rows = std::move(rows), stamp, final] {
        {
          QMutexLocker lock(&core->mutex);
          if (core->stop.load())
            return;
          core->rows = rows;
          if (final)
            core->readAt = stamp;
          ++core->epoch;
        }
        emit signing->signaturesChanged();
      },
      Qt::QueuedConnection);
}

void runReading(const std::shared_ptr<Core>& core, PdfDocument* doc, DocumentSigning* signing, int docId,
                const Stamp& stamp) {
  FileStamp opened;
  {
    QMutexLocker lock(&core->mutex);
    // A newer reading was asked for meanwhile: it answers instead.
    if (core->stop.load() || !(core->queuedAt == stamp))
      return;
    opened = core->opened;
  }
  Reading reading;
  {
    // A tab closed before the reading began is not touched.
    const DocumentLease lease(doc, docId);
    if (!lease.document() || core->stop.load())
      return;
    QMutexLocker engine(&doc->engineMutex());
    reading = readRows(*doc, *core, opened, stamp.file);
  }
  const bool pending = std::any_of(reading.rows.cbegin(), reading.rows.cend(),
                                   [](const SignatureRow& row) { return row.isSigned && !row.verdict; });
  if (pending) {
    deliver(core, signing, rowMaps(reading), stamp, false);
    verifyPending(*core, reading);
    if (core->stop.load())
      return;
  }
  deliver(core, signing, rowMaps(reading), stamp, true);
}

}  // namespace

SignatureVerifier::SignatureVerifier(PdfDocument* document, DocumentSigning* signing)
    : m_document(document), m_signing(signing), m_core(std::make_shared<Core>()) {
  m_pool.setMaxThreadCount(1);
  QObject::connect(document, &PdfDocument::fileChanged, signing, [this] { fileChanged(); });
}

SignatureVerifier::~SignatureVerifier() { stop(); }

void SignatureVerifier::stop() {
  m_core->stop = true;
  m_pool.clear();
  m_pool.waitForDone();
}

void SignatureVerifier::fileChanged() {
  ++m_fileEpoch;
  const FileStamp opened = fileStampOf(m_document->filePath());
  {
    QMutexLocker lock(&m_core->mutex);
    m_core->opened = opened;
    // The verdicts were of the file before: until the new reading lands the
    // signed rows say they are being checked, not what the old file said.
    bool changed = false;
    for (QVariant& row : m_core->rows) {
      QVariantMap map = row.toMap();
      if (!map.value(QStringLiteral("signed")).toBool() || map.value(QStringLiteral("checking")).toBool())
        continue;
      for (const char* key : {"intact", "trusted", "selfSigned", "doubts", "trustNote", "signer", "org"})
        map.remove(QLatin1String(key));
      map.insert(QStringLiteral("checking"), true);
      row = map;
      changed = true;
    }
    if (!changed)
      return;
    ++m_core->epoch;
  }
  emit m_signing->signaturesChanged();
}

QVariantList SignatureVerifier::rows() {
  if (!m_document->isPdf())
    return {};
  const Stamp now{m_document->revision(), m_fileEpoch};
  QMutexLocker lock(&m_core->mutex);
  if (!(m_core->readAt == now) && !(m_core->queuedAt == now) && !m_core->stop.load()) {
    m_core->queuedAt = now;
    PdfDocument* const doc = m_document;
    DocumentSigning* const signing = m_signing;
    const int docId = doc->docId();
    m_pool.start([core = m_core, doc, signing, docId, now] { runReading(core, doc, signing, docId, now); });
  }
  return m_core->rows;
}

int SignatureVerifier::epoch() const {
  QMutexLocker lock(&m_core->mutex);
  return m_core->epoch;
}

int SignatureVerifier::verifications() const { return m_core->verifications.load(); }
