/*
 * Drives the settings editor, the form list and the rights editor as a user would, and checks what
 * reaches the database, the caches and the messages. A test first queues its dialog answers and
 * the work to do on the form, then calls the real opener, which runs that work while the form is
 * open. Nothing queued runs by itself, so a flag or value set inside the work is checked
 * afterwards to prove that the form opened. The user, level, rights, caches and installed dialogs
 * are global, and the fixture sets them up for each test.
 */
#include "adminforms.h"

#include "adminformsupport.h"
#include "appglobals.h"
#include "connectionparams.h"
#include "dbtest.h"
#include "dialogroutines.h"
#include "dialogs.h"
#include "eabort.h"
#include "editors.h"
#include "programeditors.h"
#include "rights.h"
#include "schemabuilder.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "tabledefs.h"
#include "tddset.h"
#include "tfconfig.h"
#include "tfformlist.h"
#include "tfield.h"
#include "tfsdm.h"
#include "tdbgrid.h"
#include "tfyetkitdev.h"
#include "tgridview.h"
#include "tsorvanadb.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScreen>
#include <QScrollBar>
#include <QToolTip>
#include <QLabel>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The administration forms on a company database of the test's own, opened as the
// program opens them, with the program's editors installed and the dialogs scripted.
class AdminFormsUi : public FsdmTest
{
protected:
    // Prepares tables, scripted dialogs, editors and the signed-in user in that order. A derived
    // test may rely on "mudur" at level 5 in the group "YONETIM", with no rows in USERD yet.
    void SetUp() override
    {
        FsdmTest::SetUp();
        // A skip or fatal failure in the base only returns from the base's own SetUp, so it has to
        // be asked for here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        std::vector<const schema::TableDef*> tables;
        for (const char* name : {"SAYACLAR", "CONFIG", "LOG", "USER", "USERD", "FORMLAR", "FORMDETAY"})
            tables.push_back(schema::FindTable(name));
        CreateTablesOfForm(tables, Db());
        // The address of the current dialogs is kept before they are replaced, so TearDown can put
        // them back; the same goes for the editors below.
        mPreviousDialogs = &CurrentDialogs();
        SetDialogs(&mDialogs);
        mPreviousEditors = &CurrentEditors();
        SetEditors(&mEditors);
        RightsActive = true;
        UserLevel = 5;
        // Form rights are held by the user's group, the design right by the user.
        Fsdm().User = u"mudur"_s;
        Fsdm().UserG = u"YONETIM"_s;
        // Users and groups share the USER table; the last argument is 0 for a user and 1 for a
        // group.
        AddUser(u"mudur"_s, 5, 0);
        AddUser(u"YONETIM"_s, 5, 1);
        // The rows above went in by plain SQL, so anything cached by an earlier test would no
        // longer match the tables.
        ConfigCacheClear();
        RightsCacheClear();
    }
    void TearDown() override
    {
        // The previous editors and dialogs return before this object's members are destroyed;
        // otherwise the program would keep pointers to dead objects.
        SetEditors(mPreviousEditors);
        SetDialogs(mPreviousDialogs);
        ConfigCacheClear();
        RightsCacheClear();
        // The rights editor's tests set this global, and it would otherwise carry over into the
        // next test.
        RightsFormCaption.clear();
        FsdmTest::TearDown();
    }

    void AddUser(const QString& code, int level, int group)
    {
        // The name is derived from the code, so "ali" is stored as "ali Adı" and a test can tell
        // that a name was looked up. USER is a reserved word in SQL, hence the brackets.
        Db().Exec(u"INSERT INTO [USER] (KODU, ADI, YETKISI, YGRUBU) VALUES (?, ?, ?, ?)"_s,
                  {code, code + u" Adı"_s, level, group});
    }
    void AddRights(const QString& code, const QString& form, bool yenile)
    {
        // Only YENILE varies; SIL is stored as 0, so a later count of rows with SIL set shows
        // whether a refused change slipped through.
        Db().Exec(u"INSERT INTO USERD (KODU, FORM, LISTE, EKLE, YENILE, SIL, SEC) VALUES (?, ?, 1, 1, ?, 0, 1)"_s,
                  {code, form, yenile ? 1 : 0});
    }
    void GiveDesignRight() { AddRights(u"mudur"_s, u"FORM TASARIMI"_s, true); }

