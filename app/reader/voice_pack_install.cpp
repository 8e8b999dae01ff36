// The pack's installation run: each archive verified if already there, else
// downloaded (voice_pack_download.cpp), then unpacked on the pool; the
// marker last. Only the network and the run's state live on the GUI
// thread: every read of a whole file, and every write or deletion that may
// wait for the disk, is a pool task.

#include "voice_pack.h"

#include "base/pool_task.h"
#include "pack_members.h"
#include "part_writer.h"
#include "tar_bz2.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QNetworkReply>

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
  // A step of a cancelled run may still be finishing (the writer its piece,
  // the unpacking its block, tens of milliseconds): it must not write into
  // the files this run makes again, and the window does not wait for it.
  if (m_future.isRunning()) {
    m_installQueued = true;
    auto* stopping = new QFutureWatcher<void>(this);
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
    const std::shared_ptr<std::atomic<bool>> cancelFlag = m_cancelFlag;
    runStep(
        [dir, cancelFlag] {
          pack_files::writeMarker(dir);
          // A cancelled run keeps its downloads for the next.
          if (!cancelFlag->load()) QDir(dir + QStringLiteral("/download")).removeRecursively();
          return QString();
        },
        [this](const QString&) {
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

void VoicePack::extract(const Source& source) {
  const int n = qMax(1, int(m_sources.size()));
  const double base = 0.95 + 0.05 * m_current / n;
  setProgress(tr("설치하는 중…"), base);
  // The report may have been answered by a cancel.
  if (!m_busy) return;
  const QString target = m_dir + QLatin1Char('/') + source.subdir;
  const TarBz2::Filter keep = pack_members::filter(source.keep);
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
  runStep(
      [archive, target, keep, progress, cancelFlag] {
        // What an earlier unpacking left goes first.
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        QString error;
        // The reader's default limits are the pack's.
        if (!TarBz2::extract(archive, target, keep, &error, progress, cancelFlag.get()))
          return tr("음성 파일의 압축을 풀지 못했습니다. (%1)").arg(error.isEmpty() ? tr("취소했습니다") : error);
        if (cancelFlag->load()) return tr("취소했습니다");
        // The archive stays until the whole run passed (the end removes the
        // download folder): a run that fails later unpacks it again, unfetched.
        if (QDir(target).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty())
          return tr("음성 파일의 내용이 예상과 다릅니다.");
        return QString();
      },
      [this](const QString& message) {
        if (message.isEmpty())
          advance();
        else
          fail(message);
      });
}

void VoicePack::runStep(std::function<QString()> work, std::function<void(const QString&)> done) {
  const int run = m_run;
  m_future = QFuture<void>(runOnPool<QString>(this, std::move(work), [this, run, done](const QString& message) {
    if (run == m_run && m_busy) done(message);
  }));
}

void VoicePack::fail(const QString& message) {
  if (m_writer) m_writer->stop();
  closePart();
  m_busy = false;
  m_error = message;
  setProgress(message, 0);
  emit changed();
  // A refused run leaves no half pack: what it unpacked goes, on the pool,
  // once the writer is done, and the run ends when it is gone. A new run
  // waits for it through m_future.
  QStringList unpacked;
  for (const Source& source : std::as_const(m_sources))
    if (!source.subdir.isEmpty()) unpacked << m_dir + QLatin1Char('/') + source.subdir;
  const QFuture<void> before = m_future;
  const int run = m_run;
  m_future = QFuture<void>(runOnPool<bool>(
      this,
      [before, unpacked] {
        QFuture<void>(before).waitForFinished();
        for (const QString& folder : unpacked) QDir(folder).removeRecursively();
        return true;
      },
      [this, run](bool) {
        if (run == m_run) emit finished(false);
      }));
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
  // The writer drops what it holds and closes the part on its own thread;
  // a new run and remove() wait for it through m_future.
  if (m_writer) m_writer->stop();
  if (m_cancelFlag) m_cancelFlag->store(true);
  closePart();
  m_error.clear();
  setProgress(tr("취소했습니다"), 0);
  emit changed();
  emit finished(false);
}
