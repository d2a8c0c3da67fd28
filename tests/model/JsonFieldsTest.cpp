#include "AppExportData.h"
#include "AppSettings.h"
#include "JsonFields.h"
#include "JsonFormatError.h"
#include "RecordJson.h"

#include <QtTest>

// The nesting limit every reader of stored JSON shares: deep documents are refused before the
// parser builds anything, and brackets inside strings do not count.
class JsonFieldsTest : public QObject
{
    Q_OBJECT

    static QByteArray nested(int depth, const QByteArray& inner = QByteArray())
    {
        return QByteArray(depth, '[') + inner + QByteArray(depth, ']');
    }

private slots:
    void nestingLimit_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("accepted");
        const int limit = JsonFields::maximumNesting;
        QTest::newRow("at the limit") << nested(limit) << true;
        QTest::newRow("one level deeper") << nested(limit + 1) << false;
        QTest::newRow("objects count like arrays")
            << QByteArray(limit, '[') + "{\"a\":1}" + QByteArray(limit, ']') << false;
        QTest::newRow("brackets inside a string") << "[\"" + QByteArray(1000, '[') + "\"]" << true;
        QTest::newRow("escaped quote keeps the string open")
            << "[\"\\\"" + QByteArray(1000, '{') + "\"]" << true;
        QTest::newRow("siblings do not add up") << "[" + (nested(limit - 1) + ",").repeated(50) + "1]" << true;
    }
    void nestingLimit()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, accepted);
        QCOMPARE(JsonFields::nestingWithinLimit(json), accepted);
        bool parsed = true;
        try {
            JsonFields::parse(json);
        } catch (const JsonFormatError&) {
            parsed = false;
        }
        QCOMPARE(parsed, accepted);
    }

    void everyReaderRefusesDeepNesting()
    {
        // Deep inside an otherwise valid document of each kind.
        const QByteArray deep = nested(100000);
        QVERIFY(!RecordJson::decodeWorkspaces(deep));
        QVERIFY(!RecordJson::decodeLayouts(deep));
        QVERIFY(!AppSettings::decode("{\"confirmCloseTab\":" + deep + "}"));
        QVERIFY(!AppSettings::decodeOlderForm("{\"x\":" + deep + "}"));
        QVERIFY(!AppExportData::decode("{\"appVersion\":\"1.0.0\",\"savedLayouts\":[],\"x\":" + deep + "}"));
    }
};

QTEST_GUILESS_MAIN(JsonFieldsTest)
#include "JsonFieldsTest.moc"
