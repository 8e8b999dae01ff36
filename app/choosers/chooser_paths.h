#pragma once
// What the program's drawn file chooser makes of the text typed into it and
// where it starts: plain functions over paths, so each rule stands alone.

#include <QList>
#include <QString>
#include <QStringList>

namespace chooser {

enum class Mode { Open, OpenMany, Save };

// The outcome of typed text.
struct Typed {
  enum Kind {
    Nothing,        // blank
    Folder,         // a folder to go to: folder
    Files,          // the chosen files, absolute: files
    MissingFile,    // opening a file that is not there: path
    MissingFolder,  // saving into a folder that is not there: path
  };
  Kind kind = Nothing;
  QString folder;
  QStringList files;
  QString path;
};

// text is a name, a path relative to folder or an absolute one ("~" is
// the home folder); where several files may be opened, several quoted
// names ("a.pdf" "b.pdf"). A folder is always gone to; a saved name
// without the default suffix gets it.
Typed resolveTyped(const QString& text, const QString& folder, Mode mode, const QString& defaultSuffix);

// The first of the candidates (files stand for their folders) that is an
// existing folder, else the home folder: never the process's working folder.
QString startFolder(const QStringList& candidates);

// Pages numbered from 0 written as the user reads them, from 1, ascending
// and in ranges: {2, 3, 4} is "3-5", {0, 2, 3, 4, 7} is "1, 3-5, 8".
QString pageRanges(QList<int> pages);

// The patterns of a filter such as "PDF 문서 (*.pdf *.PDF)"; a filter
// without parentheses is its own patterns, and none means every file.
QStringList filterPatterns(const QString& filter);

}  // namespace chooser
