// The palette's rows: a new list changes only the places that differ, and
// rows come and go at the end, so the list keeps the items of the others.

#include <QAbstractItemModelTester>
#include <QJSEngine>
#include <QSignalSpy>
#include <QtTest>

#include "window/palette_rows_model.h"

namespace {

// Rows named by the letters of names: "abc" is rows a, b, c.
QJSValue rowsOf(QJSEngine& engine, const QString& names) {
  QJSValue rows = engine.newArray(quint32(names.size()));
  for (qsizetype i = 0; i < names.size(); ++i) {
    QJSValue row = engine.newObject();
    row.setProperty(QStringLiteral("name"), QString(names.at(i)));
    // Every call makes new row objects with new functions, as a script rebuilding its list would.
    // The model doesn't read this property, so the "the same" case shows that rows are compared by
    // their texts and not by object identity.
    row.setProperty(QStringLiteral("run"), engine.evaluate(QStringLiteral("(function () {})")));
    rows.setProperty(quint32(i), row);
  }
  return rows;
}

// Reads through rowCount() and data(), the way a view does, so it checks what the model hands out.
QStringList titles(const PaletteRowsModel& model) {
  QStringList out;
  for (int i = 0; i < model.rowCount(); ++i)
    out << model.data(model.index(i), PaletteRowsModel::TitleRole).toString();
  return out;
}

}  // namespace

class PaletteRowsModelTest : public QObject {
  Q_OBJECT

private slots:
  void aNewListChangesOnlyWhatDiffers_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("changedFirst");  // -1: no change signalled
    QTest::addColumn<int>("changedLast");
    QTest::addColumn<int>("inserted");
    QTest::addColumn<int>("removed");
    QTest::newRow("the same") << "abc" << "abc" << -1 << -1 << 0 << 0;
    QTest::newRow("one in the middle") << "abcd" << "axcd" << 1 << 1 << 0 << 0;
    // Places 0 and 3 differ; b and c between them are equal but lie inside the one span signalled.
    QTest::newRow("a span") << "abcde" << "xbcye" << 0 << 3 << 0 << 0;
    QTest::newRow("fewer") << "abcd" << "ab" << -1 << -1 << 0 << 2;
    QTest::newRow("more") << "ab" << "abcd" << -1 << -1 << 2 << 0;
    // Two places are shared: the first changes from a to x, the second stays b, and c and d are
    // removed. Both kinds of signal are expected from one call.
    QTest::newRow("fewer and changed") << "abcd" << "xb" << 0 << 0 << 0 << 2;
    QTest::newRow("none") << "abc" << "" << -1 << -1 << 0 << 3;
    QTest::newRow("from none") << "" << "ab" << -1 << -1 << 2 << 0;
  }

  void aNewListChangesOnlyWhatDiffers() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, changedFirst);
    QFETCH(int, changedLast);
    QFETCH(int, inserted);
    QFETCH(int, removed);
    QJSEngine engine;
    PaletteRowsModel model;
    // Checks the model's consistency on each signal and reports a breach as a test failure.
    // Attached while the model is empty, it covers the first fill too.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setRows(rowsOf(engine, before));
    // The spies start after the first fill, so its insertions are not counted.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy insertedRows(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removedRows(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.setRows(rowsOf(engine, after));

    // Splitting by an empty separator gives one string per letter plus empty ones at the ends,
    // which are skipped.
    QCOMPARE(titles(model), after.split(QString(), Qt::SkipEmptyParts));
    // A reset would make a view rebuild all its items, which setRows() has to avoid.
    QCOMPARE(reset.size(), 0);
    QCOMPARE(changed.size(), changedFirst < 0 ? 0 : 1);
    if (changedFirst >= 0) {
      QCOMPARE(changed.at(0).at(0).value<QModelIndex>().row(), changedFirst);
      QCOMPARE(changed.at(0).at(1).value<QModelIndex>().row(), changedLast);
    }
    // Arguments 1 and 2 of the row signals are the first and last row, both included: rows 2 to 3
    // make 3 - 2 + 1 = 2.
    const auto span = [](const QSignalSpy& spy) {
      return spy.isEmpty() ? 0 : spy.at(0).at(2).toInt() - spy.at(0).at(1).toInt() + 1;
    };
    QCOMPARE(span(insertedRows), inserted);
    QCOMPARE(span(removedRows), removed);
  }

  void missingPartsReadAsEmpty() {
    QJSEngine engine;
    PaletteRowsModel model;
    // One full entry, one with only a name and one with nothing, so each text is missing at least
    // once.
    model.setRows(engine.evaluate(QStringLiteral("[{name: 'a', icon: 'hash', key: 'Enter'}, {name: 'b'}, {}]")));
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.data(model.index(0), PaletteRowsModel::IconNameRole).toString(), QStringLiteral("hash"));
    QCOMPARE(model.data(model.index(0), PaletteRowsModel::KeyLabelRole).toString(), QStringLiteral("Enter"));
    for (int role : {PaletteRowsModel::IconNameRole, PaletteRowsModel::KeyLabelRole})
      QCOMPARE(model.data(model.index(1), role).toString(), QString());
    QCOMPARE(model.data(model.index(2), PaletteRowsModel::TitleRole).toString(), QString());
    // Not a list: no rows.
    model.setRows(QJSValue(42));
    // The number replaces a list of three rows, so this also shows that the old rows are removed
    // and not kept.
    QCOMPARE(model.rowCount(), 0);
  }
};

QTEST_MAIN(PaletteRowsModelTest)
#include "palette_rows_model_test.moc"
