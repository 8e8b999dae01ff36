#include "tar_bz2.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <bzlib.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace TarBz2 {
namespace {

constexpr qint64 kChunkBytes = 65536;
constexpr qint64 kOutputBytes = 262144;
constexpr qint64 kBlockBytes = 512;

QString formatError() { return QCoreApplication::translate("TarBz2", "압축 파일 형식이 올바르지 않습니다."); }

QString writeError(const QString& path) {
  return QCoreApplication::translate("TarBz2", "파일을 쓸 수 없습니다: %1").arg(QDir::toNativeSeparators(path));
}

// A NUL-ended text field of a header, as UTF-8.
QString textField(const char* header, int offset, int length) {
  const char* start = header + offset;
  const char* end = static_cast<const char*>(std::memchr(start, 0, static_cast<size_t>(length)));
  return QString::fromUtf8(start, end ? end - start : length);
}

// The size field: base-256 when its first byte has the high bit set (the
// last eight bytes, big-endian), octal text otherwise, anything but the
// digits (spaces, a NUL's padding) skipped.
qint64 sizeField(const char* header) {
  const auto* field = reinterpret_cast<const unsigned char*>(header + 124);
  if (field[0] & 0x80) {
    quint64 value = 0;
    for (int i = 4; i < 12; ++i)
      value = (value << 8) | field[i];
    return static_cast<qint64>(value);
  }
  qint64 value = 0;
  for (int i = 0; i < 12 && field[i] != 0; ++i)
    if (field[i] >= '0' && field[i] <= '7')
      value = value * 8 + (field[i] - '0');
  return value;
}

// A file descriptor closed when it goes.
class Fd {
 public:
  Fd() = default;
  ~Fd() { reset(); }
  Q_DISABLE_COPY_MOVE(Fd)

  int get() const { return m_fd; }
  bool valid() const { return m_fd >= 0; }
  void reset(int fd = -1) {
    if (m_fd >= 0)
      ::close(m_fd);
    m_fd = fd;
  }
  // Closes it, telling whether the system took all that was written.
  bool close() {
    const int fd = m_fd;
    m_fd = -1;
    return fd < 0 || ::close(fd) == 0 || errno == EINTR;
  }

 private:
  int m_fd = -1;
};

bool writeAll(int fd, const char* data, qint64 size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    data += n;
    size -= n;
  }
  return true;
}

// The tar stream as it comes out of the decompressor, in pieces of any
// size: headers, member data and padding, up to the first zero block.
class TarReader {
 public:
  TarReader(const QString& targetDir, const Filter& keep, const Limits& limits, QString* error)
      : m_targetDir(targetDir), m_keep(keep), m_limits(limits), m_error(error) {}

  bool ended() const { return m_ended; }

  // False on a failure, with *error set.
  bool feed(const char* data, qint64 size) {
    while (size > 0 && !m_ended) {
      qint64 n = 0;
      if (m_dataLeft > 0) {
        n = std::min(size, m_dataLeft);
        if (m_meta)
          m_metaBuffer.append(data, n);
        else if (m_output.valid() && !writeAll(m_output.get(), data, n))
          return fail(writeError(m_outputPath));
        m_dataLeft -= n;
        if (m_dataLeft == 0 && !endMember())
          return false;
      } else if (m_paddingLeft > 0) {
        n = std::min(size, m_paddingLeft);
        m_paddingLeft -= n;
      } else {
        n = std::min(size, kBlockBytes - m_header.size());
        m_header.append(data, n);
        if (m_header.size() == kBlockBytes && !readHeader())
          return false;
      }
      data += n;
      size -= n;
    }
    return true;
  }

  // Closes the file still open (a member cut short); false when it fails.
  bool finish() { return !m_output.valid() || m_output.close() || fail(writeError(m_outputPath)); }

 private:
  bool fail(const QString& message) {
    *m_error = message;
    return false;
  }

