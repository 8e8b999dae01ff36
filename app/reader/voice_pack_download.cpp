// One archive's download: resumed from its ".part" where the server allows,
// its bytes written and hashed by a PartWriter off the GUI thread, its size
// and digest compared once the writer has written out everything, then
// renamed into place on the pool. The GUI thread only reads the network
// and hands the bytes on.

#include "voice_pack.h"

#include "base/pool_task.h"
#include "part_writer.h"
#include "sha256_stream.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#if QT_CONFIG(ssl)
#include <QSslConfiguration>
#include <QSslSocket>
#endif

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {

// Bounds the reply's own buffer (and Qt's behind it), and so each piece
// handed to the writer.
constexpr qint64 kReadBufferBytes = qint64(256) << 10;
// While the writer holds more than this, the reply is left unread: its
// buffer fills and the network waits, so a disk slower than the network
// costs no memory. Two pieces keep both of the writer's threads busy; on
// loopback larger buffers were no faster, only bigger.
constexpr qint64 kBacklogBytes = qint64(512) << 10;

// The first byte of a "bytes FIRST-LAST/TOTAL" range; -1 when there is none.
qint64 rangeStart(const QByteArray& contentRange) {
  static const QRegularExpression form(QStringLiteral("^\\s*bytes\\s+(\\d+)-\\d+/(\\d+|\\*)\\s*$"));
  const QRegularExpressionMatch match = form.match(QString::fromLatin1(contentRange));
  return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// Opened for this user alone, never through a link.
int openPart(const QString& path) {
  return ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// The TLS library and its default configuration are loaded by the first
// secure request, on the thread that makes it, in up to tens of milliseconds.
void loadTls() {
#if QT_CONFIG(ssl)
  if (QSslSocket::supportsSsl()) (void)QSslConfiguration::defaultConfiguration();
#endif
}

QString partPath(const QString& archive) { return archive + QStringLiteral(".part"); }

}  // namespace

void VoicePack::startDownload(const Source& source) {
  const QString part = partPath(archivePath(source));
  m_partFd = openPart(part);
  if (m_partFd < 0) {
    fail(tr("음성 파일을 저장할 수 없습니다: %1").arg(QDir::toNativeSeparators(part)));
    return;
  }
  struct stat st;
  const qint64 size = ::fstat(m_partFd, &st) == 0 ? qint64(st.st_size) : 0;
  // A part as long as the archive or longer is no part of it: fetched whole.
  const qint64 offset = size > 0 && size < source.size ? size : 0;
  const bool secure = source.url.scheme() == QLatin1String("https");
  // The digest of what is already there is read on the pool, and the TLS
  // library loaded there before the request needs it; the download then
  // adds to the digest.
  const int run = m_run;
  runOnPool<std::shared_ptr<Sha256Stream>>(
      this,
      [part, offset, secure] {
        if (secure) loadTls();
        auto digest = std::make_shared<Sha256Stream>();
        return offset == 0 || digest->addFile(part, offset) ? digest : std::shared_ptr<Sha256Stream>();
      },
      [this, run, source, offset](const std::shared_ptr<Sha256Stream>& digest) {
        if (run != m_run || !m_busy) return;
        if (digest)
          sendRequest(source, offset, digest);
        else
          sendRequest(source, 0, std::make_shared<Sha256Stream>());
      });
}

void VoicePack::sendRequest(const Source& source, qint64 offset, std::shared_ptr<Sha256Stream> digest) {
  m_offset = offset;
  m_received = offset;
  m_digest = std::move(digest);
  m_accepted = false;
  m_refused = false;
  m_replyFailure.clear();
  QNetworkRequest request(source.url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Kestrel"));
  request.setTransferTimeout(transferTimeoutMs);
  if (offset > 0) request.setRawHeader("Range", "bytes=" + QByteArray::number(offset) + '-');
  if (!m_nam) m_nam = new QNetworkAccessManager(this);
  QNetworkReply* reply = m_nam->get(request);
  reply->setReadBufferSize(kReadBufferBytes);
  m_reply = reply;
  const int run = m_run;
  connect(reply, &QIODevice::readyRead, this, [this, reply, run] {
    if (run == m_run && m_busy) takeData(reply, false);
  });
  connect(reply, &QNetworkReply::finished, this, [this, reply, run] {
    reply->deleteLater();
    if (m_reply == reply) m_reply = nullptr;
    // Cancelled by the user: cancel or remove has told it already. A time-out
    // ends with the same error and is a failure like any other.
    if (run != m_run || !m_busy) return;
    takeData(reply, true);
    if (reply->error() != QNetworkReply::NoError)
      m_replyFailure = reply->errorString();
    else if (m_refused || !m_accepted)
      m_replyFailure =
          QStringLiteral("HTTP %1").arg(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
    // Even a broken-off body is written out whole: a later run resumes after it.
    if (m_accepted)
      m_writer->finish();
    else
      downloadFinished({});
  });
}

void VoicePack::takeData(QNetworkReply* reply, bool last) {
  if (m_refused) {
    reply->readAll();
    return;
  }
  if (!m_accepted) {
    // What the body is decides where it goes: only the archive's bytes from
    // where the part ends, or the whole archive from its start.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool resumed = status == 206 && rangeStart(reply->rawHeader("Content-Range")) == m_offset && m_offset > 0;
    if (!resumed && status != 200) {
      m_refused = true;
      reply->readAll();
      return;
    }
    if (!resumed) {
      m_offset = 0;
      m_received = 0;
      m_digest = std::make_shared<Sha256Stream>();
    }
    m_accepted = true;
    const int run = m_run;
    // Called on the writer's thread; this object outlives the writer.
    const auto notice = [this, run] {
      QMetaObject::invokeMethod(this, [this, run] { writerNews(run); }, Qt::QueuedConnection);
    };
    m_writer = std::make_unique<PartWriter>(std::exchange(m_partFd, -1), m_offset, std::move(m_digest), notice);
    m_future = m_writer->ended();
  }
  // The writer's next notice reads on. The reply's last bytes go at once:
  // its buffer bounds them.
  if (!last && m_writer->pending() > kBacklogBytes) return;
  m_writer->add(reply->readAll());
}

void VoicePack::writerNews(int run) {
  if (run != m_run || !m_busy || !m_writer) return;
  const PartWriter::State state = m_writer->take();
  if (state.failed) {
    writeFailed();
    return;
  }
  m_received = state.partBytes;
  const qint64 total = qMax<qint64>(downloadBytes(), 1);
  const qint64 have = m_received + m_doneBytes;
  setProgress(tr("받는 중 %1 / %2 MB").arg(have / 1048576).arg(total / 1048576), qMin(0.95, have * 0.95 / total));
  if (state.closed)
    downloadFinished(state.digest);
  else if (m_reply && state.pending <= kBacklogBytes && m_reply->bytesAvailable() > 0)
    takeData(m_reply, false);
}

void VoicePack::writeFailed() {
  const Source source = m_sources.value(m_current);
  fail(tr("음성 파일을 저장할 수 없습니다: %1").arg(QDir::toNativeSeparators(partPath(archivePath(source)))));
  // Its finished() finds the run over.
  if (m_reply) m_reply->abort();
}

void VoicePack::closePart() {
  if (m_partFd >= 0) ::close(m_partFd);
  m_partFd = -1;
}

void VoicePack::downloadFinished(const QByteArray& digest) {
  closePart();
  const Source source = m_sources.value(m_current);
  const QString path = archivePath(source);
  const QString part = partPath(path);
  if (!m_replyFailure.isEmpty()) {
    // Nothing of a refused body was written: the part keeps only archive bytes.
    if (QFileInfo(part).size() == 0) QFile::remove(part);
    fail(tr("음성 파일을 받지 못했습니다. 인터넷 연결을 확인하세요. (%1)").arg(m_replyFailure));
    return;
  }
  // Deleting a file of some hundred megabytes can take longer than a frame:
  // the part and the archive are moved on the pool.
  if (m_received != source.size || digest != source.sha256) {
    runStep(
        [part] {
          QFile::remove(part);
          return tr("받은 음성 파일이 손상되었거나 원본과 다릅니다. 다시 시도해 주세요.");
        },
        [this](const QString& message) { fail(message); });
    return;
  }
  runStep(
      [part, path] {
        QFile::remove(path);
        return QFile::rename(part, path) ? QString()
                                         : tr("음성 파일을 저장할 수 없습니다: %1").arg(QDir::toNativeSeparators(path));
      },
      [this, source](const QString& message) {
        if (message.isEmpty())
          extract(source);
        else
          fail(message);
      });
}
