#pragma once

#include "tddset.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <exception>
#include <functional>

class TSorvanaDB;

// A row write's check refusing the change: its text is shown to the user once the row's
// transaction has been rolled back.
class EPosRefusal : public std::exception
{
public:
    explicit EPosRefusal(QString text);
    const QString& Text() const { return mText; }
    const char* what() const noexcept override;

private:
    QString mText;
    QByteArray mWhat;
};

// A back-office table whose row writes carry their own checks and dependent rows: the
// locks and guards before the row's statement, the audit and dependent rows after it,
// all in the row's one transaction. A guard refuses with EPosRefusal; the transaction is
// rolled back first and only then is the text shown (ShowError, ending the action), so no
// message waits on the user while a lock is held. The dataset keeps its edit or insert
// state (or the row it was to delete), so the user can correct and post again.
// Held changes (ltBatchOptimistic, a TDDTransaction group) are written without a row
// write of their own, so a dataset with hooks refuses to hold them (ESystemError) rather
// than write them unchecked.
class TPosDataSet : public TDDSet
{
public:
    using TDDSet::TDDSet;

    // Run inside the row's transaction; the connection is the dataset's.
    std::function<void(TSorvanaDB&, const TRowChange&)> BeforeWriteRow; // locks, guards; throw EPosRefusal
    std::function<void(TSorvanaDB&, const TRowChange&)> AfterWriteRow;  // audit, dependent rows

    // The value a change writes (the row as read, for a delete); NULL when the dataset has
    // no such field.
    QVariant Value(const TRowChange& change, const QString& field) const;
    // The value as read from the database; NULL for an inserted row.
    QVariant Old(const TRowChange& change, const QString& field) const;
    // Whether an update changes the field; an insert changes the fields it gives a value,
    // a delete none.
    bool Changed(const TRowChange& change, const QString& field) const;
    // "ADI: Ali→Veli, GYETKI: 1→9" for the given fields the change changes (an insert
    // shows the new values only); secret columns never appear; at most 100 characters.
    QString ChangeText(const TRowChange& change, const QStringList& fields) const;

protected:
    void DoBeforePost() override;
    void DoBeforeDelete() override;
    void InternalWriteRow(const TRowChange& change) override;

private:
    void CheckHooksWritable() const;
    // Puts back the values the write read into the row (keys the table numbered) after
    // the write was rolled back, so that posting again numbers it anew.
    void RestoreRow(const TRowChange& change);
};
