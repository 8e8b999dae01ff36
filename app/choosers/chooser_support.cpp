/*
 * Answers the QML choosers by handing paths and typed text to the functions in the chooser
 * namespace and packing what comes back into strings, URLs and variant maps. The object itself
 * holds no changing state: the desktop check runs once, in the constructor, and the last folder
 * lives in QSettings, where remember() writes it and startFolder() reads it as its last candidate.
 * User-visible text goes through tr() with Korean as the source language.
 */
#include "chooser_support.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include "chooser_paths.h"
#include "desktop_file_dialogs.h"

namespace {

const QString kLastFolderKey = QStringLiteral("fileChooser/lastFolder");

// Longer page lists name only the count: a file name has at most 255 bytes.
constexpr qsizetype kLongestPageList = 40;

}  // namespace

ChooserSupport::ChooserSupport(QObject* parent) : QObject(parent), m_desktopDialogs(desktopFileDialogs()) {}

QString ChooserSupport::startFolder(const QString& preset, const QString& documentPath) const {
  return chooser::startFolder({preset, documentPath, QSettings().value(kLastFolderKey).toString()});
}

void ChooserSupport::remember(const QString& chosen) {
  const QFileInfo info(chosen);
  // A relative path would mean a different folder once the working folder changes, so it leaves
  // the stored one as it was, as an empty path does.
  if (chosen.isEmpty() || QDir::isRelativePath(chosen))
    return;
  // A path that is no existing folder counts as a file, even one not made yet: "/a/b.pdf" stores
  // "/a".
  QSettings().setValue(kLastFolderKey, info.isDir() ? info.absoluteFilePath() : info.absolutePath());
}

QString ChooserSupport::extractName(const QString& documentPath, const QList<int>& pages) const {
  if (documentPath.isEmpty() || pages.isEmpty())
    return QString();
  const QFileInfo document(documentPath);
  const QString ranges = chooser::pageRanges(pages);
  // Counted without repeats, so that n agrees with the ranges: pages 4, 2, 3, 3 are "3-5" and n is
  // 3.
  const int n = int(QSet<int>(pages.cbegin(), pages.cend()).size());
  // Both values go into one arg() call, so a "%2" inside the document's name is not taken for the
  // place of the ranges.
  const QString name = ranges.size() <= kLongestPageList
                           //: The file extracted pages are saved to: %1 the document's name, %2 the pages in ranges
                           //: ("3-5", "1, 3-5, 8"); n is how many pages.
                           ? tr("%1 - %2쪽", "", n).arg(document.completeBaseName(), ranges)
                           //: The same name when the list of pages is too long for it.
                           : tr("%1 - %n개 페이지", "", n).arg(document.completeBaseName());
  return QUrl::fromLocalFile(document.dir().filePath(name + QStringLiteral(".pdf"))).toString();
}

QVariant ChooserSupport::resolve(const QString& text, const QString& folder, int mode,
                                    const QString& defaultSuffix) const {
  // A number that is neither SaveFile nor OpenFiles is taken as opening one file.
  const chooser::Mode how = mode == SaveFile    ? chooser::Mode::Save
                            : mode == OpenFiles ? chooser::Mode::OpenMany
                                                : chooser::Mode::Open;
  const chooser::Typed typed = chooser::resolveTyped(text, folder, how, defaultSuffix);
  const auto error = [](const QString& message) {
    return QVariantMap{{QStringLiteral("kind"), QStringLiteral("error")}, {QStringLiteral("message"), message}};
  };
  switch (typed.kind) {
  case chooser::Typed::Nothing:
    break;
  case chooser::Typed::Folder:
    return QVariantMap{{QStringLiteral("kind"), QStringLiteral("folder")}, {QStringLiteral("folder"), typed.folder}};
  case chooser::Typed::Files:
    return QVariantMap{{QStringLiteral("kind"), QStringLiteral("files")}, {QStringLiteral("files"), typed.files}};
  case chooser::Typed::MissingFile:
    return error(tr("'%1' 파일이 없습니다.").arg(QDir::toNativeSeparators(typed.path)));
  case chooser::Typed::MissingFolder:
    return error(tr("'%1' 폴더가 없습니다.").arg(QDir::toNativeSeparators(typed.path)));
  }
  return QVariantMap{{QStringLiteral("kind"), QStringLiteral("none")}};
}

QString ChooserSupport::fileNameOf(const QString& path) const { return QFileInfo(path).fileName(); }

QString ChooserSupport::parentOf(const QString& folder) const {
  QDir dir(folder);
  // cdUp() fails at the root and also where the folder above does not exist.
  return dir.cdUp() ? dir.absolutePath() : QString();
}

QStringList ChooserSupport::patternsOf(const QString& filter) const { return chooser::filterPatterns(filter); }

QVariantList ChooserSupport::places() const {
  QVariantList out;
  QStringList seen;
  const auto add = [&](const QString& name, const QString& path, const QString& icon) {
    // Standard locations may coincide, the desktop with the home folder for one; the first name
    // added for a path keeps it.
    if (path.isEmpty() || seen.contains(path) || !QFileInfo(path).isDir())
      return;
    seen << path;
    out << QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("path"), path}, {QStringLiteral("icon"), icon}};
  };
  add(tr("홈"), QDir::homePath(), QStringLiteral("user-round"));
  add(tr("바탕 화면"), QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), QStringLiteral("monitor"));
  add(tr("문서"), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QStringLiteral("file-text"));
  add(tr("다운로드"), QStandardPaths::writableLocation(QStandardPaths::DownloadLocation), QStringLiteral("download"));
  add(tr("컴퓨터"), QDir::rootPath(), QStringLiteral("folder-open"));
  return out;
}
