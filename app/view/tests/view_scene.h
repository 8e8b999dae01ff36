// An active window holding a page view over one open document, at a set
// size and zoom: the scene the pointer and key tests drive.

#pragma once

#include <QQuickWindow>
#include <QtTest>

#include "editor/editor_document.h"
#include "tests/test_time.h"
#include "view/pdf_view.h"
#include "view/render_queue.h"

struct ViewScene {
  QQuickWindow window;
  PdfView view{window.contentItem()};
  EditorDocument document;

  bool open(const QString& path, const QSize& size, double zoom) {
    if (document.open(path, {}) != PdfDocument::Opened)
      return false;
    window.resize(size);
    view.setSize(size);
    view.setZoomMode(0);
    view.setZoom(zoom);
    view.setDocument(&document);
    window.show();
    window.requestActivate();
    return QTest::qWaitForWindowActive(&window, TestTime::ms(5000));
  }
  ~ViewScene() { RenderQueue::instance()->forgetDocument(document.docId()); }
};
