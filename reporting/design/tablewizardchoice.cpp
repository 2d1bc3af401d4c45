/*
 * Turns table wizard picks into a SELECT text and holds the state behind the wizard's check list.
 * SetFields starts a table; Tick, the moves and Remove then change the choice, and Chosen is what
 * BuildWizardSql gets as its select list. The state rests on two index spaces: mSorted and mTicked
 * run in parallel, one below the check list's item number, while mChosen holds names in
 * select-list order. A change that drops a field has to touch both mTicked and mChosen, or the two
 * lists on screen disagree.
 */
#include "tablewizardchoice.h"

#include "turkishtext.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// "Satis2024" passes and "2024Satis" does not, as a digit counts only after the first character.
// Turkish letters such as "ş" lie outside the ranges, so names with them get brackets.
bool IsPlainWord(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        if (!(letter || (digit && i > 0)))
            return false;
    }
    return true;
}

QString NameList(const QStringList& names, const ReservedWordTest& isReserved)
{
    QStringList written;
    for (const QString& name : names) {
        if (!name.trimmed().isEmpty())
            written << WizardName(name, isReserved);
    }
    return written.join(u',');
}

} // namespace

QString WizardName(const QString& name, const ReservedWordTest& isReserved)
{
    // The test may be an empty std::function, which would throw when called; then no word counts
    // as reserved.
    if (IsPlainWord(name) && !(isReserved && isReserved(name)))
        return name;
    // The name "a]b" becomes "[a]]b]": the inner bracket is doubled before the outer pair goes on.
    return u'[' + QString(name).replace(u"]"_s, u"]]"_s) + u']';
}

QString BuildWizardSql(const QString& table, const QStringList& fields, const QStringList& sortFields,
                       const ReservedWordTest& isReserved)
{
    const QString list = NameList(fields, isReserved);
    if (list.isEmpty() || table.trimmed().isEmpty())
        return {};
    QString sql = u"SELECT TOP 100 PERCENT \n     "_s + list + u"  \nFROM "_s + WizardName(table, isReserved);
    const QString order = NameList(sortFields, isReserved);
    if (!order.isEmpty())
        sql += u"\nORDER BY "_s + order;
    return sql;
}

void TableWizardChoice::SetFields(const QStringList& tableFields)
{
    mTableFields = tableFields;
    mSorted = tableFields;
    // Names that compare equal keep the table's order.
    std::stable_sort(mSorted.begin(), mSorted.end(),
                     [](const QString& a, const QString& b) { return TurkishCompare(a, b) < 0; });
    mTicked = QList<bool>(mSorted.size(), false);
    mChosen.clear();
    mAll = false;
}

QStringList TableWizardChoice::Items() const
{
    return QStringList{QString::fromUtf16(kAllFieldsItem)} + mSorted;
}

bool TableWizardChoice::Ticked(int item) const
{
    if (item == kAllItem)
        return mAll;
    return item > 0 && item <= mTicked.size() && mTicked[item - 1];
}

bool TableWizardChoice::ItemEnabled(int item) const
{
    return item == kAllItem || !mAll;
}

void TableWizardChoice::Tick(int item, bool ticked)
{
    if (item < 0 || item >= ItemCount() || !ItemEnabled(item))
        return;
    // Field items get this far only while mAll is false, because ItemEnabled refused them above.
    if (item != kAllItem) {
        mTicked[item - 1] = ticked;
        const QString& field = mSorted[item - 1];
        if (ticked && !mChosen.contains(field))
            mChosen << field;
        else if (!ticked)
            mChosen.removeAll(field);
        return;
    }
    // mTicked is left alone here, since the loop below rebuilds the single choices from it when
    // "all" is unticked.
    mAll = ticked;
    mChosen.clear();
    if (ticked) {
        mChosen = mTableFields;
        return;
    }
    // The single choices made before come back, in the check list's order.
    for (qsizetype i = 0; i < mSorted.size(); ++i) {
        if (mTicked[i])
            mChosen << mSorted[i];
    }
}

int TableWizardChoice::MoveUp(int selected)
{
    if (!CanMoveUp(selected))
        return -1;
    mChosen.swapItemsAt(selected, selected - 1);
    return selected - 1;
}

int TableWizardChoice::MoveDown(int selected)
{
    if (!CanMoveDown(selected))
        return -1;
    mChosen.swapItemsAt(selected, selected + 1);
    return selected + 1;
}

void TableWizardChoice::Remove(int selected)
{
    if (!CanRemove(selected))
        return;
    // The tick goes too; otherwise switching "all" on and off would bring the removed field back.
    const int item = ItemOfField(mChosen[selected]);
    if (item > 0)
        mTicked[item - 1] = false;
    mChosen.removeAt(selected);
}

int TableWizardChoice::ItemOfField(const QString& field) const
{
    const qsizetype i = mSorted.indexOf(field);
    return i < 0 ? -1 : int(i) + 1;
}
