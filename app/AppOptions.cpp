#include "app/AppOptions.h"

#include "engine/notify/Webhook.h"
#include "engine/state/Protocol.h"
#include "engine/web/WebAddress.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QLocale>
#include <QTextStream>

namespace {

const char Description[] = "Watches and controls a Model 418C life-cycle tester on a serial port.";

const char Epilogue[] = "\n"
                        "Without --port, port N is the device named under [Ports] as CommN in the\n"
                        "settings file, otherwise the N-th serial device of the system in name\n"
                        "order (COMN on Windows).\n";

AppOptions finished(int exitCode)
{
    AppOptions options;
    options.exitNow = true;
    options.exitCode = exitCode;
    return options;
}

AppOptions fail(const QString &text)
{
    QTextStream(stderr) << "lifecycle: " << text << "\n"
                        << "Try 'lifecycle --help' for more information.\n";
    return finished(2);
}

// "N=DEVICE" with N in 1..PortCount and a non-empty device.
bool parsePortMapping(const QString &text, int &port, QString &device)
{
    const int eq = text.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    bool ok = false;
    port = QLocale::c().toInt(text.left(eq), &ok);
    device = text.mid(eq + 1);
    return ok && port >= 1 && port <= PortCount && !device.isEmpty();
}

QCommandLineOption fileOption(const char *name, const char *description)
{
    return QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(description), QStringLiteral("FILE"));
}

// The program's options, each with its help text.
struct OptionSet
{
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Show the version and exit.")};
    QCommandLineOption simulate{
        QStringLiteral("simulate"),
        QStringLiteral("Run a simulated tester, already in the middle of a test, on a pseudo-terminal as "
                       "port 1 (no other port exists; Unix only). --simulate N (1 to 16) runs N simulated "
                       "testers as ports 1 to N, driven together in the Station window.")};
    QCommandLineOption port{QStringLiteral("port"),
                            QStringLiteral("Use DEVICE as port N (1 to 16); may be repeated; when given, only the "
                                           "mapped ports exist. Given more than once, every tester found on "
                                           "them is driven in the Station window."),
                            QStringLiteral("N=DEVICE")};
    QCommandLineOption trace = fileOption("trace", "Append every byte sent and received, time-stamped, to FILE.");
    QCommandLineOption screenshot =
        fileOption("screenshot", "Save a picture of the main window to FILE shortly after start.");
    QCommandLineOption report =
        fileOption("report", "Write the test results report of the tester's data to the PDF file FILE shortly "
                             "after start.");
    QCommandLineOption plot = fileOption("plot", "Show the data log FILE in the Trend window at start.");
    QCommandLineOption log = fileOption("log", "Log the tester's samples to the data file FILE from the start, as "
                                               "when FILE is chosen from the recent files (appended when it exists).");
    QCommandLineOption trendScreenshot =
        fileOption("trend-screenshot",
                   "With --simulate: run the simulated tester fast for a few hundred cycles, then save a picture of "
                   "the Trend window to FILE and quit.");
    QCommandLineOption trendZoom{QStringLiteral("trend-zoom"),
                                 QStringLiteral("With --trend-screenshot: show the cycles FROM to TO of the run."),
                                 QStringLiteral("FROM:TO")};
    QCommandLineOption trendCursor{
        QStringLiteral("trend-cursor"),
        QStringLiteral("With --trend-screenshot: read out the sample nearest CYCLE in the picture."),
        QStringLiteral("CYCLE")};
    QCommandLineOption archive{
        QStringLiteral("archive"),
        QStringLiteral("Keep the runs in the SQLite file FILE, or on the PostgreSQL server named as "
                       "postgresql://USER[:PASSWORD]@HOST[:PORT]/DATABASE, for this start."),
        QStringLiteral("FILE|URL")};
    QCommandLineOption listRuns{QStringLiteral("list-runs"),
                                QStringLiteral("Print the archive's runs, newest first, one a line: id, S/N, start, "
                                               "end, cycles, failures, how it ended, part, operator, notes "
                                               "(tab-separated); then exit.")};
    QCommandLineOption runSerial{QStringLiteral("serial"),
                                 QStringLiteral("With --list-runs: only the runs of the tester with serial number S."),
                                 QStringLiteral("S")};
    QCommandLineOption runHost{QStringLiteral("host"),
                               QStringLiteral("With --list-runs: only the runs recorded by the station named H."),
                               QStringLiteral("H")};
    QCommandLineOption runSince{QStringLiteral("since"),
                                QStringLiteral("With --list-runs: only the runs with a sample on or after DATE "
                                               "(YYYY-MM-DD, or Nd for the last N days)."),
                                QStringLiteral("DATE")};
    QCommandLineOption exportRun{QStringLiteral("export-run"),
                                 QStringLiteral("Write the run ID (or the last run) as a data log file FILE, given "
                                                "after the option; then exit."),
                                 QStringLiteral("ID|last")};
    QCommandLineOption exportReport{QStringLiteral("export-report"),
                                    QStringLiteral("Write the test report of the run ID (or the last run) as a PDF "
                                                   "file FILE.pdf, given after the option; then exit."),
                                    QStringLiteral("ID|last")};
    QCommandLineOption notifyUrl{
        QStringLiteral("notify-url"),
        QStringLiteral("POST every run event (run ended or stopped, a new failure, the sequential limit, a link "
                       "lost or found, a file or archive error) as JSON to URL."),
        QStringLiteral("URL")};
    QCommandLineOption http{
        QStringLiteral("http"),
        QStringLiteral("Serve a read-only web view of the testers on ADDRESS:PORT (a PORT alone: on 127.0.0.1). "
                       "An address other than loopback needs --http-token."),
        QStringLiteral("ADDRESS:PORT")};
    QCommandLineOption httpToken{
        QStringLiteral("http-token"),
        QStringLiteral("Every request to the web view must carry 'Authorization: Bearer TOKEN'."),
        QStringLiteral("TOKEN")};
    // Not in the help: only tests and the soak run shorten the tick.
    QCommandLineOption pollMs =
        hidden(QCommandLineOption(QStringLiteral("poll-ms"), QStringLiteral("Poll period."), QStringLiteral("MS")));

