// fontconfig lookups for the program's font keys.

#include "installed_font_files.h"

#include <fontconfig/fontconfig.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <climits>
#include <cstdlib>

namespace {

// One configuration per process, loaded again when the environment names
// another configuration file (tests steer it; the program never does).
FcConfig* currentConfig() {
  static QMutex mutex;
  static FcConfig* config = nullptr;
  static QByteArray loadedFor;
  QMutexLocker lock(&mutex);
  const QByteArray named = qgetenv("FONTCONFIG_FILE");
  if (!config || named != loadedFor) {
    if (config)
      FcConfigDestroy(config);
    config = FcInitLoadConfigAndFonts();
    loadedFor = named;
  }
  return config;
}

struct KeyFamilies {
  const char* key;
  const char* windowsFamily;
  const char* linuxFamily;
  bool hasBold;
  bool light = false;  // only a face lighter than regular will do
};

// The Windows file of each key by its family name, and the Nanum family
// that stands in for it here.
constexpr KeyFamilies kKeyFamilies[] = {
    {"malgun", "Malgun Gothic", "NanumGothic", true},
    // NanumGothic Light (fonts-nanum-extra) here; the regular face would
    // draw the light key as heavy as "malgun".
    {"malgun-light", "Malgun Gothic Semilight", "NanumGothic", false, true},
    {"batang", "Batang", "NanumMyeongjo", false},
    {"gungsuh", "Gungsuh", "NanumMyeongjo", false},
    {"gulim", "Gulim", "NanumGothic", false},
    {"dotum", "Dotum", "NanumBarunGothic", false},
    {"nanum", "NanumGothic", nullptr, true},
};

// The upright face of the family whose fontconfig weight lies in [lowest,
// highest] nearest to wanted; TrueType before CFF at equal distance.
InstalledFontFile familyFaceOfWeight(const QString& family, int lowest, int highest, int wanted) {
  FcConfig* const config = currentConfig();
  if (!config || family.isEmpty())
    return {};
  const QByteArray name = family.toUtf8();
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_FONTFORMAT, nullptr);
  FcFontSet* fonts = FcFontList(config, pattern, objects);
  InstalledFontFile best;
  int bestScore = INT_MAX;
  for (int i = 0; fonts && i < fonts->nfont; ++i) {
    FcPattern* font = fonts->fonts[i];
    FcChar8* file = nullptr;
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcChar8* format = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch)
      continue;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    FcPatternGetString(font, FC_FONTFORMAT, 0, &format);
    if (slant != FC_SLANT_ROMAN || weight < lowest || weight > highest)
      continue;
    const bool trueType = format && qstrcmp(reinterpret_cast<const char*>(format), "TrueType") == 0;
    const int score = std::abs(weight - wanted) * 2 + (trueType ? 0 : 1);
    if (score < bestScore) {
      bestScore = score;
      best = {QString::fromUtf8(reinterpret_cast<const char*>(file)), index};
    }
  }
  if (fonts)
    FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return best;
}

const KeyFamilies* keyEntry(const QString& key) {
  for (const KeyFamilies& entry : kKeyFamilies)
    if (key == QLatin1String(entry.key))
      return &entry;
  return nullptr;
}

InstalledFontFile entryFace(const KeyFamilies& entry, const char* family, bool bold) {
  if (!family)
    return {};
  const QString name = QString::fromLatin1(family);
  if (entry.light)
    return familyFaceOfWeight(name, 0, FC_WEIGHT_DEMILIGHT, FC_WEIGHT_DEMILIGHT);
  return installedFamilyFace(name, bold && entry.hasBold);
}

}  // namespace

InstalledFontFile installedFamilyFace(const QString& family, bool bold) {
  return bold ? familyFaceOfWeight(family, FC_WEIGHT_DEMIBOLD, INT_MAX, FC_WEIGHT_BOLD)
              : familyFaceOfWeight(family, INT_MIN, FC_WEIGHT_DEMIBOLD - 1, FC_WEIGHT_REGULAR);
}

InstalledFontFile userFolderFontFile(const QString& fileName) {
  const QString folder = QDir::homePath() + QStringLiteral("/.local/share/fonts");
  if (QFileInfo::exists(folder + QLatin1Char('/') + fileName))
    return {folder + QLatin1Char('/') + fileName, 0};
  QDirIterator it(folder, {fileName}, QDir::Files, QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
  return it.hasNext() ? InstalledFontFile{it.next(), 0} : InstalledFontFile{};
}

InstalledFontFile keyFontFile(const QString& key, bool bold) {
  const KeyFamilies* const entry = keyEntry(key);
  if (!entry)
    return {};
  const bool boldFace = bold && entry->hasBold;
  InstalledFontFile found = entryFace(*entry, entry->windowsFamily, boldFace);
  if (found.isNull())
    found = entryFace(*entry, entry->linuxFamily, boldFace);
  // The user's folder only after every installed family.
  if (found.isNull() && key == QLatin1String("nanum"))
    found = userFolderFontFile(boldFace ? QStringLiteral("NanumGothicBold.ttf") : QStringLiteral("NanumGothic.ttf"));
  return found;
}

QString keyFontFamily(const QString& key) {
  const KeyFamilies* const entry = keyEntry(key);
  if (!entry)
    return {};
  if (!entryFace(*entry, entry->windowsFamily, false).isNull() || !entry->linuxFamily)
    return QString::fromLatin1(entry->windowsFamily);
  return QString::fromLatin1(entry->linuxFamily);
}
