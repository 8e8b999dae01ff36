#pragma once
// The voice pack's two archives as the window's tests serve them from a
// loopback server: the engine's in the release layout holding the tests'
// sine voice as the speech library, the model's with small files. The
// program's pack is pointed at them, and back at its built-in sources when
// the test is done.

#include "file_server.h"
#include "pack_fixture.h"

#include <QDir>
#include <QFile>

#include <memory>

class ServedPack {
 public:
  ServedPack(VoicePack* pack, const QString& folder, const QString& library)
      : m_pack(pack), m_folder(folder), m_library(library) {}

  // mode: "ranges", "stall" (a thousand bytes, then nothing) or
  // "unavailable" (503). False when the archives could not be made.
  bool serve(const QString& mode) {
    if (!m_server && !start()) return false;
    const QHash<QString, FileServer::Mode> modes{
        {QStringLiteral("ranges"), FileServer::Ranges},
        {QStringLiteral("stall"), FileServer::Stall},
        {QStringLiteral("unavailable"), FileServer::Unavailable}};
    if (!modes.contains(mode)) return false;
    m_server->mode = modes.value(mode);
    m_server->log.clear();
    m_server->aborted = 0;
    QList<VoicePack::Source> sources = m_sources;
    for (VoicePack::Source& source : sources) source.url = m_server->url(source.fileName);
    m_pack->setSources(sources);
    return true;
  }

  QStringList log() const { return m_server ? m_server->log : QStringList(); }
  int aborted() const { return m_server ? m_server->aborted : 0; }

  void forget() {
    m_server.reset();
    m_pack->setSources(VoicePack::defaultSources());
  }

 private:
  // The built-in table's names, folders and kept members, with archives
  // of the test's own in their place.
  bool start() {
    const QString served = m_folder + QStringLiteral("/served");
    QFile library(m_library);
    if (!QDir().mkpath(served) || !library.open(QIODevice::ReadOnly)) return false;
    const QMap<QString, QByteArray> engine{{QStringLiteral("lib/libsherpa-onnx-c-api.so"), library.readAll()},
                                           {QStringLiteral("lib/libonnxruntime.so"), QByteArray(2048, 'r')},
                                           {QStringLiteral("LICENSE"), QByteArray("Apache License 2.0\n")},
                                           {QStringLiteral("bin/sherpa-onnx"), QByteArray(512, 'b')}};
    m_sources.clear();
    int made = 0;
    for (const VoicePack::Source& builtIn : VoicePack::defaultSources()) {
      const bool isEngine = builtIn.subdir == QLatin1String("engine");
      VoicePack::Source source = pack_fixture::archive(
          m_folder + QStringLiteral("/staging%1").arg(++made), served, builtIn.fileName,
          QFileInfo(builtIn.fileName).completeBaseName().chopped(4), isEngine ? engine : pack_fixture::smallModel());
      if (source.sha256.size() != 64) return false;
      source.subdir = builtIn.subdir;
      source.keep = builtIn.keep;
      m_sources.append(source);
    }
    m_server = std::make_unique<FileServer>(served);
    return true;
  }

  VoicePack* m_pack;
  QString m_folder;
  QString m_library;
  std::unique_ptr<FileServer> m_server;
  QList<VoicePack::Source> m_sources;
};
