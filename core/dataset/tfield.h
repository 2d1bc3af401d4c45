#pragma once

#include "tfieldtype.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class TDataSet;

enum TFieldKind { fkData, fkCalculated, fkLookup };

// One column of a dataset's current row: its definition (type, size, flags, lookup link)
// and typed access to the value. A field never holds a value itself; it reads and writes
// the row its dataset is positioned on, so setting a value needs the dataset in edit or
// insert state.
class TField
{
public:
    TField(TDataSet* dataSet, const QString& fieldName, TFieldType dataType, int size, TFieldKind kind);
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    TDataSet* DataSet() const { return mDataSet; }
    const QString& FieldName() const { return mFieldName; }
    TFieldType DataType() const { return mDataType; }
    // Characters for string fields; 0 for the other types.
    int Size() const { return mSize; }
    // `text` cut to the field's width (whole characters), for a value the program copies
    // from a wider column; text that fits, and fields without a width, keep it whole.
    QString CutToSize(const QString& text) const;
    TFieldKind FieldKind() const { return mFieldKind; }
    bool IsData() const { return mFieldKind == fkData; }
    bool IsBlob() const { return mDataType == ftMemo || mDataType == ftBlob; }
    bool IsNumeric() const;
    bool IsDateTime() const { return mDataType == ftDate || mDataType == ftTime || mDataType == ftDateTime; }

    // Declared with TDataSet::AddField rather than made from the query's columns.
    bool Persistent() const { return mPersistent; }
    // 1-based column of the query the field reads; 0 for calculated and lookup fields.
    int FieldNo() const { return mFieldNo; }
    // Position in the dataset's field list (and in its rows).
    int Index() const { return mIndex; }

    // Values. The typed getters give "", 0, 0.0, an invalid date or false for NULL.
    QVariant Value() const;
    QVariant AsVariant() const { return Value(); }
    // The value as read from the database (before pending batch changes and the edit
    // under way); NULL for a row being inserted.
    QVariant OldValue() const;
    // The value that a post writes: the current value.
    QVariant NewValue() const { return Value(); }
    bool IsNull() const;
    // Numbers as plain C text (12.5, never 12,5); dates as yyyy-MM-dd hh:mm:ss. Display
    // formats belong to the widgets.
    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    QDateTime AsDateTime() const;
    bool AsBoolean() const;

    // Setters convert to the field's type and throw ESystemError when the text is no
    // valid number or date, or when the dataset is not in edit or insert state.
    void SetValue(const QVariant& value);
    void SetAsVariant(const QVariant& value) { SetValue(value); }
    void SetAsString(const QString& value);
    void SetAsInteger(qint64 value);
    void SetAsFloat(double value);
    void SetAsDateTime(const QDateTime& value);
    void SetAsBoolean(bool value);
    void Clear();

    // Definition.
    bool Required() const { return mRequired; }
    void SetRequired(bool value) { mRequired = value; }
    bool ReadOnly() const { return mReadOnly; }
    void SetReadOnly(bool value) { mReadOnly = value; }
    bool Visible() const { return mVisible; }
    void SetVisible(bool value) { mVisible = value; }
    QString DisplayLabel() const { return mDisplayLabel.isEmpty() ? mFieldName : mDisplayLabel; }
    void SetDisplayLabel(const QString& value) { mDisplayLabel = value; }
    // Characters; defaults from the type and size.
    int DisplayWidth() const;
    void SetDisplayWidth(int value) { mDisplayWidth = value; }
    // A money amount: shown with its two decimals (45,50), whatever the column's type.
    bool Currency() const { return mCurrency; }
    void SetCurrency(bool value) { mCurrency = value; }
    // The range a numeric data field takes, both ends included; with both 0 (the default)
    // any value. A value outside it is refused when set.
    double MinValue() const { return mMinValue; }
    void SetMinValue(double value) { mMinValue = value; }
    double MaxValue() const { return mMaxValue; }
    void SetMaxValue(double value) { mMaxValue = value; }
    int Tag() const { return mTag; }
    void SetTag(int value) { mTag = value; }
    // The column default as the table declares it (text), for datasets that fill new rows.
    const QString& DefaultExpression() const { return mDefaultExpression; }
    void SetDefaultExpression(const QString& value) { mDefaultExpression = value; }

