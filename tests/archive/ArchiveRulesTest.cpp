// The archive's rules without a database: where runs begin and end, the
// archive URL, the spool's record bytes and the names of the run files.

#include "engine/archive/ArchiveLocation.h"
#include "engine/archive/RunFileLog.h"
#include "engine/archive/RunRecorder.h"
#include "engine/state/TesterState.h"
#include "support/FakeArchiveSink.h"

#include <QTest>

namespace {

// Counts the runs the recorder opened and closed for good.
class RunCount : public RunFileListener
{
public:
    void runOpened(const QString &, const QDateTime &) override { ++opened; }
    void sampleAdded() override {}
    void runClosed() override { ++closed; }
    int opened = 0;
    int closed = 0;
};

}   // namespace

class ArchiveRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsBeginAndEnd_data()
    {
        // Steps: F link found, L link lost, R run command acknowledged, E the
        // tester signalled its end, r a sample while running, s one while
        // stopped, b one paused at a break, c one running with a changed
        // limit, C the program closes.
        // Records: B1/B0 run begun running/stopped, S sample, K configuration,
        // V<event>, X<how it ended>.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("records");
        QTest::addColumn<int>("closed");   // runs closed for good
        QTest::newRow("found running, limit reached, final sample") << "FrEs"
                                                                    << "B1 V1 S X1 S" << 0;
        QTest::newRow("still running in the record after the limit") << "rEr"
                                                                     << "B1 S X1 S" << 0;
        QTest::newRow("found stopped ends at once") << "Fs"
                                                    << "B0 V1 X2 S" << 0;
        QTest::newRow("run command, then stopped") << "sRrs"
                                                   << "B0 X2 S B1 S S X2" << 1;
        QTest::newRow("link lost, found again running") << "rLFr"
                                                        << "B1 S V2 X3 B1 V1 S" << 1;
        QTest::newRow("started on the tester itself") << "sr"
                                                      << "B0 X2 S B1 S" << 1;
        QTest::newRow("a break pause keeps the run") << "rbr"
                                                     << "B1 S S S" << 0;
        QTest::newRow("changed limit before its sample") << "rc"
                                                         << "B1 S K S" << 0;
        QTest::newRow("program closed") << "rC"
                                        << "B1 S X4" << 1;
        QTest::newRow("nothing to end") << "C"
                                        << "" << 0;
        QTest::newRow("run command before any sample") << "Rr"
                                                       << "B1 S" << 0;
    }

    void runsBeginAndEnd()
    {
        QFETCH(QString, steps);
        TesterState s;
        FakeArchiveSink sink;
        RunRecorder recorder(s, sink, "station", "1.0.0");
        RunCount runs;
        recorder.setRunFile(&runs);
        const QDateTime at(QDate(2026, 12, 6), QTime(14, 2, 11));
        for (const QChar step : steps) {
            s.vUpdateTime = at;
            s.Running = QStringLiteral("rbc").contains(step);
            s.GoAgainMode = step == u'b';
            if (step == u'c')
                ++s.vCycleLimit;
            switch (step.unicode()) {
            case 'F': recorder.linkFound(at); break;
            case 'L': recorder.linkLost(at); break;
            case 'R': recorder.runStarted(at); break;
            case 'E': recorder.limitReached(at); break;
            case 'C': recorder.programClosing(at); break;
            default: recorder.sampleTaken(); break;
            }
        }
        QStringList records;
        QString key;
        for (const ArchiveRecord &r : sink.records) {
            const char kind[] = "?BKSVX";
            QString token = QChar::fromLatin1(kind[r.kind]);
            if (r.kind == ArchiveRecord::RunBegun || r.kind == ArchiveRecord::Event
                || r.kind == ArchiveRecord::RunEnded)
                token += QString::number(r.code);
            records << token;
            // Every record names its run; a new key only where a run begins.
            QVERIFY(!r.runKey.isEmpty());
            QCOMPARE(r.runKey != key, r.kind == ArchiveRecord::RunBegun);
            key = r.runKey;
        }
        QTEST(records.join(u' '), "records");
        QCOMPARE(runs.opened, int(records.count("B1") + records.count("B0")));
        QTEST(runs.closed, "closed");
    }

    void archiveUrls_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");   // empty: refused
        QTest::addColumn<QString>("password");
        QTest::newRow("file") << "/data/runs.sqlite"
                              << "/data/runs.sqlite"
                              << "";
        QTest::newRow("windows file") << "C:/Lab/runs.sqlite"
                                      << "C:/Lab/runs.sqlite"
                                      << "";
        QTest::newRow("server, password encoded") << "postgresql://lab:s%40cret@db.lab:5433/runs"
                                                  << "postgresql://lab@db.lab:5433/runs"
                                                  << "s@cret";
        QTest::newRow("server, password with a bare @: the last @ ends it") << "postgresql://lab:p@ss@db.lab/runs"
                                                                            << "postgresql://lab@db.lab:5432/runs"
                                                                            << "p@ss";
        QTest::newRow("short scheme, IPv6, default port") << "postgres://lab@[::1]/runs"
                                                          << "postgresql://lab@[::1]:5432/runs"
                                                          << "";
        QTest::newRow("unknown scheme") << "mysql://lab@db/runs"
                                        << ""
                                        << "";
        QTest::newRow("no user") << "postgresql://db.lab/runs"
                                 << ""
                                 << "";
        QTest::newRow("no database") << "postgresql://lab@db.lab/"
                                     << ""
                                     << "";
        QTest::newRow("port out of range") << "postgresql://lab@db.lab:65536/runs"
                                           << ""
                                           << "";
        QTest::newRow("empty port") << "postgresql://lab@db.lab:/runs"
                                    << ""
                                    << "";
        QTest::newRow("no host") << "postgresql://lab@/runs"
                                 << ""
                                 << "";
        QTest::newRow("query") << "postgresql://lab@db.lab/runs?sslmode=off"
                               << ""
                               << "";
        QTest::newRow("control character") << "postgresql://la%0Ab@db.lab/runs"
                                           << ""
                                           << "";
        QTest::newRow("blank") << "  "
                               << ""
                               << "";
    }

    void archiveUrls()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        ArchiveLocation location;
        const QString failure = parseArchiveLocation(text, location);
        if (shown.isEmpty()) {
            // The message names what was given.
            QVERIFY2(failure.contains(u'\'' + text + u'\''), qPrintable(failure));
            return;
        }
        QCOMPARE(failure, QString());
        // A file is shown as the system writes paths; a server URL as given.
        const bool file = location.kind == ArchiveLocation::SqliteFile;
        QCOMPARE(location.shown(), file ? QDir::toNativeSeparators(shown) : shown);
        QTEST(location.password, "password");
    }

    // The spool reads back what it wrote, and no part of a record.
    void spoolRecordBytes()
    {
        ArchiveRecord record;
        record.kind = ArchiveRecord::RunBegun;
        record.runKey = "key";
        record.atMs = 1796583167452;
        record.utcOffset = -18000;
        record.code = 1;
        record.text = "41800123";
        record.host = "station";
        record.numbers[0] = -7;
        record.numbers[ConfigColumnCount - 1] = 1LL << 40;
        const QByteArray bytes = encodeArchiveRecord(record);
        ArchiveRecord back;
        QVERIFY(decodeArchiveRecord(bytes, back));
        QCOMPARE(encodeArchiveRecord(back), bytes);
        QCOMPARE(back.at(), record.at());
        for (int cut = 0; cut < bytes.size(); ++cut)
            QVERIFY(!decodeArchiveRecord(bytes.left(cut), back));
        QVERIFY(!decodeArchiveRecord(bytes + 'x', back));
    }

    void runFileNames_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("name");
        QTest::newRow("serial number") << "41800123"
                                       << "41800123 2026-12-06 14-02-11.txt";
        QTest::newRow("characters no file system takes") << " A/B:C* "
                                                         << "A_B_C_ 2026-12-06 14-02-11.txt";
        QTest::newRow("none reported") << ""
                                       << "unknown 2026-12-06 14-02-11.txt";
    }

    void runFileNames()
    {
        QFETCH(QString, serial);
        QTEST(runFileName(serial, QDateTime(QDate(2026, 12, 6), QTime(14, 2, 11))), "name");
    }
};

QTEST_GUILESS_MAIN(ArchiveRulesTest)
#include "ArchiveRulesTest.moc"