    static QCommandLineOption hidden(QCommandLineOption option)
    {
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        return option;
    }

    void addTo(QCommandLineParser &parser) const
    {
        parser.addOptions({help,      version, simulate,        port,      trace,        screenshot, report,
                           plot,      log,     trendScreenshot, trendZoom, trendCursor,  archive,    listRuns,
                           runSerial, runHost, runSince,        exportRun, exportReport, notifyUrl,  http,
                           httpToken, pollMs});
    }
};

// "--simulate N" and "--simulate=N" give a count of testers, where a plain
// "--simulate" stays a switch: the count is taken off the arguments before
// they are parsed. Empty when no count is given.
QString takeSimulatedCount(QStringList &args)
{
    const QString option = QStringLiteral("--simulate");
    for (int i = 1; i < args.size(); ++i) {
        if (args[i].startsWith(option + QLatin1Char('='))) {
            const QString count = args[i].mid(option.size() + 1);
            args[i] = option;
            return count.isEmpty() ? QStringLiteral("?") : count;
        }
        const bool countFollows = i + 1 < args.size() && !args[i + 1].isEmpty() && args[i + 1].at(0).isDigit();
        if (args[i] == option && countFollows)
            return args.takeAt(i + 1);
    }
    return QString();
}

// --archive, --list-runs, --export-run ID FILE and --export-report ID FILE; the error text, or empty.
QString readArchiveValues(const QCommandLineParser &parser, const OptionSet &o, AppOptions &options)
{
    const QStringList positional = parser.positionalArguments();
    if (parser.isSet(o.archive)) {
        options.archive = parser.value(o.archive);
        if (options.archive.trimmed().isEmpty())
            return QStringLiteral("option '--archive' needs a file name or a postgresql:// URL");
    }
    options.listRuns = parser.isSet(o.listRuns);
    // Their values are read against the archive, which names what it lacks.
    options.runSerial = parser.value(o.runSerial);
    options.runHost = parser.value(o.runHost);
    options.runSince = parser.value(o.runSince);
    if (!options.listRuns && (parser.isSet(o.runSerial) || parser.isSet(o.runHost) || parser.isSet(o.runSince)))
        return QStringLiteral("options '--serial', '--host' and '--since' go with '--list-runs'");
    for (const QCommandLineOption *filter : {&o.runSerial, &o.runHost, &o.runSince})
        if (parser.isSet(*filter) && parser.value(*filter).trimmed().isEmpty())
            return QStringLiteral("option '--%1' needs a value").arg(filter->names().first());
    if (parser.isSet(o.exportRun) && parser.isSet(o.exportReport))
        return QStringLiteral("'--export-run' and '--export-report' go on separate starts");
    const struct
    {
        const QCommandLineOption &option;
        QString &value;
        const char *file;
    } exports[] = {{o.exportRun, options.exportRun, "data log FILE"},
                   {o.exportReport, options.exportReport, "PDF FILE"}};
    for (const auto &e : exports) {
        if (!parser.isSet(e.option))
            continue;
        const QString name = QStringLiteral("--") + e.option.names().first();
        e.value = parser.value(e.option).trimmed();
        bool ok = false;
        const qint64 id = QLocale::c().toLongLong(e.value, &ok);
        if (e.value != QLatin1String("last") && (!ok || id < 1))
            return QStringLiteral("option '%1' needs a run id or 'last', not '%2'").arg(name, e.value);
        if (positional.size() != 1)
            return QStringLiteral("option '%1' needs the %2 to write after its run").arg(name, QLatin1String(e.file));
        options.exportFile = positional.first();
        if (options.listRuns)
            return QStringLiteral("'--list-runs' and '%1' go on separate starts").arg(name);
    }
    if (!parser.isSet(o.exportRun) && !parser.isSet(o.exportReport) && !positional.isEmpty())
        return QStringLiteral("unexpected argument '%1'").arg(positional.first());
    return QString();
}

