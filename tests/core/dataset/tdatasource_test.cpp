/*
 * Checks which signals a TDataSource sends as its data set opens, moves, edits and closes, and how
 * a detail data set follows a master through such a source. The signal tests attach a SignalLog,
 * act on the data set, then compare the drained log, so both the kind of signal and its order
 * matter. The master and detail tests compare the detail's rows after the master moves, changes
 * its key, closes or is destroyed.
 */
#include "tdatasource.h"

#include "datasetfixture.h"
#include "tfield.h"

#include <QObject>

#include <gtest/gtest.h>

#include <utility>

namespace {

// Every signal of a data source, in the order they came, e.g. "Scrolled" or
// "Inserted 3" or "Record ADI".
class SignalLog
{
public:
    // Only signals sent after construction are logged, so a test that opens its data set first
    // does not see the signals of that opening.
    explicit SignalLog(TDataSource& source)
    {
        QObject::connect(&source, &TDataSource::DataSetChanged, &mContext, [this] { entries.append(QStringLiteral("Changed")); });
        QObject::connect(&source, &TDataSource::StateChanged, &mContext, [this] { entries.append(QStringLiteral("State")); });
        QObject::connect(&source, &TDataSource::DataSetScrolled, &mContext, [this] { entries.append(QStringLiteral("Scrolled")); });
        // A null field means the whole row rather than one column, and is logged as "Record *".
        QObject::connect(&source, &TDataSource::RecordChanged, &mContext, [this](TField* field) {
            entries.append(QStringLiteral("Record ") + (field ? field->FieldName() : QStringLiteral("*")));
        });
        QObject::connect(&source, &TDataSource::RowInserted, &mContext,
                         [this](int row) { entries.append(QStringLiteral("Inserted %1").arg(row)); });
        QObject::connect(&source, &TDataSource::RowRemoved, &mContext,
                         [this](int row) { entries.append(QStringLiteral("Removed %1").arg(row)); });
        QObject::connect(&source, &TDataSource::RowsAppended, &mContext,
                         [this](int first) { entries.append(QStringLiteral("Appended %1").arg(first)); });
    }

    // The entries so far, emptied.
    QStringList Take() { return std::exchange(entries, {}); }

    QStringList entries;

private:
    // Receiver of all the connections. Being declared after entries it is destroyed first, which
    // cuts the connections while the list the lambdas write to still exists.
    QObject mContext;
};

class TDataSourceTest : public DataSetFixture
{
protected:
    // HAREKET rows: two for S1, one for S2, none for S3.
    void SeedHareket()
    {
        Db().Exec(QStringLiteral("CREATE TABLE HAREKET (HAREKETID INT NOT NULL PRIMARY KEY, STOKID INT, MIKTAR FLOAT)"));
        Db().Exec(QStringLiteral("INSERT INTO HAREKET VALUES (1, 1, 5)"));
        Db().Exec(QStringLiteral("INSERT INTO HAREKET VALUES (2, 1, 7)"));
        Db().Exec(QStringLiteral("INSERT INTO HAREKET VALUES (3, 2, 1)"));
        // Key 9 is the one DetailFollowsTheMasterRow later gives to a new master row, so that row
        // finds a detail waiting.
        Db().Exec(QStringLiteral("INSERT INTO HAREKET VALUES (4, 9, 3)"));
    }
};

TEST_P(TDataSourceTest, APageOfRowsJoinsTheEndWithoutMovingTheCursor)
{
    SeedStok();
    AddStok(4, QStringLiteral("S4"), QStringLiteral("Erik"), 40.0);
    auto ds = Open(QStringLiteral("SELECT * FROM STOK WHERE STOKID <= 2 ORDER BY STOKID"));
    TDataSource source(ds.get());
    SignalLog log(source);
    // Filtered rows stay out of the view as they come.
    ds->OnFilterRecord = [](TDataSet& row) { return row.FieldByName(QStringLiteral("STOKID")).AsInteger() != 3; };
    // Filtering and the move to STOKID 2 send signals of their own; the Take below drops them so
    // that the log holds only what the append sends.
    ds->SetFiltered(true);
    ds->Next();
    log.Take();
    auto page = Open(QStringLiteral("SELECT * FROM STOK WHERE STOKID > 2 ORDER BY STOKID"));
    // The page brings STOKID 3 and 4. The filter drops 3, so 4 lands at index 2 behind rows 0 and
    // 1: one "Appended 2" and a count of 3. The page is closed by the call, and the cursor stays
    // on STOKID 2.
    ds->AppendRowsOf(*page);
    EXPECT_FALSE(page->Active());
    EXPECT_EQ(log.Take(), QStringList{QStringLiteral("Appended 2")});
    EXPECT_EQ(ds->RecordCount(), 3);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("STOKID")).AsInteger(), 2);
    ds->Last();
    EXPECT_EQ(ds->FieldByName(QStringLiteral("ADI")).AsString(), QStringLiteral("Erik"));
    // Rows of another statement's columns are refused.
    auto other = Open(QStringLiteral("SELECT STOKID FROM STOK"));
    // The refusal must come before any row is added, hence the unchanged count below.
    EXPECT_THROW(ds->AppendRowsOf(*other), ESystemError);
    EXPECT_EQ(ds->RecordCount(), 3);
}

