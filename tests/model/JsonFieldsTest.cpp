/*
 * Tests of the shared JSON readers' limits, using helpers that generate documents of a chosen
 * depth or width. nested wraps content in brackets, wide and listOf repeat elements, and window,
 * layout, backup and histories build the records each reader expects. The data functions pair each
 * generated document with a reader and the expected outcome. The test functions feed it to
 * JsonFields::parse, RecordJson, AppSettings or AppExportData, then compare acceptance and, for
 * the two state readers, the error text.
 */
#include "AppExportData.h"
#include "AppSettings.h"
#include "JsonFields.h"
#include "JsonFormatError.h"
#include "ReadLimits.h"
#include "RecordJson.h"

#include <QtTest>

// The limits every reader of stored JSON shares: deep documents and lists or maps longer than
// their kind allows are refused while they are read; brackets inside strings do not count, and
// what no reader uses is passed over, however wide.
class JsonFieldsTest : public QObject
{
    Q_OBJECT

    static QByteArray nested(int depth, const QByteArray& inner = QByteArray())
    {
        // nested(3, "x") gives [[[x]]]: depth opening brackets, the inner bytes, then as many
        // closers.
        return QByteArray(depth, '[') + inner + QByteArray(depth, ']');
    }

    // The reader a row of wideDocumentsAreRefusedAtTheirLimit goes to; it is stored in the data as
    // an int and cast back in the test.
    enum Reader { State, Layouts, Settings, Backup };

