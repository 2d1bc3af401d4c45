#pragma once

#include "tfieldtype.h"

#include <QList>
#include <QString>
#include <QVariant>

// The content text of a delete's change row (LOG.ICERIK1, ISLEM "SIL"), from which the
// record can be put back.
//
// Rows written now start with the line DeletedRowMarker() and hold one line per column:
// the name padded with blanks to 12 characters, ": " and the value, each line ending
// with a carriage return. Values are written so that they read back exactly: "\" is
// written "\\", a carriage return "\r", a line feed "\n"; a NULL is "\N"; binary values
// are "\B" followed by their base64 form; quotes stay as they are. Numbers are written
// with a point and as many digits as read back the same double, dates as
// "yyyy-MM-dd", times as "hh:mm:ss" and date-times as "yyyy-MM-dd hh:mm:ss", each with
// ".zzz" when the milliseconds are not zero, Booleans as "True" or "False".
//
// Rows written by earlier versions have no marker: "NAME: value" lines whose values were
// written as shown (quotes turned into blanks, NULL and empty alike, memo and binary
// columns left out). They are read as well, with those losses.

// One column of a deleted row as the writer hands it over.
struct DeletedColumn
{
    QString name;
    TFieldType type = ftUnknown;
    QVariant value;
};

// One line of a content text as read back.
struct DeletedValue
{
    QString name;
    // New form: the text of the value unescaped (empty for NULL and for binary values).
    // Old form: the text after the ":" trimmed and cut to 1000 characters.
    QString text;
    bool isNull = false;
    // New form only: the bytes of a binary value.
    bool isBinary = false;
    QByteArray bytes;
};

struct DeletedRowText
{
    // Whether the text is of the new, lossless form.
    bool lossless = false;
    QList<DeletedValue> values;
};

// The first line of a lossless content text.
QString DeletedRowMarker();
// The content text of a deleted row in the lossless form.
QString WriteDeletedRowText(const QList<DeletedColumn>& columns);
// Reads a content text of either form. Lines are split at a carriage return, a line feed
// or both; lines without ":" are skipped. A new-form value with an escape the writer
// never writes keeps it as it stands.
DeletedRowText ReadDeletedRowText(const QString& text);
// One value in the new form's escaped spelling (without the line around it).
QString EscapeDeletedValue(const QVariant& value, TFieldType type);
