#pragma once
// The frame of the main window. The window has no system title bar: the
// interface draws its own into the whole window, and this object makes the
// window manager treat it as a frame: presses on the borders resize, drags
// on the caption move, a double click on the caption maximises or restores.
// It also offers the window commands and saves and restores the window's
// place (QML's singleton Chrome).
//
// QML items mark themselves with two properties of their own:
// `chromeCaption` (the item belongs to the caption: the title bar's empty
// stretches, its drag gap) and `chromeMaxButton` (the maximise button).

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QString>

class QQuickItem;
class QQuickWindow;
class QWindow;
class QMouseEvent;

class WindowChrome : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(WindowChrome)
  Q_PROPERTY(bool maximized READ maximized NOTIFY maximizedChanged)
  Q_PROPERTY(bool fullScreen READ fullScreen NOTIFY fullScreenChanged)
  Q_PROPERTY(bool maxButtonHovered READ maxButtonHovered NOTIFY maxButtonChanged)
  Q_PROPERTY(bool maxButtonPressed READ maxButtonPressed NOTIFY maxButtonChanged)
  Q_PROPERTY(int captionHeight READ captionHeight WRITE setCaptionHeight NOTIFY captionHeightChanged)

public:
  // What a point of the window is to the frame.
  enum NcHit { Client = 0, Caption = 1, MaxButton = 2 };
  // Width of the resize zones inside the window's edges, logical pixels.
  static constexpr int kBorder = 8;
  // Points this far below the caption strip are still tested against it.
  static constexpr int kCaptionSlack = 4;

  explicit WindowChrome(QObject* parent = nullptr);
  ~WindowChrome() override;

  bool maximized() const;
  bool fullScreen() const { return m_fullScreen; }
  // The maximise button is an ordinary button here, drawn from its own mouse
  // state, so the frame never reports it hovered or pressed.
  bool maxButtonHovered() const { return false; }
  bool maxButtonPressed() const { return false; }
  int captionHeight() const { return m_captionHeight; }
  void setCaptionHeight(int height);

  Q_INVOKABLE void attach(QQuickWindow* window);
  Q_INVOKABLE void minimize();
  Q_INVOKABLE void toggleMaximize();
  Q_INVOKABLE void close();
  Q_INVOKABLE void setDarkFrame(bool dark);
  Q_INVOKABLE void setFullScreen(bool on);
  Q_INVOKABLE QString placement() const;

  // Restores a placement string and shows the window: maximised when it
  // says so; where Qt chooses when the string is not a usable placement.
  void restorePlacement(const QString& placement);

  // What the point (window coordinates, logical pixels) is to the frame,
  // from the items under it. Client without an attached window.
  NcHit hitTestAt(QPointF point) const;
  // The topmost item under the point (window coordinates) that counts
  // in the test: one that takes mouse buttons or marks itself for the
  // frame. Plain decorations are transparent to it.
  static QQuickItem* itemAt(QQuickItem* item, QPointF point);
  // The window edges a press at the point resizes; none when maximised or
  // full screen, and no side alone where an item marked chromeKeepsEdge
  // lies along it.
  Qt::Edges resizeEdgesAt(QPointF point) const;

signals:
  void maximizedChanged();
  void fullScreenChanged();
  void maxButtonChanged();
  void captionHeightChanged();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool keepsEdge(QPointF point) const;
  bool inCaption(QPointF point) const;
  bool pressed(QMouseEvent* event);
  bool moved(QMouseEvent* event);
  void showResizeCursor(Qt::Edges edges);
  void stateChanged();
  void rememberNormalGeometry();

  // Held as a QWindow: the window's own destruction still sends it events
  // after its Qt Quick layer is gone.
  QPointer<QWindow> m_window;
  int m_captionHeight = 40;
  bool m_maximizedSeen = false;
  bool m_fullScreen = false;
  bool m_maximizedBeforeFullScreen = false;
  bool m_resizeCursorShown = false;
  // A press on the caption that becomes a window move once it is dragged.
  bool m_captionPressed = false;
  QPointF m_captionPressPoint;
  // The window's last rectangle in the normal state, and the one before it
  // (geometry can arrive before the state that caused it).
  QRect m_normalGeometry;
  QRect m_previousNormalGeometry;
};
