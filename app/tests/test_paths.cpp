/*
 * Turns paths that the build defines as macros into strings; nothing checks at run time that they
 * exist. The macros must expand to plain string literals, as QStringLiteral requires.
 */
#include "tests/test_paths.h"

namespace TestPaths {

QString sourceDir() { return QStringLiteral(KESTREL_SOURCE_DIR); }
QString sharedDir() { return QStringLiteral(KESTREL_SHARED_DIR); }
// The name is appended as given, so it should not begin with a slash; an empty one yields the root
// with a slash at its end.
QString source(const QString& relative) { return sourceDir() + QLatin1Char('/') + relative; }
QString corpus(const QString& relative) { return sharedDir() + QStringLiteral("/corpus/") + relative; }
QString galleryDir() { return source(QStringLiteral("qml/tests/gallery")); }
QString galleryOut() { return QStringLiteral(KESTREL_GALLERY_OUT); }
QString program() { return QStringLiteral(KESTREL_PROGRAM); }
QString crashChild() { return QStringLiteral(KESTREL_CRASH_CHILD); }
QString standInPortal() { return QStringLiteral(KESTREL_STAND_IN_PORTAL); }
QString standInFileManager() { return QStringLiteral(KESTREL_STAND_IN_FILE_MANAGER); }
QString sineVoiceLibrary() { return QStringLiteral(KESTREL_SINE_VOICE_LIBRARY); }
QString sineVoiceLibraryOld() { return QStringLiteral(KESTREL_SINE_VOICE_LIBRARY_OLD); }

}  // namespace TestPaths
