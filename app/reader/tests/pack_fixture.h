#pragma once
// Voice packs made for the tests: a library file (ours or the real one)
// with the files beside it, model files of given bytes, and the marker.

#include "reader/pack_files.h"
#include "reader/voice_pack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTest>

namespace pack_fixture {

// What the pack's look at the disk, begun by this read, finds.
inline bool lookedInstalled(VoicePack& pack) {
  pack.installed();
  if (!QTest::qWaitFor([&] { return !pack.checking(); }, 20000))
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
