// The archive's rules without a database: where runs begin and end, the
// archive URL, the spool's record bytes and the names of the run files.

#include "engine/archive/ArchiveLocation.h"
#include "engine/archive/RunCatalog.h"
#include "engine/archive/RunFileLog.h"
#include "engine/archive/RunRecorder.h"
#include "engine/state/TesterState.h"
#include "support/FakeArchiveSink.h"
#include "support/Fetched.h"
#include "support/TestKit.h"

namespace {

// Counts the runs the recorder opened and closed for good.
class RunCount : public RunFileListener
{
public:
    void runOpened(const QString &, const QDateTime &, qint64) override { ++opened; }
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
        // Steps: F link found, L link lost, R run command acknowledged, o stop
        // acknowledged, E the tester signalled its end, C the program closes;
        // a sample with its cycle count: r running, s stopped, b paused at a
        // break, c running with a changed limit, n running, another tester.
        // The cycle limit is 5.
        // Records: B1/B0 run begun running/stopped, S sample, K configuration,
        // V<event>, X<where the run stands> (? only where it has no end).
        addColumns<QString, QString, int>("steps", "records", "closed");   // closed: runs closed here
        addRow("found running, stopped at its limit, final sample", "F r4 E s5 s5", "B1 V11 V1 S X0 S X5 V10 S", 0);
        addRow("found stopped keeps the cause seen before", "F s3", "B0 V11 V1 S X10?", 0);
        addRow("stopped by the operator, started at the tester", "r1 o s2 r3", "B1 V11 S X0 S X8 V10 S X0 V9", 0);
        addRow("run command after a stop: one run", "s1 R s2", "B0 V11 S X10? X0 V9 S X10 V10", 0);
        addRow("link lost and found, the count goes on: one run", "r1 L F r2", "B1 V11 S X0 V2 V1 S", 0);
        addRow("a reset after a stop: its sample begins the next run", "r3 o s4 s0", "B1 V11 S X0 S X8 V10 B0 S X10?",
               1);
        addRow("a panel reset while running: counters reset", "r3 r1", "B1 V11 S X0 X11 B1 S X0", 1);
        addRow("a break pause keeps the run", "r1 b2 r3", "B1 V11 S X0 S S", 0);
        addRow("changed limit before its sample", "r1 c2", "B1 V11 S X0 K S", 0);
        addRow("program closed leaves the run open", "r1 C", "B1 V11 S X0 V12", 1);
        addRow("nothing to close", "C", "", 0);
        addRow("run command before any sample", "R r1", "B1 V11 S X0", 0);
        addRow("run command while running: no second start", "r1 R r2", "B1 V11 S X0 S", 0);
        addRow("another tester on the port", "r4 n4", "B1 V11 S X0 B1 S X0", 1);
        // D: what was tested entered; D in the records: the run's description.
        addRow("described before the first sample: its run", "D r1", "B1 V11 D S X0", 0);
        addRow("described while the run is open", "r1 D r2", "B1 V11 S X0 D S", 0);
        addRow("a run after a reset starts undescribed", "D r3 r1", "B1 V11 D S X0 X11 B1 S X0", 1);
    }

    void runsBeginAndEnd()
    {
        QFETCH(QString, steps);
        TesterState s;
        s.identity.serialNumber = "41800401";
        s.reported.cycleLimit = 5;
        FakeArchiveSink sink;
        RunRecorder recorder(s, sink, "station", "1.0.0");
        RunCount runs;
        recorder.setRunFile(&runs);
        const QDateTime at(QDate(2026, 12, 6), QTime(14, 2, 11));
        for (const QString &step : steps.split(u' ', Qt::SkipEmptyParts)) {
            const QChar kind = step[0];
            s.counters.updateTime = at;
            switch (kind.unicode()) {
            case 'F': recorder.linkFound(at); continue;
            case 'L': recorder.linkLost(at); continue;
            case 'R': recorder.runStarted(at); continue;
            case 'o': recorder.stopAcknowledged(); continue;
            case 'E': recorder.limitReached(at); continue;
            case 'C': recorder.programClosing(at); continue;
            case 'D': recorder.describeRun({"SW-100", "A. Meyer", "batch 7"}, at); continue;
            default: break;
            }
            s.counters.running = QStringLiteral("rbcn").contains(kind);
            s.session.goAgainMode = kind == u'b';
            s.counters.cycleCount = step.mid(1).toInt();
            if (kind == u'c')
                ++s.reported.failLimit;
            if (kind == u'n')
                s.identity.serialNumber = "41800402";
            recorder.sampleTaken();
        }
        QStringList records;
        QString key;
        for (const ArchiveRecord &r : sink.records) {
            const char kind[] = "?BKSVXD";
            QString token = QChar::fromLatin1(kind[r.kind]);
            if (r.kind == ArchiveRecord::RunBegun || r.kind == ArchiveRecord::Event
                || r.kind == ArchiveRecord::RunEnded)
                token += QString::number(r.code & ~RunEndUnlessEnded);
            if (r.kind == ArchiveRecord::RunEnded && (r.code & RunEndUnlessEnded))
                token += u'?';
            records << token;
            // Every record names its run; a new key only where a run begins.
            QVERIFY(!r.runKey.isEmpty());
            QCOMPARE(r.runKey != key, r.kind == ArchiveRecord::RunBegun);
            key = r.runKey;
            // A run begins at the count of its first sample.
            if (r.kind == ArchiveRecord::RunBegun)
                QVERIFY(r.cycles >= 0);
        }
        QTEST(records.join(u' '), "records");
        QCOMPARE(runs.opened, int(records.count("B1") + records.count("B0")));
        QTEST(runs.closed, "closed");
    }

