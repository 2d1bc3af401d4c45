#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantHash>

#include <memory>

class TDataSet;
class TDataSource;
class TDDSet;
class TSorvanaDB;

// The system's small code lists (kinds, reasons, categories): rows of OPTIONS in the setup
// database, grouped by a section named after the dataset and field that use them. A
// record stores the constant's NAME, so a saved constant's name is never changed.

// The section of the combo entered or opened last; the constants editor files new rows
// under it.
extern QString ConstantsSection;

// "<dataset>.<field>" with a to z upper-cased (names, not words: i stays I): the section
// of a combo bound to that field of that dataset.
QString ConstantsSectionOf(const QString& dataSetName, const QString& fieldName);

// The condition of one section's active, not deleted constants, with the section as a
// bound value (named `param`, without its colon).
struct ConstantsCondition
{
    QString sql;
    QVariantHash params;
};
ConstantsCondition ConstantsSectionCondition(const QString& section, const QString& param = QStringLiteral("CSECTION"));

// Whether a row with these values shows in the section's look-up list.
bool ConstantShownIn(const QString& section, const QString& rowSection, bool active, bool deleted);

// Fills a constant's row before it is saved: SECTION := `section` upper-cased as above (a
// saved row keeps a section it has), ACTIVE on, DELETED off, CREATED := `now` on a new row
// and MODIFIED := `now` on an existing one, an empty VALUE takes the NAME. A saved row
// whose NAME was changed is refused (ESystemError): records hold the name.
void StampConstant(TDataSet& dataSet, const QString& section, const QDateTime& now);

// Whether the current row's NAME may be typed: only on a new row.
bool ConstantNameEditable(const TDataSet& dataSet);

// The constants of every section, read once from OPTIONS and shared by the look-up
// combos (TSABITLER): active, not deleted rows ordered by NAME. The constants editor
// reloads it after it saves.
class ConstantsCache
{
public:
    // The connection is not owned.
    explicit ConstantsCache(TSorvanaDB* connection);
    ~ConstantsCache();
    ConstantsCache(const ConstantsCache&) = delete;
    ConstantsCache& operator=(const ConstantsCache&) = delete;

    TSorvanaDB* Connection() const { return mConnection; }
    TDDSet& DataSet() { return *mDataSet; }
    // The source the shared look-up models follow; owned by the cache.
    TDataSource* DataSource() const { return mSource.get(); }
    // Opens the rows when closed. Throws EDatabaseError when OPTIONS cannot be read.
    void Ensure();
    // Reads the rows again.
    void Reload();
    // The names of a section's constants, in order.
    QStringList Names(const QString& section);

private:
    TSorvanaDB* mConnection;
    std::unique_ptr<TDDSet> mDataSet;
    std::unique_ptr<TDataSource> mSource;
};

// The cache on the main data module's setup connection, made on first use (and again when
// the module changed); throws ESystemError without a main data module.
ConstantsCache& SharedConstants();
// Drops the shared cache (at a change of company or module, and in tests).
void ResetSharedConstants();