    // How generated statements use the field: written by INSERT and UPDATE (InUpdate),
    // compared in the WHERE of an UPDATE when changed (InWhere), part of the row key
    // (InKey). Memo and blob fields are not compared by default.
    bool InUpdate() const { return mInUpdate; }
    void SetInUpdate(bool value) { mInUpdate = value; }
    bool InWhere() const { return mInWhere; }
    void SetInWhere(bool value) { mInWhere = value; }
    bool InKey() const { return mInKey; }
    void SetInKey(bool value);

    // Lookup fields: the value is LookupResultField of the LookupDataSet row whose
    // LookupKeyFields equal this dataset's KeyFields (';'-separated lists); NULL while every
    // key is NULL. The lookup dataset is not owned.
    TDataSet* LookupDataSet() const { return mLookupDataSet; }
    void SetLookupDataSet(TDataSet* value)
    {
        mLookupDataSet = value;
        mResultLayout = 0;
    }
    const QString& LookupKeyFields() const { return mLookupKeyFields; }
    void SetLookupKeyFields(const QString& value) { mLookupKeyFields = value; }
    const QString& LookupResultField() const { return mLookupResultField; }
    void SetLookupResultField(const QString& value)
    {
        mLookupResultField = value;
        mResultLayout = 0;
    }
    const QString& KeyFields() const { return mKeyFields; }
    void SetKeyFields(const QString& value)
    {
        mKeyFields = value;
        mKeyIndexesKnown = false;
    }

    // Called with the new value already readable through the field; throwing refuses it
    // and restores the old value.
    std::function<void(TField&)> OnValidate;
    // Called after the value changed.
    std::function<void(TField&)> OnChange;

    // The value converted to `type`: the form rows store. Throws ESystemError for text
    // that is no valid number or date; NULL stays NULL.
    static QVariant Convert(const QVariant& value, TFieldType type);
    // A value as AsString writes it: empty for null, numbers to 15 digits, ISO dates, True/False.
    static QString TextOf(const QVariant& value);
    // Equality of two stored values of one field type, NULL equal only to NULL.
    static bool SameValue(const QVariant& a, const QVariant& b, TFieldType type);
    // A date and time in the stored text forms (yyyy-MM-dd[ hh:mm[:ss[.zzz]]], also with
    // T) or the Turkish form dd.MM.yyyy[ hh:mm[:ss]]; invalid when it is neither.
    static QDateTime ParseDateTime(QStringView text);
    static QString TypeName(TFieldType type);
    // Characters as a column counts them: a surrogate pair is one.
    static qsizetype CharacterCount(const QString& text);
    // The first `width` characters of `text` (a surrogate pair never split); the whole text
    // when it fits or `width` is not above 0.
    static QString CutText(const QString& text, int width);

    // Throws ESystemError when `value`, already converted to the field's type, does not fit
    // the column of a data field: text longer than its width ("<caption> en fazla 50 karakter
    // olabilir.") or a number outside its range.
    void CheckFits(const QVariant& value) const;

private:
    friend class TDataSet;

    TDataSet* mDataSet;
    QString mFieldName;
    TFieldType mDataType;
    int mSize;
    TFieldKind mFieldKind;
    int mFieldNo = 0;
    int mIndex = -1;
    bool mRequired = false;
    bool mReadOnly = false;
    bool mVisible = true;
    bool mInUpdate = true;
    bool mInWhere = true;
    bool mInKey = false;
    bool mPersistent = false;
    QString mDisplayLabel;
    int mDisplayWidth = 0;
    bool mCurrency = false;
    double mMinValue = 0;
    double mMaxValue = 0;
    int mTag = 0;
    QString mDefaultExpression;
    TDataSet* mLookupDataSet = nullptr;
    QString mLookupKeyFields;
    QString mLookupResultField;
    QString mKeyFields;
    // The dataset's indexes of KeyFields, worked out on first use.
    mutable QList<int> mKeyIndexes;
    mutable bool mKeyIndexesKnown = false;
    // The lookup dataset's indexes of LookupResultField, for its field layout mResultLayout.
    mutable QList<int> mResultIndexes;
    mutable quint64 mResultLayout = 0;
};
