// The pack's installation run: each archive verified if already there, else
// downloaded with resume and hashed as it arrives, then unpacked on the
// pool; the marker last. Only the network and the run's state live on the
// GUI thread: every read of a whole file is a pool task.

#include "voice_pack.h"

#include "pool_task.h"
#include "sha256_stream.h"
#include "tar_bz2.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr qint64 kReadBufferBytes = qint64(1) << 20;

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

}  // namespace

void VoicePack::setProgress(const QString& status, double progress) {
  m_status = status;
  m_progress = progress;
  emit progressChanged();
}

bool VoicePack::available() const {
  for (const Source& source : m_sources)
    if (source.sha256.size() != 64 || source.size <= 0) return false;
  return true;
}

void VoicePack::install() {
  if (m_busy || m_installQueued) return;
  // An unpacking task of a cancelled run may still be finishing its block
  // (tens of milliseconds): it must not write into the folders this run
  // makes again, and the window does not wait for it.
  if (m_future.isRunning()) {
    m_installQueued = true;
    auto* stopping = new QFutureWatcher<QString>(this);
    connect(stopping, &QFutureWatcherBase::finished, this, [this, stopping] {
      stopping->deleteLater();
      if (!m_installQueued) return;
      m_installQueued = false;
      install();
    });
    stopping->setFuture(m_future);
    return;
  }
  m_busy = true;
  ++m_run;
  m_error.clear();
  m_current = -1;
  m_doneBytes = 0;
  m_cancelFlag = std::make_shared<std::atomic<bool>>(false);
  if (!makeDir() || !QDir().mkpath(m_dir + QStringLiteral("/download"))) {
    fail(tr("음성 파일을 저장할 수 없습니다: %1").arg(QDir::toNativeSeparators(m_dir)));
    return;
  }
  QFile::remove(m_dir + QLatin1Char('/') + QLatin1String(pack_files::kMarkerName));
  forget();
  emit changed();
  advance();
}

void VoicePack::advance() {
  if (m_current >= 0) m_doneBytes += m_sources[m_current].size;
  ++m_current;
  const int run = m_run;
  if (m_current >= m_sources.size()) {
    // The marker vouches for every file by its digest: reading them all is
    // the pool's work.
    const QString dir = m_dir;
    runOnPool<bool>(
        this, [dir] { return pack_files::writeMarker(dir); },
        [this, run](bool) {
          if (run != m_run || !m_busy) return;
          QDir(m_dir + QStringLiteral("/download")).removeRecursively();
          m_busy = false;
          forget();
          setProgress(tr("설치를 마쳤습니다"), 1.0);
          emit changed();
          emit finished(true);
        });
    return;
  }
  const Source source = m_sources[m_current];
  if (!available()) {
    // Without the published digest nothing fetched could be vouched for.
    fail(tr("음성 파일의 내용이 예상과 다릅니다."));
    return;
  }
  const QString path = archivePath(source);
  if (QFileInfo(path).size() != source.size) {
    startDownload(source);
    return;
  }
  runOnPool<QByteArray>(
      this, [path] { return pack_files::fileDigest(path); },
      [this, run, source](const QByteArray& digest) {
        if (run != m_run || !m_busy) return;
        if (digest == source.sha256)
          extract(source);
        else
          startDownload(source);
      });
}

void VoicePack::startDownload(const Source& source) {
  const QString part = archivePath(source) + QStringLiteral(".part");
  m_partFd = openPart(part);
  if (m_partFd < 0) {
    fail(tr("음성 파일을 저장할 수 없습니다: %1").arg(QDir::toNativeSeparators(part)));
    return;
  }
  struct stat st;
  const qint64 offset = ::fstat(m_partFd, &st) == 0 ? qint64(st.st_size) : 0;
  // A part as long as the archive or longer is no part of it: fetched whole.
  if (offset <= 0 || offset >= source.size) {
    sendRequest(source, 0, std::make_shared<Sha256Stream>());
    return;
  }
  // The digest of what is already there is read on the pool; the download
  // then adds to it.
  const int run = m_run;
  runOnPool<std::shared_ptr<Sha256Stream>>(
      this,
      [part, offset] {
        auto digest = std::make_shared<Sha256Stream>();
        return digest->addFile(part, offset) ? digest : std::shared_ptr<Sha256Stream>();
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
  m_writeFailed = false;
  m_accepted = false;
  m_refused = false;
  QNetworkRequest request(source.url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Kestrel"));
  request.setTransferTimeout(transferTimeoutMs);
  if (offset > 0) request.setRawHeader("Range", "bytes=" + QByteArray::number(offset) + '-');
  if (!m_nam) m_nam = new QNetworkAccessManager(this);
  QNetworkReply* reply = m_nam->get(request);
  // Each piece is written and hashed on this thread: a bounded buffer keeps
  // every piece small however fast the bytes come.
  reply->setReadBufferSize(kReadBufferBytes);
  m_reply = reply;
  const int run = m_run;
  connect(reply, &QIODevice::readyRead, this, [this, reply] { takeData(reply); });
  connect(reply, &QNetworkReply::finished, this, [this, reply, run, source] {
    reply->deleteLater();
    if (m_reply == reply) m_reply = nullptr;
    // Cancelled by the user: cancel or remove has told it already. A time-out
    // ends with the same error and is a failure like any other.
    if (run != m_run || !m_busy) return;
    takeData(reply);
    downloadFinished(reply, source);
  });
}

void VoicePack::takeData(QNetworkReply* reply) {
  if (m_writeFailed || m_refused || m_partFd < 0) {
    reply->readAll();
    return;
  }
  if (!m_accepted) {
    // What the body is decides where it goes: only the archive's bytes from
    // where the part ends, or the whole archive from its start.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 206 && rangeStart(reply->rawHeader("Content-Range")) == m_offset && m_offset > 0) {
      ::lseek(m_partFd, m_offset, SEEK_SET);
    } else if (status == 200) {
      if (::ftruncate(m_partFd, 0) != 0) {
        writeFailed(reply);
        return;
      }
      ::lseek(m_partFd, 0, SEEK_SET);
      m_offset = 0;
      m_received = 0;
      m_digest = std::make_shared<Sha256Stream>();
    } else {
      m_refused = true;
      reply->readAll();
      return;
    }
    m_accepted = true;
  }
  const QByteArray bytes = reply->readAll();
  qint64 done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(m_partFd, bytes.constData() + done, size_t(bytes.size() - done));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      writeFailed(reply);
      return;
    }
    done += wrote;
  }
  m_digest->add(bytes.constData(), bytes.size());
  m_received += bytes.size();
  const qint64 total = qMax<qint64>(downloadBytes(), 1);
  const qint64 have = m_received + m_doneBytes;
  setProgress(tr("받는 중 %1 / %2 MB").arg(have / 1048576).arg(total / 1048576), qMin(0.95, have * 0.95 / total));
}