TEST_P(TDataSourceTest, SignalsFollowTheDataSet)
{
    SeedStok();
    TDataSet ds(&Db());
    ds.SetCommandText(QStringLiteral("SELECT * FROM STOK ORDER BY STOKID"));
    TDataSource source(&ds);
    SignalLog log(source);
    EXPECT_EQ(source.State(), dsInactive);

    ds.Open();
    EXPECT_EQ(log.Take(), QStringList({QStringLiteral("State"), QStringLiteral("Changed")}));
    ds.Next();
    EXPECT_EQ(log.Take(), QStringList({QStringLiteral("Scrolled")}));
    ds.Edit();
    EXPECT_EQ(source.State(), dsEdit);
    ds.FieldByName(QStringLiteral("ADI")).SetAsString(QStringLiteral("Nar"));
    ds.Post();
    // Edit gives the first State, the assignment gives "Record ADI", and Post gives the second
    // State followed by the whole-row record signal.
    EXPECT_EQ(log.Take(), QStringList({QStringLiteral("State"), QStringLiteral("Record ADI"), QStringLiteral("State"),
                                       QStringLiteral("Record *")}));
    // With three rows at 0 to 2 the appended one gets index 3, and Cancel removes that same index.
    // The row signal comes before the state change both times.
    ds.Append();
    ds.Cancel();
    EXPECT_EQ(log.Take(), QStringList({QStringLiteral("Inserted 3"), QStringLiteral("State"), QStringLiteral("Scrolled"),
                                       QStringLiteral("Removed 3"), QStringLiteral("State"), QStringLiteral("Scrolled")}));
    ds.First();
    // Insert puts the new row at the cursor, here index 0, where Append used the end.
    ds.Insert();
    EXPECT_EQ(log.Take(), QStringList({QStringLiteral("Scrolled"), QStringLiteral("Inserted 0"), QStringLiteral("State"),
                                       QStringLiteral("Scrolled")}));
    ds.Cancel();
    log.Take();
    ds.Last();
    // Last has moved to index 2, so that is the index removed; the closing Scrolled reports the
    // cursor's new place.
    ds.Delete();
    EXPECT_EQ(log.Take(), QStringList({QStringLiteral("Scrolled"), QStringLiteral("Removed 2"), QStringLiteral("Scrolled")}));
    ds.Close();
    EXPECT_EQ(log.Take(), QStringList({QStringLiteral("State"), QStringLiteral("Changed")}));

    // A disabled source sends nothing until it is enabled again.
    ds.Open();
    log.Take();
    source.SetEnabled(false);
    ds.Next();
    EXPECT_TRUE(log.Take().isEmpty());
    // The move made while disabled is not replayed as Scrolled; enabling sends a single Changed
    // instead.
    source.SetEnabled(true);
    EXPECT_EQ(log.Take(), QStringList({QStringLiteral("Changed")}));
}

TEST_P(TDataSourceTest, DisableControlsSuppressesNotifications)
{
    SeedStok();
    auto ds = OpenStok();
    TDataSource source(ds.get());
    SignalLog log(source);
    ds->DisableControls();
    // Disabling nests: two calls need two EnableControls before signals flow again.
    ds->DisableControls();
    EXPECT_TRUE(ds->ControlsDisabled());
    int scrolls = 0;
    ds->AfterScroll = [&](TDataSet&) { ++scrolls; };
    ds->Next();
    ds->Edit();
    ds->FieldByName(QStringLiteral("ADI")).SetAsString(QStringLiteral("Nar"));
    ds->Post();
    ds->Append();
    ds->Cancel();
    ds->Last();
    ds->Delete();
    ds->SetFilter(QStringLiteral("FIYAT > 0"));
    ds->SetFiltered(true);
    ds->Requery();
    EXPECT_GT(scrolls, 0); // events of the dataset still run
    ds->EnableControls();
    EXPECT_TRUE(ds->ControlsDisabled());
    EXPECT_TRUE(log.Take().isEmpty());
    // Only the outermost enable notifies, and everything done in between collapses into one
    // Changed.
    ds->EnableControls();
    EXPECT_FALSE(ds->ControlsDisabled());
    EXPECT_EQ(log.Take(), QStringList({QStringLiteral("Changed")}));
    ds->EnableControls(); // unbalanced: no effect
    EXPECT_TRUE(log.Take().isEmpty());
}