    // n elements of "[]": three bytes each, tens of bytes each once built.
    static QByteArray wide(std::size_t n)
    {
        // With n = 2 this builds [[],[], then chop drops the trailing comma and the closer gives
        // [[],[]].
        QByteArray list = "[" + QByteArray("[],").repeated(qsizetype(n));
        list.chop(1);
        return list + "]";
    }
    static QByteArray listOf(const QByteArray& element, std::size_t n)
    {
        // The same shape as wide with any element: listOf("1", 3) gives [1,1,1].
        QByteArray list = "[" + (element + ",").repeated(qsizetype(n));
        list.chop(1);
        return list + "]";
    }
    // A window object with tabs copies of one tab. name is inserted raw, so a caller can pass a
    // non-string such as a list.
    static QByteArray window(std::size_t tabs, const QByteArray& name = "\"W\"")
    {
        const QByteArray tab = R"({"id":"11111111-2222-3333-4444-555555555555","title":"T","workingDirectory":"/",)"
                               R"("customHistoryPath":""})";
        return R"({"id":"AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE","name":)" + name
               + R"(,"x":0,"y":0,"width":300,"height":200,"isMinimized":false,"isMaximized":false,"tabs":)"
               + listOf(tab, tabs) + "}";
    }
    // A layout object with snapshots copies of one snapshot record.
    static QByteArray layout(std::size_t snapshots)
    {
        const QByteArray snapshot = R"({"id":"11111111-2222-3333-4444-555555555555","x":0,"y":0,"width":3,"height":4})";
        return R"({"id":"AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE","name":"L","snapshots":)" + listOf(snapshot, snapshots)
               + "}";
    }
    // A backup holding the fields given here plus extra, which must be one or more members in JSON
    // form with no leading comma.
    static QByteArray backup(const QByteArray& extra)
    {
        return R"({"appVersion":"1.0.0","savedLayouts":[],"confirmCloseTab":true,"enableSyntaxHighlighting":true,)"
               R"("enableAutosuggestions":true,)" + extra + "}";
    }
    // histories(2) gives "tabHistories":{"0":"ls","1":"ls"}, an object with n distinct keys; chop
    // drops the final comma.
    static QByteArray histories(std::size_t n)
    {
        QByteArray members;
        for (std::size_t i = 0; i < n; ++i)
            members += "\"" + QByteArray::number(qulonglong(i)) + "\":\"ls\",";
        members.chop(1);
        return R"("tabHistories":{)" + members + "}";
    }

private slots:
    void nestingLimit_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("accepted");
        // Rows are set relative to maximumNesting so they follow the constant; nested(limit)
        // reaches exactly limit levels.
        const int limit = JsonFields::maximumNesting;
        QTest::newRow("at the limit") << nested(limit) << true;
        QTest::newRow("one level deeper") << nested(limit + 1) << false;
        // The object at the innermost point adds a level, so limit arrays plus one object is one
        // level too deep.
        QTest::newRow("objects count like arrays")
            << QByteArray(limit, '[') + "{\"a\":1}" + QByteArray(limit, ']') << false;
        // The thousand brackets sit inside a string, so the depth stays at one.
        QTest::newRow("brackets inside a string") << "[\"" + QByteArray(1000, '[') + "\"]" << true;
        // The escaped quote does not end the string, so the braces after it are still string
        // content.
        QTest::newRow("escaped quote keeps the string open")
            << "[\"\\\"" + QByteArray(1000, '{') + "\"]" << true;
        // Fifty siblings, each limit - 1 deep inside one array, reach only limit, because depth is
        // the deepest path, not a sum.
        QTest::newRow("siblings do not add up") << "[" + (nested(limit - 1) + ",").repeated(50) + "1]" << true;
    }
    void nestingLimit()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, accepted);
        bool parsed = true;
        try {
            // Only whether JsonFormatError is thrown is checked; the parsed result is dropped.
            JsonFields::parse(json, JsonShape::value());
        } catch (const JsonFormatError&) {
            parsed = false;
        }
        QCOMPARE(parsed, accepted);
    }

    void wideDocumentsAreRefusedAtTheirLimit_data()
    {
        QTest::addColumn<int>("reader");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("refusal");
        // An empty refusal marks a row that is expected to be read.
        const QString accepted;
        const std::size_t windows = ReadLimits::maximumWindows;
        const std::size_t tabs = ReadLimits::maximumTabsPerWindow;
        const std::size_t layouts = ReadLimits::maximumLayouts;
        const std::size_t snapshots = ReadLimits::maximumSnapshotsPerLayout;
        QTest::newRow("windows at the limit") << int(State) << listOf(window(1), windows) << accepted;
        // The error names the window limit, not the element total, even though a million elements
        // pass both.
        QTest::newRow("wide list of windows") << int(State) << wide(1'000'000) << "more than 1000 windows";
        QTest::newRow("one window too many") << int(State) << listOf(window(1), windows + 1) << "more than 1000 windows";
        QTest::newRow("tabs at the limit") << int(State) << listOf(window(tabs), 1) << accepted;
        QTest::newRow("one tab too many") << int(State) << listOf(window(tabs + 1), 1) << "more than 500 tabs in one window";
        // Where no list belongs, or under a key no reader uses, a list is passed over unbuilt; a
        // wide one still counts towards the limit of elements in all.
        QTest::newRow("list as a name") << int(State) << listOf(window(1, wide(50'000)), 1)
                                        << "window 1: \"name\": expected a string";
        // At 50,000 elements the type error comes first. At a million, the total of elements is
        // exceeded while the list is passed over, before its type is judged.
        QTest::newRow("wide list as a name") << int(State) << listOf(window(1, wide(1'000'000)), 1)
                                             << "more than 100000 elements in all";
        const auto underUnknownKey = [&](std::size_t n) {
            // Inserts a colours member holding wide(n) before x in the single window, under a key
            // the state reader does not use.
            return listOf(window(1).replace("\"x\":0", "\"colours\":" + wide(n) + ",\"x\":0"), 1);
        };
        QTest::newRow("list under an unknown key") << int(State) << underUnknownKey(50'000) << accepted;
        QTest::newRow("wide list under an unknown key") << int(State) << underUnknownKey(1'000'000)
                                                        << "more than 100000 elements in all";
        QTest::newRow("layouts at the limit") << int(Layouts) << listOf(layout(1), layouts) << accepted;
        QTest::newRow("wide list of layouts") << int(Layouts) << wide(1'000'000) << "more than 1000 layouts";
        QTest::newRow("snapshots at the limit") << int(Layouts) << listOf(layout(snapshots), 1) << accepted;
        // 300,000 snapshots exceed both the per-layout limit and the total, and the per-layout
        // refusal is the one reported.
        QTest::newRow("300,000 snapshots") << int(Layouts) << listOf(layout(300'000), 1)
                                           << "more than 1000 snapshots in one layout";
        // 101 layouts of 1000 snapshots each pass 100,000 elements in all, while each layout stays
        // within its own limit and the layouts stay under theirs.
        QTest::newRow("too many in all") << int(Layouts) << listOf(layout(snapshots), 101)
                                         << "more than 100000 elements in all";
        // A settings object with the known keys, left open at an unknown key for the list that
        // follows.
        const QByteArray settings = R"({"confirmCloseTab":true,"enableSyntaxHighlighting":true,)"
                                    R"("enableAutosuggestions":true,"terminalFontSize":12,"later":)";
        QTest::newRow("settings with a list under an unknown key") << int(Settings) << settings + wide(50'000) + "}"
                                                                   << accepted;
        // For settings and backups the refusal text is only a marker; any non-empty value means
        // the document is not read.
        QTest::newRow("settings with a wide list under an unknown key")
            << int(Settings) << settings + wide(1'000'000) + "}" << "refused";
        QByteArray manyFlags = "{";
        // The loop runs up to maximumSettingsKeys inclusive, so it writes one key more than the
        // limit.
        for (std::size_t i = 0; i <= ReadLimits::maximumSettingsKeys; ++i)
            manyFlags += "\"k" + QByteArray::number(qulonglong(i)) + "\":true,";
        manyFlags.chop(1);
        QTest::newRow("settings with too many keys") << int(Settings) << manyFlags + "}" << "refused";
        QTest::newRow("wide list as a backup") << int(Backup) << wide(1'000'000) << "refused";
        QTest::newRow("backup with a list under an unknown key") << int(Backup) << backup("\"x\":" + wide(50'000))
                                                                 << accepted;
        QTest::newRow("backup with a wide list under an unknown key")
            << int(Backup) << backup("\"x\":" + wide(1'000'000)) << "refused";
        // A million lists under workspaces are refused as a backup rather than read one by one as
        // windows.
        QTest::newRow("backup with a wide list of windows")
            << int(Backup) << backup("\"workspaces\":" + wide(1'000'000)) << "refused";
        QTest::newRow("backup, histories at the limit")
            << int(Backup) << backup(histories(ReadLimits::maximumHistoryEntries)) << accepted;
        QTest::newRow("backup, one history too many")
            << int(Backup) << backup(histories(ReadLimits::maximumHistoryEntries + 1)) << "refused";
    }
    void wideDocumentsAreRefusedAtTheirLimit()
    {
        QFETCH(int, reader);
        QFETCH(QByteArray, json);
        QFETCH(QString, refusal);
        QString error;
        bool read = false;
        // The int from the data table is turned back into a Reader to choose the decoder.
        switch (Reader(reader)) {
        case State:
            read = RecordJson::decodeWorkspaces(json, &error).has_value();
            break;
        case Layouts:
            read = RecordJson::decodeLayouts(json, &error).has_value();
            break;
        case Settings:
            // Settings count as read if either the current or the older form decodes, so a refusal
            // means both readers refused.
            read = AppSettings::decode(json).has_value() || AppSettings::decodeOlderForm(json).has_value();
            break;
        case Backup:
            read = AppExportData::decode(json).has_value();
            break;
        }
        // read must be true exactly for the rows whose refusal is empty.
        QCOMPARE(read, refusal.isEmpty());
        // The two state files name their reason; settings and backups are only refused.
        if (!read && (reader == State || reader == Layouts))
            QVERIFY2(error.startsWith(refusal), qPrintable(error));
    }

    void everyReaderRefusesDeepNesting()
    {
        // Deep inside an otherwise valid document of each kind.
        const QByteArray deep = nested(100000);
        // The state readers get the deep array as the whole document. The others get it as a
        // member's value, including under a key no reader uses, so a value that is passed over
        // still has its depth counted.
        QVERIFY(!RecordJson::decodeWorkspaces(deep));
        QVERIFY(!RecordJson::decodeLayouts(deep));
        QVERIFY(!AppSettings::decode("{\"confirmCloseTab\":" + deep + "}"));
        QVERIFY(!AppSettings::decodeOlderForm("{\"x\":" + deep + "}"));
        QVERIFY(!AppExportData::decode("{\"appVersion\":\"1.0.0\",\"savedLayouts\":[],\"x\":" + deep + "}"));
    }
};

QTEST_GUILESS_MAIN(JsonFieldsTest)
#include "JsonFieldsTest.moc"
