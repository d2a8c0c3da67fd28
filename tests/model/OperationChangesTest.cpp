/*
 * Tests of OperationChanges against a recorder that appends each handed-over mask to m_handedOver,
 * then calls an optional listener that each case may set. Cases open nested Scope objects, add bit
 * masks and call handOverNow, then compare the list of masks the recorder saw. init clears the
 * list and the listener, while m_changes itself lives as long as the test object.
 */
#include "OperationChanges.h"

#include <QtTest>

// The hand-over of changes on its own: once per outermost operation with every change in it,
// never for nothing, at once outside an operation, and in order when a listener starts an
// operation of its own while changes are handed over.
class OperationChangesTest : public QObject
{
    Q_OBJECT

    QList<quint32> m_handedOver;
    std::function<void(quint32)> m_listener;
    // Members are built in the order they are declared, so m_handedOver and m_listener exist
    // before this lambda can run.
    OperationChanges m_changes{[this](quint32 changes) {
        m_handedOver.append(changes);
        if (m_listener)
            m_listener(changes);
    }};

private slots:
    void init()
    {
        m_handedOver.clear();
        m_listener = nullptr;
    }

    void anOperationHandsOverOnceAtItsOutermostEnd()
    {
        {
            const OperationChanges::Scope operation(m_changes);
            m_changes.add(1);
            {
                const OperationChanges::Scope inner(m_changes);
                m_changes.add(2);
                // Adding 1 again inside the same operation merges into the mask rather than making
                // a second entry.
                m_changes.add(1);
            }
            QVERIFY(m_handedOver.isEmpty());
            m_changes.add(8);
        }
        // 1 | 2 | 8 is 11: a single hand-over holding every bit added at either level.
        QCOMPARE(m_handedOver, QList<quint32>{1 | 2 | 8});
    }

    void nothingChangedHandsOverNothing()
    {
        {
            const OperationChanges::Scope operation(m_changes);
            // A zero mask counts as nothing changed.
            m_changes.add(0);
        }
        m_changes.handOverNow();
        QVERIFY(m_handedOver.isEmpty());
    }

    void aChangeOutsideAnOperationGoesAtOnce()
    {
        m_changes.add(4);
        m_changes.add(4);
        // Outside any Scope each add is handed over by itself, and equal masks are not merged.
        QCOMPARE(m_handedOver, (QList<quint32>{4, 4}));
    }

    void whatChangedSoFarCanBeHandedOverEarly()
    {
        {
            const OperationChanges::Scope operation(m_changes);
            m_changes.add(1);
            m_changes.handOverNow();
            QCOMPARE(m_handedOver, QList<quint32>{1});
            m_changes.add(2);
        }
        // After the early hand-over, only what was added since, 2, is handed over at the end.
        QCOMPARE(m_handedOver, (QList<quint32>{1, 2}));
    }

    void aListenersOwnOperationHandsOverItsOwnChanges()
    {
        m_listener = [this](quint32 changes) {
            if (changes != 1)
                return;
            const OperationChanges::Scope reaction(m_changes);
            m_changes.add(16);
        };
        {
            const OperationChanges::Scope operation(m_changes);
            m_changes.add(1);
        }
        // During the hand-over of 1 the listener opens its own Scope, and its 16 follows in order
        // after the 1.
        QCOMPARE(m_handedOver, (QList<quint32>{1, 16}));
    }
};

QTEST_GUILESS_MAIN(OperationChangesTest)
#include "OperationChangesTest.moc"
