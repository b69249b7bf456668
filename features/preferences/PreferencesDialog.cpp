#include "features/preferences/PreferencesDialog.h"

#include "engine/archive/ArchiveLocation.h"
#include "engine/notify/StationEvent.h"
#include "engine/notify/Webhook.h"
#include "engine/notify/WebhookSender.h"
#include "engine/preferences/Registry.h"
#include "engine/state/MessageDialogs.h"
#include "engine/web/WebAddress.h"
#include "ui/ControlNames.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QString &commandLineWebhook()
{
    static QString url;
    return url;
}
PreferencesDialog::SenderMaker &senderMaker()
{
    static PreferencesDialog::SenderMaker make;
    return make;
}
}   // namespace

void PreferencesDialog::setWebhook(const QString &commandLineUrl, SenderMaker makeSender)
{
    commandLineWebhook() = commandLineUrl;
    senderMaker() = std::move(makeSender);
}

PreferencesDialog::PreferencesDialog(Registry &registry, MessageDialogs &dialogs, const QString &defaultArchive,
                                     QWidget *parent)
    : QDialog(parent), sender(senderMaker() ? senderMaker()() : nullptr), registry(registry), dialogs(dialogs)
{
    setObjectName("PreferencesDialog");
    setWindowTitle(QStringLiteral("Preferences"));
    setModal(true);

    // Built in the order of the tab chain: the buttons come before the notifications.
    QWidget *archive = buildArchiveGroup(defaultArchive);
    QWidget *runFiles = buildRunFilesGroup();
    QWidget *station = buildStationGroup();
    QLayout *buttons = buildButtons();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(archive);
    layout->addWidget(runFiles);
    layout->addWidget(station);
    layout->addWidget(notificationsGroup());
    layout->addLayout(buttons);
}

QWidget *PreferencesDialog::buildArchiveGroup(const QString &defaultArchive)
{
    auto *archiveGroup = new QGroupBox(QStringLiteral("Run archive"), this);
    auto *archiveGrid = new QGridLayout(archiveGroup);
    archiveEdit =
        addLabelledEdit(archiveGrid, archiveGroup, QStringLiteral("&Archive:"), "ArchiveEdit", registry.loadArchive(),
                        QStringLiteral("An SQLite file, or a lab's server as "
                                       "postgresql://USER[:PASSWORD]@HOST[:PORT]/DATABASE; empty for %1. "
                                       "Used from the next start of the program.")
                            .arg(QDir::toNativeSeparators(defaultArchive)));
    archiveEdit->setPlaceholderText(QDir::toNativeSeparators(defaultArchive));
    auto *archiveNote = new QLabel(QStringLiteral("Used from the next start of the program."), archiveGroup);
    archiveGrid->addWidget(archiveNote, archiveGrid->rowCount(), 1);
    return archiveGroup;
}

QWidget *PreferencesDialog::buildRunFilesGroup()
{
    auto *filesGroup = new QGroupBox(QStringLiteral("Unattended logging"), this);
    auto *filesGrid = new QGridLayout(filesGroup);
    runFilesCheck = captionedControl<QCheckBox>(
        "RunFilesCheck", QStringLiteral("&Write every run to its own data file"),
        QStringLiteral("Each run gets a data log file named by the tester's serial number and the run's start"),
        filesGroup);
    runFilesCheck->setChecked(registry.loadRunFiles());
    filesGrid->addWidget(runFilesCheck, 0, 0, 1, 3);
    runFolderEdit = addLabelledEdit(filesGrid, filesGroup, QStringLiteral("&Folder:"), "RunFolderEdit",
                                    QDir::toNativeSeparators(registry.loadRunFilesFolder()),
                                    QStringLiteral("The folder the runs' data files are written to"));
    browseButton = captionedControl<QPushButton>("BrowseButton", QStringLiteral("&Browse..."),
                                                 QStringLiteral("Choose the folder"), filesGroup);
    filesGrid->addWidget(browseButton, filesGrid->rowCount() - 1, 2);
    connect(browseButton, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(
            this, QStringLiteral("Folder for the runs' data files"), runFolderEdit->text());
        if (!folder.isEmpty())
            runFolderEdit->setText(QDir::toNativeSeparators(folder));
    });
    return filesGroup;
}