    // Runs `work` on the form of class T while its opener holds it open, shown. The form
    // is the one of its class not shown yet (a list form it was opened from is).
    template <class T>
    void WhileOpen(const std::function<void(T&)>& work)
    {
        // This only queues; the opener called afterwards runs the lambda. `work` is captured by
        // copy because the std::function passed in is usually a temporary that is gone by then.
        // Whatever the test's own lambda captures by reference must still be alive when the opener
        // runs.
        mDialogs.QueueModalForm(QString::fromLatin1(T::staticMetaObject.className()), 0, [work] {
            T* form = nullptr;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                // Visible forms are passed over, which matters when a list form opens a second
                // form of its own class.
                if (auto* found = qobject_cast<T*>(widget); found && !found->isVisible())
                    form = found;
            }
            // A failed assertion leaves only this lambda, not the test. The caller's flag then
            // stays false and reports that the work did not run.
            ASSERT_NE(form, nullptr);
            form->show();
            // Lets pending show and layout events run, so the work sees the form in its final
            // state.
            QApplication::processEvents();
            // An assertion that fails inside the work returns here, so the form is still closed.
            work(*form);
            form->close();
        });
    }

    static QStringList Column(TDDSet& list, const QString& name)
    {
        QStringList values;
        // Walks the list to its end and leaves it there; callers go to a row again before they
        // edit.
        for (list.First(); !list.Eof(); list.Next())
            values.append(list.FieldByName(name).AsString());
        return values;
    }
    // Saves the current row as the form's commands do: posted, and written when the list
    // holds its changes.
    static void Save(TDDSet& list)
    {
        list.Post();
        if (list.HasChanges())
            list.UpdateBatch();
    }

    ScriptedDialogs mDialogs;
    ProgramEditors mEditors;
    // Not owned: these point at what was installed before SetUp and are only handed back.
    Dialogs* mPreviousDialogs = nullptr;
    Editors* mPreviousEditors = nullptr;
};

TEST_P(AdminFormsUi, SettingsEditorListsThisProgramsRowsAndEditsTakeEffectAtOnce)
{
    // Two programs hold the same section and key, so a missing filter on PROGNAME would show up
    // both in the list and in the values read.
    Db().Exec(u"INSERT INTO CONFIG (PROGNAME, SECTIONSTR, KEYNAME, VALUESTR) VALUES ('KAVIX', 'Genel', 'Renk', "
              u"'kırmızı')"_s);
    Db().Exec(u"INSERT INTO CONFIG (PROGNAME, SECTIONSTR, KEYNAME, VALUESTR) VALUES ('OTEL', 'Genel', 'Renk', "
              u"'yeşil')"_s);
    ASSERT_TRUE(SetSystemPassword(u"gizli"_s));
    // Starts the record of texts afresh, so the count at the end covers only what the editor
    // shows.
    mDialogs.Clear();
    // Read once before the edit, so a remembered value would still say "kırmızı" in the later read
    // and give a stale cache away.
    EXPECT_EQ(ReadConfig(u"Genel"_s, u"Renk"_s, u"beyaz"_s), u"kırmızı"_s);

    bool edited = false;
    // The answer to the system password prompt, queued before the editor is opened.
    mDialogs.QueueText(u"gizli"_s);
    WhileOpen<TFConfig>([&](TFConfig& form) {
        TDDSet& list = form.ListDataSet();
        ASSERT_TRUE(list.Active());
        // Only this program's rows (opening the form reads settings of its own, too).
        const QStringList programs = Column(list, u"PROGNAME"_s);
        EXPECT_FALSE(programs.isEmpty());
        // The count equals the size only if every row belongs to KAVIX; the check before it keeps
        // an empty list from passing.
        EXPECT_EQ(programs.count(u"KAVIX"_s), programs.size()) << programs.join(u',').toStdString();
        ASSERT_TRUE(list.Locate(u"SECTIONSTR;KEYNAME"_s, QVariantList{u"Genel"_s, u"Renk"_s}));
        list.Edit();
        list.FieldByName(u"VALUESTR"_s).SetAsString(u"mavi"_s);
        Save(list);
        // Read afresh while the editor is still open.
        EXPECT_EQ(ReadConfig(u"Genel"_s, u"Renk"_s, u"beyaz"_s), u"mavi"_s);

        // A new row belongs to this program; a row without a key is refused.
        list.Append();
        EXPECT_EQ(list.FieldByName(u"PROGNAME"_s).AsString(), u"KAVIX"_s);
        list.FieldByName(u"SECTIONSTR"_s).SetAsString(u"Genel"_s);
        // The section is filled in but the key is not, so the post is refused. The row must then
        // be cancelled, or it would stay in edit mode on the form.
        EXPECT_THROW(list.Post(), EAbort);
        list.Cancel();
        EXPECT_FALSE(form.LDB->text().isEmpty());
        edited = true;
    });
    EditConfig();
    EXPECT_TRUE(edited) << mDialogs.Texts().join(u'|').toStdString();
    // The other program's row with the same section and key must be untouched by the edit.
    EXPECT_EQ(Db().Scalar(u"SELECT VALUESTR FROM CONFIG WHERE PROGNAME = 'OTEL'"_s).toString(), u"yeşil"_s);
    EXPECT_EQ(mDialogs.Texts().size(), 1) << mDialogs.Texts().join(u'|').toStdString(); // the refused row
}