    void archiveUrls_data()
    {
        addColumns<QString, QString, QString>("text", "shown", "password");   // shown: empty when refused
        addRow("file", "/data/runs.sqlite", "/data/runs.sqlite", "");
        addRow("windows file", "C:/Lab/runs.sqlite", "C:/Lab/runs.sqlite", "");
        addRow("server, password encoded", "postgresql://lab:s%40cret@db.lab:5433/runs",
               "postgresql://lab@db.lab:5433/runs", "s@cret");
        addRow("server, password with a bare @: the last @ ends it", "postgresql://lab:p@ss@db.lab/runs",
               "postgresql://lab@db.lab:5432/runs", "p@ss");
        addRow("short scheme, IPv6, default port", "postgres://lab@[::1]/runs", "postgresql://lab@[::1]:5432/runs", "");
        addRow("unknown scheme", "mysql://lab@db/runs", "", "");
        addRow("no user", "postgresql://db.lab/runs", "", "");
        addRow("no database", "postgresql://lab@db.lab/", "", "");
        addRow("port out of range", "postgresql://lab@db.lab:65536/runs", "", "");
        addRow("empty port", "postgresql://lab@db.lab:/runs", "", "");
        addRow("no host", "postgresql://lab@/runs", "", "");
        addRow("query", "postgresql://lab@db.lab/runs?sslmode=off", "", "");
        addRow("control character", "postgresql://la%0Ab@db.lab/runs", "", "");
        addRow("blank", "  ", "", "");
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
        record.cycles = 23;
        const QByteArray bytes = encodeArchiveRecord(record);
        ArchiveRecord back;
        QVERIFY(decodeArchiveRecord(bytes, back));
        QCOMPARE(encodeArchiveRecord(back), bytes);
        QCOMPARE(back.at(), record.at());
        for (int cut = 0; cut < bytes.size(); ++cut)
            QVERIFY(!decodeArchiveRecord(bytes.left(cut), back));
        QVERIFY(!decodeArchiveRecord(bytes + 'x', back));
        // A spool left by the program before: no first cycle count.
        QByteArray older = bytes.chopped(sizeof(qint64));
        older[0] = 1;
        QVERIFY(decodeArchiveRecord(older, back));
        QCOMPARE(back.cycles, qint64(-1));
        QCOMPARE(back.text, record.text);
    }

    // What was tested is kept bounded and goes through the spool unchanged; --list-runs keeps
    // each run one line of ten columns whatever the texts hold.
    void runDescriptionsAreBoundedAndListed_data()
    {
        addColumns<QString, QString, QString, QString>("part", "operatorName", "notes", "listed");
        addRow("none given", "", "", "", "\t\t");
        addRow("as typed", "SW-100 rocker", "A. Meyer", "batch 7", "SW-100 rocker\tA. Meyer\tbatch 7");
        addRow("line breaks, tabs, control characters, backslashes", " SW\t100\n ", "Lab\\Meyer",
               "line 1\r\nline 2\rline 3\a\tend", "SW 100\tLab\\\\Meyer\tline 1\\nline 2\\nline 3\\tend");
        addRow("cut to the longest, never inside a character", QString(250, u'x'),
               QString(199, u'y') + QString::fromUtf8("\U0001F600"), QString(5000, u'z'),
               QString(200, u'x') + u'\t' + QString(199, u'y') + u'\t' + QString(4000, u'z'));
    }
    void runDescriptionsAreBoundedAndListed()
    {
        ArchiveRecord entered, spooled;
        entered.kind = ArchiveRecord::RunDescribed;
        putDescription(entered, boundedDescription({fetched<QString>("part"), fetched<QString>("operatorName"),
                                                    fetched<QString>("notes")}));
        QVERIFY(decodeArchiveRecord(encodeArchiveRecord(entered), spooled));
        QCOMPARE(spooled.kind, ArchiveRecord::RunDescribed);
        RunSummary run;
        run.part = spooled.text;
        run.operatorName = spooled.host;
        run.notes = spooled.programVersion;
        QCOMPARE(run.description(), descriptionOf(entered));
        QTEST(runListLine(run).section(u'\t', 7), "listed");
    }

    void runFileNames_data()
    {
        addColumns<QString, QString>("serial", "name");
        addRow("serial number", "41800123", "41800123 2026-12-06 14-02-11.txt");
        addRow("characters no file system takes", " A/B:C* ", "A_B_C_ 2026-12-06 14-02-11.txt");
        addRow("none reported", "", "unknown 2026-12-06 14-02-11.txt");
    }

    void runFileNames()
    {
        QTEST(runFileName(fetched<QString>("serial"), QDateTime(QDate(2026, 12, 6), QTime(14, 2, 11))), "name");
    }
};

QTEST_GUILESS_MAIN(ArchiveRulesTest)
#include "ArchiveRulesTest.moc"
