// The first day of a new site as the README tells it, through the real windows offscreen on
// both backends: a new site chooses its system password and its first waiter PIN on the waiter
// login; its outlet kind, bill button and order slips are chosen in the settings editor and its
// printers in the printer window; its hall, tables, waiter group, rights, manager and products
// are defined from the sales screen's menu; the waiter opens table 5 for two, orders three
// products (one twice), sends the order, prints the bill and settles it, in cash at a
// restaurant or to a guest's room at a hotel's outlet; then the X report is read, printed, and
// the Z report closes the day. The printed order slip, bill, X report and the
// stored Z report are checked against golden files, and the rows every step wrote are read back.

#include "appglobals.h"
#include "billprintfixture.h"
#include "businessroutines.h"
#include "editors.h"
#include "golden.h"
#include "gridtyping.h"
#include "posprinters.h"
#include "programeditors.h"
#include "rights.h"
#include "salessettlementfixture.h"
#include "settings.h"
#include "testpaths.h"
#include "textprinter.h"
#include "tdbnavigator.h"
#include "tfgarsonsifre.h"
#include "tfkasiyersifre.h"
#include "tfconfig.h"
#include "tfkisis.h"
#include "tfodano.h"
#include "tfodemeal.h"
#include "tfposodeme.h"
#include "tfprgtarih.h"
#include "tfsalonmasa.h"
#include "tftableedit.h"
#include "tftslogin.h"
#include "tfurungiris.h"
#include "tfxrapfilitre.h"
#include "tfxraporu.h"
#include "tfyazici.h"
#include "urundepartmanpanel.h"

#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

const QString kSystemPassword = u"gün-sonu-2026"_s;
const QString kWaiterPin = u"4826"_s;
const QString kManagerPin = u"9090"_s;
constexpr quint32 kRed = 0xFF0000;

// The printed bytes with the clock's date and times put as "GG.AA.YYYY" and "SS:DD", since
// the bill and its lines are stamped when the test runs.
QString WithoutClock(const QByteArray& bytes)
{
    QString text = VisibleBytes(bytes);
    text.replace(QRegularExpression(u"\\d\\d\\.\\d\\d\\.\\d{4}"_s), u"GG.AA.YYYY"_s);
    text.replace(QRegularExpression(u"\\b\\d\\d:\\d\\d\\b"_s), u"SS:DD"_s);
    return text;
}

// The cell of `grid` in `row` under the column of `field`.
QModelIndex CellOf(TDBGrid* grid, int row, const QString& field)
{
    return grid->model()->index(row, grid->ColumnOfField(field));
}

// The first row of `grid` whose `field` cell shows `text`; -1 when none does.
int RowShowing(TDBGrid* grid, const QString& field, const QString& text)
{
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        if (CellOf(grid, row, field).data().toString() == text)
            return row;
    }
    return -1;
}

// The texts of the `field` cells of `grid`, in order.
QStringList Column(TDBGrid* grid, const QString& field)
{
    QStringList texts;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        texts.append(CellOf(grid, row, field).data().toString());
    return texts;
}

// The row the grid's dataset stands on (a new row's too).
int CurrentRow(TDBGrid* grid)
{
    return grid->DataSet()->RecNo() - 1;
}

// The cell's editor open now: the visible one of its kind on the grid.
template <class T> T* OpenEditor(TDBGrid* grid)
{
    T* editor = nullptr;
    for (T* widget : grid->viewport()->findChildren<T*>()) {
        if (widget->isVisible())
            editor = widget;
    }
    return editor;
}

// Makes the cell current, as the arrow keys do, and opens its editor with F2, after the
// editor of an earlier cell is gone.
void OpenCell(TDBGrid* grid, int row, const QString& field)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QModelIndex cell = CellOf(grid, row, field);
    ASSERT_TRUE(cell.isValid()) << "no cell " << row << " " << field.toStdString();
    grid->setCurrentIndex(cell);
    ASSERT_EQ(grid->currentIndex(), cell) << field.toStdString();
    QTest::keyClick(grid, Qt::Key_F2);
}

