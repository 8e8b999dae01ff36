#include "scene.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickStyle>
#include <cstdio>

#include "base/program_object.h"
#include "shell/interface_font.h"

BenchScene::BenchScene() {
  QGuiApplication::setFont(registerInterfaceFont());
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  ProgramObject<AppController>::set(&app);
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  window.resize(1280, 800);
  // Wherever the pointer rests, it hovers nothing: a hovered button makes
  // its tool tip, which would land in a set's figures.
  window.setFlag(Qt::WindowTransparentForInput);
  window.setColor(Qt::white);
  window.show();
}

QQuickItem* BenchScene::add(const QString& qml) {
  QQmlComponent component(&engine);
  component.setData(qml.toUtf8(), QUrl(QStringLiteral("qrc:/bench/scene.qml")));
  auto* item = qobject_cast<QQuickItem*>(component.create());
  if (!item) {
    std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
    return nullptr;
  }
  item->setParentItem(window.contentItem());
  return item;
}