// --notify-url, --http and --http-token; the error text, or empty.
QString readNotifyValues(const QCommandLineParser &parser, const OptionSet &o, AppOptions &options)
{
    if (parser.isSet(o.notifyUrl)) {
        options.notifyUrl = parser.value(o.notifyUrl).trimmed();
        if (const QString problem = webhookUrlProblem(options.notifyUrl); !problem.isEmpty())
            return QStringLiteral("option '--notify-url': ") + problem;
    }
    if (parser.isSet(o.httpToken)) {
        options.webToken = parser.value(o.httpToken).trimmed();
        if (options.webToken.isEmpty())
            return QStringLiteral("option '--http-token' needs a token");
    }
    if (parser.isSet(o.http)) {
        options.webAddress = parser.value(o.http).trimmed();
        WebAddress address;
        if (const QString problem = parseWebAddress(options.webAddress, address); !problem.isEmpty())
            return QStringLiteral("option '--http': ") + problem;
        if (const QString problem = webAccessProblem(address, options.webToken); !problem.isEmpty())
            return problem;
    }
    return QString();
}

// --trend-zoom FROM:TO and --trend-cursor CYCLE; the error text, or empty.
QString readTrendValues(const QCommandLineParser &parser, const OptionSet &o, AppOptions &options)
{
    bool ok = true;
    if (parser.isSet(o.trendZoom)) {
        const QStringList ends = parser.value(o.trendZoom).split(QLatin1Char(':'));
        bool fromOk = false;
        options.trendZoomFrom = QLocale::c().toDouble(ends.value(0), &fromOk);
        options.trendZoomTo = QLocale::c().toDouble(ends.value(1), &ok);
        if (ends.size() != 2 || !fromOk || !ok || !(options.trendZoomFrom < options.trendZoomTo))
            return QStringLiteral("option '--trend-zoom' needs two cycle counts FROM:TO, FROM below TO");
    }
    if (parser.isSet(o.trendCursor)) {
        options.trendCursor = QLocale::c().toDouble(parser.value(o.trendCursor), &ok);
        if (!ok)
            return QStringLiteral("option '--trend-cursor' needs a cycle count");
    }
    return QString();
}