QWidget *PreferencesDialog::buildStationGroup()
{
    auto *stationGroup = new QGroupBox(QStringLiteral("Station"), this);
    auto *stationLayout = new QVBoxLayout(stationGroup);
    driveEveryTesterCheck = captionedControl<QCheckBox>(
        "DriveEveryTesterCheck", QStringLiteral("&Drive every tester found"),
        QStringLiteral("Go on searching the ports after a tester was found: each tester found gets its own row "
                       "in the Station window, its own data file and its own window. Used from the next start "
                       "of the program."),
        stationGroup);
    driveEveryTesterCheck->setChecked(registry.loadDriveEveryTester());
    stationLayout->addWidget(driveEveryTesterCheck);
    stationLayout->addWidget(new QLabel(QStringLiteral("Used from the next start of the program."), stationGroup));
    return stationGroup;
}

QLayout *PreferencesDialog::buildButtons()
{
    auto *okButton = captionedControl<QPushButton>("OKButton", QStringLiteral("OK"), QString(), this);
    auto *cancelButton = captionedControl<QPushButton>("CancelButton", QStringLiteral("Cancel"), QString(), this);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, [this] { saveAndAccept(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    return buttons;
}

QWidget *PreferencesDialog::notificationsGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Notifications"), this);
    auto *grid = new QGridLayout(group);
    const QStringList off = registry.loadEventsOff();
    for (int kind = 0; kind < int(EventKind::Count); ++kind) {
        const QString name = QLatin1String(eventName(EventKind(kind)));
        auto *check = captionedControl<QCheckBox>(
            qPrintable(QStringLiteral("EventCheck_") + name), eventCaption(EventKind(kind)),
            QStringLiteral("Tell this event in the tray and to the webhook (\"%1\")").arg(name), group);
        check->setChecked(!off.contains(name));
        grid->addWidget(check, kind / 2, kind % 2 * 2, 1, 2);
        eventChecks.push_back(check);
    }
    auto *fields = new QGridLayout;
    grid->addLayout(fields, grid->rowCount(), 0, 1, 4);
    webhookEdit = addLabelledEdit(fields, group, QStringLiteral("&Webhook URL:"), "WebhookEdit", registry.loadWebhook(),
                                  QStringLiteral("Each event is posted to this http:// or https:// address as JSON; "
                                                 "empty: none. Used from the next start of the program."));
    addWebhookTest(fields, group);
    webViewEdit = addLabelledEdit(fields, group, QStringLiteral("Web &view on:"), "WebViewEdit", registry.loadWebView(),
                                  QStringLiteral("ADDRESS:PORT (a PORT alone: 127.0.0.1) for a read-only web page of "
                                                 "the testers; empty: off. Used from the next start of the program."));
    webViewEdit->setPlaceholderText(QStringLiteral("Off, for example 127.0.0.1:8080"));
    webTokenEdit =
        addLabelledEdit(fields, group, QStringLiteral("Access &token:"), "WebTokenEdit", registry.loadWebToken(),
                        QStringLiteral("Every request must carry 'Authorization: Bearer TOKEN'; needed for "
                                       "an address other than 127.0.0.1"));
    webTokenEdit->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    return group;
}

// The URL given with --notify-url is shown read-only above the kept one,
// which it overrides for this start; Send Test Event tries the one in use.
void PreferencesDialog::addWebhookTest(QGridLayout *fields, QWidget *group)
{
    if (!commandLineWebhook().isEmpty()) {
        webhookInUseEdit =
            addLabelledEdit(fields, group, QStringLiteral("Webhook in &use:"), "WebhookInUseEdit", commandLineWebhook(),
                            QStringLiteral("Given with --notify-url: used for this start of the "
                                           "program instead of the Webhook URL below"));
        webhookInUseEdit->setReadOnly(true);
        fields->addWidget(new QLabel(QStringLiteral("(from the command line)"), group), fields->rowCount() - 1, 2);
    }
    testEventButton = captionedControl<QPushButton>(
        "SendTestEventButton", QStringLiteral("&Send Test Event"),
        QStringLiteral("Posts a \"test\" event to the webhook in use and says what the server answered"), group);
    testResultLabel = new QLabel(group);
    testResultLabel->setObjectName("TestResultLabel");
    testResultLabel->setTextFormat(Qt::PlainText);
    testResultLabel->setWordWrap(true);
    auto *row = new QHBoxLayout;
    row->addWidget(testEventButton);
    row->addWidget(testResultLabel, 1);
    fields->addLayout(row, fields->rowCount(), 1, 1, 2);
    testEventButton->setEnabled(sender != nullptr);
    connect(testEventButton, &QPushButton::clicked, this, [this] { sendTestEvent(); });
}

PreferencesDialog::~PreferencesDialog() = default;

QString PreferencesDialog::webhookInUse() const
{
    return webhookInUseEdit ? webhookInUseEdit->text() : webhookEdit->text().trimmed();
}

void PreferencesDialog::sendTestEvent()
{
    const QString url = webhookInUse();
    if (!sender)
        return;
    if (const QString problem = webhookUrlProblem(url); !problem.isEmpty()) {
        testResultLabel->setText(problem);
        return;
    }
    testResultLabel->setText(QStringLiteral("Sending..."));
    testEventButton->setEnabled(false);
    QPointer<PreferencesDialog> alive(this);
    sender->post(QUrl(url), testEventJson(QDateTime::currentDateTime()), [alive](bool taken, const QString &detail) {
        if (!alive)
            return;
        alive->testEventButton->setEnabled(true);
        alive->testResultLabel->setText(taken ? QStringLiteral("Sent: ") + detail + QLatin1Char('.') : detail);
    });
}

QString PreferencesDialog::notificationsProblem() const
{
    const QString url = webhookEdit->text().trimmed();
    if (!url.isEmpty())
        if (const QString problem = webhookUrlProblem(url); !problem.isEmpty())
            return problem;
    const QString address = webViewEdit->text().trimmed();
    if (address.isEmpty())
        return QString();
    WebAddress where;
    if (const QString problem = parseWebAddress(address, where); !problem.isEmpty())
        return QStringLiteral("The web view's address ") + problem + QLatin1Char('.');
    return webAccessProblem(where, webTokenEdit->text());
}

void PreferencesDialog::saveNotifications()
{
    QStringList off;
    for (size_t kind = 0; kind < eventChecks.size(); ++kind)
        if (!eventChecks[kind]->isChecked())
            off << QLatin1String(eventName(EventKind(kind)));
    registry.saveEventsOff(off);
    registry.saveWebhook(webhookEdit->text());
    registry.saveWebView(webViewEdit->text(), webTokenEdit->text());
}

void PreferencesDialog::saveAndAccept()
{
    const QString archive = archiveEdit->text().trimmed();
    ArchiveLocation location;
    if (!archive.isEmpty()) {
        if (const QString problem = parseArchiveLocation(archive, location); !problem.isEmpty()) {
            dialogs.showError(QStringLiteral("Preferences"), problem);
            return;
        }
    }
    const QString folder = QDir::fromNativeSeparators(runFolderEdit->text().trimmed());
    if (runFilesCheck->isChecked() && folder.isEmpty()) {
        dialogs.showError(QStringLiteral("Preferences"),
                          QStringLiteral("Choose the folder that the runs' data files are written to."));
        return;
    }
    if (const QString problem = notificationsProblem(); !problem.isEmpty()) {
        dialogs.showError(QStringLiteral("Preferences"), problem);
        return;
    }
    registry.saveArchive(archive);
    saveNotifications();
    registry.saveRunFiles(runFilesCheck->isChecked(), folder);
    registry.saveDriveEveryTester(driveEveryTesterCheck->isChecked());
    accept();
}