// The settings editor behind the system password: a waiter of the point of sale (level 1, no
// framework user) may change what it lists, and each change leaves a row in LOG under the
// waiter; a back-office user at level 1 may only look, whatever was typed.
TEST_P(AdminFormsUi, AWaiterBehindTheSystemPasswordChangesSettingsAndEachChangeIsAudited)
{
    Db().Exec(u"INSERT INTO CONFIG (PROGNAME, SECTIONSTR, KEYNAME, VALUESTR) VALUES ('KAVIX', 'Genel', "
              u"'Adisyonu Yazdir Masaya Birak', '0')"_s);
    ASSERT_TRUE(SetSystemPassword(u"gizli"_s));
    // A guard rather than a last line, because a failed ASSERT returns from the test early and the
    // holder setting is global.
    const auto restore = qScopeGuard([] { SetRightsHolders(RightsHolders::FrameworkUsers); });
    // No USER row is added for this code: the waiter is known only by name, group and level.
    Fsdm().User = u"ayse"_s;
    Fsdm().UserG = u"GRS1"_s;
    UserLevel = 1;
    // The same user, group and level run twice; only the kind of rights holder differs, so it
    // alone must decide the outcome.
    const struct
    {
        const char* name;
        RightsHolders holders;
        bool changes;
    } cases[] = {
        {"a waiter", RightsHolders::Waiters, true},
        {"a back-office user", RightsHolders::FrameworkUsers, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetRightsHolders(c.holders);
        // Both rounds ask for the same codes, so a right cached in the first would answer for the
        // second.
        RightsCacheClear();
        // The audit comparison expects exactly this round's rows, so those of the previous round
        // are removed.
        Db().Exec(u"DELETE FROM LOG"_s);
        mDialogs.Clear();
        mDialogs.QueueText(u"gizli"_s);
        bool opened = false;
        WhileOpen<TFConfig>([&](TFConfig& form) {
            opened = true;
            TDDSet& list = form.ListDataSet();
            ASSERT_TRUE(list.Locate(u"KEYNAME"_s, u"Adisyonu Yazdir Masaya Birak"_s));
            for (const char* name : {"AEkle", "AYenile", "ASil"}) {
                SCOPED_TRACE(name);
                // Checked first because the next line dereferences the action.
                ASSERT_NE(form.Action(QString::fromLatin1(name)), nullptr);
                EXPECT_EQ(form.Action(QString::fromLatin1(name))->isEnabled(), c.changes);
            }
            // Leaves only the queued work; the form is still closed and the audit check below
            // still runs, expecting no rows.
            if (!c.changes)
                return;
            list.Edit();
            list.FieldByName(u"VALUESTR"_s).SetAsString(u"1"_s);
            Save(list);
            // The second change is an insert, to have both kinds of audit row. PROGNAME is left to
            // the form, which fills it in for a new row.
            list.Append();
            list.FieldByName(u"SECTIONSTR"_s).SetAsString(u"Genel"_s);
            list.FieldByName(u"KEYNAME"_s).SetAsString(u"Renk"_s);
            list.FieldByName(u"VALUESTR"_s).SetAsString(u"mavi"_s);
            Save(list);
        });
        EditConfig();
        ASSERT_TRUE(opened) << mDialogs.Texts().join(u'|').toStdString();
        QStringList audit;
        QSqlQuery rows = Db().Exec(u"SELECT ISLEM, [USER], [TABLE] FROM LOG ORDER BY LOGID"_s);
        // Each row becomes one line such as "YENILE ayse CONFIG". Only the first word of the user
        // column is compared, and the others are trimmed of padding.
        while (rows.next())
            audit.append(rows.value(0).toString().trimmed() + u' ' + rows.value(1).toString().section(u' ', 0, 0) +
                         u' ' + rows.value(2).toString().trimmed());
        // One update and one insert, in the order they were saved; the LOGID sort in the query
        // keeps that order.
        const QStringList expected =
            c.changes ? QStringList{u"YENILE ayse CONFIG"_s, u"EKLE ayse CONFIG"_s} : QStringList();
        EXPECT_EQ(audit, expected);
        // Closed, the waiter is back to the level's rights and the connection names no one.
        EXPECT_FALSE(CanUpdate(u"GRS1"_s, QString::fromUtf16(kConfigFormCaption)));
        EXPECT_TRUE(Fsdm().DB.eUserCode.isEmpty());
    }
    // The waiter's value is still there after the second round, so the back-office user changed
    // nothing.
    EXPECT_EQ(Db().Scalar(u"SELECT VALUESTR FROM CONFIG WHERE KEYNAME = 'Adisyonu Yazdir Masaya Birak'"_s).toString(),
              u"1"_s);
}

// The value column stays in sight beside long sections and keys, at the usual screen sizes
// and on the narrow window the settings list had: keys and sections read whole where they
// fit, and one too long for the width is cut and shows whole in its tooltip.
TEST_P(AdminFormsUi, SettingsEditorKeepsTheValueColumnInSightBesideLongKeys)
{
    const QString key = u"Adisyonu Yazdir Masaya Birak"_s;
    const QString section = u"1 Nolu Departman Adisyon"_s;
    const QString longKey = u"Adisyon Yazdırıldıktan Sonra Garson Şifresi Yeniden Sorulsun"_s;
    // Both rows share the long section, so the section column is under pressure along with the key
    // column.
    Db().Exec(u"INSERT INTO CONFIG (PROGNAME, SECTIONSTR, KEYNAME, VALUESTR) VALUES ('KAVIX', ?, ?, '1')"_s,
              {section, key});
    Db().Exec(u"INSERT INTO CONFIG (PROGNAME, SECTIONSTR, KEYNAME, VALUESTR) VALUES ('KAVIX', ?, ?, '0')"_s,
              {section, longKey});
    ASSERT_TRUE(SetSystemPassword(u"gizli"_s));
    mDialogs.Clear();
    const struct
    {
        // The width is what presses on the columns. The middle size leaves open whether the long
        // key fits, since that depends on the font.
        QSize size;
        std::optional<bool> longKeyWhole; // empty: as the width allows
    } cases[] = {
        {QSize(1366, 768), true},
        {QSize(1024, 768), std::nullopt},
        {QSize(789, 600), false},
    };
    bool checked = false;
    mDialogs.QueueText(u"gizli"_s);
    WhileOpen<TFConfig>([&](TFConfig& form) {
        ASSERT_NE(form.screen(), nullptr);
        // The editor opens filling the available screen, frame included.
        EXPECT_EQ(form.frameGeometry().size(), form.screen()->availableGeometry().size());
        TGridView* grid = form.DBG();
        ASSERT_NE(grid, nullptr);
        TDBGrid* table = grid->Table();
        const QHeaderView* header = grid->Header();
        // Text widths are measured with the table's own font, so the checks hold whatever font the
        // machine uses.
        const QFontMetrics metrics = table->fontMetrics();
        const int keyColumn = grid->ColumnOfField(u"KEYNAME"_s);
        const int valueColumn = grid->ColumnOfField(u"VALUESTR"_s);
        int longKeyRow = -1;
        // The sort order isn't assumed: the row is found by its displayed text, and -1 marks that
        // it was not found.
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            if (table->model()->index(row, keyColumn).data().toString() == longKey)
                longKeyRow = row;
        }
        ASSERT_GE(longKeyRow, 0);
        for (const auto& c : cases) {
            SCOPED_TRACE(u"%1 x %2"_s.arg(c.size.width()).arg(c.size.height()).toStdString());
            // The maximized state is removed first, as the window would otherwise not take the
            // requested size.
            form.setWindowState(form.windowState() & ~Qt::WindowMaximized);
            form.resize(c.size);
            // The column widths follow from the resize events, so these must be handled before
            // anything is measured.
            QApplication::processEvents();
            // The viewport is the area the cells have, without headers and scroll bar, and so the
            // right measure for what is in sight.
            const int room = table->viewport()->width();
            // The value column inside the list, with a third of its width at least.
            EXPECT_LE(header->sectionViewportPosition(valueColumn) + header->sectionSize(valueColumn), room);
            EXPECT_GE(header->sectionSize(valueColumn), room / 3);
            // A maximum of 0 means there is nothing to scroll sideways, so no column lies outside
            // the view.
            EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
            EXPECT_GE(header->sectionSize(keyColumn), metrics.horizontalAdvance(key));
            EXPECT_GE(header->sectionSize(grid->ColumnOfField(u"SECTIONSTR"_s)), metrics.horizontalAdvance(section));
            if (!c.longKeyWhole.has_value())
                continue;
            // Whole means the column is at least as wide as the text; only a key that is cut goes
            // on to the tooltip check.
            const bool whole = header->sectionSize(keyColumn) >= metrics.horizontalAdvance(longKey);
            EXPECT_EQ(whole, *c.longKeyWhole);
            if (whole)
                continue;
            // The cell's rectangle is in viewport coordinates, so the event goes to the viewport
            // with that point and its global counterpart. sendEvent handles it before returning,
            // so the tooltip text can be read at once.
            const QPoint at = table->visualRect(table->model()->index(longKeyRow, keyColumn)).center();
            QHelpEvent help(QEvent::ToolTip, at, table->viewport()->mapToGlobal(at));
            QApplication::sendEvent(table->viewport(), &help);
            EXPECT_EQ(QToolTip::text(), longKey);
        }
        checked = true;
    });
    EditConfig();
    EXPECT_TRUE(checked) << mDialogs.Texts().join(u'|').toStdString();
}

