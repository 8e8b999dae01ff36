// The pack's two archives: the speech library's Linux build and the voice
// model, at the release site the setting "voicePackSite" names.

#include "voice_pack.h"

#include "pack_members.h"

#include <QSettings>

namespace {

// Sizes and digests as published with each release. The digests are not
// known here: an archive without one is never fetched, and the pack is not
// offered (available() is false) until both are filled in.
struct Published {
  const char* folder;
  const char* fileName;
  qint64 size;
  const char* sha256;
  const char* subdir;
  // The members it unpacks are its lists' installed ones.
  const pack_members::Lists& (*members)();
};

const Published kArchives[] = {
    {"v1.13.8", "sherpa-onnx-v1.13.8-linux-x64-shared.tar.bz2", 0, "", "engine", pack_members::engine},
    {"tts-models", "sherpa-onnx-supertonic-3-tts-int8-2026-05-11.tar.bz2", 128774318, "", "model",
     pack_members::model},
};

}  // namespace

QList<VoicePack::Source> VoicePack::defaultSources() {
  QString site = QSettings().value(QStringLiteral("voicePackSite"), QStringLiteral("https://github.com/k2-fsa/sherpa-onnx")).toString();
  while (site.endsWith(QLatin1Char('/'))) site.chop(1);
  QList<Source> sources;
  for (const Published& archive : kArchives) {
    Source source;
    source.fileName = QString::fromLatin1(archive.fileName);
    source.url = QUrl(site + QStringLiteral("/releases/download/") + QLatin1String(archive.folder) +
                      QLatin1Char('/') + source.fileName);
    source.size = archive.size;
    source.sha256 = archive.sha256;
    source.subdir = QString::fromLatin1(archive.subdir);
    source.keep = archive.members().installed;
    sources.append(source);
  }
  return sources;
}
