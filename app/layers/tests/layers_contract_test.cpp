// What QML sees of the layers family:
// its signal and its methods by name and signature, and its registration.

#include <QQmlEngineExtensionPlugin>
#include <QtTest>

#include "document/tests/family_contract.h"
#include "layers/document_layers.h"
#include "tests/meta_contract.h"

// A statically linked QML module registers its types only if its plugin is pulled into the
// executable.
Q_IMPORT_QML_PLUGIN(KestrelPlugin)

class LayersContractTest : public QObject {
  Q_OBJECT

private slots:
  void signalsInDeclaredOrder() {
    QCOMPARE(ownSignals(DocumentLayers::staticMetaObject), QStringList({"layersChanged()"}));
  }

  void invokables_data() {
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QString>("returnType");
    // Signatures are in the meta-object's normalized form, with no parameter names and no trailing
    // const, though layers() is declared const.
    QTest::newRow("layers") << "layers()" << "QVariantList";
    QTest::newRow("toggleLayer") << "toggleLayer(int)" << "bool";
  }

  void invokables() {
    QFETCH(QString, signature);
    QFETCH(QString, returnType);
    verifyInvokable(DocumentLayers::staticMetaObject, signature, returnType);
  }

  // The text repeats the QML_UNCREATABLE reason in document_layers.h, so the two change together.
  void notMadeByQml() { verifyFamilyNotMadeByQml("DocumentLayers", QStringLiteral("Layers belong to their document")); }
};

QTEST_MAIN(LayersContractTest)
#include "layers_contract_test.moc"