// Types `text` over the cell and finishes it with Enter, which posts the row.
void TypeIn(TDBGrid* grid, int row, const QString& field, const QString& text)
{
    OpenCell(grid, row, field);
    auto* editor = OpenEditor<QLineEdit>(grid);
    ASSERT_NE(editor, nullptr) << "no editor on " << field.toStdString();
    editor->selectAll();
    // Key by key; a letter beyond ASCII (ü, İ) comes as the text of a key press, as an input
    // method gives it.
    for (QChar ch : text) {
        if (ch.unicode() < 0x80)
            QTest::keyClick(editor, char(ch.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor hands its text over once the event loop runs.
    QApplication::processEvents();
}

// Chooses `text` from the cell's drop-down, a pick list or the rows of a lookup.
void ChooseIn(TDBGrid* grid, int row, const QString& field, const QString& text)
{
    OpenCell(grid, row, field);
    auto* combo = OpenEditor<QComboBox>(grid);
    ASSERT_NE(combo, nullptr) << "no drop-down on " << field.toStdString();
    const int index = combo->findText(text, Qt::MatchExactly);
    ASSERT_GE(index, 0) << text.toStdString() << " not in " << Entries(combo).join(u", "_s).toStdString();
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
    QApplication::processEvents();
}

// A tap on the cell's check box.
void Tick(TDBGrid* grid, int row, const QString& field)
{
    const QModelIndex cell = CellOf(grid, row, field);
    ASSERT_TRUE(cell.isValid()) << row << " " << field.toStdString();
    TapCheckBox(grid, row, field);
}

// Moves the grid to `row`, which makes it the dataset's current row.
void SelectRow(TDBGrid* grid, int row, const QString& field)
{
    const QModelIndex cell = CellOf(grid, row, field);
    ASSERT_TRUE(cell.isValid()) << row << " " << field.toStdString();
    grid->setCurrentIndex(cell);
    ASSERT_EQ(CurrentRow(grid), row);
}

void Tap(TDBNavigator* navigator, TDBNavigator::Button button)
{
    QToolButton* key = navigator->ButtonOf(button);
    ASSERT_TRUE(key->isEnabled()) << navigator->objectName().toStdString() << " "
                                  << TDBNavigator::ButtonName(button).toStdString();
    Click(key);
}

// The fixed clock of the end of day: the program date is the day before.
const QDateTime kNow(QDate(2026, 12, 14), QTime(23, 10, 0));

// The flow's dialogs: every modal form shown for real and driven by its step, every message
// and large-text message kept in one list in the order shown, and the X report window given
// the fixed clock as it opens.
class DayDialogs : public FormSteps
{
public:
    void Show(Kind kind, const QString& text) override
    {
        mAll.append(text);
        FormSteps::Show(kind, text);
    }
    int ShowPosMessage(const QString& text, bool cancelVisible, int fontSize, quint32 rgb) override
    {
        mAll.append(text);
        return FormSteps::ShowPosMessage(text, cancelVisible, fontSize, rgb);
    }
    int ModalForm(const QString& formName, const std::function<int()>& show) override
    {
        // The window is made before it is shown, and builds its report as it shows.
        if (formName == u"TFXRaporu"_s) {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* report = qobject_cast<TFXRaporu*>(window); report && !report->isVisible())
                    report->Now = kNow;
            }
        }
        return FormSteps::ModalForm(formName, show);
    }

    // Every message and large-text message, in order.
    QStringList All() const { return mAll; }
    void ForgetShown() { mAll.clear(); }

private:
    QStringList mAll;
};

// A first day on a new site that holds no row of its own (a hotel's guest aside, the front
// office's); this terminal works in department 01, no waiter, no hall, no income group and no
// system password yet. The waiter login makes the site's halls and default waiters; from the
// menu the settings and printers are chosen, the program date is set to the day before the
// fixed clock, the hall 01 becomes "Restoran" with tables 1 … 6, the group "Servis" may send
// orders, print bills and settle them, Garson 1 joins it and the manager 07 is added; the
// general tables get the income groups YEM and ICE and department 01's depots (its drinks,
// POSTURU "1", from depot 1, the rest from depot 2); the food group "Yemek" (Köfte 100 and
// Sütlaç 20) and the drinks group "İçecek" (Ayran 20) are made, all ordered through order
// group 1. The order slip and the bill print to files; the X report prints on the text
// printer in place of the computer's default printer, a file.
class EndOfDayFlow : public SalesSettlementFlow<SettlementTables<SalesScreenTest>>
{
protected:
    using Base = SalesSettlementFlow<SettlementTables<SalesScreenTest>>;

    // Halls, tables, income groups, products, waiters and rights all come from the site's own
    // windows.
    void SeedSiteData() override {}
    void SeedIncomeGroups() override {}
    void SeedSettlementData() override {}

    void SetUp() override
    {
        Base::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The printers, the outlet kind, the bill button and the order slips are chosen in the
        // program's own windows, as a new site does.
        EXPECT_TRUE(PosPrinters::SetPrinter(PrinterKeyScheme::Current().Key(PrinterKind::Bill, u"01"_s), QString()));
        // The bill's design too: a new site has no row for it (the start makes it with its
        // default, the laid-out bill) until the settings window chooses the text bill.
        Main().Exec(u"DELETE FROM CONFIG WHERE SECTIONSTR = 'Yazdir' AND KEYNAME = ?"_s,
                    {u"Adisyon Cıktısında FR3 Kullan"_s});
        ConfigCacheClear();
        SetRightsHolders(RightsHolders::Waiters);
        mPreviousEditors = &CurrentEditors();
        SetEditors(&mEditors);
        CompanyTitle = u"Çınaraltı Lokantası"_s;
        ASSERT_EQ(Count(u"SELECT COUNT(*) FROM GARSON"_s), 0);
        ASSERT_EQ(Count(u"SELECT COUNT(*) FROM DEPART"_s), 0);
        ASSERT_EQ(Count(u"SELECT COUNT(*) FROM STOK"_s), 0);
        ASSERT_EQ(Count(u"SELECT COUNT(*) FROM MASALAR"_s), 0);

        std::vector<const schema::TableDef*> tables;
        for (std::string_view name : {"DEPOFIS", "DEPOFISISL", "RECETE", "MUSTISL", "XRAP", "ZRAPSET", "PTARIH",
                                      "DEPO", "GARSONGRUP", "URUNISL", "URUNARSV", "MISAFIR"})
            tables.push_back(schema::FindTable(name));
        CreateTablesOfForm(tables, Main());
        // As the site's Database.Ini says by default: the program date is kept in PTARIH, which
        // a new site fills with the day it starts.
        ProgramDateActive = true;
        mTextPrinter = std::make_unique<FileTextPrinter>(QDir(TempPath()).filePath(u"xrapor.txt"_s));
        SetTextPrinter(mTextPrinter.get());
        // The flow's own dialogs in place of the fixture's.
        mDialogsScope.reset();
        UseDialogs(mFlow);
    }

    void TearDown() override
    {
        if (mPreviousEditors)
            SetEditors(mPreviousEditors);
        SetRightsHolders(RightsHolders::FrameworkUsers);
        SetTextPrinter(nullptr);
        CompanyTitle.clear();
        CurrentPrinterName.clear();
        ProgramDateActive = false;
        Base::TearDown();
    }

    QString PrinterFile(const QString& file) const { return QDir(TempPath()).filePath(file); }
    QByteArray Printed(const QString& file) const
    {
        QFile f(PrinterFile(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    ::testing::AssertionResult MatchesGolden(const QString& printed, const QString& golden)
    {
        const QString path = QDir(SourceTreePath(QStringLiteral("tests/pos/golden"))).filePath(golden);
        return MatchesGoldenFile(printed, path, Backend() == SqlBackend::Sqlite);
    }

    QStringList RedMessages()
    {
        QStringList texts;
        for (const auto& m : mFlow.PosMessages()) {
            if (m.rgb == kRed)
                texts.append(m.text);
        }
        return texts;
    }

    // The program's start on a new site: the waiter login of the first show makes the site's halls and waiters; "Şifre Tanımla" chooses the system
    // password (typed twice) and gives waiter 01 his PIN, which then logs him in to
    // department 01 under the name the new site gave it.
    void FirstStart()
    {
        LoadPosSessionSettings(Pos);
        mFlow.Step(u"TFTSLogin"_s, [this] {
            auto* login = ShownForm<TFTSLogin>();
            EXPECT_EQ(login->LMsg->text(), u"Garson şifresi yok: Şifre Tanımla ile tanımlayınız."_s);
            mFlow.QueueText(kSystemPassword);
            mFlow.QueueText(kSystemPassword);
            mFlow.Step(u"TFGarsonSifre"_s, [] {
                auto* form = ShownForm<TFGarsonSifre>();
                Choose(form->DBGarson, u"Garson 1"_s);
                form->ESifre->setFocus();
                for (QChar key : kWaiterPin)
                    Click(Child<QAbstractButton>(form, u"btn"_s + key));
                form->ESifre2->setFocus();
                for (QChar key : kWaiterPin)
                    Click(Child<QAbstractButton>(form, u"btn"_s + key));
                Click(form->BtnPost);
            });
            Click(login->btnGarsonSifre);
            EXPECT_EQ(login->LMsg->text(), u"Şifrenizi girip Login'e basınız."_s);
            for (QChar key : kWaiterPin)
                Click(Child<QAbstractButton>(login, u"btn"_s + key));
            Click(login->BtnLogin);
            // The terminal works in department 01 only, the one the new waiter is offered.
            EXPECT_EQ(Entries(login->DBDepKodu), QStringList{u"RESTORAN"_s});
            Choose(login->DBDepKodu, u"RESTORAN"_s);
            EXPECT_EQ(login->EDepKodu->text(), u"01"_s);
            Click(login->BtnOk);
            EXPECT_TRUE(login->Completed());
        });
        StartWindow();
        if (HasFatalFailure())
            return;
        Window().MRPageDuzenle();
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM DEPART WHERE TUR = 'B'"_s), 4) << "the new site's halls";
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM GARSON"_s), 6) << "the new site's waiters";
        EXPECT_TRUE(TableTiles(Window()).isEmpty());
    }

    // The site defined from the sales screen's menu alone: settings, printers, program date,
    // floor and staff, general tables, then its products.
    void SetUpTheSite(const QString& integration)
    {
        mIntegration = integration;
        AttachTheMenu();
        if (HasFatalFailure())
            return;
        ChooseTheSettings(integration);
        if (HasFatalFailure())
            return;
        ChooseThePrinters();
        if (HasFatalFailure())
            return;
        SetTheProgramDate();
        if (HasFatalFailure())
            return;
        DefineFloorAndStaff();
        if (HasFatalFailure())
            return;
        DefineIncomeGroups();
        if (HasFatalFailure())
            return;
        DefineProducts();
        if (HasFatalFailure())
            return;
        CheckTheSite();
        // The refusals the set-up provoked on purpose are checked there; the day starts clean.
        mFlow.Clear();
    }

    // A double-click on the bill page's "Masa" caption: the waiter's group lacks the right
    // "ANA MENU" and no cashier password is given, so the system password attaches the menu.
    void AttachTheMenu()
    {
        ShowPage(1);
        mFlow.Step(u"TFKasiyerSifre"_s, [] {
            auto* form = ShownForm<TFKasiyerSifre>();
            EXPECT_EQ(form->STISLEMADI->text(), u"ANA MENU"_s);
            Click(form->BtnVazgec);
        });
        mFlow.QueueText(kSystemPassword);
        const qsizetype asked = mFlow.Prompts().size();
        QTest::mouseDClick(Window().lbl3, Qt::LeftButton);
        EXPECT_TRUE(mFlow.AllStepsTaken());
        EXPECT_EQ(mFlow.Prompts().mid(asked), QList<ScriptedDialogs::Prompt>{ScriptedDialogs::Prompt::Password});
        ASSERT_EQ(Window().menuWidget(), Window().MM);
        EXPECT_TRUE(Window().Sistem1->isVisible());
        ShowPage(0);
    }

    // "Sistem" › "Ayarlar" › "Çalışma Paremetreleri", behind the system password: each setting
    // a new site chooses is found in the list, changed with "Yenile" and saved with "Kaydet".
    // A new outlet is a hotel's ("0") until it is told otherwise; the bill button is hidden
    // and order slips are off until they are switched on.
    void ChooseTheSettings(const QString& integration)
    {
        struct Setting
        {
            QString section, key, value;
        };
        QList<Setting> settings = {
            {u"Entegrasyon"_s, u"Otel/Restoran/Uye (0/1/2)"_s, integration},
            {u"Adisyon"_s, u"Adisyon Butonu Aktif"_s, u"1"_s},
            {u"Siparis"_s, u"Siparis Cıktıları Verilsin"_s, u"1"_s},
            {u"Yazdir"_s, u"Adisyon Cıktısında FR3 Kullan"_s, u"0"_s},
            // This site's own choices: no message to the waiter after "Sipariş", and a product
            // ordered again is a line of its own.
            {u"Sipariş"_s, u"Gönderince Garsona Mesaj Ver"_s, u"0"_s},
            {u"Adisyon"_s, u"Aynı Ürünleri Tek Satırda Birlestir"_s, u"0"_s},
        };
        // A hotel's outlet prints the bill design with the guest's room, name and signature.
        if (integration == u"0"_s)
            settings.append({u"Yazdir"_s, u"Odeme Al Icin Farkli Adisyon Dizayni Kullan"_s, u"1"_s});
        EXPECT_TRUE(Window().btnAdisyon->isHidden()) << "hidden on a new site";
        qsizetype changes = 0;
        // Read without making a row: each must be in the list as the new site left it.
        for (const Setting& setting : settings)
            changes += StoredConfigValue(setting.section, setting.key).value_or(QString()) != setting.value;
        mFlow.Step(u"TFConfig"_s, [settings] {
            auto* form = ShownForm<TFConfig>();
            TDDSet& list = form->ListDataSet();
            for (const Setting& setting : settings) {
                SCOPED_TRACE(setting.key.toStdString());
                ASSERT_TRUE(list.Locate(u"SECTIONSTR;KEYNAME"_s, QVariantList{setting.section, setting.key}))
                    << "the setting's row is in the list";
                QAction* edit = form->Action(u"AYenile"_s);
                ASSERT_TRUE(edit->isEnabled()) << "the system password's holder may change it";
                edit->trigger();
                list.FieldByName(u"VALUESTR"_s).SetAsString(setting.value);
                form->Action(u"AKaydet"_s)->trigger();
                EXPECT_EQ(list.State(), dsBrowse);
            }
            form->close();
        });
        mFlow.QueueText(kSystemPassword);
        ChooseMenuItem(u"Sistem1"_s, u"CalismaParemetreleri1"_s, u"Ayarlar1"_s);
        EXPECT_TRUE(mFlow.AllStepsTaken()) << "the settings editor was not shown";
        ConfigCacheClear();
        for (const Setting& setting : settings)
            EXPECT_EQ(ReadConfig(setting.section, setting.key, QString()), setting.value) << setting.key.toStdString();
        // Each change is in the audit log under the waiter who made it.
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM LOG WHERE [TABLE] = 'CONFIG' AND ISLEM = 'YENILE' AND [USER] LIKE "
                        u"'01 (%'"_s),
                  changes);
    }

    // "Sistem" › "Ayarlar" › "Yazıcı Tanımları", behind the system password: department 01
    // prints its bills and the slips of order group 1 to files, saved and confirmed.
    void ChooseThePrinters()
    {
        mFlow.Step(u"TFYazici"_s, [this] {
            auto* form = ShownForm<TFYazici>();
            EXPECT_EQ(form->DBDepart->KeyValue().toString(), u"01"_s);
            form->CBAdisyonPrn->setEditText(u"file:"_s + PrinterFile(u"adisyon.prn"_s));
            form->CBYazici1->setEditText(u"file:"_s + PrinterFile(u"siparis.prn"_s));
            mFlow.QueueConfirm(true);
            Click(form->BtnPost);
        });
        mFlow.QueueText(kSystemPassword);
        ChooseMenuItem(u"Sistem1"_s, u"YaziciTanimlari1"_s, u"Ayarlar1"_s);
        EXPECT_TRUE(mFlow.AllStepsTaken()) << "the printer window was not shown";
        EXPECT_EQ(PosPrinters::BillPrinter(u"01"_s), u"file:"_s + PrinterFile(u"adisyon.prn"_s));
    }

    // "Sistem" › "Program Tarihi Değiştir", behind the system password: the day before the
    // fixed clock's, confirmed, so the day the test sells in is the one its Z closes. (A site
    // started that very day has it already.)
    void SetTheProgramDate()
    {
        const QDate day = kNow.date().addDays(-1);
        if (GetProgramDate() == day)
            return;
        mDateChanged = true;
        OpenFromTheMenu(u"ProgramTarihiDegistir1"_s, u"TFPrgTarih"_s, [this, day] {
            auto* form = ShownForm<TFPrgTarih>();
            form->DTPTarih->setDate(day);
            mFlow.QueueAnswer(Dialogs::Answer::Yes);
            mFlow.QueueConfirm(false);
            Click(form->BtnPost);
        });
        EXPECT_EQ(GetProgramDate(), day);
    }

    // "Sistem" › `action`: the waiter's group lacks the window's right, so the system
    // password opens it, and `step` works the window `formName`.
    void OpenFromTheMenu(const QString& action, const QString& formName, std::function<void()> step)
    {
        mFlow.Step(formName, std::move(step));
        mFlow.QueueText(kSystemPassword);
        const qsizetype asked = mFlow.Prompts().size();
        ChooseMenuItem(u"Sistem1"_s, action);
        EXPECT_TRUE(mFlow.AllStepsTaken()) << formName.toStdString() << " was not shown";
        EXPECT_EQ(mFlow.Prompts().mid(asked), QList<ScriptedDialogs::Prompt>{ScriptedDialogs::Prompt::Password});
    }

    // The rights the group "Servis" is given: sending orders, printing bills and settling
    // them; a hotel's outlet also looks rooms up to charge them.
    QStringList GrantedRights() const
    {
        QStringList rights{u"SIPARIS"_s, u"ADISYON"_s, u"CEK KAPAT"_s, u"ADISYON YAZ VE KAPAT"_s};
        if (mIntegration == u"0"_s)
            rights.append(u"ODA BUL"_s);
        return rights;
    }

    // "Salon Masa ve Garson": hall 01 named "Restoran" and its tables 1 … 6; the group
    // "Servis" with every right the program knows, of which it may send orders, print bills
    // and settle them; Garson 1 put in it; the manager 07 "Müdür Cem" of department 01 at
    // level 9 in the same group, his PIN given through "Şifre Tanımla".
    void DefineFloorAndStaff()
    {
        OpenFromTheMenu(u"SalonMasaveGarson1"_s, u"TFSalonMasa"_s, [this] {
            auto* form = ShownForm<TFSalonMasa>();
            ASSERT_EQ(form->PC->currentIndex(), 0);
            EXPECT_EQ(Column(form->dbgSalon, u"KODU"_s),
                      (QStringList{u"01"_s, u"02"_s, u"03"_s, u"04"_s}));
            const int hall = RowShowing(form->dbgSalon, u"KODU"_s, u"01"_s);
            ASSERT_GE(hall, 0);
            SelectRow(form->dbgSalon, hall, u"ADI"_s);
            TypeIn(form->dbgSalon, hall, u"ADI"_s, u"Restoran"_s);
            EXPECT_EQ(Scalar(u"SELECT ADI FROM DEPART WHERE KODU = '01'"_s).toString(), u"Restoran"_s);
            EXPECT_TRUE(Scalar(u"SELECT ISLEMTURU FROM DEPART WHERE KODU = '01'"_s).isNull())
                << "the rename writes the name alone";
            // Each new table is posted as the next one is added, the last by "Kaydet".
            for (int table = 1; table <= 6; ++table) {
                Tap(form->navMasa, TDBNavigator::nbInsert);
                TypeIn(form->dbgMasa, CurrentRow(form->dbgMasa), u"MASANO"_s, QString::number(table));
            }
            Tap(form->navMasa, TDBNavigator::nbPost);
            QStringList tables = Column(form->dbgMasa, u"MASANO"_s);
            tables.sort();
            EXPECT_EQ(tables, (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s}));
            EXPECT_EQ(Column(form->dbgMasa, u"KISIS"_s),
                      (QStringList{u"4"_s, u"4"_s, u"4"_s, u"4"_s, u"4"_s, u"4"_s}));

            form->PC->setCurrentIndex(1);
            Tap(form->navGrup, TDBNavigator::nbInsert);
            TypeIn(form->dbgGrup, CurrentRow(form->dbgGrup), u"GRUPADI"_s, u"Servis"_s);
            Click(form->SpeedButton1);
            for (const QString& op : GrantedRights()) {
                const int row = RowShowing(form->dbgYetki, u"ISLEMADI"_s, op);
                ASSERT_GE(row, 0) << op.toStdString();
                Tick(form->dbgYetki, row, u"YETKIVAR"_s);
            }

            const int garson1 = RowShowing(form->dbgGarson, u"GKODU"_s, u"01"_s);
            ASSERT_GE(garson1, 0);
            ChooseIn(form->dbgGarson, garson1, u"GRUPADI"_s, u"Servis"_s);

            // The new waiter's row stays open while its cells are typed, and "Şifre Tanımla"
            // posts it once with all of them.
            Tap(form->navGarson, TDBNavigator::nbInsert);
            const int manager = CurrentRow(form->dbgGarson);
            const qsizetype shownBefore = mFlow.All().size();
            TypeIn(form->dbgGarson, manager, u"GKODU"_s, u"07"_s);
            TypeIn(form->dbgGarson, manager, u"GADI"_s, u"Müdür Cem"_s);
            TypeIn(form->dbgGarson, manager, u"DEPKODU"_s, u"01"_s);
            ChooseIn(form->dbgGarson, manager, u"GYETKI"_s, u"9"_s);
            ChooseIn(form->dbgGarson, manager, u"GRUPADI"_s, u"Servis"_s);
            EXPECT_EQ(mFlow.All().mid(shownBefore), QStringList()) << "nothing refused on the way";
            EXPECT_EQ(form->dbgGarson->DataSet()->State(), dsInsert);
            EXPECT_EQ(Count(u"SELECT COUNT(*) FROM GARSON WHERE GKODU = '07'"_s), 0);
            mFlow.Step(u"TFGarsonSifre"_s, [] {
                auto* pins = ShownForm<TFGarsonSifre>();
                EXPECT_EQ(pins->DBGarson->currentText(), u"Müdür Cem"_s);
                EXPECT_FALSE(pins->DBGarson->isEnabled()) << "the waiter is fixed";
                EXPECT_EQ(pins->ESifre->echoMode(), QLineEdit::Password);
                pins->ESifre->setFocus();
                for (QChar key : kManagerPin)
                    Click(Child<QAbstractButton>(pins, u"btn"_s + key));
                pins->ESifre2->setFocus();
                for (QChar key : kManagerPin)
                    Click(Child<QAbstractButton>(pins, u"btn"_s + key));
                Click(pins->BtnPost);
            });
            Click(form->btnSifre);
            EXPECT_EQ(form->dbgGarson->DataSet()->State(), dsBrowse);
            EXPECT_EQ(Count(u"SELECT COUNT(*) FROM GARSON WHERE GKODU = '07'"_s), 1);
            const int shown = RowShowing(form->dbgGarson, u"GKODU"_s, u"07"_s);
            ASSERT_GE(shown, 0);
            EXPECT_EQ(CellOf(form->dbgGarson, shown, u"SIFREVAR"_s).data().toString(), u"****"_s);
            Click(form->btnKapat);
        });
    }

    // "Genel Tablolar": a new site has no income group; the table GELIRGRUP chosen by name,
    // "Düzenle", and the food "YEM" Yiyecek and the drinks "ICE" İçecek added by the navigator.
    // Then on the tab "DEPART" the stock depots of department 01 are typed in.
    void DefineIncomeGroups()
    {
        OpenFromTheMenu(u"GenelTablolar1"_s, u"TFTableEdit"_s, [] {
            auto* form = ShownForm<TFTableEdit>();
            const int index = form->cbTabloAdi->findText(u"GELIRGRUP"_s, Qt::MatchFixedString);
            ASSERT_GE(index, 0) << "the income groups are among the tables";
            form->cbTabloAdi->setCurrentIndex(index);
            Q_EMIT form->cbTabloAdi->activated(index);
            ASSERT_NE(form->t(), nullptr);
            EXPECT_EQ(form->t()->RecordCount(), 0) << "a new site has no income group";
            Click(form->btnDuzenle);
            for (const auto& [code, name] : {std::pair{u"YEM"_s, u"Yiyecek"_s}, std::pair{u"ICE"_s, u"İçecek"_s}}) {
                Tap(form->DBNavigator1, TDBNavigator::nbInsert);
                const int row = CurrentRow(form->DBGrid1);
                TypeIn(form->DBGrid1, row, u"KODU"_s, code);
                TypeIn(form->DBGrid1, row, u"ADI"_s, name);
            }
            if (form->t()->State() != dsBrowse)
                Tap(form->DBNavigator1, TDBNavigator::nbPost);

            // The department's depots: the drinks (POSTURU "1") from depot 1, the rest from 2.
            QTabBar* tabs = form->TabControl1;
            int departTab = -1;
            for (int i = 0; i < tabs->count(); ++i) {
                if (tabs->tabText(i) == u"DEPART"_s)
                    departTab = i;
            }
            ASSERT_GE(departTab, 0);
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(departTab).center());
            ASSERT_NE(form->t(), nullptr);
            Click(form->btnDuzenle);
            const int restoran = RowShowing(form->DBGrid1, u"KODU"_s, u"01"_s);
            ASSERT_GE(restoran, 0);
            TypeIn(form->DBGrid1, restoran, u"DEPOY"_s, u"1"_s);
            TypeIn(form->DBGrid1, restoran, u"DEPOI"_s, u"2"_s);
            if (form->t()->State() != dsBrowse)
                Tap(form->DBNavigator1, TDBNavigator::nbPost);
            form->close();
        });
        EXPECT_EQ(Scalar(u"SELECT DEPOY FROM DEPART WHERE KODU = '01'"_s).toInt(), 1);
        EXPECT_EQ(Scalar(u"SELECT DEPOI FROM DEPART WHERE KODU = '01'"_s).toInt(), 2);
        QStringList groups;
        QSqlQuery query = Main().Exec(u"SELECT KODU, ADI FROM GELIRGRUP ORDER BY KODU"_s);
        while (Main().Next(query))
            groups.append(query.value(0).toString() + u' ' + query.value(1).toString());
        EXPECT_EQ(groups, (QStringList{u"ICE İçecek"_s, u"YEM Yiyecek"_s}));
    }

    // "Ürün Kart ve Grupları": the groups "01" Yemek and "02" İçecek; Köfte (100) and Sütlaç
    // (20) of the food, Ayran (20, the drinks' depot) of the drinks, in that order, each with
    // the code its group proposes, at 10 % VAT, ordered through order group 1 and sold in
    // department 01.
    void DefineProducts()
    {
        OpenFromTheMenu(u"UrunKartveGruplari1"_s, u"TFUrunGiris"_s, [this] {
            auto* form = ShownForm<TFUrunGiris>();
            for (const auto& [code, name] : {std::pair{u"01"_s, u"Yemek"_s}, std::pair{u"02"_s, u"İçecek"_s}}) {
                Tap(form->navGrup, TDBNavigator::nbInsert);
                const int row = CurrentRow(form->dbgGrup);
                TypeIn(form->dbgGrup, row, u"KODU"_s, code);
                TypeIn(form->dbgGrup, row, u"ADI"_s, name);
            }
            QStringList groups = Column(form->dbgGrup, u"ADI"_s);
            groups.sort();
            EXPECT_EQ(groups, (QStringList{u"Yemek"_s, u"İçecek"_s}));
            AddProduct(form, u"Yemek"_s, u"0101"_s, u"Köfte"_s, u"100"_s, u"Yiyecek"_s, QString());
            AddProduct(form, u"İçecek"_s, u"0201"_s, u"Ayran"_s, u"20"_s, u"İçecek"_s, u"1"_s);
            AddProduct(form, u"Yemek"_s, u"0102"_s, u"Sütlaç"_s, u"20"_s, u"Yiyecek"_s, QString());
            QStringList codes = Column(form->dbgUrun, u"KODU"_s);
            codes.sort();
            EXPECT_EQ(codes, (QStringList{u"0101"_s, u"0102"_s}));
            Click(form->btnKapat);
        });
    }

    // A product of the group named `group` by the navigator: the code the group proposes
    // kept, its name, price, VAT, income group, order group and POS type typed or chosen in
    // the grid; then F11 ticks department 01 "Restoran" alone and Enter writes it.
    void AddProduct(TFUrunGiris* form, const QString& group, const QString& code, const QString& name,
                    const QString& price, const QString& incomeGroup, const QString& posTuru)
    {
        const int groupRow = RowShowing(form->dbgGrup, u"ADI"_s, group);
        ASSERT_GE(groupRow, 0) << group.toStdString();
        SelectRow(form->dbgGrup, groupRow, u"ADI"_s);
        Tap(form->navUrun, TDBNavigator::nbInsert);
        const int row = CurrentRow(form->dbgUrun);
        EXPECT_EQ(CellOf(form->dbgUrun, row, u"KODU"_s).data().toString(), code) << "the proposed code";
        TypeIn(form->dbgUrun, row, u"ADI"_s, name);
        TypeIn(form->dbgUrun, row, u"SFIYAT1"_s, price);
        TypeIn(form->dbgUrun, row, u"SATISKDV"_s, u"10"_s);
        ChooseIn(form->dbgUrun, row, u"GGRUPADI"_s, incomeGroup);
        ChooseIn(form->dbgUrun, row, u"HYERI"_s, u"1"_s);
        if (!posTuru.isEmpty())
            ChooseIn(form->dbgUrun, row, u"POSTURU"_s, posTuru);

        SelectRow(form->dbgUrun, row, u"ADI"_s);
        QTest::keyClick(form->dbgUrun, Qt::Key_F11);
        TUrunDepartmanPanel* panel = form->pnlDepartman;
        ASSERT_TRUE(panel->isVisible());
        QListWidget* list = panel->lstDepartman;
        QStringList rows;
        for (int i = 0; i < list->count(); ++i)
            rows.append(list->item(i)->text());
        const int restoran = int(rows.indexOf(u"01:Restoran"_s));
        ASSERT_GE(restoran, 0) << rows.join(u", "_s).toStdString();
        list->setCurrentRow(restoran);
        QTest::keyClick(list, Qt::Key_Space);
        EXPECT_EQ(panel->Ticked(), QStringList{u"01"_s});
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_FALSE(panel->isVisible());
        EXPECT_EQ(CellOf(form->dbgUrun, row, u"SDEPART"_s).data().toString(), u"01"_s);
        EXPECT_EQ(form->dbgUrun->DataSet()->State(), dsBrowse);
    }

    // The (TABLE, KAYITNO, DEGISIKLIK) of every audit row of `action`, in order.
    QList<QStringList> AuditOf(const QString& action)
    {
        QList<QStringList> rows;
        for (const QStringList& row : AuditRows()) {
            if (row.value(0) == action)
                rows.append(row.mid(1));
        }
        return rows;
    }

    // What the back office wrote: the product codes its groups proposed, the staff's groups
    // and levels, and the audit rows of the way in, the PINs and the rights, none of which
    // holds a PIN or its hash.
    void CheckTheSite()
    {
        QStringList codes;
        QSqlQuery query = Main().Exec(u"SELECT STOKID, KODU, GRUP, SDEPART FROM STOK ORDER BY STOKID"_s);
        while (Main().Next(query))
            codes.append(QStringList{query.value(0).toString(), query.value(1).toString(),
                                     query.value(2).toString(), query.value(3).toString()}
                             .join(u' '));
        EXPECT_EQ(codes, (QStringList{u"1 0101 01 01"_s, u"2 0201 02 01"_s, u"3 0102 01 01"_s}));
        const int group = ServiceGroup();
        EXPECT_GT(group, 0);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM GARSON WHERE GGRUPID = ?"_s, {group}), 2);
        EXPECT_EQ(Scalar(u"SELECT GYETKI FROM GARSON WHERE GKODU = '07'"_s).toString(), u"9"_s);
        EXPECT_EQ(Scalar(u"SELECT DEPKODU FROM GARSON WHERE GKODU = '07'"_s).toString(), u"01"_s);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM GARSONGRUPYETKI WHERE GGRUPID = ? AND YETKIVAR = 1"_s, {group}),
                  GrantedRights().size());

        const auto texts = [this](const QString& action) {
            QStringList list;
            for (const QStringList& row : AuditOf(action))
                list.append(row.value(2));
            return list;
        };
        QStringList menu{u"ANA MENU SISTEM SIFRESI"_s, u"Yazıcı Tanımları"_s, u"Salon Masa ve Garson"_s,
                         u"Genel Tablolar"_s, u"Ürün Kart ve Grupları"_s};
        if (mDateChanged)
            menu.insert(2, u"Program Tarihi Değiştir"_s);
        EXPECT_EQ(texts(u"MENU"_s), menu);
        const QString waiter = Scalar(u"SELECT ID FROM GARSON WHERE GKODU = '01'"_s).toString();
        const QString manager = Scalar(u"SELECT ID FROM GARSON WHERE GKODU = '07'"_s).toString();
        EXPECT_EQ(AuditOf(u"GARSONSIFRE"_s), (QList<QStringList>{{u"GARSON"_s, waiter, u"01 Garson 1"_s},
                                                                 {u"GARSON"_s, manager, u"07 Müdür Cem"_s}}));
        EXPECT_EQ(AuditOf(u"YETKIAKTAR"_s).size(), 1);
        QStringList granted;
        for (const QString& op : GrantedRights())
            granted.append(u"Servis: "_s + op + u" 0→1"_s);
        EXPECT_EQ(texts(u"YETKIDEGISTIR"_s), granted);
        for (const QStringList& row : AuditRows()) {
            const QString text = row.value(3);
            EXPECT_FALSE(text.contains(kWaiterPin) || text.contains(kManagerPin) || text.contains(u"h1$"_s))
                << text.toStdString();
        }
    }

    int ServiceGroup() { return Scalar(u"SELECT GGRUPID FROM GARSONGRUP WHERE GRUPADI = 'Servis'"_s).toInt(); }

    // "Programdan Çık": the waiter login again, where `pin` logs its waiter in to department
    // 01 "Restoran", chosen on the login unless the terminal puts it in by itself.
    void LogInAgain(const QString& pin, bool chooseDepartment)
    {
        mFlow.Step(u"TFTSLogin"_s, [pin, chooseDepartment] {
            auto* login = ShownForm<TFTSLogin>();
            for (QChar key : pin)
                Click(Child<QAbstractButton>(login, u"btn"_s + key));
            Click(login->BtnLogin);
            if (chooseDepartment) {
                EXPECT_EQ(Entries(login->DBDepKodu), QStringList{u"Restoran"_s});
                Choose(login->DBDepKodu, u"Restoran"_s);
            }
            EXPECT_EQ(login->EDepKodu->text(), u"01"_s);
            if (login->isVisible())
                Click(login->BtnOk);
        });
        EXPECT_EQ(Child<QPushButton>(&Window(), u"btn2"_s)->text(), u"Programdan Çık"_s);
        Press(u"btn2"_s);
        EXPECT_TRUE(mFlow.AllStepsTaken());
        EXPECT_EQ(Pos.CurrentDepartmentCode, u"01"_s);
        EXPECT_EQ(Pos.CurrentDepartmentName, u"Restoran"_s);
    }

    // Table 5 opened for two; Köfte by its tile, Ayran by the pickers, Köfte again and Sütlaç
    // by their tiles: three lines, 240,00.
    void TakeTheOrder()
    {
        TFMain& w = Window();
        mFlow.Step(u"TFKisiS"_s, [] {
            auto* form = ShownForm<TFKisiS>();
            // Entering the covers edit switches the pads, which needs the dialog active.
            EXPECT_TRUE(QTest::qWaitForWindowActive(form));
            form->edtKisi->setFocus();
            Click(Child<QAbstractButton>(form, u"tbc1_2"_s));
            Click(form->BtnPost);
        });
        TapTable(w, u"5"_s);
        ASSERT_EQ(Page(), 1);

        ShowPage(2);
        Choose(w.cbUGrup, u"Yemek"_s);
        TapTile(w.DBCUrun, u"Köfte"_s);
        ShowPage(1);
        Choose(w.dblkcbb1, u"İçecek"_s);
        Choose(w.dblkcbb2, u"Ayran"_s);
        Click(w.btnEkle);
        ShowPage(2);
        Choose(w.cbUGrup, u"Yemek"_s);
        TapTile(w.DBCUrun, u"Köfte"_s);
        TapTile(w.DBCUrun, u"Sütlaç"_s);
        ShowPage(1);
    }

    // Taps the table's tile of a bill already written: it opens without the covers dialog.
    void OpenTable(const QString& table)
    {
        TapTable(Window(), table);
        ASSERT_EQ(Page(), 1);
        ASSERT_TRUE(Fdm().tAdisyon->Active() && !Fdm().tAdisyon->IsEmpty());
    }

    // (STOKID, ADET, BIRIMFIYAT, SIP, YAZ) of every line of bill `counter` in `table`, by
    // product.
    QList<QStringList> StoredLines(const QString& table, qint64 counter)
    {
        QList<QStringList> lines;
        QSqlQuery query =
            Main().Exec(u"SELECT STOKID, ADET, BIRIMFIYAT, COALESCE(SIP,0), COALESCE(YAZ,0) FROM "_s + table +
                            u" WHERE FISCOUNTER = ? ORDER BY STOKID"_s,
                        {counter});
        while (Main().Next(query))
            lines.append({query.value(0).toString(), QString::number(query.value(1).toDouble()),
                          QString::number(query.value(2).toDouble()), query.value(3).toString(),
                          query.value(4).toString()});
        return lines;
    }

    // The sale of the day up to the closed bill: the order taken, "Sipariş", "Adisyon" and
    // "Çek Kapat", where `pay` answers the payment screen the site's integration opens; with
    // `closingPrint` that screen prints the closed bill once more.
    qint64 SellTheDay(const QString& integration, const QString& paymentForm, bool closingPrint,
                      std::function<void()> pay)
    {
        FirstStart();
        if (HasFatalFailure())
            return 0;
        EXPECT_EQ(Pos.CurrentWaiterCode, u"01"_s);
        EXPECT_EQ(Pos.CurrentDepartmentCode, u"01"_s);
        const QString stored = Scalar(u"SELECT GSIFRE FROM GARSON WHERE GKODU = '01'"_s).toString();
        // The PIN is kept as its hash (whose random salt may hold any four digits).
        EXPECT_TRUE(stored.startsWith(u"h1$"_s)) << stored.toStdString();
        EXPECT_NE(stored, kWaiterPin);

        SetUpTheSite(integration);
        if (HasFatalFailure())
            return 0;
        // Garson 1 comes back in his new group, and the new tables are on the map.
        LogInAgain(kWaiterPin, true);
        if (HasFatalFailure())
            return 0;
        // The login takes the settings chosen since the start.
        EXPECT_FALSE(Window().btnAdisyon->isHidden());
        EXPECT_EQ(Pos.IntegrationMode, integration);
        EXPECT_TRUE(Pos.OrderSlipsActive);
        EXPECT_EQ(Pos.CurrentWaiterCode, u"01"_s);
        EXPECT_EQ(Pos.CurrentWaiterGroupId, ServiceGroup());
        EXPECT_EQ(TableTiles(Window()),
                  (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s}));

        TakeTheOrder();
        if (HasFatalFailure())
            return 0;
        EXPECT_EQ(Fdm().tAdisyon->FieldByName(u"KISI"_s).AsInteger(), 2);
        EXPECT_DOUBLE_EQ(Fdm().tAdisyon->FieldByName(u"TOPLAM"_s).AsFloat(), 240);
        EXPECT_EQ(Fdm().tAdsSatir->RecordCount(), 3);

        // "Sipariş": the slip of order group 1, every line sent, back on the map.
        Press(u"btnSiparis"_s);
        EXPECT_TRUE(mFlow.Messages().isEmpty()) << mFlow.Texts().join(u'\n').toStdString();
        EXPECT_TRUE(MatchesGolden(WithoutClock(Printed(u"siparis.prn"_s)), u"endofday_siparis.txt"_s));
        EXPECT_EQ(Page(), 0);
        const qint64 counter = TheBill();
        EXPECT_GT(counter, 0);
        EXPECT_EQ(StoredLines(u"ADSSATIR"_s, counter),
                  (QList<QStringList>{{u"1"_s, u"2"_s, u"100"_s, u"1"_s, u"0"_s},
                                      {u"2"_s, u"1"_s, u"20"_s, u"1"_s, u"0"_s},
                                      {u"3"_s, u"1"_s, u"20"_s, u"1"_s, u"0"_s}}));

        // "Adisyon" on the table opened again: numbered, printed, every line marked.
        OpenTable(u"5"_s);
        if (HasFatalFailure())
            return 0;
        Press(u"btnAdisyon"_s);
        EXPECT_TRUE(RedMessages().isEmpty()) << mFlow.Texts().join(u'\n').toStdString();
        // A hotel's outlet prints the design with the guest's room, name and signature line.
        EXPECT_TRUE(MatchesGolden(WithoutClock(Printed(u"adisyon.prn"_s)),
                                  integration == u"0"_s ? u"endofday_otel_adisyon.txt"_s : u"endofday_adisyon.txt"_s));
        EXPECT_GT(Stored(counter, u"FISNO"_s).toLongLong(), 0);
        // The VAT lines of the printed bill are stored with it: 240,00 at 10 % holds 21,82.
        EXPECT_EQ(Vat(u"ADISYON"_s, counter), (QList<qint64>{2182, 21818})) << "the printed open bill";
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = ? AND YAZ = 1"_s, {counter}), 3);
        EXPECT_EQ(Page(), 0);

        // "Çek Kapat" on the table opened once more: paid in cash, closed, the table free.
        OpenTable(u"5"_s);
        if (HasFatalFailure())
            return 0;
        const QByteArray bill = Printed(u"adisyon.prn"_s);
        mFlow.Step(paymentForm, std::move(pay));
        Press(u"btnOdemeAl"_s);
        EXPECT_TRUE(mFlow.AllStepsTaken());
        EXPECT_TRUE(RedMessages().isEmpty()) << mFlow.Texts().join(u'\n').toStdString();
        EXPECT_EQ(Stored(counter, u"MASANO"_s).toString(), u"Z5"_s);
        EXPECT_EQ(MinorUnits(Stored(counter, u"TOPLAM"_s).toDouble(), 2), 24000);
        EXPECT_EQ(Vat(u"ADISYON"_s, counter), (QList<qint64>{2182, 21818})) << "the settled bill";
        // Settled whole: in cash, or to the room's account.
        EXPECT_EQ(MinorUnits(Stored(counter, u"ONAKIT"_s).toDouble() + Stored(counter, u"OACIK"_s).toDouble(), 2),
                  24000);
        const QByteArray closing = Printed(u"adisyon.prn"_s);
        EXPECT_TRUE(closing.startsWith(bill));
        if (closingPrint)
            EXPECT_TRUE(MatchesGolden(WithoutClock(closing.mid(bill.size())), u"endofday_kapanis.txt"_s));
        else
            EXPECT_EQ(closing, bill) << "printing is off on the payment screen";
        EXPECT_EQ(Page(), 0);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON WHERE MASANO = '5'"_s), 0);
        return counter;
    }

    // What the X report window showed before and after its Z.
    struct ClosedDay
    {
        QString xText;      // the X report as shown
        QString zShown;     // the window's text after the Z
        bool zDone = false; // the Z's window came back
    };

    // "Programdan Çık": the manager's PIN logs him in to his department, which the terminal
    // puts in by itself.
    void ManagerLogsIn()
    {
        LogInAgain(kManagerPin, false);
        EXPECT_EQ(Pos.CurrentWaiterCode, u"07"_s);
    }

    // The menu bar's `menuName` › (`submenuName` ›) `actionName`, by the mouse.
    void ChooseMenuItem(const QString& menuName, const QString& actionName, const QString& submenuName = {})
    {
        QMenuBar* bar = Window().MM;
        auto* menu = Child<QMenu>(bar, menuName);
        auto* action = Child<QAction>(menu, actionName);
        ASSERT_TRUE(menu->menuAction()->isVisible());
        ASSERT_TRUE(action->isVisible() && action->isEnabled());
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        if (!submenuName.isEmpty()) {
            auto* submenu = Child<QMenu>(menu, submenuName);
            // The submenu opens as the pointer rests on it, or by the arrow key.
            menu->setActiveAction(submenu->menuAction());
            QTest::keyClick(menu, Qt::Key_Right);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(submenu));
            menu = submenu;
        }
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    }

    // The X report of department 01 from the main menu: the time window left at the whole
    // day, the X password answered with the system password, the report read and printed;
    // then "Z Raporu" with the Z password (the system password while it is unset) and the
    // archive question.
    ClosedDay XAndZ()
    {
        ClosedDay day;
        // The waiter who took the order has no menu; the manager's login attaches it.
        EXPECT_NE(Window().menuWidget(), Window().MM);
        ManagerLogsIn();
        EXPECT_EQ(Window().menuWidget(), Window().MM);
        if (HasFatalFailure())
            return day;
        mFlow.Step(u"TFXRapFilitre"_s, [] {
            auto* form = ShownForm<TFXRapFilitre>();
            EXPECT_EQ(form->EBas->text(), u"00:00"_s);
            EXPECT_EQ(form->EBit->text(), u"23:59"_s);
            EXPECT_EQ(form->pnlDepartman->text(), u"Restoran"_s);
            EXPECT_EQ(form->BtnPost->text(), u"&Raporu Hazırla"_s);
            Click(form->BtnPost);
        });
        mFlow.QueueText(kSystemPassword);
        mFlow.Step(u"TFXRaporu"_s, [this, &day] {
            auto* form = ShownForm<TFXRaporu>();
            day.xText = form->Text();
            EXPECT_TRUE(form->BtnYaz->isEnabled());
            EXPECT_TRUE(form->BitBtn1->isEnabled());
            Click(form->BtnYaz);
            EXPECT_EQ(mTextPrinter->LastTitle(), u"X RAPORU"_s);

            mFlow.ForgetShown();
            mFlow.QueueText(kSystemPassword);
            mFlow.QueuePosMessage(1);
            Click(form->BitBtn1);
            day.zShown = form->Text();
            day.zDone = true;
            Click(form->BtnVazgec);
        });
        const qsizetype asked = mFlow.Prompts().size();
        ChooseMenuItem(u"Raporlar1"_s, u"XRaporu1"_s);
        EXPECT_TRUE(mFlow.AllStepsTaken());
        using Prompt = ScriptedDialogs::Prompt;
        EXPECT_EQ(mFlow.Prompts().mid(asked), (QList<Prompt>{Prompt::Password, Prompt::Password}))
            << "the X password, then the Z password";
        return day;
    }

    // The stored Z text with its CR LF line ends made plain, as the golden file keeps it.
    static QString PlainLines(QString text) { return text.replace(u"\r\n"_s, u"\n"_s); }

    QString ReadFile(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QStringList FilesIn(const QString& folder) const
    {
        return QDir(SitePath() + u'/' + folder).entryList(QDir::Files, QDir::Name);
    }
    // The root's name and, for each row of an exported XML file, the value of its field
    // `field`.
    std::pair<QString, QStringList> XmlRows(const QString& path, const QString& field) const
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QXmlStreamReader xml(&file);
        QString root;
        QStringList values;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"report"_s) {
                root = xml.attributes().value(u"name"_s).toString();
            } else if (xml.name() == u"field"_s &&
                       xml.attributes().value(u"name"_s).compare(field, Qt::CaseInsensitive) == 0) {
                values.append(xml.readElementText());
            }
        }
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        return {root, values};
    }

    // The number counter `name` gives next.
    qint64 NextNumber(const QString& name)
    {
        return Scalar(u"SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = ?"_s, {name}).toLongLong();
    }

    // The KDV and MATRAH of bill `counter` in `table`, in kuruş.
    QList<qint64> Vat(const QString& table, qint64 counter)
    {
        QList<qint64> vat;
        QSqlQuery query =
            Main().Exec(u"SELECT KDV, MATRAH FROM "_s + table + u" WHERE FISCOUNTER = ?"_s, {counter});
        if (Main().Next(query))
            vat = {MinorUnits(query.value(0).toDouble(), 2), MinorUnits(query.value(1).toDouble(), 2)};
        return vat;
    }

    // The SAAT of every line of bill `counter` in `table`, by product.
    QStringList LineTimes(const QString& table, qint64 counter)
    {
        QStringList times;
        QSqlQuery query = Main().Exec(
            u"SELECT SAAT FROM "_s + table + u" WHERE FISCOUNTER = ? ORDER BY STOKID"_s, {counter});
        while (Main().Next(query))
            times.append(query.value(0).toDateTime().toString(Qt::ISODate));
        return times;
    }

    // (DEPOFISID, ISLEM, CDEPOID, TTUTAR in kuruş, SDEPART) of every voucher, and (DEPOFISID,
    // STOKID, MIKTAR, BFIYAT) of every voucher line, by key and product.
    QList<QStringList> Vouchers()
    {
        QList<QStringList> rows;
        QSqlQuery query = Main().Exec(
            u"SELECT DEPOFISID, ISLEM, CDEPOID, TTUTAR, SDEPART FROM DEPOFIS ORDER BY DEPOFISID"_s);
        while (Main().Next(query))
            rows.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                         QString::number(MinorUnits(query.value(3).toDouble(), 2)),
                         query.value(4).toString()});
        return rows;
    }
    QList<QStringList> VoucherLines()
    {
        QList<QStringList> rows;
        QSqlQuery query = Main().Exec(
            u"SELECT DEPOFISID, STOKID, MIKTAR, BFIYAT FROM DEPOFISISL ORDER BY DEPOFISID, STOKID"_s);
        while (Main().Next(query))
            rows.append({query.value(0).toString(), query.value(1).toString(),
                         QString::number(query.value(2).toDouble()),
                         QString::number(query.value(3).toDouble())});
        return rows;
    }

    DayDialogs mFlow;
    std::unique_ptr<FileTextPrinter> mTextPrinter;
    ProgramEditors mEditors;
    Editors* mPreviousEditors = nullptr;
    // The outlet kind the site chose: "1" a restaurant, "0" a hotel's outlet.
    QString mIntegration;
    // The program date was set in its window (not when the site started on that day).
    bool mDateChanged = false;
};