  bool readHeader() {
    const char* header = m_header.constData();
    // Reading stops at the first zero block; a second one is not needed.
    if (std::all_of(header, header + kBlockBytes, [](char c) { return c == 0; })) {
      m_ended = true;
      m_header.clear();
      return true;
    }
    const char type = header[156];
    QString name = textField(header, 0, 100);
    if (std::memcmp(header + 257, "ustar", 5) == 0) {
      const QString prefix = textField(header, 345, 155);
      if (!prefix.isEmpty())
        name = prefix + QLatin1Char('/') + name;
    }
    if (m_pendingName) {
      name = *m_pendingName;
      m_pendingName.reset();
    }
    const qint64 size = sizeField(header);
    m_header.clear();

    // Checked before any of the data arrives: meta members are held in
    // memory, and what the limits refuse is never written in part.
    const bool meta = type == 'L' || type == 'x' || type == 'g';
    if (size < 0 || size > (meta ? kMetaBytes : m_limits.memberBytes))
      return fail(formatError());
    const qint64 padding = (kBlockBytes - size % kBlockBytes) % kBlockBytes;
    const qint64 room = m_limits.totalBytes - m_streamBytes;
    if (kBlockBytes + padding > room || size > room - kBlockBytes - padding)
      return fail(formatError());
    m_streamBytes += kBlockBytes + size + padding;

    m_dataLeft = size;
    m_paddingLeft = padding;
    m_type = type;
    m_meta = meta;
    m_metaBuffer.clear();
    if (!meta && (type == '\0' || type == '0' || type == '7') && !startFile(name))
      return false;
    return size > 0 || endMember();
  }

