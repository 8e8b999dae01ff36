#pragma once
// TextFieldSelection: offers what is selected from the keyboard in a text
// field (Shift with the arrows, Ctrl+A) as X11's primary selection, which a
// middle click in another program pastes. Qt's text fields offer only what
// the mouse selects. Password fields offer nothing.

#include <QMetaObject>
#include <QObject>
#include <QPointer>

class TextFieldSelection : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TextFieldSelection)

public:
  explicit TextFieldSelection(QObject* parent = nullptr);

private slots:
  void offer();

private:
  // Follows the selection of the text field that has the focus, if any.
  void follow(QObject* focus);

  QPointer<QObject> m_field;
  QMetaObject::Connection m_connection;
};