TEST_P(TDataSourceTest, DetailFollowsTheMasterRow)
{
    SeedStok();
    SeedHareket();
    auto master = OpenStok();
    TDataSource masterSource(master.get());
    TDataSet detail(&Db());
    // The :STOKID parameter takes its value from the master row's field of the same name.
    detail.SetCommandText(QStringLiteral("SELECT * FROM HAREKET WHERE STOKID = :STOKID ORDER BY HAREKETID"));
    detail.SetMasterSource(&masterSource);
    int opens = 0;
    detail.AfterOpen = [&](TDataSet&) { ++opens; };
    detail.Open();
    EXPECT_EQ(Column(detail, QStringLiteral("HAREKETID")), QStringList({QStringLiteral("1"), QStringLiteral("2")}));

    master->Next();
    EXPECT_EQ(Column(detail, QStringLiteral("HAREKETID")), QStringList({QStringLiteral("3")}));
    master->Next();
    EXPECT_TRUE(detail.IsEmpty());
    // One opening from Open and one for each Next; the master row without details counts too.
    EXPECT_EQ(opens, 3);
    // A change of the master row that leaves its key alone does not reopen the detail.
    master->Edit();
    master->FieldByName(QStringLiteral("ADI")).SetAsString(QStringLiteral("Vişne"));
    master->Post();
    EXPECT_EQ(opens, 3);

    // A new master row: no details, then those of the key it is given.
    master->Append();
    EXPECT_TRUE(detail.IsEmpty());
    master->FieldByName(QStringLiteral("STOKID")).SetAsInteger(9);
    master->Post();
    EXPECT_EQ(Column(detail, QStringLiteral("HAREKETID")), QStringList({QStringLiteral("4")}));

    // With the master's controls disabled the detail waits for EnableControls.
    master->DisableControls();
    master->First();
    // The master is already on another row, yet the detail still shows the row for key 9.
    EXPECT_EQ(Column(detail, QStringLiteral("HAREKETID")), QStringList({QStringLiteral("4")}));
    master->EnableControls();
    EXPECT_EQ(Column(detail, QStringLiteral("HAREKETID")), QStringList({QStringLiteral("1"), QStringLiteral("2")}));

    // A detail edit under way is posted before the detail follows the master.
    detail.First();
    detail.Edit();
    detail.FieldByName(QStringLiteral("MIKTAR")).SetAsFloat(50);
    master->Next();
    EXPECT_EQ(detail.State(), dsBrowse);
    // Read from the database because the detail now shows the rows of another master key.
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT MIKTAR FROM HAREKET WHERE HAREKETID = 1")).toDouble(), 50.0);

    // A closed master leaves the detail without rows.
    master->Close();
    EXPECT_TRUE(detail.Active());
    EXPECT_TRUE(detail.IsEmpty());
}

TEST_P(TDataSourceTest, LinksEndWithEitherSide)
{
    SeedStok();
    SeedHareket();
    auto master = OpenStok();
    // Held by pointer so that the detail can be destroyed before its master and source.
    auto detail = std::make_unique<TDataSet>(&Db());
    detail->SetCommandText(QStringLiteral("SELECT * FROM HAREKET WHERE STOKID = :STOKID"));
    {
        TDataSource source(master.get());
        detail->SetMasterSource(&source);
        detail->Open();
        EXPECT_EQ(detail->RecordCount(), 2);
    }
    // The source's end clears the link but leaves the detail open with its two rows.
    EXPECT_EQ(detail->MasterSource(), nullptr);
    master->Next(); // no source any more: nothing follows
    EXPECT_EQ(detail->RecordCount(), 2);

    TDataSource source(master.get());
    detail->SetMasterSource(&source);
    // Now the detail goes first, and the source must drop it before the master moves again.
    detail.reset();
    master->Next(); // the detail is gone
    master.reset();
    EXPECT_EQ(source.DataSet(), nullptr);
    EXPECT_EQ(source.State(), dsInactive);
}

KAVIX_BOTH_BACKENDS(TDataSourceTest);

} // namespace