void VoicePack::writeFailed(QNetworkReply* reply) {
  m_writeFailed = true;
  const Source source = m_sources.value(m_current);
  closePart();
  fail(tr("음성 파일을 저장할 수 없습니다: %1")
           .arg(QDir::toNativeSeparators(archivePath(source) + QStringLiteral(".part"))));
  reply->abort();
}

void VoicePack::closePart() {
  if (m_partFd >= 0) ::close(m_partFd);
  m_partFd = -1;
}

void VoicePack::downloadFinished(QNetworkReply* reply, const Source& source) {
  closePart();
  const QString part = archivePath(source) + QStringLiteral(".part");
  if (reply->error() != QNetworkReply::NoError || m_refused || !m_accepted) {
    // Nothing of a refused body was written: the part keeps only archive bytes.
    const QString reason = reply->error() != QNetworkReply::NoError
                               ? reply->errorString()
                               : QStringLiteral("HTTP %1").arg(
                                     reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
    if (QFileInfo(part).size() == 0) QFile::remove(part);
    fail(tr("음성 파일을 받지 못했습니다. 인터넷 연결을 확인하세요. (%1)").arg(reason));
    return;
  }
  if (m_received != source.size || m_digest->hex() != source.sha256) {
    QFile::remove(part);
    fail(tr("받은 음성 파일이 손상되었거나 원본과 다릅니다. 다시 시도해 주세요."));
    return;
  }
  const QString path = archivePath(source);
  QFile::remove(path);
  if (!QFile::rename(part, path)) {
    fail(tr("음성 파일을 저장할 수 없습니다: %1").arg(QDir::toNativeSeparators(path)));
    return;
  }
  extract(source);
}

void VoicePack::extract(const Source& source) {
  const int n = qMax(1, int(m_sources.size()));
  const double base = 0.95 + 0.05 * m_current / n;
  setProgress(tr("설치하는 중…"), base);
  // The report may have been answered by a cancel.
  if (!m_busy) return;
  const QString target = m_dir + QLatin1Char('/') + source.subdir;
  QDir(target).removeRecursively();
  QDir().mkpath(target);
  QList<QRegularExpression> patterns;
  for (const QString& pattern : source.keep)
    patterns.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)));
  const QString archive = archivePath(source);
  const std::shared_ptr<std::atomic<bool>> cancelFlag = m_cancelFlag;
  const int run = m_run;
  QPointer<VoicePack> self(this);
  const auto progress = [self, run, base, n](double fraction) {
    QMetaObject::invokeMethod(
        self.data(),
        [self, run, base, n, fraction] {
          if (self && self->m_run == run && self->m_busy)
            self->setProgress(tr("설치하는 중…"), base + 0.05 / n * fraction);
        },
        Qt::QueuedConnection);
  };
  m_future = runOnPool<QString>(
      this,
      [archive, target, patterns, progress, cancelFlag] {
        QString error;
        const auto keep = [&patterns](const QString& path) {
          for (const QRegularExpression& pattern : patterns)
            if (pattern.match(path).hasMatch()) return true;
          return false;
        };
        // The reader's default limits are the pack's.
        const bool ok = TarBz2::extract(archive, target, keep, &error, progress, cancelFlag.get());
        return ok ? QString() : error.isEmpty() ? tr("취소했습니다") : error;
      },
      [this, run, archive, target, cancelFlag](const QString& result) {
        if (cancelFlag->load() || run != m_run || !m_busy) return;
        if (!result.isEmpty()) {
          fail(tr("음성 파일의 압축을 풀지 못했습니다. (%1)").arg(result));
          return;
        }
        QFile::remove(archive);
        if (QDir(target).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty()) {
          fail(tr("음성 파일의 내용이 예상과 다릅니다."));
          return;
        }
        advance();
      });
}

void VoicePack::fail(const QString& message) {
  closePart();
  m_busy = false;
  m_error = message;
  setProgress(message, 0);
  emit changed();
  emit finished(false);
}

void VoicePack::cancel() {
  m_installQueued = false;
  if (!m_busy) return;
  // The run ends here; what its download or unpacking still tells is for
  // a run that is over.
  m_busy = false;
  ++m_run;
  if (m_reply) m_reply->abort();
  m_reply = nullptr;
  if (m_cancelFlag) m_cancelFlag->store(true);
  closePart();
  m_error.clear();
  setProgress(tr("취소했습니다"), 0);
  emit changed();
  emit finished(false);
}