TEST_P(AdminFormsUi, StationSettingsEditorListsThisComputersSections)
{
    // The section begins with this computer's name, which is what ties it to the station.
    const QString station = ComputerName() + u"-Yazıcı"_s;
    Db().Exec(u"INSERT INTO CONFIG (PROGNAME, SECTIONSTR, KEYNAME, VALUESTR) VALUES ('KAVIX', ?, 'Port', '9100')"_s,
              {station});
    // A general section that must stay out of the station's list; the exact comparison at the end
    // would show it.
    Db().Exec(u"INSERT INTO CONFIG (PROGNAME, SECTIONSTR, KEYNAME, VALUESTR) VALUES ('KAVIX', 'Genel', 'Renk', "
              u"'mavi')"_s);
    ASSERT_TRUE(SetSystemPassword(u"gizli"_s));
    mDialogs.Clear();
    QStringList sections;
    mDialogs.QueueText(u"gizli"_s);
    // The sections are copied out while the form is open, as the list is not to be used after it
    // closes.
    WhileOpen<TFConfig>([&](TFConfig& form) { sections = Column(form.ListDataSet(), u"SECTIONSTR"_s); });
    EditStationConfig();
    EXPECT_EQ(sections, QStringList{station});
}

TEST_P(AdminFormsUi, FormListSavesSqlPiecesOnlyWithTheDesignRight)
{
    // The second form's row, FSTOK, is there to show that the list is limited to the form asked
    // for.
    Db().Exec(u"INSERT INTO FORMLAR (FORMADI, CAPTION, TABSQL) VALUES ('FMASA', 'Masalar', 'SELECT 1')"_s);
    Db().Exec(u"INSERT INTO FORMLAR (FORMADI, CAPTION) VALUES ('FSTOK', 'Stok')"_s);

    // Opens the form list, changes one column and either expects the refusal or saves. The queued
    // lambda refers to this function's parameters, which works because ShowFormList runs it before
    // they go out of scope.
    const auto edit = [this](const QString& column, const QString& value, bool refused) {
        bool ran = false;
        WhileOpen<TFFormList>([&](TFFormList& form) {
            TDDSet& list = form.ListDataSet();
            ASSERT_TRUE(list.Active());
            EXPECT_EQ(Column(list, u"FORMADI"_s), QStringList{u"FMASA"_s});
            list.First();
            list.Edit();
            list.FieldByName(column).SetAsString(value);
            if (refused) {
                // The refused edit is cancelled, so the stored row can be compared with its old
                // value afterwards.
                EXPECT_THROW(list.Post(), EAbort);
                list.Cancel();
            } else {
                Save(list);
            }
            ran = true;
        });
        // The name is given in mixed case and must still find the row stored as FMASA.
        ShowFormList(u"fMasa"_s);
        EXPECT_TRUE(ran) << mDialogs.Texts().join(u'|').toStdString();
    };
    const auto stored = [this](const QString& column) {
        // A column name can't be a bound parameter, so it is placed in the text; the callers pass
        // only fixed names.
        return Db().Scalar(u"SELECT %1 FROM FORMLAR WHERE FORMADI = 'FMASA'"_s.arg(column)).toString();
    };

    // The same SQL edit is tried twice, refused now and accepted after the right is given, so the
    // right is the only difference. The caption edit in between shows that ordinary columns don't
    // need it.
    edit(u"TABSQL"_s, u"SELECT KODU FROM USERD"_s, true);
    EXPECT_EQ(stored(u"TABSQL"_s), u"SELECT 1"_s);
    ASSERT_EQ(mDialogs.Errors().size(), 1);
    EXPECT_TRUE(mDialogs.Errors()[0].contains(u"TABSQL"_s));

    edit(u"CAPTION"_s, u"Masa Listesi"_s, false);
    EXPECT_EQ(stored(u"CAPTION"_s), u"Masa Listesi"_s);

    // Written by plain SQL with no cache cleared after it, yet the next edit must already be
    // allowed.
    GiveDesignRight();
    edit(u"TABSQL"_s, u"SELECT KODU FROM USERD"_s, false);
    EXPECT_EQ(stored(u"TABSQL"_s), u"SELECT KODU FROM USERD"_s);
}

