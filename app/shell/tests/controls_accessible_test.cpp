// What the colour and field controls tell assistive technology: swatches and
// the picker's eyedropper are buttons named by their colour or tool tip (the
// no-colour swatch by a translated name), and the other controls keep the
// role of their base and take the name their caller gives them.

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>
#include <memory>

#include "base/program_object.h"
#include "components/tests/item_search.h"
#include "shell/app_controller.h"
#include "tests/test_time.h"

// Each data row is a snippet of QML that is built into a scene in a shown window and searched for
// an item whose accessible name equals the expected one, so finding the item proves the name and
// only the role is left to compare. The controller and the engine are shared by the rows, while
// window and scene are made anew for each. initTestCase has to come first, as it turns
// accessibility on, registers the controller and adds the import path used to look up modules.
Q_IMPORT_QML_PLUGIN(KestrelPlugin)

class ControlsAccessibleTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    QAccessible::setActive(true);
    ProgramObject<AppController>::set(&m_app);
    m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  }

  void namesAndRoles_data() {
    QTest::addColumn<QString>("qml");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    const int button = QAccessible::Button;
    QTest::newRow("swatch by its hex text") << "ColorSwatchRow { colors: [\"#DC2626\", \"white\"] }" << "#dc2626" << button;
    // The expected name is the normalised colour, not the text given: "#DC2626" is looked for as
    // "#dc2626" and "white" as "#ffffff".
    QTest::newRow("swatch of a colour name") << "ColorSwatchRow { colors: [\"#DC2626\", \"white\"] }" << "#ffffff" << button;
    QTest::newRow("no-colour swatch") << "ColorSwatchRow { allowNone: true }" << QString::fromUtf8("색 없음") << button;
    // onCompleted runs inside create(), before the scene has a window. Qt.callLater puts openFor
    // off until the event loop runs, when the item is already in one.
    const QString picker = QStringLiteral("ColorPickerPopup { Component.onCompleted: Qt.callLater(() => openFor(\"#3D5AFE\")) }");
    QTest::newRow("eyedropper by its tool tip") << picker
                                                << QString::fromUtf8("문서에서 색 가져오기 (스포이드)") << button;
    QTest::newRow("picker swatch") << picker << "#9333ea" << button;
    QTest::newRow("text field") << "AppTextField { Accessible.name: \"검색\" }" << QString::fromUtf8("검색")
                                << int(QAccessible::EditableText);
    QTest::newRow("switch") << "AppSwitch { text: \"Autosave\"; Accessible.name: \"자동 저장\" }" << QString::fromUtf8("자동 저장") << -1;
    QTest::newRow("spin box") << "AppSpinBox { Accessible.name: \"시작 번호\" }" << QString::fromUtf8("시작 번호")
                              << int(QAccessible::SpinBox);
    QTest::newRow("slider") << "AppSlider { width: 120; Accessible.name: \"Opacity\" }" << "Opacity" << int(QAccessible::Slider);
    QTest::newRow("combo box") << "AppComboBox { width: 120; model: [\"a\"]; Accessible.name: \"글꼴\" }"
                               << QString::fromUtf8("글꼴") << int(QAccessible::ComboBox);
  }

  // role -1: whatever the base control's role is, only the name counts.
  void namesAndRoles() {
    QFETCH(QString, qml);
    QFETCH(QString, name);
    QFETCH(int, role);
    QQuickWindow window;
    QQmlComponent component(&m_engine);
    component.setData(("import QtQuick\nimport Kestrel\nItem { width: 400; height: 400\n" + qml + "\n}").toUtf8(),
                      QUrl(QStringLiteral("qrc:/accessible-test/scene.qml")));
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.create()));
    QVERIFY2(root, qPrintable(component.errorString()));
    // This puts the item into the window's scene but passes no ownership; root still deletes it.
    root->setParentItem(window.contentItem());
    window.resize(400, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, TestTime::ms(5000)));
    QQuickItem* item = nullptr;
    auto named = [&](QQuickItem* i) {
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(i);
      return a && a->text(QAccessible::Name) == name;
    };
    // Repeated until a match or the timeout, since the picker opens late. Starting at the window's
    // content item also reaches items placed outside root, as a popup's are.
    QTRY_VERIFY((item = findItemWhere(window.contentItem(), named)));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item);
    if (role >= 0)
      QCOMPARE(int(accessible->role()), role);
    // The scene goes while its window still exists. When a failed check returns early, the
    // declaration order does the same, as root is declared after window.
    root.reset();
  }

private:
  // Declared before the engine, so it is destroyed after it and outlives the QML that may refer to
  // it.
  AppController m_app;
  QQmlEngine m_engine;
};

QTEST_MAIN(ControlsAccessibleTest)
#include "controls_accessible_test.moc"
