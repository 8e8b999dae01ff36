#pragma once
// AutoScroller: the window's auto-scroll, stepped by the frames of the
// window that shows the view. While the speed is 1 to 5 and the view is
// shown, every frame begins by moving the view by the speed's rate times the
// time since the previous frame, without animation, and then asks for the
// next frame: the pace follows the clock, not the number of frames, so a
// late or skipped frame moves the view further instead of slowing it, and
// the frames come at whatever pace the platform gives them (the display's
// refresh where there is one). The scroll has ended when a step moves
// neither the page nor the offset; `ended` then tells the window.
//
// In the one-page-at-a-time layout a page that fits the view has no offset
// to move through, and a plain step would turn the pages every frame; there
// the distance is counted instead, and the page turns once it adds up to
// the view's height, so each page stays on screen as long as scrolling one
// view's height would take at that speed.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

#include "pdf_view.h"

class AutoScroller : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_DISABLE_COPY_MOVE(AutoScroller)
  Q_PROPERTY(PdfView* view READ view WRITE setView NOTIFY viewChanged)
  Q_PROPERTY(int speed READ speed WRITE setSpeed NOTIFY speedChanged)

public:
  explicit AutoScroller(QObject* parent = nullptr);
  ~AutoScroller() override;

  PdfView* view() const { return m_view; }
  void setView(PdfView* view);
  int speed() const { return m_speed; }
  void setSpeed(int speed);

  // View pixels a second at a speed of 1 to 5; 0 for any other speed.
  Q_INVOKABLE static double pixelsPerSecond(int speed);
  // Moves view as far as speed goes in elapsedMs; false when it could not
  // move (the end of the document, no view or a speed of 0). No time, no
  // step: that is not the end.
  Q_INVOKABLE bool advance(PdfView* view, int speed, double elapsedMs);

signals:
  void viewChanged();
  void speedChanged();
  void ended();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // Follows the view's window and starts or stops the stepping.
  void follow();
  void frameBegins();

  QPointer<PdfView> m_view;
  int m_speed = 0;
  QPointer<QQuickWindow> m_window;
  // Since the previous step; invalid while stopped.
  QElapsedTimer m_clock;
  // The distance counted on the fitting page shown, and where it was.
  QPointer<PdfView> m_dwellView;
  int m_page = -1;
  double m_dwelt = 0;
};