// A restaurant site ("1"): "Çek Kapat" opens the restaurant's payment screen, paid in cash;
// the X report shows the day and the Z report archives it, posts its stock, stores its text
// and moves the program date to today.
TEST_P(EndOfDayFlow, ARestaurantDayFromANewSiteToTheClosedDay)
{
    const qint64 counter = SellTheDay(u"1"_s, u"TFOdemeAl"_s, false, [] {
        auto* form = ShownForm<TFOdemeAl>();
        Click(Child<QPushButton>(form, u"btnNakit"_s));
        EXPECT_EQ(Child<QLineEdit>(form, u"dbedtONAKIT"_s)->text(), u"240,00"_s);
        Click(Child<QPushButton>(form, u"BtnYaz"_s));
    });
    ASSERT_GT(counter, 0);
    const QList<QStringList> lines = StoredLines(u"ADSSATIR"_s, counter);
    const QStringList times = LineTimes(u"ADSSATIR"_s, counter);
    const qint64 fisNo = Stored(counter, u"FISNO"_s).toLongLong();
    const qint64 nextReceipt = NextNumber(u"ADISYONFISNO01"_s);
    EXPECT_EQ(nextReceipt, fisNo + 1);

    // The X report of the day, read and printed; then the Z report.
    const ClosedDay day = XAndZ();
    EXPECT_TRUE(MatchesGolden(day.xText, u"endofday_x.txt"_s));
    EXPECT_TRUE(MatchesGolden(ReadFile(mTextPrinter->Path()), u"endofday_xprint.txt"_s));
    ASSERT_TRUE(day.zDone);

    // The messages of the Z, in order: its file, its end, the day closed.
    const QStringList zrp = FilesIn(u"ZRAP"_s);
    ASSERT_EQ(zrp, QStringList{u"0120261214231000.ZRP"_s});
    EXPECT_EQ(mFlow.All(), (QStringList{u"Adisyonlarınız Arsivlenecek; Tüm İşlemlerinizi Tamamladınız mı ?"_s,
                                        u"Rapor Kaydedildi : "_s + zrp.first(), u"Z Raporu Tamamlandı."_s,
                                        u"Gün Kapatıldı ; Program Tarihi :14.12.2026"_s}));
    EXPECT_TRUE(RedMessages().isEmpty()) << mFlow.All().join(u'\n').toStdString();

    // The stored Z: one XRAP row of department 01, its text the ZRP file's and the window's.
    const QString stored = ReadFile(SitePath() + u"/ZRAP/"_s + zrp.first());
    EXPECT_TRUE(MatchesGolden(PlainLines(stored), u"endofday_z.txt"_s));
    ASSERT_EQ(Count(u"SELECT COUNT(*) FROM XRAP"_s), 1);
    EXPECT_EQ(Scalar(u"SELECT DEPT FROM XRAP"_s).toString(), u"01"_s);
    EXPECT_EQ(Scalar(u"SELECT XRAP FROM XRAP"_s).toString(), stored);
    EXPECT_EQ(Scalar(u"SELECT TARIH FROM XRAP"_s).toDateTime().date(), kNow.date().addDays(-1));
    EXPECT_EQ(Scalar(u"SELECT SAAT FROM XRAP"_s).toDateTime(), kNow);
    EXPECT_EQ(day.zShown + u"\n"_s, PlainLines(stored)) << "the window shows the stored Z";
    EXPECT_EQ(FilesIn(u"XML"_s),
              (QStringList{u"ADISYON0120261214231000.XML"_s, u"ADSSATIR0120261214231000.XML"_s}));
    const QString bill = QString::number(counter);
    EXPECT_EQ(XmlRows(SitePath() + u"/XML/ADISYON0120261214231000.XML"_s, u"FISCOUNTER"_s),
              (std::pair{u"ADISYON"_s, QStringList{bill}}));
    EXPECT_EQ(XmlRows(SitePath() + u"/XML/ADSSATIR0120261214231000.XML"_s, u"FISCOUNTER"_s),
              (std::pair{u"ADSSATIR"_s, QStringList{bill, bill, bill}}));

    // The bill archived whole, its lines with their times and order marks.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM FISARSIV"_s), 1);
    EXPECT_EQ(Scalar(u"SELECT FISNO FROM FISARSIV WHERE FISCOUNTER = ?"_s, {counter}).toLongLong(), fisNo);
    EXPECT_EQ(Scalar(u"SELECT MASANO FROM FISARSIV WHERE FISCOUNTER = ?"_s, {counter}).toString(), u"Z5"_s);
    EXPECT_EQ(
        MinorUnits(Scalar(u"SELECT TOPLAM FROM FISARSIV WHERE FISCOUNTER = ?"_s, {counter}).toDouble(), 2),
        24000);
    EXPECT_EQ(
        MinorUnits(Scalar(u"SELECT ONAKIT FROM FISARSIV WHERE FISCOUNTER = ?"_s, {counter}).toDouble(), 2),
        24000);
    EXPECT_EQ(Scalar(u"SELECT KISI FROM FISARSIV WHERE FISCOUNTER = ?"_s, {counter}).toInt(), 2);
    EXPECT_EQ(Vat(u"FISARSIV"_s, counter), (QList<qint64>{2182, 21818})) << "the archived bill";
    EXPECT_EQ(Scalar(u"SELECT TARIH FROM FISARSIV WHERE FISCOUNTER = ?"_s, {counter}).toDateTime().date(),
              kNow.date().addDays(-1))
        << "the bill belongs to the program date";
    EXPECT_EQ(StoredLines(u"FSSTRARV"_s, counter), lines);
    EXPECT_EQ(LineTimes(u"FSSTRARV"_s, counter), times);
    for (const QString& time : times)
        EXPECT_FALSE(time.isEmpty()) << "each line keeps its time";

    // The stock out of the two depots: the drinks from depot 1, the food from depot 2, keys
    // drawn from the "DEPOFIS" counter.
    EXPECT_EQ(Vouchers(), (QList<QStringList>{{u"1"_s, u"SATIS"_s, u"1"_s, u"2000"_s, u"01"_s},
                                              {u"2"_s, u"SATIS"_s, u"2"_s, u"22000"_s, u"01"_s}}));
    EXPECT_EQ(VoucherLines(), (QList<QStringList>{{u"1"_s, u"2"_s, u"1"_s, u"20"_s},
                                                  {u"2"_s, u"1"_s, u"2"_s, u"100"_s},
                                                  {u"2"_s, u"3"_s, u"1"_s, u"20"_s}}));
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM DEPOFIS WHERE YETKILI = '07'"_s), 2) << "the manager ran the Z";
    EXPECT_EQ(NextNumber(u"DEPOFIS"_s), 3);
    EXPECT_EQ(NextNumber(u"ZRAP"_s), 2);
    EXPECT_EQ(NextNumber(u"ADISYONFISNO01"_s), nextReceipt) << "receipt numbers never go back";

    // Nothing left open, the day moved on, the receipt-number settings reset.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON"_s), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR"_s), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ZRAPSET"_s), 0);
    EXPECT_EQ(Scalar(u"SELECT MAX(TARIH) FROM PTARIH"_s).toDateTime().date(), kNow.date());
    ConfigCacheClear();
    for (int i = 1; i <= 8; ++i) {
        const QString key = u"%1"_s.arg(i, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(ReadConfig(u"Fis Noları"_s, key, QString()), u"0"_s) << key.toStdString();
    }
}

// A hotel's outlet (the kind a new site starts as): the guest in room 301 is in the hotel's
// tables as the front office left them; "Çek Kapat" opens the room-charge screen, the room is
// typed and found, "&Odaya İşle" charges the bill to the guest's folio and prints the closed
// bill. Its Z report archives the day, but the program date is the hotel's to move.
TEST_P(EndOfDayFlow, AHotelOutletChargesARoomFromANewSiteToItsZReport)
{
    AddStay(301, u"301"_s, u"I"_s, std::nullopt, u"Ayşe Yılmaz"_s);
    const qint64 counter = SellTheDay(u"0"_s, u"TFOdaNo"_s, true, [] {
        auto* form = ShownForm<TFOdaNo>();
        auto* room = Child<QLineEdit>(form, u"EOdaNO"_s);
        room->setFocus();
        QTest::keyClicks(room, u"301"_s);
        Click(Child<QPushButton>(form, u"SBOK"_s));
        EXPECT_EQ(Child<QLabel>(form, u"LMsg"_s)->text(), u"Oda Bulundu"_s);
        EXPECT_EQ(Child<QLabel>(form, u"lblMisafir"_s)->text(), u"Ayşe Yılmaz"_s);
        EXPECT_EQ(Child<QLineEdit>(form, u"DBOACIK"_s)->text(), u"240,00"_s);
        Click(Child<QPushButton>(form, u"BtnYaz"_s));
    });
    ASSERT_GT(counter, 0);
    const auto rows = FolioRows(counter);
    EXPECT_EQ(Revenue(rows), (std::map<QString, qint64>{{u"YEM"_s, 22000}, {u"ICE"_s, 2000}}));
    ConfigCacheClear();
    const QString receiptSetting = ReadConfig(u"Fis Noları"_s, u"01"_s, u"-"_s);
    EXPECT_TRUE(Payments(rows).empty()) << "charged, not paid";
    for (const StoredFolioRow& row : rows)
        EXPECT_EQ(row.folioNo, 301);
    // The front office's folio names the outlet that charged and the time of day of the charge
    // (on its base date; the day is in TARIH).
    QSqlQuery folio = Main().Exec(u"SELECT YETKILI, SAAT, TARIH FROM FOLYOISL WHERE ADISYON = ?"_s, {counter});
    int folioRows = 0;
    while (Main().Next(folio)) {
        ++folioRows;
        EXPECT_EQ(folio.value(0).toString(), u"Restoran"_s);
        const QDateTime time = folio.value(1).toDateTime();
        EXPECT_EQ(time.date(), QDate(1900, 1, 1));
        EXPECT_TRUE(time.time().isValid());
        EXPECT_EQ(folio.value(2).toDateTime().date(), kNow.date().addDays(-1)) << "the program date";
    }
    EXPECT_EQ(folioRows, 2);
    EXPECT_EQ(Stored(counter, u"MODANO"_s).toString(), u"301"_s);
    EXPECT_EQ(MinorUnits(Stored(counter, u"OACIK"_s).toDouble(), 2), 24000);

    const ClosedDay day = XAndZ();
    EXPECT_TRUE(ReadFile(mTextPrinter->Path()).contains(u"P.TARIH :13.12.2026"_s)) << "the X report was printed";
    ASSERT_TRUE(day.zDone);
    const QStringList zrp = FilesIn(u"ZRAP"_s);
    ASSERT_EQ(zrp.size(), 1);
    EXPECT_EQ(mFlow.All(), (QStringList{u"Adisyonlarınız Arsivlenecek; Tüm İşlemlerinizi Tamamladınız mı ?"_s,
                                        u"Rapor Kaydedildi : "_s + zrp.first(), u"Z Raporu Tamamlandı."_s}));
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM FISARSIV WHERE FISCOUNTER = ?"_s, {counter}), 1);
    EXPECT_EQ(Vat(u"FISARSIV"_s, counter), (QList<qint64>{2182, 21818})) << "the archived bill";
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM FSSTRARV WHERE FISCOUNTER = ?"_s, {counter}), 3);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM XRAP WHERE DEPT = '01'"_s), 1);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON"_s), 0);
    EXPECT_EQ(Scalar(u"SELECT MAX(TARIH) FROM PTARIH"_s).toDateTime().date(), kNow.date().addDays(-1))
        << "the hotel's night audit moves it, not the outlet's Z";
    ConfigCacheClear();
    EXPECT_EQ(ReadConfig(u"Fis Noları"_s, u"01"_s, u"-"_s), receiptSetting) << "the day is not closed";
}

KAVIX_BOTH_BACKENDS(EndOfDayFlow);

} // namespace
