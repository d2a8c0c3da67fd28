/*
 * Qt Test cases for the record model and its JSON reading and writing: workspaces (windows) with
 * their tabs, saved layouts of window snapshots, and the name and path rules applied while
 * reading. Helpers build JSON text by splicing strings around fixed ids. Each data row changes one
 * key of a known-good document with replace and checks whether the strict decoders accept it. Qt
 * Test runs init before and cleanup after each test function, so every test gets its own TestHome.
 * Writing is checked by comparing dumped text, and reading by comparing decoded lists or only
 * whether an optional came back.
 */
#include "AppPaths.h"
#include "FrameLimits.h"
#include "NameLength.h"
#include "ReadLimits.h"
#include "RecordJson.h"
#include "TestHome.h"
#include "UuidText.h"

#include <QtTest>

#include <limits>

namespace {

// Fixed ids in upper-case bare form. The writer test expects ids to come back in this form, and
// the lower-case and braced variants used below are derived from workspaceA.
const char* const tabA = "11111111-2222-3333-4444-555555555555";
const char* const workspaceA = "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE";

// historyPath is spliced in raw, with no JSON escaping, so callers must pass text without quotes
// or backslashes. The default lies outside the test home's history folder, so reading replaces it
// with the tab's default path.
QByteArray tabJson(const QByteArray& historyPath = "/h/.tarnwick/history/x.zsh_history")
{
    return R"({"id":")" + QByteArray(tabA) + R"(","title":"Tab 1","workingDirectory":"/tmp",)"
           R"("customHistoryPath":")" + historyPath + R"("})";
}

// A complete workspace object; `extra` is spliced in before the closing brace.
QByteArray workspaceJson(const QByteArray& extra = {})
{
    // Keys appear in the order the writer emits them, so the writer test can compare dumped text
    // against this string after only number-format edits. extra goes after the tabs array and must
    // begin with a comma.
    return R"({"id":")" + QByteArray(workspaceA) + R"(","name":"Work","x":20,"y":40.5,)"
           R"("width":700,"height":460,"isMinimized":false,"isMaximized":false,"tabs":[)"
           + tabJson() + "]" + extra + "}";
}

// A snapshot object with whole-number values and the given closing (extra keys and the brace).
QByteArray snapshotJson(const QByteArray& numbers = "1,\"y\":2,\"width\":3,\"height\":4",
                        const QByteArray& closing = "}")
{
    // numbers must start with the value of x and go on to give y, width and height. closing may
    // add keys such as isMinimized and must end with the brace.
    return R"({"id":")" + QByteArray(tabA) + R"(","x":)" + numbers + closing;
}

QByteArray layoutsJson(const QByteArray& snapshots)
{
    // Wraps the comma-joined snapshot objects in a one-element layout array, named L, that uses
    // workspaceA as its id.
    return R"([{"id":")" + QByteArray(workspaceA) + R"(","name":"L","snapshots":[)" + snapshots + "]}]";
}

// The shape a single window record is read with inside a list of windows.
const JsonShape& windowShape()
{
    // A lone workspace is read with the element shape of the list shape. A lone tab is read with
    // that element's tabs field element, as in the history path test.
    return RecordJson::workspacesShape().element();
}

QUuid uuid(const char* text)
{
    // Dereferences the parsed optional without a check, so only valid UUID text may be passed in.
    // The fixed ids above qualify.
    return *UuidText::parse(text);
}

} // namespace

class RecordJsonTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_home = std::make_unique<TestHome>(); }
    void cleanup() { m_home.reset(); }

    // The full constructor given no tabs makes one default tab and makes it active, without
    // creating the history folder on disk.
    void newWorkspaceWithoutTabsGetsOneActiveDefaultTab()
    {
        const Workspace workspace(QUuid::createUuid(), "W", 0, 0, 700, 460, false, false);
        QCOMPARE(workspace.tabs.size(), 1);
        const TabItem& tab = workspace.tabs.first();
        QCOMPARE(tab.title, QString("Tab 1"));
        QCOMPARE(tab.workingDirectory, m_home->home());
        QCOMPARE(tab.customHistoryPath,
                 m_home->home() + "/.tarnwick/history/" + UuidText::canonical(tab.id) + ".zsh_history");
        // A second check, independent of UuidText, that the file name uses the id in upper case
        // with no braces.
        QVERIFY(tab.customHistoryPath.endsWith(tab.id.toString(QUuid::WithoutBraces).toUpper() + ".zsh_history"));
        QCOMPARE(workspace.activeTabId, std::optional<QUuid>(tab.id));
        QCOMPARE(workspace.activeTab(), std::optional<TabItem>(tab));
        QVERIFY(!QFileInfo::exists(m_home->historyFolder()));
    }

    // When no active id is given, the first tab is chosen. A given id is kept even when no tab has
    // it, and activeTab then falls back to the first tab.
    void activeTabRule()
    {
        const TabItem first(QUuid::createUuid(), "a", "/");
        const TabItem second(QUuid::createUuid(), "b", "/");
        const Workspace unset(QUuid::createUuid(), "W", 0, 0, 1, 1, false, false, {first, second});
        QCOMPARE(unset.activeTabId, std::optional<QUuid>(first.id));

        const Workspace chosen(QUuid::createUuid(), "W", 0, 0, 1, 1, false, false, {first, second}, second.id);
        QCOMPARE(chosen.activeTab()->id, second.id);

        const QUuid stranger = QUuid::createUuid();
        const Workspace unknown(QUuid::createUuid(), "W", 0, 0, 1, 1, false, false, {first, second}, stranger);
        QCOMPARE(unknown.activeTabId, std::optional<QUuid>(stranger));
        QCOMPARE(unknown.activeTab()->id, first.id);

        // Default construction, unlike the full constructor, leaves tabs empty, so activeTab has
        // nothing to fall back to and returns no value.
        Workspace empty;
        empty.activeTabId = first.id;
        QVERIFY(!empty.activeTab());
    }

    // The default path is used only when no path argument is passed. An explicit path, even a
    // relative one, is stored as given; the folder check happens only when reading from JSON.
    void tabHistoryPathDefaultsOnlyWhenNotGiven()
    {
        const QUuid id = QUuid::createUuid();
        QCOMPARE(TabItem(id, "t", "/").customHistoryPath, AppPaths::defaultHistoryPath(id));
        QCOMPARE(TabItem(id, "t", "/", QString("relative/odd")).customHistoryPath, QString("relative/odd"));
    }

    // Tab order counts toward equality, and for snapshots an absent isMinimized is not equal to
    // false.
    void equalityComparesEveryFieldInOrder()
    {
        const TabItem a(QUuid::createUuid(), "a", "/");
        const TabItem b(QUuid::createUuid(), "b", "/");
        const QUuid id = QUuid::createUuid();
        QCOMPARE(Workspace(id, "W", 0, 0, 1, 1, false, false, {a, b}, a.id),
                 Workspace(id, "W", 0, 0, 1, 1, false, false, {a, b}, a.id));
        QVERIFY(Workspace(id, "W", 0, 0, 1, 1, false, false, {a, b}, a.id)
                != Workspace(id, "W", 0, 0, 1, 1, false, false, {b, a}, a.id));
        QVERIFY((WindowLayoutSnapshot{id, 0, 0, 1, 1, std::nullopt}
                 != WindowLayoutSnapshot{id, 0, 0, 1, 1, false}));
    }

    // Read then write back. Whole numbers gain a .0, and the out-of-folder history path becomes
    // the default for the tab id. Everything else must match the input byte for byte, including y
    // staying 40.5.
    void writesKeysInFieldOrderWithUpperCaseIdsAndNoAbsentOptionals()
    {
        Workspace workspace = RecordJson::workspaceFromJson(JsonFields::parse(workspaceJson(), windowShape()));
        QCOMPARE(QByteArray(RecordJson::toJson(workspace).dump().c_str()),
                 workspaceJson().replace("\"x\":20,", "\"x\":20.0,")
                     .replace("\"width\":700,\"height\":460,", "\"width\":700.0,\"height\":460.0,")
                     .replace("/h/.tarnwick/history/x.zsh_history",
                              AppPaths::defaultHistoryPath(uuid(tabA)).toUtf8()));

        // An absent isMinimized writes no key at all, so the text ends right after height.
        const WindowLayoutSnapshot absent{uuid(tabA), 1, 2, 3, 4, std::nullopt};
        QCOMPARE(QByteArray(RecordJson::toJson(absent).dump().c_str()),
                 snapshotJson("1.0,\"y\":2.0,\"width\":3.0,\"height\":4.0"));
        const WindowLayoutSnapshot shown{uuid(tabA), 1, 2, 3, 4, false};
        // A present false is written, and written as the last key.
        QVERIFY(RecordJson::toJson(shown).dump().ends_with(R"("isMinimized":false})"));

        // A lower-case id is accepted on reading and written back in upper case.
        const QByteArray lower = workspaceJson().replace(workspaceA, QByteArray(workspaceA).toLower());
        const Workspace read = RecordJson::workspaceFromJson(JsonFields::parse(lower, windowShape()));
        QCOMPARE(QString::fromStdString(RecordJson::toJson(read)["id"].get<std::string>()), QString(workspaceA));
    }

    // Covers a negative fractional x, both flags true, a cleared active id, a snapshot with
    // isMinimized absent and one with it true, and a layout with an empty name and no snapshots.
    void roundTripGivesEqualLists()
    {
        const TabItem tab(QUuid::createUuid(), "Tab 1", "/tmp");
        Workspace withActive(QUuid::createUuid(), "A", -15.25, 3, 700, 460, true, true, {tab});
        Workspace withoutActive = withActive;
        withoutActive.id = QUuid::createUuid();
        // The copy still holds the active id that the constructor chose from the first tab.
        // Resetting it tests that an absent id survives the round trip.
        withoutActive.activeTabId.reset();
        Workspace noTabs;
        noTabs.id = QUuid::createUuid();
        noTabs.name = "no tabs";
        const QList<Workspace> workspaces{withActive, withoutActive};
        QCOMPARE(RecordJson::decodeWorkspaces(RecordJson::encodeWorkspaces(workspaces)),
                 std::optional(workspaces));

        const QList<SavedLayout> layouts{
            {QUuid::createUuid(), "L", {{withActive.id, 1, 2, 3, 4, std::nullopt}, {noTabs.id, 5, 6, 7, 8, true}}},
            {QUuid::createUuid(), "", {}}};
        QCOMPARE(RecordJson::decodeLayouts(RecordJson::encodeLayouts(layouts)), std::optional(layouts));
    }

    // readable says whether decodeWorkspaces must return a value. Unknown keys, an empty tab list
    // and null for the optional activeTabId are tolerated. A missing or null required key, a wrong
    // JSON type, an id that is not bare UUID text, or any single bad record rejects the whole
    // file.
    void strictWorkspaceReading_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("readable");
        QTest::newRow("complete") << "[" + workspaceJson() + "]" << true;
        QTest::newRow("empty array") << QByteArray("[]") << true;
        QTest::newRow("activeTabId null") << "[" + workspaceJson(R"(,"activeTabId":null)") + "]" << true;
        QTest::newRow("unknown key") << "[" + workspaceJson(R"(,"colour":{"deep":[1,2]})") + "]" << true;
        QTest::newRow("tabs empty") << "[" + workspaceJson().replace(tabJson(), "") + "]" << true;
        QTest::newRow("missing isMaximized")
            << "[" + workspaceJson().replace(R"("isMaximized":false,)", "") + "]" << false;
        QTest::newRow("null in required key")
            << "[" + workspaceJson().replace(R"("name":"Work")", R"("name":null)") + "]" << false;
        QTest::newRow("number as string")
            << "[" + workspaceJson().replace(R"("x":20)", R"("x":"20")") + "]" << false;
        QTest::newRow("Boolean as number")
            << "[" + workspaceJson().replace(R"("isMinimized":false)", R"("isMinimized":0)") + "]" << false;
        QTest::newRow("id not a UUID")
            << "[" + workspaceJson().replace(workspaceA, "not-a-uuid") + "]" << false;
        QTest::newRow("id in braces")
            << "[" + workspaceJson().replace(workspaceA, "{" + QByteArray(workspaceA) + "}") + "]" << false;
        QTest::newRow("activeTabId not a UUID")
            << "[" + workspaceJson(R"(,"activeTabId":"zzz")") + "]" << false;
        QTest::newRow("bad tab inside")
            << "[" + workspaceJson().replace(R"("title":"Tab 1")", R"("title":7)") + "]" << false;
        QTest::newRow("one bad among good")
            << "[" + workspaceJson() + "," + workspaceJson().replace(R"("y":40.5,)", "") + "]" << false;
        QTest::newRow("object instead of array") << workspaceJson() << false;
        // There is no closing bracket, and chopped(9) also removes the end of the object, so the
        // JSON is unterminated.
        QTest::newRow("truncated") << ("[" + workspaceJson()).chopped(9) << false;
        // 1e400 is beyond the range of a double, and the row expects the file to be rejected.
        QTest::newRow("number overflow")
            << "[" + workspaceJson().replace(R"("x":20)", R"("x":1e400)") + "]" << false;
        QTest::newRow("not JSON") << QByteArray("\x89PNG\r\n") << false;
        QTest::newRow("empty file") << QByteArray() << false;
        // 100000 unclosed opening brackets; the row expects rejection.
        QTest::newRow("deep nesting") << QByteArray(100000, '[') << false;
    }

    void strictWorkspaceReading()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, readable);
        QCOMPARE(RecordJson::decodeWorkspaces(file).has_value(), readable);
    }

    // Both rows remove the only tab. Without activeTabId, the default tab that replaces it becomes
    // active. With an id no tab has, the id is kept and differs from the new tab's, yet activeTab
    // still resolves to the new tab through the first-tab fallback.
    void emptyTabListReadsAsTheRecordDefault_data()
    {
        QTest::addColumn<QByteArray>("activeTabKey");
        QTest::addColumn<bool>("activeIsNewTab");
        QTest::newRow("no active tab") << QByteArray() << true;
        QTest::newRow("active tab named") << QByteArray(R"(,"activeTabId":"44444444-4444-4444-4444-444444444444")") << false;
    }
    void emptyTabListReadsAsTheRecordDefault()
    {
        QFETCH(QByteArray, activeTabKey);
        QFETCH(bool, activeIsNewTab);
        const auto workspaces =
            RecordJson::decodeWorkspaces("[" + workspaceJson(activeTabKey).replace(tabJson(), "") + "]");
        QVERIFY(workspaces);
        const Workspace& workspace = workspaces->first();
        QCOMPARE(workspace.tabs.size(), 1);
        const TabItem& tab = workspace.tabs.first();
        QCOMPARE(tab.title, QString("Tab 1"));
        QCOMPARE(tab.workingDirectory, AppPaths::homeDirectory());
        QCOMPARE(tab.customHistoryPath, AppPaths::defaultHistoryPath(tab.id));
        QCOMPARE(workspace.activeTabId == tab.id, activeIsNewTab);
        QCOMPARE(workspace.activeTab()->id, tab.id);
    }

    // null reads as absent, activeTab still yields the first tab, and writing leaves the key out.
    void absentOptionalsReadAsAbsent()
    {
        const auto workspaces = RecordJson::decodeWorkspaces("[" + workspaceJson(R"(,"activeTabId":null)") + "]");
        QVERIFY(!workspaces->first().activeTabId);
        QVERIFY(!workspaces->first().activeTab()->id.isNull());
        QVERIFY(!RecordJson::toJson(workspaces->first()).contains("activeTabId"));
    }

    // A null isMinimized reads as absent. A Boolean in a number field rejects the whole file, and
    // so does a layout without its snapshots key.
    void strictLayoutReading_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("readable");
        const QByteArray good = snapshotJson();
        QTest::newRow("good") << layoutsJson(good) << true;
        QTest::newRow("isMinimized null")
            << layoutsJson(snapshotJson(QByteArray("1,\"y\":2,\"width\":3,\"height\":4"), ",\"isMinimized\":null}"))
            << true;
        QTest::newRow("one bad snapshot")
            << layoutsJson(good + "," + QByteArray(good).replace("\"height\":4", "\"height\":true")) << false;
        QTest::newRow("snapshots missing")
            << layoutsJson(good).replace(",\"snapshots\":[" + good + "]", "") << false;
    }

    void strictLayoutReading()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, readable);
        QCOMPARE(RecordJson::decodeLayouts(file).has_value(), readable);
    }

    // Names too long to show are cut on reading, with a mark, and the cut is told as a repair.
    void longNamesAreCutWithAMark_data()
    {
        // note is the expected start of the single repair message. For a tab title, the message
        // names the window first. The lengths are 1 MB, 300 and 257 characters.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("layouts");
        QTest::addColumn<QString>("note");
        const QByteArray longName(1024 * 1024, 'n');
        QTest::newRow("1 MB window name")
            << "[" + workspaceJson().replace(R"("name":"Work")", "\"name\":\"" + longName + "\"") + "]" << false
            << "the name of window";
        QTest::newRow("tab title")
            << "[" + workspaceJson().replace(R"("title":"Tab 1")", "\"title\":\"" + QByteArray(300, 't') + "\"") + "]"
            << false << "window \"Work\": the title of tab";
        QTest::newRow("layout name")
            << layoutsJson(snapshotJson()).replace(R"("name":"L")", "\"name\":\"" + QByteArray(257, 'l') + "\"") << true
            << "the name of layout";
    }
    void longNamesAreCutWithAMark()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, layouts);
        QFETCH(QString, note);
        RecordJson::Repairs repairs;
        QString name;
        if (layouts) {
            const auto read = RecordJson::decodeLayouts(file, nullptr, &repairs);
            QVERIFY(read);
            name = read->first().name;
        } else {
            const auto read = RecordJson::decodeWorkspaces(file, nullptr, &repairs);
            QVERIFY(read);
            const Workspace& window = read->first();
            // Only one of name and title is long, so the longer of the two is the one that was
            // cut.
            name = window.name.size() > window.tabs.first().title.size() ? window.name : window.tabs.first().title;
        }
        // The cut text, mark included, is exactly maximumNameLength units long.
        QCOMPARE(name.size(), ReadLimits::maximumNameLength);
        QVERIFY(name.endsWith(NameLength::mark));
        // filter matches substrings, so this counts every repair that mentions a cut, and exactly
        // one is expected.
        const QStringList cuts = repairs.filter("was cut");
        QCOMPARE(cuts.size(), 1);
        QVERIFY2(cuts.first().startsWith(note), qPrintable(cuts.first()));
    }

    void nameCutKeepsWholeCharacters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        const qsizetype limit = ReadLimits::maximumNameLength;
        const QString fits(limit, 'a');
        QTest::newRow("fits exactly") << fits << fits;
        // With one character too many, limit - 1 letters are kept and the mark fills the last
        // unit.
        QTest::newRow("one too many") << fits + "b" << QString(limit - 1, 'a') + NameLength::mark;
        // An accent after the last kept letter would be cut off from it: the letter goes too.
        const QString accented = QString(limit - 2, 'a') + QString("e\u0301") + "tail";
        // Room before the mark is limit - 1 units: the a letters fill limit - 2, e takes the last
        // one, and its accent would not fit. So e is dropped as well, and the result is one unit
        // shorter than the limit.
        QTest::newRow("letter and accent") << accented << QString(limit - 2, 'a') + NameLength::mark;
        // A character outside the BMP is two UTF-16 units and is never split.
        const QString emoji = QString(limit - 2, 'a') + QString::fromUcs4(U"\U0001F600") + "tail";
        // The high surrogate would fit in the last unit before the mark but its low half would
        // not, so both go and the result is again limit - 2 letters plus the mark.
        QTest::newRow("surrogate pair") << emoji << QString(limit - 2, 'a') + NameLength::mark;
    }
    void nameCutKeepsWholeCharacters()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(NameLength::cut(name), expected);
        // The UTF-8 cut must give the same QString, so both cut paths agree on character
        // boundaries.
        QCOMPARE(NameLength::cutUtf8(name.toStdString()), expected);
    }

    // A stored path is kept only when it names a file directly inside the home's history folder.
    // Dot parts that resolve inside are accepted. Escapes with .., relative paths, subfolders, the
    // folder itself and empty text fall back to the default path.
    void historyPathFromFileMustStayInHistoryFolder_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("kept");
        QTest::newRow("own file") << "HOME/.tarnwick/history/other.zsh_history" << true;
        QTest::newRow("with dot parts") << "HOME/.tarnwick/./history/a.zsh_history" << true;
        QTest::newRow("system file") << "/etc/passwd" << false;
        QTest::newRow("escapes with ..") << "HOME/.tarnwick/history/../../.zshrc" << false;
        QTest::newRow("relative") << ".tarnwick/history/a.zsh_history" << false;
        QTest::newRow("nested folder") << "HOME/.tarnwick/history/sub/a.zsh_history" << false;
        QTest::newRow("the folder itself") << "HOME/.tarnwick/history" << false;
        QTest::newRow("empty") << "" << false;
    }

    void historyPathFromFileMustStayInHistoryFolder()
    {
        QFETCH(QString, stored);
        QFETCH(bool, kept);
        // HOME is replaced by this test's home, because the folder is judged against that home.
        stored.replace("HOME", m_home->home());
        // The path goes into the JSON unescaped, which works because no row contains quotes or
        // backslashes.
        const TabItem tab = RecordJson::tabFromJson(JsonFields::parse(tabJson(stored.toUtf8()), windowShape().field("tabs")->element()));
        QCOMPARE(tab.customHistoryPath, kept ? stored : AppPaths::defaultHistoryPath(tab.id));
    }

    // Non-finite and negative frame values still give JSON that reads back. After the round trip,
    // NaN x becomes 0, negative infinity y becomes -1e6, infinite width becomes
    // FrameLimits::maximumExtent, and height -5 becomes 0.
    void nonFiniteFramesAreWrittenReadable()
    {
        Workspace workspace(QUuid::createUuid(), "W", std::numeric_limits<double>::quiet_NaN(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::infinity(), -5, false, false);
        const auto read = RecordJson::decodeWorkspaces(RecordJson::encodeWorkspaces({workspace}));
        QVERIFY(read);
        QCOMPARE(read->first().x, 0.0);
        QCOMPARE(read->first().y, -1e6);
        QCOMPARE(read->first().width, FrameLimits::maximumExtent);
        QCOMPARE(read->first().height, 0.0);
    }

private:
    // Set in init and reset in cleanup, so it is null between tests.
    std::unique_ptr<TestHome> m_home;
};

QTEST_GUILESS_MAIN(RecordJsonTest)
#include "RecordJsonTest.moc"
