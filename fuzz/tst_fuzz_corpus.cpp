// Replays a committed fuzz corpus through its fuzz target in the normal build, so CI checks
// every input that once found something, fast and without the fuzzing toolchain. FUZZ_CORPUS
// names the folder; FUZZ_NEEDS_GUI runs the target inside a GUI application (the painter's).
#include <QDir>
#include <QFile>
#include <QTest>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

class FuzzCorpusTest : public QObject {
    Q_OBJECT

private slots:
    void replay_data()
    {
        QTest::addColumn<QString>("path");
        const QDir corpus(QStringLiteral(FUZZ_CORPUS));
        const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
        QVERIFY(!files.isEmpty());
        for (const QString& name : files) QTest::newRow(qPrintable(name)) << corpus.filePath(name);
    }

    void replay()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        QCOMPARE(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(data.constData()), std::size_t(data.size())), 0);
    }
};

#ifdef FUZZ_NEEDS_GUI
QTEST_MAIN(FuzzCorpusTest)
#else
QTEST_GUILESS_MAIN(FuzzCorpusTest)
#endif
#include "tst_fuzz_corpus.moc"
