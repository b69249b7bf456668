// Writes the fuzz targets' seeds from the program's own output: the simulated
// tester and the engine talk for a while in each of several set-ups, and
// what the tester sent becomes a conversation seed, the samples logged a data
// log seed, and the configuration the tester held a .cfg seed as Configure >
// Save writes it (and as a master file); the records the run recorder gave
// the archive become spool entry seeds. The archive locations and command
// lines are those the README shows.
//
//     lifecycle-fuzz-seeds CORPUS_FOLDER

#include "TesterSteps.h"

#include "engine/archive/ArchiveLocation.h"
#include "engine/archive/ArchiveSink.h"
#include "engine/archive/RunRecorder.h"
#include "engine/config/ConfigFile.h"
#include "engine/config/ConfigRecord.h"
#include "engine/datalog/DataLog.h"
#include "engine/state/DataDecoder.h"
#include "engine/state/TesterState.h"
#include "engine/supervision/TesterEngine.h"
#include "simulator/SimulatedTester.h"
#include "support/FakeSerialPort.h"
#include "support/FakeView.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <functional>
#include <map>

namespace {

constexpr int SamplesPerLog = 12;

struct Setup
{
    const char *name;
    int seconds;
    std::function<void(SimulatorConfig &)> configure;
    std::map<int, uint8_t> actions;   // tick -> operator action
};

// The first record of each kind the archive is given.
class RecordCollector : public ArchiveSink
{
public:
    void post(ArchiveRecord &&record) override { records.try_emplace(record.kind, encodeArchiveRecord(record)); }
    std::map<int, QByteArray> records;
};

class LineCollector : public SampleListener
{
public:
    LineCollector(const TesterState &state, RunRecorder &recorder) : s(state), recorder(recorder) {}
    void sampleTaken(const DecodedSample &sample) override
    {
        if (sample.forDataLog && lines.size() < SamplesPerLog)
            lines << sampleLogLine(s).toLatin1();
        recorder.sampleTaken();
    }
    QList<QByteArray> lines;

private:
    const TesterState &s;
    RunRecorder &recorder;
};

bool writeSeedFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    if (!ok)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return ok;
}

QByteArray configText(const QStringList &lines)
{
    QByteArray text;
    for (const QString &line : lines)
        text += line.toLatin1() + "\r\n";
    return text;
}

bool writeSeeds(const Setup &setup, const QDir &corpus)
{
    SimulatorConfig config;
    setup.configure(config);
    SimulatedTester tester(config);
    TesterState s;
    FakeSerialPort port;
    FakeView view;
    RecordCollector archive;
    RunRecorder recorder(s, archive, QStringLiteral("station"), QStringLiteral("1.0.0"));
    LineCollector log(s, recorder);
    TesterEngine engine(s, port, view);
    engine.setSampleListener(&log);
    const QDateTime start(QDate(2026, 1, 5), QTime(8, 0));
    engine.decoder().setClock([start] { return start; });
    recorder.linkFound(start);
    recorder.event(RunEvent::DataFileOpened, start, QStringLiteral("41800123.txt"));
    recorder.describeRun(
        {QStringLiteral("SW-100 rocker"), QStringLiteral("A. Meyer"), QStringLiteral("batch 7\n\tline 2")}, start);
    port.onWrite = [&](const QByteArray &bytes) { tester.receive(bytes); };

    // Tick by tick as the fuzz target replays it: the tester's bytes, the
    // operator's action, the tick. A quiet tick lengthens the step before.
    QList<TesterStep> steps;
    for (int tick = 0; tick < setup.seconds * 1000 / TickPeriodMs; ++tick) {
        tester.advance(TickPeriodMs);
        const QByteArray bytes = tester.takeOutput();
        const auto action = setup.actions.find(tick);
        const uint8_t act = action == setup.actions.end() ? NoAction : action->second;
        if (bytes.isEmpty() && act == NoAction && !steps.isEmpty() && steps.last().ticks < 31) {
            ++steps.last().ticks;
        } else {
            steps.append({act, 0, bytes});
        }
        port.queueInput(bytes);
        takeAction(engine, act);
        engine.pollTick();
    }

    recorder.programClosing(start.addSecs(setup.seconds));

    bool ok = true;
    const QString name = QLatin1String(setup.name);
    for (const auto &[kind, bytes] : archive.records)
        ok = writeSeedFile(corpus.filePath(QStringLiteral("archive_record/%1-%2").arg(name).arg(kind)), bytes) && ok;
    ok = writeSeedFile(corpus.filePath(QStringLiteral("tester_bytes/") + name), writeSteps(steps)) && ok;
    if (!log.lines.isEmpty())
        ok = writeSeedFile(corpus.filePath(QStringLiteral("trend_log/") + name + QStringLiteral(".txt")),
                           QByteArray(DataLogHeader) + "\r\n" + log.lines.join("\r\n") + "\r\n")
             && ok;
    if (s.session.downloadedOnce) {
        copyCurrentConfigToEdit(s);
        QStringList lines = configFileLines(s);
        ok = writeSeedFile(corpus.filePath(QStringLiteral("config_file/") + name + QStringLiteral(".cfg")),
                           configText(lines))
             && ok;
        lines[0] = QStringLiteral("Model 418C Master");
        lines.insert(1, s.identity.serialNumber);
        ok = writeSeedFile(corpus.filePath(QStringLiteral("config_file/") + name + QStringLiteral("-master.cfg")),
                           configText(lines))
             && ok;
    }
    return ok;
}