TEST_P(AdminFormsUi, RightsEditorEditsARightAndEmptiesTheRightsCache)
{
    // The three levels around the signed-in 5 matter: "ali" at 1 is below, "patron" at 9 above,
    // and "mudur" is the user's own row.
    AddUser(u"ali"_s, 1, 0);
    AddUser(u"patron"_s, 9, 0);
    const QString caption = u"Masa Listesi"_s;
    AddRights(u"ali"_s, RightsFormKey(caption), false);
    AddRights(u"patron"_s, RightsFormKey(caption), true);
    AddRights(u"mudur"_s, RightsFormKey(caption), true);
    // A right on another form, which the editor must not list under this caption.
    AddRights(u"ali"_s, u"STOK LISTESI"_s, false);
    // Asked before the change, so the cache holds the old answer and the last check can tell
    // whether it was dropped.
    EXPECT_FALSE(HasFormRight(u"ali"_s, caption, FormRight::Yenile));

    RightsFormCaption = caption;
    bool ran = false;
    WhileOpen<TFYetkiTDev>([&](TFYetkiTDev& form) {
        TDDSet& list = form.ListDataSet();
        ASSERT_TRUE(list.Active());
        EXPECT_EQ(Column(list, u"KODU"_s), (QStringList{u"ali"_s, u"mudur"_s, u"patron"_s}));
        EXPECT_EQ(form.TitleText(), u"Masa Listesi Yetkileri"_s);
        // Reading the column left the list at its end; the first row is "ali", as the codes come
        // in order.
        list.First();
        EXPECT_EQ(list.FieldByName(u"ADI"_s).AsString(), u"ali Adı"_s);

        // A user of a lower level: changed, and the cache forgets what it held.
        list.Edit();
        list.FieldByName(u"YENILE"_s).SetAsBoolean(true);
        Save(list);
        EXPECT_TRUE(RightsCache().isEmpty());

        // Their own row and a higher level's are refused.
        for (const QString& code : {u"mudur"_s, u"patron"_s}) {
            // Both the change and the delete are refused for both codes, which makes the four
            // errors counted at the end.
            SCOPED_TRACE(code.toStdString());
            ASSERT_TRUE(list.Locate(u"KODU"_s, code));
            list.Edit();
            list.FieldByName(u"SIL"_s).SetAsBoolean(true);
            EXPECT_THROW(list.Post(), EAbort);
            list.Cancel();
            EXPECT_THROW(list.Delete(), EAbort);
        }
        ran = true;
    });
    // The condition and the global caption set above name the same form; the title comes from the
    // caption and the rows from the condition.
    CurrentEditors().ShowRightsEditor(RightsEditorCondition(caption));
    EXPECT_TRUE(ran) << mDialogs.Texts().join(u'|').toStdString();
    EXPECT_TRUE(HasFormRight(u"ali"_s, caption, FormRight::Yenile));
    // No row was created with SIL set, so a count above 0 could only come from one of the refused
    // edits.
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM USERD WHERE SIL <> 0"_s).toInt(), 0);
    EXPECT_EQ(mDialogs.Errors().size(), 4);
}

