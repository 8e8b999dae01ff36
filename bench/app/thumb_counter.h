#pragma once
// Counts a thumbnail strip's images as they finish (QML calls finished).

#include <QObject>

class ThumbCounter : public QObject {
  Q_OBJECT

public:
  Q_INVOKABLE void finished(bool ready) {
    ++done;
    if (!ready)
      ++failed;
  }
  int done = 0;
  int failed = 0;
};
