#pragma once
// Voice packs made for the tests: a library file (ours or the real one)
// with the files beside it, model files of given bytes, and the marker;
// the archives a pack is installed from, made by tar.

#include "reader/pack_files.h"
#include "reader/voice_pack.h"
#include "tests/test_time.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

namespace pack_fixture {

// What the pack's look at the disk, begun by this read, finds.
inline bool lookedInstalled(VoicePack& pack) {
  pack.installed();
  if (!QTest::qWaitFor([&] { return !pack.checking(); }, TestTime::ms(20000)))
    return false;
  return pack.installed();
}

// The model files the worker hands the library, and the others a pack holds.
inline const QStringList kModelFiles = {"duration_predictor.int8.onnx",
                                        "text_encoder.int8.onnx",
                                        "vector_estimator.int8.onnx",
                                        "vocoder.int8.onnx",
                                        "tts.json",
                                        "unicode_indexer.bin",
                                        "voice.bin",
                                        "LICENSE",
                                        "README.md"};

// A program's standard output; empty when it fails or takes over a minute.
inline QString run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(TestTime::ms(60000)) || process.exitCode() != 0)
    return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline bool copyFile(const QString& from, const QString& to) {
  QFile in(from);
  return in.open(QIODevice::ReadOnly) && writeFile(to, in.readAll());
}

// engine: file name in "engine" to the file copied there; model: file name
// in "model" to its bytes. Returns false when a step fails.
inline bool make(const QString& dir, const QMap<QString, QString>& engine, const QMap<QString, QByteArray>& model,
                 bool marker = true) {
  if (!QDir().mkpath(dir + "/engine") || !QDir().mkpath(dir + "/model"))
    return false;
  for (auto it = engine.cbegin(); it != engine.cend(); ++it)
    if (!copyFile(it.value(), dir + "/engine/" + it.key()))
      return false;
  for (auto it = model.cbegin(); it != model.cend(); ++it)
    if (!writeFile(dir + "/model/" + it.key(), it.value()))
      return false;
  return !marker || pack_files::writeMarker(dir);
}

// Every model file, each of its own small bytes.
inline QMap<QString, QByteArray> smallModel() {
  QMap<QString, QByteArray> model;
  for (const QString& name : kModelFiles)
    model.insert(name, "bytes of " + name.toUtf8());
  return model;
}

// A .tar.bz2 archive made by tar as served/name: files (paths under the top
// folder to their bytes) written into staging under top first. Its size and
// the digest sha256sum gives are filled in; the digest is empty when a step
// failed.
inline VoicePack::Source archive(const QString& staging, const QString& served, const QString& name,
                                 const QString& top, const QMap<QString, QByteArray>& files) {
  VoicePack::Source source;
  source.fileName = name;
  for (auto it = files.cbegin(); it != files.cend(); ++it) {
    const QString path = staging + "/" + top + "/" + it.key();
    if (!QDir().mkpath(QFileInfo(path).path()) || !writeFile(path, it.value()))
      return source;
  }
  const QString path = served + "/" + name;
  if (QProcess::execute("tar", {"-cjf", path, "-C", staging, top}) != 0)
    return source;
  source.sha256 = run("sha256sum", {path}).left(64).toLatin1();
  source.size = QFileInfo(path).size();
  return source;
}

// The paths the marker in dir lists, when its first line is the pack's and
// every file line gives the file's size and the digest sha256sum reads;
// else none, and *wrong names the first line that is not so.
inline QStringList markerPaths(const QString& dir, QString* wrong) {
  QFile marker(dir + "/" + pack_files::kMarkerName);
  if (!marker.open(QIODevice::ReadOnly)) {
    *wrong = "no marker";
    return {};
  }
  const QStringList lines = QString::fromUtf8(marker.readAll()).split('\n', Qt::SkipEmptyParts);
  if (lines.value(0) != QLatin1String(pack_files::kMarkerLine)) {
    *wrong = lines.value(0);
    return {};
  }
  QStringList paths;
  for (const QString& line : lines.mid(1)) {
    const QStringList fields = line.split(' ');
    const QString file = dir + "/" + fields.value(2);
    if (fields.size() != 3 || fields[0].toLongLong() != QFileInfo(file).size() ||
        fields[1] != run("sha256sum", {file}).left(64)) {
      *wrong = line;
      return {};
    }
    paths << fields[2];
  }
  return paths;
}

// One byte of a file changed, its size kept.
inline bool flipByte(const QString& path, qint64 at = 0) {
  QFile f(path);
  if (!f.open(QIODevice::ReadWrite))
    return false;
  f.seek(at);
  char c = 0;
  if (!f.getChar(&c))
    return false;
  f.seek(at);
  return f.putChar(static_cast<char>(c ^ 0x5a));
}

// Whether a library of this path is mapped into the process.
inline bool mapped(const QString& path) {
  QFile maps("/proc/self/maps");
  return maps.open(QIODevice::ReadOnly) &&
         maps.readAll().contains(QFile::encodeName(
             QFileInfo(path).canonicalFilePath().isEmpty() ? path : QFileInfo(path).canonicalFilePath()));
}

}  // namespace pack_fixture