TEST_P(AdminFormsUi, RightsEditorCommandsAddRowsAndGiveAllRights)
{
    AddUser(u"ali"_s, 1, 0);
    AddUser(u"KASA"_s, 2, 1);
    const QString caption = u"Masa Listesi"_s;
    RightsFormCaption = caption;

    // Without the design right the bulk commands are refused; giving all rights on an
    // empty list says what to do first.
    WhileOpen<TFYetkiTDev>([](TFYetkiTDev& form) {
        // The refusals differ: adding users fails for the missing design right, while giving all
        // rights on the empty list reports the emptiness first. The errors are compared in this
        // order.
        EXPECT_THROW(form.KullanclarEkle1Click(), EAbort);
        EXPECT_THROW(form.HepsiniVer1Click(), EAbort);
    });
    CurrentEditors().ShowRightsEditor(RightsEditorCondition(caption));
    EXPECT_EQ(mDialogs.Errors(), (QStringList{QString::fromUtf16(kRightsBulkNeedsDesign),
                                              QString::fromUtf16(kRightsListEmpty)}));
    // The refused commands must not have left rows behind.
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM USERD"_s).toInt(), 0);

    GiveDesignRight();
    mDialogs.Clear();
    // One answer for each of the two questions, adding users and adding groups; clearing before
    // this also drops the errors of the first half.
    mDialogs.QueueConfirm(true);
    mDialogs.QueueConfirm(true);
    QStringList codes;
    WhileOpen<TFYetkiTDev>([&](TFYetkiTDev& form) {
        form.KullanclarEkle1Click();
        form.GruplarEkle1Click();
        TDDSet& list = form.ListDataSet();
        // Four codes times two rows, one for the form and one for its menu, gives the 8 expected
        // below. The design right's own row belongs to another form and is not among them.
        codes = Column(list, u"KODU"_s);
        // The list stands at its end after the column was read, so the group's row is made current
        // before the command runs.
        ASSERT_TRUE(list.Locate(u"KODU;FORM"_s, QVariantList{u"KASA"_s, RightsFormKey(caption)}));
        form.HepsiniVer1Click();
    });
    CurrentEditors().ShowRightsEditor(RightsEditorCondition(caption));
    EXPECT_EQ(mDialogs.Questions(), (QStringList{QString::fromUtf16(kAddUsersQuestion),
                                                 QString::fromUtf16(kAddGroupsQuestion)}));
    // ali, mudur and the groups KASA and YONETIM, each for the form and its menu.
    EXPECT_EQ(codes.size(), 8) << codes.join(u',').toStdString();
    // Checked in the table rather than in the list, so the command must have written its changes.
    // Exactly one row matches the code and form.
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM USERD WHERE KODU = 'KASA' AND FORM = ? AND YENILE <> 0 AND "
                          u"SIL <> 0"_s,
                          {RightsFormKey(caption)})
                  .toInt(),
              1);
}

