// Deleting a view's textures on the render thread.
#include "texture_cleanup.h"

#include <QSGTexture>

TextureCleanup::TextureCleanup(QList<QSGTexture*> textures) : m_textures(std::move(textures)) {
  setAutoDelete(true);
}

// A window torn down before running the job deletes it unrun; the textures
// still go, with the graphics context the window keeps until then.
TextureCleanup::~TextureCleanup() { qDeleteAll(m_textures); }

void TextureCleanup::run() {
  qDeleteAll(m_textures);
  m_textures.clear();
}
