#pragma once
// AutoScroller: one step of the window's auto-scroll, called by its 16 ms
// timer. The view moves by the speed's step without animation; the scroll
// has ended when neither the page nor the offset moved.
//
// In the one-page-at-a-time layout a page that fits the view has no offset
// to move through, and a plain step would turn the pages every tick; there
// the steps are counted instead, and the page turns once they add up to the
// view's height, so each page stays on screen as long as scrolling one
// view's height would take at that speed.

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class PdfView;

class AutoScroller : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_DISABLE_COPY_MOVE(AutoScroller)

public:
  explicit AutoScroller(QObject* parent = nullptr) : QObject(parent) {}

  // View pixels a tick moves at a speed of 1 to 5; 0 for any other speed.
  Q_INVOKABLE static double stepFor(int speed);
  // Moves view one step at speed; false when it could not move (the end of
  // the document, no view or a speed of 0).
  Q_INVOKABLE bool step(PdfView* view, int speed);

private:
  // The pixels counted on the fitting page shown, and where they were.
  QPointer<PdfView> m_view;
  int m_page = -1;
  double m_dwelt = 0;
};
