// The natural voice: the voice pack's speech library, loaded on the first
// request and kept until unload.

#include "pack_files.h"
#include "speech_records.h"
#include "speech_worker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace {

// Used both when the pack check fails and when the library cannot create a synthesiser from the
// files.
QString damagedMessage() {
  return QCoreApplication::translate("ReadAloud",
                                     "AI 음성 파일이 손상되었습니다. 설정에서 음성을 지우고 다시 받아 주세요.");
}

// The library reads whatever it is given and may end the process on bytes
// it cannot parse, so only a pack whose marker vouches for every file, the
// library among them, is handed to it.
bool packIntact(const QString& libraryPath, const QString& modelDir) {
  // Cleaning drops a trailing slash, so that path() gives the folder above: "/p/model/" becomes
  // "/p/model" and the pack "/p". Uncleaned, the pack would come out as "/p/model".
  const QString model = QDir::cleanPath(QFileInfo(modelDir).absoluteFilePath());
  const QString pack = QFileInfo(model).path();
  const pack_files::Listing listing = pack_files::check(pack);
  if (!listing.ok)
    return false;
  // The listing is searched by path relative to the pack: "/p/lib/x.so" is looked up as
  // "lib/x.so".
  const QString library = QDir(pack).relativeFilePath(QFileInfo(libraryPath).absoluteFilePath());
  return listing.paths.contains(library) && model == pack + QStringLiteral("/model");
}

}  // namespace

bool SpeechWorker::loadAi(const QString& libraryPath, const QString& modelDir, QString* message) {
  // m_tts is set last, so it alone tells that everything is loaded. Until it is cleared, the paths
  // of later requests are not looked at.
  if (m_tts)
    return true;
  const QString cantLoad = QCoreApplication::translate("ReadAloud", "AI 음성 엔진을 불러오지 못했습니다.");
  if (!QFileInfo(libraryPath).isFile()) {
    *message = cantLoad;
    return false;
  }
  if (!packIntact(libraryPath, modelDir)) {
    *message = damagedMessage();
    return false;
  }
  // Its own dependencies lie beside it, where its run path points.
  m_library = ::dlopen(QFile::encodeName(libraryPath).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!m_library) {
    *message = cantLoad;
    return false;
  }
  const auto create = reinterpret_cast<CreateTts>(::dlsym(m_library, "SherpaOnnxCreateOfflineTts"));
  m_destroyTts = reinterpret_cast<DestroyTts>(::dlsym(m_library, "SherpaOnnxDestroyOfflineTts"));
  m_generateAudio = reinterpret_cast<Generate>(::dlsym(m_library, "SherpaOnnxOfflineTtsGenerateWithConfig"));
  m_destroyAudio = reinterpret_cast<DestroyAudio>(::dlsym(m_library, "SherpaOnnxDestroyOfflineTtsGeneratedAudio"));
  if (!create || !m_destroyTts || !m_generateAudio || !m_destroyAudio) {
    // Here m_library is open, m_tts is null and some function pointers may be null, so unload()
    // has to cope with that state. Without it the next attempt would overwrite the handle with
    // that of a second dlopen.
    unload();
    *message = QCoreApplication::translate("ReadAloud", "AI 음성 엔진의 버전이 맞지 않습니다.");
    return false;
  }
  // paths owns the bytes that files points into, so both must live until create() has returned.
  QByteArray paths[speech_records::kModelFileCount];
  const char* files[speech_records::kModelFileCount];
  for (int i = 0; i < speech_records::kModelFileCount; ++i) {
    paths[i] = QFile::encodeName(modelDir + QLatin1Char('/') + QLatin1String(speech_records::kModelFiles[i]));
    files[i] = paths[i].constData();
  }
  const auto config = speech_records::ttsConfig(threadCount(), "cpu", files);
  m_tts = create(config.data());
  if (!m_tts) {
    unload();
    *message = damagedMessage();
    return false;
  }
  return true;
}

QByteArray SpeechWorker::synthesizeAi(const QString& text, const QString& language, int voice, double speed,
                                      const QString& libraryPath, const QString& modelDir, int* sampleRate,
                                      QString* message) {
  if (!loadAi(libraryPath, modelDir, message))
    return {};
  // utf8 and json are named locals because only their pointers are passed on; temporaries would be
  // gone before the generate call. For "ko" the json is {"lang": "ko"}.
  const QByteArray utf8 = text.toUtf8();
  const QByteArray json = "{\"lang\": \"" + language.toLatin1() + "\"}";
  const auto config = speech_records::generationConfig(static_cast<float>(speed), voice, json.constData());
  const void* record = m_generateAudio(m_tts, utf8.constData(), config.data(), nullptr, nullptr);
  if (record) {
    const speech_records::Audio audio = speech_records::readAudio(record);
    if (audio.count > 0 && audio.samples) {
      *sampleRate = audio.sampleRate;
      // The samples belong to the record, so they are converted into an array of our own before
      // the record is destroyed.
      QByteArray pcm = floatToPcm16(audio.samples, audio.count);
      m_destroyAudio(record);
      return pcm;
    }
    // A record without samples still has to be given back; it then ends in the same message as no
    // record at all, with *sampleRate left as it was.
    m_destroyAudio(record);
  }
  *message = QCoreApplication::translate("ReadAloud", "이 문장을 읽지 못했습니다.");
  return {};
}
