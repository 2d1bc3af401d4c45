#pragma once

#include "tfieldtype.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <optional>

class TSorvanaDB;

// Putting a deleted record back into its table from the content text its delete left in
// LOG (ICERIK1 of an "SIL" row, changetext.h), in either the lossless or the older form.
//
// The table must exist; its columns and their types come from the catalogue. A table
// whose rows the change rows never held whole is refused: the user table, the card
// table, and any table with a secret column (TDDSet::IsSecretColumn). A row whose text
// lacks a column that is NOT NULL without a default is refused as well. Values are bound
// by the column's type; a value that does not read as its column's type (a Boolean other
// than True or False, a number or date that does not read) stops with a message naming
// the column. Columns the text names but the table lacks are skipped; in the older form
// an empty value is skipped too (the column gets its default).
//
// The key (the identity column, else a one-column primary key) gets its old value back
// when no row holds it now; otherwise an identity column is numbered by the server and an
// integer key drawn from the table's counter (TDDSet::SayacBul's), and the message says
// which key the row has now.

// What putting a row back gave.
struct UndeleteOutcome
{
    bool restored = false;
    // What the user is told: the refusal, the failure with its reason, or the success with
    // the key.
    QString message;
    // The key the row has now (restored only; invalid when the table has no key).
    QVariant key;
    bool originalKey = false;
};

// The insert a deleted row's text gives, for one table of one connection.
struct UndeleteInsert
{
    QString table; // as the catalogue spells it
    QStringList columns;
    QVariantList values;
    QString keyColumn; // empty when the table has no single key column
    TFieldType keyType = ftUnknown;
    bool keyIsIdentity = false;
    QVariant oldKey; // the key the text holds; invalid when it holds none
};

class UndeleteBuilder
{
public:
    explicit UndeleteBuilder(TSorvanaDB& db);

    // The insert for the row `content` describes; nullopt with Refusal() set when the
    // table or the text cannot give the row back. Reads the catalogue; writes nothing.
    std::optional<UndeleteInsert> Build(const QString& table, const QString& content);
    const QString& Refusal() const { return mRefusal; }

    // Builds and writes the row in one transaction, deciding the key as above. Database
    // failures become the outcome's message ("Silinen kayıt tabloya tekrar eklenemedi.
    // Nedeni : " and the reason) and go to the error log; nothing is written then.
    UndeleteOutcome Run(const QString& table, const QString& content);

private:
    TSorvanaDB& mDb;
    QString mRefusal;
};

// Whether a user may put rows back into `table`: the add right ("Ekle") of the rights
// group `group` on a list form registered over that table in FORMLAR (ETABLENAME), on
// any one of them; when no form lists the table, the form design right of `user`
// (HasFormDesignRight). Throws EDatabaseError when the rights cannot be read.
bool MayUndeleteInto(const QString& group, const QString& user, const QString& table, TSorvanaDB& db);

// The whole command on a change row: the system password, then the row must be a delete
// ("Sadece Silinen LOG kayıtları için kullanılabilir." as an error otherwise), then the
// right, then the row is put back and the outcome shown. Returns the outcome; nullopt when
// nothing was tried (password refused, not a delete row, no right).
std::optional<UndeleteOutcome> UndeleteLogRow(TSorvanaDB& db, const QString& islem, const QString& table,
                                              const QString& content);