// The archive as the README names it, and each as the program shows it.
bool writeLocations(const QDir &corpus)
{
    const char *const texts[] = {
        "runs.sqlite",
        "/var/lib/lab/runs.sqlite",
        "postgresql://lab:PASSWORD@HOST:5432/runs",
        "postgresql://lab@db/runs",
        "postgres://lab:p%40ss%3Aw%2Fd@[::1]:6543/runs",
        "https://db/runs",
    };
    bool ok = true;
    int n = 0;
    for (const char *text : texts) {
        ArchiveLocation location;
        parseArchiveLocation(QLatin1String(text), location);
        ok = writeSeedFile(corpus.filePath(QStringLiteral("archive_location/%1").arg(++n)), text) && ok;
        ok = writeSeedFile(corpus.filePath(QStringLiteral("archive_location/%1-shown").arg(n)),
                           location.shown().toUtf8())
             && ok;
    }
    return ok;
}

// Command lines from the README, the arguments parted by NUL bytes.
bool writeCommandLines(const QDir &corpus)
{
    const QList<QList<QByteArray>> lines = {
        {"--simulate", "--port", "1=/dev/ttyUSB0", "--port", "2=/dev/serial/by-id/usb-tester"},
        {"--plot", "41800123.txt", "--trace", "trace.txt", "--poll-ms", "20"},
        {"--simulate", "--trend-screenshot", "trend.png", "--screenshot", "main.png", "--report", "report.pdf"},
        {"--list-runs", "--archive", "postgresql://lab@db/runs"},
        {"--archive", "runs.sqlite", "--export-run", "last", "run.txt"},
        {"--export-run", "42", "41800123 2026-12-06 14-02-11.txt"},
        {"--version"},
        {"--list-runs", "--serial", "41800123", "--host", "station-3", "--since", "7d"},
        {"--export-report", "last", "report.pdf"},
    };
    bool ok = true;
    int n = 0;
    for (const QList<QByteArray> &line : lines)
        ok = writeSeedFile(corpus.filePath(QStringLiteral("command_line/%1").arg(++n)), line.join('\0')) && ok;
    return ok;
}

// The simulated testers whose lines seed the tester_bytes corpus.
std::vector<Setup> seedSetups()
{
    const auto running = [](SimulatorConfig &c) {
        c.startRunning = true;
        c.periodMs = 500;
    };
    return {
        {"running", 8, running, {}},
        {"operator",
         25,
         [](SimulatorConfig &c) { c.periodMs = 200; },
         {{20, SampleData},
          {40, RunToLimits},
          {80, StopRun},
          {100, ReadVersion},
          {120, ReadCycleLimit},
          {140, SetCycleLimit},
          {160, ResetCounters},
          {220, DownloadConfig},
          {320, DownloadMaster},
          {420, RunOnce},
          {440, RunNoLimit},
          {460, StopRun}}},
        {"failing-current",
         8,
         [&](SimulatorConfig &c) {
             running(c);
             c.mode = 1;
             c.range = 500;
             c.failureRate = 0.3;
         },
         {}},
        {"voltage-old-software",
         8,
         [&](SimulatorConfig &c) {
             running(c);
             c.mode = 2;
             c.range = 5000;
             c.softwareVersion = 11;
         },
         {}},
        {"garbage",
         20,
         [&](SimulatorConfig &c) {
             running(c);
             c.garbageRate = 0.3;
         },
         {}},
        {"no-star",
         6,
         [&](SimulatorConfig &c) {
             running(c);
             c.noStar = true;
         },
         {}},
        {"split",
         6,
         [&](SimulatorConfig &c) {
             running(c);
             c.splitReplies = 5;
         },
         {}},
        {"silent", 20, [](SimulatorConfig &c) { c.silent = true; }, {}},
    };
}

}   // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    const QDir corpus(QString::fromLocal8Bit(argv[1]));
    for (const char *target :
         {"tester_bytes", "trend_log", "config_file", "archive_record", "archive_location", "command_line"})
        corpus.mkpath(QLatin1String(target));

    bool ok = writeLocations(corpus) && writeCommandLines(corpus);
    for (const Setup &setup : seedSetups())
        ok = writeSeeds(setup, corpus) && ok;
    return ok ? 0 : 1;
}
