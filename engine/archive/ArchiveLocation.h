#pragma once

#include <QString>

// Where the run archive is: an SQLite file, or a PostgreSQL server named
// as postgresql://USER[:PASSWORD]@HOST[:PORT]/DATABASE.
struct ArchiveLocation
{
    enum Kind { SqliteFile, PostgreSql };

    Kind kind = SqliteFile;
    QString path;   // SqliteFile
    QString user, password, host, database;
    int port = 5432;

    // For messages and the runs list: the URL without its password, or the file.
    QString shown() const;
};

// Reads an archive named on the command line or in the preferences. Returns
// an empty text and fills `location`, or the message that says what is
// wrong with `text`.
QString parseArchiveLocation(const QString &text, ArchiveLocation &location);
