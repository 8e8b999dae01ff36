#include "text_field_selection.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QMetaProperty>

TextFieldSelection::TextFieldSelection(QObject* parent) : QObject(parent) {
  connect(qGuiApp, &QGuiApplication::focusObjectChanged, this, &TextFieldSelection::follow);
}

void TextFieldSelection::follow(QObject* focus) {
  disconnect(m_connection);
  m_field = nullptr;
  if (!focus || !QGuiApplication::clipboard()->supportsSelection() ||
      !(focus->inherits("QQuickTextInput") || focus->inherits("QQuickTextEdit")))
    return;
  const QMetaObject* type = focus->metaObject();
  const QMetaProperty selected = type->property(type->indexOfProperty("selectedText"));
  if (!selected.hasNotifySignal())
    return;
  m_field = focus;
  m_connection = connect(focus, selected.notifySignal(), this,
                         metaObject()->method(metaObject()->indexOfSlot("offer()")));
}

void TextFieldSelection::offer() {
  // A selection made with the mouse changes at every move, and Qt offers it
  // on the release.
  if (!m_field || QGuiApplication::mouseButtons() != Qt::NoButton)
    return;
  // TextInput's echo modes: only Normal (0) shows what is typed.
  const QVariant echo = m_field->property("echoMode");
  if (echo.isValid() && echo.toInt() != 0)
    return;
  if (const QString text = m_field->property("selectedText").toString(); !text.isEmpty())
    QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
}