  // Opens the output of a regular file the filter keeps; skipping one is
  // no failure.
  bool startFile(const QString& name) {
    // The path under the archive's top folder, then its last part.
    const qsizetype slash = name.indexOf(QLatin1Char('/'));
    const QString rel = slash < 0 ? name : name.mid(slash + 1);
    const QString fileName = rel.mid(std::max(rel.lastIndexOf(QLatin1Char('/')), rel.lastIndexOf(QLatin1Char('\\'))) + 1);
    if (rel.isEmpty() || fileName.isEmpty() || fileName == QLatin1String(".") ||
        name.contains(QLatin1String("..")) || name.contains(QChar(0)) || !m_keep || !m_keep(rel))
      return true;

    m_outputPath = m_targetDir + QLatin1Char('/') + fileName;
    if (!m_folder.valid())
      m_folder.reset(::open(QFile::encodeName(m_targetDir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!m_folder.valid())
      return fail(writeError(m_outputPath));
    // A new file in the folder itself: whatever held the name before (an
    // earlier member, a link someone planted) is dropped, not written through.
    const QByteArray encoded = QFile::encodeName(fileName);
    ::unlinkat(m_folder.get(), encoded.constData(), 0);
    m_output.reset(::openat(m_folder.get(), encoded.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    return m_output.valid() || fail(writeError(m_outputPath));
  }

  bool endMember() {
    if (m_output.valid() && !m_output.close())
      return fail(writeError(m_outputPath));
    if (m_meta && m_type == 'L') {
      const qsizetype end = m_metaBuffer.indexOf('\0');
      m_pendingName = QString::fromUtf8(end < 0 ? m_metaBuffer : m_metaBuffer.left(end));
    } else if (m_meta && m_type == 'x') {
      for (const QByteArray& line : m_metaBuffer.split('\n')) {
        const qsizetype at = line.indexOf(" path=");
        if (at >= 0)
          m_pendingName = QString::fromUtf8(line.mid(at + 6));
      }
    }
    m_meta = false;
    m_metaBuffer.clear();
    return true;
  }

  const QString m_targetDir;
  const Filter& m_keep;
  const Limits m_limits;
  QString* const m_error;

  QByteArray m_header;
  qint64 m_dataLeft = 0;
  qint64 m_paddingLeft = 0;
  qint64 m_streamBytes = 0;
  bool m_ended = false;
  char m_type = 0;
  bool m_meta = false;
  QByteArray m_metaBuffer;
  std::optional<QString> m_pendingName;
  Fd m_folder;
  Fd m_output;
  QString m_outputPath;
};

// The bzip2 decompressor; a stream that ends is followed by the next one,
// as concatenated streams make one archive.
class Bunzip {
 public:
  Bunzip() = default;
  ~Bunzip() {
    if (m_live)
      BZ2_bzDecompressEnd(&m_stream);
  }
  Q_DISABLE_COPY_MOVE(Bunzip)

  bool start() {
    m_stream = {};
    m_live = BZ2_bzDecompressInit(&m_stream, 0, 0) == BZ_OK;
    return m_live;
  }
  // A new stream over the input still pending.
  bool restart() {
    char* next = m_stream.next_in;
    const unsigned int pending = m_stream.avail_in;
    BZ2_bzDecompressEnd(&m_stream);
    if (!start())
      return false;
    m_stream.next_in = next;
    m_stream.avail_in = pending;
    return true;
  }
  bool inputPending() const { return m_stream.avail_in > 0; }
  void setInput(char* data, qint64 size) {
    m_stream.next_in = data;
    m_stream.avail_in = static_cast<unsigned int>(size);
  }
  // The library's result; *produced receives the bytes written to out.
  int decompress(char* out, qint64 room, qint64* produced) {
    m_stream.next_out = out;
    m_stream.avail_out = static_cast<unsigned int>(room);
    const int result = BZ2_bzDecompress(&m_stream);
    *produced = room - m_stream.avail_out;
    return result;
  }

 private:
  bz_stream m_stream{};
  bool m_live = false;
};

}  // namespace

bool extract(const QString& archivePath, const QString& targetDir, const Filter& keep, QString* error,
             const Progress& progress, const std::atomic<bool>* cancel, const Limits& limits) {
  QString unused;
  QString* message = error ? error : &unused;
  message->clear();

  QFile archive(archivePath);
  if (!archive.open(QIODevice::ReadOnly)) {
    *message = QCoreApplication::translate("TarBz2", "압축 파일을 열 수 없습니다: %1")
                   .arg(QDir::toNativeSeparators(archivePath));
    return false;
  }
  QDir().mkpath(targetDir);
  const qint64 archiveBytes = std::max<qint64>(1, archive.size());
  Bunzip bunzip;
  if (!bunzip.start()) {
    *message = QCoreApplication::translate("TarBz2", "압축을 풀 준비를 하지 못했습니다.");
    return false;
  }

  TarReader tar(targetDir, keep, limits, message);
  QByteArray input(kChunkBytes, Qt::Uninitialized);
  QByteArray output(kOutputBytes, Qt::Uninitialized);
  bool outputFull = false;  // the decompressor may hold more without new input
  bool streamEnded = false;
  double reported = 0;
  while (!tar.ended()) {
    if (cancel && cancel->load())
      return false;
    if (!bunzip.inputPending() && !outputFull) {
      const qint64 n = archive.read(input.data(), kChunkBytes);
      if (n <= 0)
        break;
      bunzip.setInput(input.data(), n);
      reported = std::min(1.0, static_cast<double>(archive.pos()) / static_cast<double>(archiveBytes));
      if (progress)
        progress(reported);
    }
    if (streamEnded && !bunzip.restart()) {
      *message = formatError();
      return false;
    }
    qint64 produced = 0;
    const int result = bunzip.decompress(output.data(), kOutputBytes, &produced);
    if (result != BZ_OK && result != BZ_STREAM_END) {
      *message = QCoreApplication::translate("TarBz2", "압축 파일이 손상되었습니다 (bzip2 오류 %1).").arg(result);
      return false;
    }
    streamEnded = result == BZ_STREAM_END;
    outputFull = produced == kOutputBytes;
    if (!tar.feed(output.constData(), produced))
      return false;
  }
  if (!tar.finish())
    return false;
  // An archive cut short is never taken for a whole one, however many of
  // its files were written.
  if (!tar.ended()) {
    *message = QCoreApplication::translate("TarBz2", "압축 파일이 끝까지 읽히지 않았습니다.");
    return false;
  }
  // The end block can come before the archive's last bytes are read.
  if (progress && reported < 1)
    progress(1);
  return true;
}

}  // namespace TarBz2
