/*
 * Sets the engine up once and answers questions about memory, OCR data and caches. initEngineOnce
 * runs initEngine, which sizes the cache from physical memory and passes on what tessdataDir and
 * tessdataLanguages find. The cache calls go through function pointers looked up once in the
 * already loaded engine module, so an engine lacking them still works.
 */
#include "engine_setup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <dlfcn.h>
#include <mutex>
#include <unistd.h>

#include "kxengine.h"

namespace {

constexpr quint64 kMiB = 1024 * 1024;
constexpr quint64 kUnknownMemory = 8ull * 1024 * kMiB;
constexpr auto kSystemTessdata = "/usr/share/tesseract-ocr/5/tessdata";

bool holdsTrainedData(const QString& folder) {
  return !folder.isEmpty() &&
         !QDir(folder).entryList({QStringLiteral("*.traineddata")}, QDir::Files | QDir::Readable).isEmpty();
}

QString programFolder() {
  // Asked from a worker before the application object exists, the folder of
  // the running program comes from the kernel instead.
  if (QCoreApplication::instance())
    return QCoreApplication::applicationDirPath();
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

// The module the engine was loaded from, found through one of its own
// functions; the module is never loaded here.
void* engineModule() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&kx_last_error), &info) || !info.dli_fname)
    return nullptr;
  // RTLD_NOLOAD gives a handle only for a module already in the process; a null handle leaves both
  // optional exports unset.
  return dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
}

const OptionalEngineExports& engineExports() {
  static const OptionalEngineExports exports = optionalExportsIn(engineModule());
  return exports;
}

void initEngine() {
  // One less than the ideal count, but at least two: 8 gives 7, while 1 and 2 both give 2.
  kx_set_threads(std::max(QThread::idealThreadCount() - 1, 2));
  kx_set_cache_budget(size_t(engineCacheBudgetFor(physicalMemoryBytes())));
  // Kept in a local because the pointer from constData must stay valid until the engine call
  // returns.
  const QByteArray folder = tessdataDir().toUtf8();
  kx_set_ocr_defaults(folder.isEmpty() ? nullptr : folder.constData(), tessdataLanguages().toUtf8().constData());
}

}  // namespace

void initEngineOnce() {
  static std::once_flag once;
  std::call_once(once, initEngine);
}

quint64 physicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0)
    return 0;
  return quint64(pages) * quint64(pageSize);
}

quint64 memoryBudgetFor(quint64 physicalBytes, int divisor, int minimumMiB, int maximumMiB) {
  const quint64 memory = physicalBytes ? physicalBytes : kUnknownMemory;
  const quint64 mib = memory / quint64(std::max(divisor, 1)) / kMiB;
  // The minimum is applied last, so it wins should it ever exceed the maximum.
  return std::max(std::min(mib, quint64(maximumMiB)), quint64(minimumMiB)) * kMiB;
}

quint64 memoryBudget(int divisor, int minimumMiB, int maximumMiB) {
  return memoryBudgetFor(physicalMemoryBytes(), divisor, minimumMiB, maximumMiB);
}

quint64 engineCacheBudgetFor(quint64 physicalBytes) {
  // 2 GiB gives 64 MiB, raised to 96; 4 GiB gives 128; 16 GiB gives 512, cut to 256.
  return memoryBudgetFor(physicalBytes, 32, 96, 256);
}

QString tessdataDirFrom(const QString& programDir, const QString& systemDir) {
  const QString own = programDir + QStringLiteral("/tessdata");
  if (holdsTrainedData(own))
    return QDir::toNativeSeparators(own);
  if (holdsTrainedData(systemDir))
    return QDir::toNativeSeparators(systemDir);
  return {};
}

QString tessdataDir() {
  static std::once_flag once;
  static QString folder;
  // This flag is separate from the one in initEngineOnce, so initEngine can call in here while its
  // own call_once is still running. Trained data installed later is noticed only after a restart.
  std::call_once(once, [] { folder = tessdataDirFrom(programFolder(), QString::fromLatin1(kSystemTessdata)); });
  return folder;
}

QString tessdataLanguagesIn(const QString& folder) {
  QStringList taken;
  if (!folder.isEmpty())
    for (const char* language : {"kor", "eng"})
      if (QFileInfo(QStringLiteral("%1/%2.traineddata").arg(folder, QLatin1String(language))).isFile())
        taken << QLatin1String(language);
  return taken.isEmpty() ? QStringLiteral("eng") : taken.join(QLatin1Char('+'));
}

QString tessdataLanguages() {
  return tessdataLanguagesIn(tessdataDir());
}

QString lastEngineError() {
  const char* text = kx_last_error();
  return text ? QString::fromUtf8(text) : QString();
}

OptionalEngineExports optionalExportsIn(void* module) {
  OptionalEngineExports exports;
  if (!module)
    return exports;
  // dlsym gives null for a missing name, which the callers test before each use. The cast types
  // must match the engine's own signatures, as the compiler cannot check them.
  exports.cacheStats = reinterpret_cast<char* (*)()>(dlsym(module, "kx_cache_stats"));
  exports.trimCaches = reinterpret_cast<void (*)(size_t)>(dlsym(module, "kx_trim_caches"));
  return exports;
}

QString cacheStatsThrough(const OptionalEngineExports& exports) {
  if (!exports.cacheStats)
    return {};
  char* text = exports.cacheStats();
  const QString stats = text ? QString::fromUtf8(text) : QString();
  // The text may be released here because stats already holds its own converted copy.
  kx_free_text(text);
  return stats;
}

void trimCachesThrough(const OptionalEngineExports& exports, quint64 targetBytes) {
  if (exports.trimCaches)
    exports.trimCaches(size_t(targetBytes));
}

QString engineCacheStats() {
  return cacheStatsThrough(engineExports());
}

void trimEngineCaches(quint64 targetBytes) {
  trimCachesThrough(engineExports(), targetBytes);
}

bool graftPage(KxDocument* dst, int at, KxDocument* src, int page, KxGraftMap* map) {
  return kx_doc_graft_page(dst, at, src, page, 1, map) == 0;
}
