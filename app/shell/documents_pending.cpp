// Stand-ins for the open documents until the tabs land: no file opens and no
// document is open.
#include "app_controller.h"

bool AppController::openPath(const QString& path, const QString& password) {
  Q_UNUSED(path);
  Q_UNUSED(password);
  return false;
}

int AppController::count() const { return 0; }

int AppController::currentIndex() const { return -1; }

void AppController::setCurrentIndex(int index) { Q_UNUSED(index); }

PdfDocument* AppController::documentAt(int index) const {
  Q_UNUSED(index);
  return nullptr;
}
