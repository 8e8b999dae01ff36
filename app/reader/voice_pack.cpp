#include "voice_pack.h"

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

VoicePack::VoicePack(QObject* parent) : QObject(parent), m_dir(defaultDir()) { emit changed(); }

VoicePack::~VoicePack() = default;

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
  emit changed();
}

void VoicePack::setSources(const QList<Source>& sources) { m_sources = sources; }

QString VoicePack::enginePath() const { return m_dir + QLatin1Char('/') + QLatin1String(kLibrary); }

QString VoicePack::modelDir() const { return m_dir + QStringLiteral("/model"); }

QString VoicePack::archivePath(const Source& source) const {
  return m_dir + QStringLiteral("/download/") + source.fileName;
}

bool VoicePack::installed() const {
  if (!QFileInfo::exists(m_dir + QLatin1Char('/') + QLatin1String(pack_files::kMarkerName)) ||
      !QFileInfo::exists(enginePath()) || !QFileInfo::exists(m_dir + QLatin1Char('/') + QLatin1String(kVoiceFile)))
    return false;
  const pack_files::Listing listing = pack_files::check(m_dir, &m_digests);
  return listing.ok && listing.paths.contains(QLatin1String(kLibrary)) &&
         listing.paths.contains(QLatin1String(kVoiceFile));
}

qlonglong VoicePack::downloadBytes() const {
  qlonglong sum = 0;
  for (const Source& s : m_sources)
    sum += s.size;
  return sum;
}

qlonglong VoicePack::diskBytes() const {
  if (!installed())
    return 0;
  qlonglong sum = 0;
  QDirIterator it(m_dir, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    sum += it.fileInfo().size();
  }
  return sum;
}

void VoicePack::remove() {
  // Its outcome is not told: whatever is left reads as not installed.
  QDir(m_dir).removeRecursively();
  emit changed();
}