// Reads the values of the options into options; the error text, or empty.
QString readValues(const QCommandLineParser &parser, const OptionSet &o, const QString &simulatedCount,
                   AppOptions &options)
{
    if (const QString error = readArchiveValues(parser, o, options); !error.isEmpty())
        return error;
    if (const QString error = readNotifyValues(parser, o, options); !error.isEmpty())
        return error;
    options.simulate = parser.isSet(o.simulate);
    options.simulatedTesters = options.simulate ? 1 : 0;
    if (!simulatedCount.isEmpty()) {
        bool ok = false;
        options.simulatedTesters = QLocale::c().toInt(simulatedCount, &ok);
        if (!ok || options.simulatedTesters < 1 || options.simulatedTesters > PortCount)
            return QStringLiteral("option '--simulate' takes a number of testers from 1 to 16");
    }
    options.station = options.simulatedTesters > 1 || parser.values(o.port).size() > 1;
    for (const QString &value : parser.values(o.port)) {
        int n = 0;
        QString device;
        if (!parsePortMapping(value, n, device))
            return QStringLiteral("bad port mapping '%1': expected N=DEVICE with N from 1 to 16").arg(value);
        options.portMap.insert(n, device);
    }
    const struct
    {
        const QCommandLineOption &option;
        QString &target;
    } files[] = {
        {o.trace, options.traceFile},   {o.screenshot, options.screenshotFile},
        {o.report, options.reportFile}, {o.plot, options.plotFile},
        {o.log, options.logFile},       {o.trendScreenshot, options.trendScreenshotFile},
    };
    for (const auto &file : files) {
        if (!parser.isSet(file.option))
            continue;
        file.target = parser.value(file.option);
        if (file.target.isEmpty())
            return QStringLiteral("option '--%1' needs a file name").arg(file.option.names().first());
    }
    if (const QString error = readTrendValues(parser, o, options); !error.isEmpty())
        return error;
    if (options.station && options.needsOneTester())
        return QStringLiteral("options '--report', '--plot' and '--trend-screenshot' work with one tester, "
                              "not with several");
    if (options.station && !options.logFile.isEmpty())
        return QStringLiteral("option '--log' works with one tester, not with several");
    if (parser.isSet(o.pollMs)) {
        bool ok = false;
        const int ms = QLocale::c().toInt(parser.value(o.pollMs), &ok);
        if (!ok || ms < 1 || ms > 1000)
            return QStringLiteral("option '--poll-ms' needs a number of milliseconds from 1 to 1000");
        options.pollPeriodMs = ms;
    } else if (!options.trendScreenshotFile.isEmpty()) {
        // The picture's simulated run goes at full speed.
        options.pollPeriodMs = 10;
    }
    return QString();
}

}   // namespace

AppOptions parseCommandLine(const QStringList &commandLine)
{
    QStringList args = commandLine;
    const QString simulatedCount = takeSimulatedCount(args);
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(Description));
    const OptionSet o;
    o.addTo(parser);

    const bool parsed = parser.parse(args);
    // Help and version win over any mistake elsewhere on the line.
    if (parser.isSet(o.help)) {
        QString text = parser.helpText();
        text.replace(QLatin1String("<executable_name>"), QLatin1String("lifecycle"));
        QTextStream(stdout) << text << Epilogue;
        return finished(0);
    }
    if (parser.isSet(o.version)) {
        QTextStream(stdout) << "lifecycle " << LIFECYCLE_VERSION << "\n";
        return finished(0);
    }
    if (!parsed)
        return fail(parser.errorText());

    AppOptions options;
    if (const QString error = readValues(parser, o, simulatedCount, options); !error.isEmpty())
        return fail(error);
    return options;
}