TEST_P(AdminFormsUi, RightsEditorIsRefusedToAUserWithoutItsRight)
{
    // The right on the editor's own form is held by the group, and AddRights stores LISTE as 1, so
    // the update after it takes the listing right away.
    AddRights(u"YONETIM"_s, RightsFormKey(QString::fromUtf16(kRightsFormCaption)), false);
    Db().Exec(u"UPDATE USERD SET LISTE = 0 WHERE KODU = 'YONETIM'"_s);
    RightsFormCaption = u"Masa Listesi"_s;
    CurrentEditors().ShowRightsEditor(RightsEditorCondition(u"Masa Listesi"_s));
    // The refusal comes before any form is shown and consists of one message.
    EXPECT_TRUE(mDialogs.FormsShown().isEmpty());
    EXPECT_EQ(mDialogs.Texts().size(), 1) << mDialogs.Texts().join(u'|').toStdString();
}

TEST_P(AdminFormsUi, ListFormCommandsOpenTheAdministrationFormsOnTheirOwnRows)
{
    const QString caption = QString::fromUtf16(kFormListCaption);
    // A settings section belongs to a form when it starts with the form's caption; the section
    // here is the caption followed by "Liste".
    Db().Exec(u"INSERT INTO CONFIG (PROGNAME, SECTIONSTR, KEYNAME, VALUESTR) VALUES ('KAVIX', ?, 'Renk', 'mavi')"_s,
              {caption + u" Liste"_s});
    AddUser(u"ali"_s, 1, 0);
    AddRights(u"ali"_s, RightsFormKey(caption), false);
    // A right on another form: it must not turn up when the rights command opens the editor.
    AddRights(u"ali"_s, u"STOK LISTESI"_s, false);
    GiveDesignRight();
    ASSERT_TRUE(SetSystemPassword(u"gizli"_s));

    TFFormList list;
    // The form design command looks up rows by this name, so the value FFORMLIST is accepted in
    // the check below.
    list.setObjectName(u"FFORMLIST"_s);
    // Shown before any command runs, so WhileOpen takes the second, still hidden form of the same
    // class for the design case.
    list.show();
    QApplication::processEvents();

    // The function queues the work for the form that the action should open, so it has to run
    // before the trigger.
    struct Case
    {
        const char* name;
        QString action;
        std::function<void()> expectOpened;
    };
    QStringList values;
    const Case cases[] = {
        {"form settings", u"AFormParametre"_s,
         [&] {
             WhileOpen<TFConfig>(
                 [&](TFConfig& form) { values = Column(form.ListDataSet(), u"SECTIONSTR"_s); });
         }},
        {"rights", u"AYetkiler"_s,
         [&] {
             WhileOpen<TFYetkiTDev>([&](TFYetkiTDev& form) { values = Column(form.ListDataSet(), u"FORM"_s); });
         }},
        {"form design", u"AFormTasAc"_s,
         [&] {
             WhileOpen<TFFormList>([&](TFFormList& form) { values = Column(form.ListDataSet(), u"FORMADI"_s); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied so that values from the previous command can't satisfy the checks of this one.
        values.clear();
        mDialogs.Clear();
        // Queued for each case, though only a password prompt uses it; the clear at the start of
        // the next round begins anew.
        mDialogs.QueueText(u"gizli"_s);
        c.expectOpened();
        QAction* action = list.Action(c.action);
        ASSERT_NE(action, nullptr);
        action->trigger();
        // Exactly one form per command; the messages are printed on failure because a refusal
        // would show there.
        EXPECT_EQ(mDialogs.FormsShown().size(), 1) << mDialogs.Texts().join(u'|').toStdString();
        EXPECT_FALSE(values.isEmpty());
        for (const QString& value : std::as_const(values)) {
            // One test serves the three forms: a settings section starts with the caption, a
            // right's form with its key, and a design row equals the object name. Anything else is
            // a row of another form.
            EXPECT_TRUE(value.startsWith(caption, Qt::CaseInsensitive) ||
                        value.startsWith(RightsFormKey(caption)) || value == u"FFORMLIST"_s)
                << value.toStdString();
        }
    }
    list.close();
}

// TEST_P only defines the tests; they run once the suite is instantiated with its parameters here.
KAVIX_BOTH_BACKENDS(AdminFormsUi);

} // namespace
