#include "voice_pack.h"

#include "base/pool_task.h"
#include "part_writer.h"
#include "sha256_stream.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kLibrary[] = "engine/libsherpa-onnx-c-api.so";
constexpr char kVoiceFile[] = "model/voice.bin";

}  // namespace

VoicePack::VoicePack(QObject* parent) : QObject(parent), m_sources(defaultSources()), m_dir(defaultDir()) {
  emit changed();
}

VoicePack::~VoicePack() {
  // The writer's thread posts its notices to this object: it ends first.
  m_writer.reset();
  // The unpacking task writes into this pack's folder: it stops at its next
  // block once told.
  if (m_cancelFlag) m_cancelFlag->store(true);
  m_future.waitForFinished();
  closePart();
}

QString VoicePack::defaultDir() {
  const QString chosen = qEnvironmentVariable("KESTREL_VOICE_DIR");
  if (!chosen.isEmpty())
    return QDir::cleanPath(chosen);
  return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QStringLiteral("/Kestrel/voices"));
}

bool VoicePack::makeDir() const {
  if (!QDir().mkpath(m_dir))
    return false;
  const QByteArray path = QFile::encodeName(m_dir);
  struct stat st;
  // Taken over only when it is the user's: another account's folder stays theirs.
  if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
    return false;
  return ::chmod(path.constData(), S_IRWXU) == 0;
}

void VoicePack::setDir(const QString& path) {
  m_dir = QDir::cleanPath(path);
  forget();
  emit changed();
}

void VoicePack::setSources(const QList<Source>& sources) {
  m_sources = sources;
  emit changed();
}

QString VoicePack::enginePath() const { return m_dir + QLatin1Char('/') + QLatin1String(kLibrary); }

QString VoicePack::modelDir() const { return m_dir + QStringLiteral("/model"); }

QString VoicePack::archivePath(const Source& source) const {
  return m_dir + QStringLiteral("/download/") + source.fileName;
}

bool VoicePack::present() const {
  return QFileInfo::exists(m_dir + QLatin1Char('/') + QLatin1String(pack_files::kMarkerName)) &&
         QFileInfo::exists(enginePath()) && QFileInfo::exists(m_dir + QLatin1Char('/') + QLatin1String(kVoiceFile));
}

VoicePack::Look VoicePack::lookAt(const QString& dir, pack_files::DigestCache* digests) {
  Look look;
  const pack_files::Listing listing = pack_files::check(dir, digests);
  look.installed = listing.ok && listing.paths.contains(QLatin1String(kLibrary)) &&
                   listing.paths.contains(QLatin1String(kVoiceFile));
  if (!look.installed)
    return look;
  QDirIterator it(dir, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    look.diskBytes += it.fileInfo().size();
  }
  return look;
}

bool VoicePack::installed() {
  if (m_removing)
    return false;
  // The three files are only looked for here; a pack without them needs no
  // look on the pool to be told apart.
  if (!present()) {
    // Gone since a look found them: told outside this read, which a binding
    // may be making.
    if (m_installed)
      QMetaObject::invokeMethod(this, &VoicePack::refresh, Qt::QueuedConnection);
    return false;
  }
  refresh();
  return m_installed;
}

qlonglong VoicePack::diskBytes() {
  return installed() ? m_diskBytes : 0;
}

bool VoicePack::known() const { return m_removing || m_knownSerial == m_serial || !present(); }

void VoicePack::refresh() {
  if (m_removing)
    return;
  if (!present()) {
    const bool differs = m_installed || m_diskBytes != 0;
    m_installed = false;
    m_diskBytes = 0;
    if (differs)
      emit changed();
    return;
  }
  if (m_looking) {
    m_lookAgain = true;
    return;
  }
  m_looking = true;
  m_lookAgain = false;
  const int serial = m_serial;
  const QString dir = m_dir;
  const std::shared_ptr<pack_files::DigestCache> digests = m_digests;
  runOnPool<Look>(
      this, [dir, digests] { return lookAt(dir, digests.get()); },
      [this, serial](const Look& look) { looked(serial, look); });
}

void VoicePack::looked(int serial, const Look& look) {
  m_looking = false;
  if (serial == m_serial) {
    const bool differs =
        m_knownSerial != serial || look.installed != m_installed || look.diskBytes != m_diskBytes;
    m_knownSerial = serial;
    m_installed = look.installed;
    m_diskBytes = look.diskBytes;
    if (differs)
      emit changed();
  }
  // A read came while the disk was being looked at: it may have followed a
  // change the look had already passed.
  if (m_lookAgain && !m_removing)
    refresh();
}

void VoicePack::forget() {
  ++m_serial;
  m_installed = false;
  m_diskBytes = 0;
}

qlonglong VoicePack::downloadBytes() const {
  qlonglong sum = 0;
  for (const Source& s : m_sources)
    sum += s.size;
  return sum;
}

void VoicePack::beginRemoval() {
  m_removing = true;
  forget();
  emit changed();
}

void VoicePack::remove() {
  cancel();
  m_future.waitForFinished();
  // Its outcome is not told: whatever is left reads as not installed.
  QDir(m_dir).removeRecursively();
  m_removing = false;
  forget();
  emit changed();
}
