#pragma once
// The engine's one-time set-up and the small glue through which the program
// talks to the engine outside of a document.

#include <QString>
#include <QtGlobal>

struct KxDocument;
struct KxGraftMap;

// Sets the engine up once per process (threads, cache budget, OCR defaults);
// main calls it before any other engine use, later callers wait for it.
void initEngineOnce();

// Bytes of physical memory, 0 when they cannot be read.
quint64 physicalMemoryBytes();

// The shared budget formula: memory / divisor in whole MiB, clamped to
// [minimumMiB, maximumMiB], in bytes. Unknown memory (0) counts as 8 GiB.
quint64 memoryBudgetFor(quint64 physicalBytes, int divisor, int minimumMiB, int maximumMiB);
quint64 memoryBudget(int divisor, int minimumMiB, int maximumMiB);

// The engine cache budget for a machine: memory / 32, 96 to 256 MiB.
quint64 engineCacheBudgetFor(quint64 physicalBytes);

// The trained OCR data folder: the program's own "tessdata" when it holds
// *.traineddata, else the system's Tesseract folder when that does; empty
// when neither does. Resolved once.
QString tessdataDir();
// The same rule over given folders (tests use their own).
QString tessdataDirFrom(const QString& programDir, const QString& systemDir);
// "kor", "eng" or "kor+eng" from the trained data in the folder; "eng" when
// the folder holds neither (or is empty).
QString tessdataLanguagesIn(const QString& folder);
QString tessdataLanguages();

// The calling thread's last engine error; empty when there is none.
QString lastEngineError();

// The engine's cache statistics, empty when the loaded engine lacks them.
QString engineCacheStats();
// Trims the engine's caches to the target; nothing when the engine lacks it.
void trimEngineCaches(quint64 targetBytes);

// The two optional exports, looked up by name in a loaded module (null
// where it has none).
struct OptionalEngineExports {
  char* (*cacheStats)() = nullptr;
  void (*trimCaches)(size_t) = nullptr;
};
OptionalEngineExports optionalExportsIn(void* module);
QString cacheStatsThrough(const OptionalEngineExports& exports);
void trimCachesThrough(const OptionalEngineExports& exports, quint64 targetBytes);

// Copies page `page` of src before `at` in dst with its annotations; false
// on failure, with the reason in lastEngineError().
bool graftPage(KxDocument* dst, int at, KxDocument* src, int page, KxGraftMap* map);
