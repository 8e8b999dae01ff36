#pragma once
// What the command line asks of a start: a scripted run, a new window, or
// files to open.

#include <QString>
#include <QStringList>

struct LaunchOptions {
  // The scripted switch that wins ("--perftest" ...), empty for a normal run.
  QString scriptedSwitch;
  // The two arguments after that switch, when both are there.
  QString first;
  QString second;
  bool scriptedWithArguments = false;
  // "--showcase" occurs anywhere, even when another switch wins.
  bool showcase = false;
  bool newWindow = false;
  // Normal runs only: existing files and folders as absolute paths, in
  // command-line order, duplicates kept.
  QStringList files;

  bool scripted() const { return !scriptedSwitch.isEmpty(); }
  // Scripted runs keep a settings store and crash log of their own.
  QString applicationName() const;
};

// The arguments after the program's name; relative paths resolve against
// the current folder.
LaunchOptions parseLaunchOptions(const QStringList& arguments);
