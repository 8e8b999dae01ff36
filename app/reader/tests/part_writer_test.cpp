// The download writer on its own: pieces written in order into a fresh,
// a stale or a resumed part with the digest of the whole part (checked
// against QCryptographicHash), a write the device refuses, and a stop with
// many pieces still queued.

#include "reader/part_writer.h"
#include "tests/test_time.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>

namespace {

QByteArray noise(qsizetype size, quint32 seed) {
  QByteArray bytes((size + 3) / 4 * 4, Qt::Uninitialized);
  QRandomGenerator(seed).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
  bytes.truncate(size);
  return bytes;
}

int openForWriting(const QString& path) {
  return ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
}

QByteArray contentOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class PartWriterTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_tmp;

 private slots:
  // What the part holds before, where the writer starts, and what it must
  // hold after: the digest always covers the whole part.
  void writesInOrder_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<qint64>("from");
    QTest::newRow("fresh part") << QByteArray() << qint64(0);
    QTest::newRow("stale part cut") << noise(3 << 20, 7) << qint64(0);
    QTest::newRow("resumed") << noise(300001, 8) << qint64(300001);
  }

  void writesInOrder() {
    QFETCH(QByteArray, before);
    QFETCH(qint64, from);
    const QString path = m_tmp.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QFile seed(path);
    QVERIFY(seed.open(QIODevice::WriteOnly) && seed.write(before) == before.size());
    seed.close();
    auto digest = std::make_shared<Sha256Stream>();
    digest->add(before.constData(), from);

    // Uneven pieces, one of a single byte, more than the threads keep up with.
    const QList<QByteArray> pieces = {noise(700000, 1), noise(1, 2), noise(1 << 20, 3), noise(4095, 4),
                                      noise(2 << 20, 5)};
    std::atomic<int> notices = 0;
    PartWriter writer(openForWriting(path), from, digest, [&notices] { ++notices; });
    QByteArray expected = before.left(from);
    for (const QByteArray& piece : pieces) {
      writer.add(piece);
      expected += piece;
    }
    writer.finish();
    writer.ended().waitForFinished();

    const PartWriter::State state = writer.take();
    QVERIFY(state.closed);
    QVERIFY(!state.failed);
    QCOMPARE(state.pending, qint64(0));
    QCOMPARE(state.partBytes, qint64(expected.size()));
    QCOMPARE(state.digest, QCryptographicHash::hash(expected, QCryptographicHash::Sha256).toHex());
    QVERIFY(contentOf(path) == expected);
    QVERIFY(notices > 0);
  }

  // A device that takes nothing: the writer fails, closes, tells it, gives
  // no digest and takes no more pieces.
  void failedWriteEndsIt() {
    std::atomic<int> notices = 0;
    PartWriter writer(::open("/dev/full", O_WRONLY | O_CLOEXEC), 0, std::make_shared<Sha256Stream>(),
                      [&notices] { ++notices; });
    writer.add(noise(1000, 9));
    writer.ended().waitForFinished();
    writer.add(noise(1000, 10));
    writer.finish();
    const PartWriter::State state = writer.take();
    QVERIFY(state.failed);
    QVERIFY(state.closed);
    QVERIFY(state.digest.isEmpty());
    QCOMPARE(state.partBytes, qint64(0));
    QCOMPARE(state.pending, qint64(0));
    QVERIFY(notices > 0);
  }

  // A stop with 64 MiB queued ends at once, the destructor after it too:
  // what was written is a prefix of the pieces in their order, and no
  // digest is given.
  void stopEndsPromptly() {
    const QString path = m_tmp.filePath(QStringLiteral("stopped"));
    QList<QByteArray> pieces;
    QByteArray all;
    for (int i = 0; i < 64; ++i) {
      pieces << noise(1 << 20, 100 + i);
      all += pieces.last();
    }
    QElapsedTimer clock;
    {
      PartWriter writer(openForWriting(path), 0, std::make_shared<Sha256Stream>(), [] {});
      for (const QByteArray& piece : std::as_const(pieces)) writer.add(piece);
      clock.start();
      writer.stop();
      writer.ended().waitForFinished();
      const PartWriter::State state = writer.take();
      QVERIFY(state.closed);
      QVERIFY(state.digest.isEmpty());
      QCOMPARE(state.pending, qint64(0));
    }
    QVERIFY2(clock.elapsed() < TestTime::ms(1000), qPrintable(QString::number(clock.elapsed())));
    QVERIFY(all.startsWith(contentOf(path)));
  }
};

QTEST_GUILESS_MAIN(PartWriterTest)
#include "part_writer_test.moc"
