#pragma once
// Textures handed back by a view that may not delete them itself: Qt calls
// releaseResources on the GUI thread, but textures belong to the render
// thread. The view schedules this on its window to run there before the next
// synchronisation; the window deletes the runnable after running it.

#include <QList>
#include <QRunnable>

class QSGTexture;

class TextureCleanup : public QRunnable {
public:
  explicit TextureCleanup(QList<QSGTexture*> textures);
  ~TextureCleanup() override;
  Q_DISABLE_COPY_MOVE(TextureCleanup)

  void run() override;

private:
  QList<QSGTexture*> m_textures;
};
