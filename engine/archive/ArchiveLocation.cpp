#include "engine/archive/ArchiveLocation.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

namespace {

QString bad(const QString &text, const QString &why)
{
    return QStringLiteral("The archive '%1' cannot be used: %2.").arg(text, why);
}

// A percent-encoded part of the URL; false when it holds a control character.
bool decodePart(const QString &part, QString &decoded)
{
    decoded = QUrl::fromPercentEncoding(part.toUtf8());
    for (const QChar c : decoded)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

bool readPort(const QString &text, int &port)
{
    bool ok = false;
    port = QLocale::c().toInt(text, &ok);
    return ok && !text.startsWith(QLatin1Char('+')) && port >= 1 && port <= 65535;
}

// HOST[:PORT], the host possibly an IPv6 address in brackets.
bool readHostAndPort(const QString &text, QString &host, int &port)
{
    QString portText;
    if (text.startsWith(QLatin1Char('['))) {
        const int close = int(text.indexOf(QLatin1Char(']')));
        if (close < 0)
            return false;
        host = text.mid(1, close - 1);
        const QString after = text.mid(close + 1);
        if (!after.isEmpty() && !after.startsWith(QLatin1Char(':')))
            return false;
        portText = after.mid(1);
        if (after.startsWith(QLatin1Char(':')) && portText.isEmpty())
            return false;
    } else {
        const int colon = int(text.indexOf(QLatin1Char(':')));
        host = colon < 0 ? text : text.left(colon);
        if (colon >= 0) {
            portText = text.mid(colon + 1);
            if (portText.isEmpty())
                return false;
        }
    }
    static const QRegularExpression hostName(QStringLiteral("^[A-Za-z0-9._:%-]+$"));
    if (host.isEmpty() || !hostName.match(host).hasMatch())
        return false;
    return portText.isEmpty() || readPort(portText, port);
}

QString parseServer(const QString &text, const QString &rest, ArchiveLocation &location)
{
    const int at = int(rest.lastIndexOf(QLatin1Char('@')));
    if (at < 0)
        return bad(text, QStringLiteral("it names no user (postgresql://USER[:PASSWORD]@HOST[:PORT]/DATABASE)"));
    const QString userInfo = rest.left(at);
    const QString after = rest.mid(at + 1);
    const int slash = int(after.indexOf(QLatin1Char('/')));
    if (slash < 0 || slash == after.size() - 1)
        return bad(text, QStringLiteral("it names no database"));
    const QString databasePart = after.mid(slash + 1);
    if (databasePart.contains(QLatin1Char('/')) || databasePart.contains(QLatin1Char('?'))
        || databasePart.contains(QLatin1Char('#')))
        return bad(text, QStringLiteral("the database name '%1' is not a plain name").arg(databasePart));

    ArchiveLocation read;
    read.kind = ArchiveLocation::PostgreSql;
    if (!readHostAndPort(after.left(slash), read.host, read.port))
        return bad(text,
                   QStringLiteral("'%1' is not a host with an optional port from 1 to 65535").arg(after.left(slash)));
    const int colon = int(userInfo.indexOf(QLatin1Char(':')));
    const QString userPart = colon < 0 ? userInfo : userInfo.left(colon);
    const QString passwordPart = colon < 0 ? QString() : userInfo.mid(colon + 1);
    if (!decodePart(userPart, read.user) || !decodePart(passwordPart, read.password)
        || !decodePart(databasePart, read.database))
        return bad(text, QStringLiteral("it holds a control character"));
    if (read.user.isEmpty())
        return bad(text, QStringLiteral("it names no user"));
    if (read.database.isEmpty())
        return bad(text, QStringLiteral("it names no database"));
    location = read;
    return QString();
}

}   // namespace

QString ArchiveLocation::shown() const
{
    if (kind == SqliteFile)
        return QDir::toNativeSeparators(path);
    const QString hostShown = host.contains(QLatin1Char(':')) ? u'[' + host + u']' : host;
    return QStringLiteral("postgresql://%1@%2:%3/%4").arg(user, hostShown).arg(port).arg(database);
}

QString parseArchiveLocation(const QString &text, ArchiveLocation &location)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return bad(text, QStringLiteral("no file or URL is given"));
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*)://"));
    const QRegularExpressionMatch match = scheme.match(trimmed);
    if (!match.hasMatch()) {
        for (const QChar c : trimmed)
            if (c.unicode() < 0x20)
                return bad(text, QStringLiteral("it holds a control character"));
        location = ArchiveLocation();
        location.path = trimmed;
        return QString();
    }
    const QString name = match.captured(1).toLower();
    if (name != QLatin1String("postgresql") && name != QLatin1String("postgres"))
        return bad(
            text,
            QStringLiteral("the scheme '%1' is not known; use an SQLite file or postgresql://").arg(match.captured(1)));
    return parseServer(text, trimmed.mid(match.capturedLength()), location);
}
