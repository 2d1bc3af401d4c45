#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Whether a plain word must be quoted to stand as a name on the connection's backend.
using ReservedWordTest = std::function<bool(QStringView)>;

// A table or field name as the wizard writes it into a statement: as it is when it is a plain
// word (ASCII letters, digits and "_", not starting with a digit) and not reserved, otherwise in
// brackets with "]" doubled, which the connection's rewriter turns into its backend's quoting.
QString WizardName(const QString& name, const ReservedWordTest& isReserved);

// BuildWizardSql: "SELECT TOP 100 PERCENT \n     <fields>  \nFROM <table>" with the fields
// comma-separated, followed by "\nORDER BY <sorts>" when a sort field is given (empty entries
// are skipped). Names go through WizardName. An empty field list gives an empty text: a
// statement without a select list is never produced.
QString BuildWizardSql(const QString& table, const QStringList& fields, const QStringList& sortFields,
                       const ReservedWordTest& isReserved);

// The field choice of the table wizard, without widgets: the check list ("* (Tümü)" first, then
// the table's fields sorted by text), which items are ticked and enabled, and the chosen fields
// in select-list order with their moves.
class TableWizardChoice
{
public:
    static constexpr int kAllItem = 0;

    // A new table: its fields in the table's own order; every choice is forgotten.
    void SetFields(const QStringList& tableFields);
    const QStringList& TableFields() const { return mTableFields; }

    // The check list's item texts: "* (Tümü)" and the fields sorted by text.
    QStringList Items() const;
    int ItemCount() const { return int(mSorted.size()) + 1; }
    bool Ticked(int item) const;
    // Field items are disabled while "* (Tümü)" is ticked.
    bool ItemEnabled(int item) const;
    // The check list's tick handler; a disabled item does not change.
    void Tick(int item, bool ticked);
    bool AllTicked() const { return mAll; }

    const QStringList& Chosen() const { return mChosen; }
    // The moves of the chosen list keep the moved entry selected and return its new place;
    // -1 when the move is not allowed.
    bool CanMoveUp(int selected) const { return selected > 0 && selected < mChosen.size(); }
    bool CanMoveDown(int selected) const { return selected >= 0 && selected < mChosen.size() - 1; }
    bool CanRemove(int selected) const { return !mAll && selected >= 0 && selected < mChosen.size(); }
    int MoveUp(int selected);
    int MoveDown(int selected);
    // Unticks the field's item and drops it from the chosen list.
    void Remove(int selected);

private:
    int ItemOfField(const QString& field) const;

    QStringList mTableFields;
    QStringList mSorted;
    QList<bool> mTicked; // by field item (index - 1)
    QStringList mChosen;
    bool mAll = false;
};

inline constexpr char16_t kAllFieldsItem[] = u"* (Tümü)";
