/*
 * Takes the classic list form through its life on a small table: opening, changing pages, editing,
 * closing and recovering from failures. Create returns a form that is not yet shown, so a test can
 * set what an opener would set; Open also shows it, and showing is what drops empty pages, opens
 * the list and fills the counter. Design file values, extra rows and filters must therefore be in
 * place before that step. Dialog answers are queued ahead, and the form may be freed by closing,
 * so its handle is tested before it is used again.
 */
#include "tfstdado.h"

#include "classiclistfixture.h"
#include "sqldialect.h"
#include "typedsettings.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class TFStdAdoDb : public ClassicListDb
{
protected:
    // Asks the database for its real columns, not the dataset for its fields, so it shows whether
    // a repair changed the table. Case is ignored because backends report unquoted names
    // differently; Postgres folds them to lower case.
    bool HasColumn(const QString& table, const QString& column)
    {
        for (const TableColumn& each : DialectFor(Db()).Columns(Db(), table)) {
            if (each.name.compare(column, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }
};

TEST_P(TFStdAdoDb, TheListOpensWithTheToolbarAndTheCounter)
{
    HeldAdo form = Open();
    EXPECT_TRUE(form->tDBG().Active());
    EXPECT_EQ(form->tDBG().RecordCount(), 3);
    EXPECT_EQ(form->ActivePage(), TFStdAdo::PageList);
    // tAcik tells whether the list was already open before the form was shown; closing uses it to
    // decide whether the list may be closed.
    EXPECT_FALSE(form->tAcik) << "the form opened the list itself";
    EXPECT_EQ(form->LCount()->text(), u"Toplam : 3 Kayıt"_s);
    // Pairs object names with exact captions. The ampersand marks the shortcut letter, and the
    // leading spaces are part of the text.
    const struct
    {
        const char* name;
        QString caption;
    } buttons[] = {{"NewRec", u"&Ekle"_s},       {"EditRec", u"&Yenile"_s},      {"DeleteRec", u" &Sil"_s},
                   {"SelectRec", u" Se&ç"_s},    {"CloneRec", u"Ç&oğalt"_s},     {"BtnDetay", u"&Detay"_s},
                   {"PrintRec", u"Ya&z"_s},      {"Report", u"&Listele"_s},      {"btnFilitrele", u"&Filtrele"_s},
                   {"BtnPost", u"Kapa&t"_s},     {"BtnKaydet", u"&Kaydet"_s},    {"BtnVazgec", u"&Vazgeç"_s},
                   {"BitBtn10", u"Kaydet ve &Yeni"_s}, {"KYaz", u"Kaydet ve Ya&zdır"_s}};
    for (const auto& button : buttons) {
        auto* control = form->findChild<QPushButton*>(QString::fromLatin1(button.name));
        ASSERT_NE(control, nullptr) << button.name;
        EXPECT_EQ(control->text(), button.caption) << button.name;
        EXPECT_FALSE(control->autoDefault()) << button.name << ": Enter must not click it";
    }
    EXPECT_EQ(form->LBul()->text(), u"TESTADOID"_s) << "the search field is the first column's";
    EXPECT_TRUE(form->BBul()->text().startsWith(u"&Bul  "_s));
    EXPECT_FALSE(form->GuvenlikImage()->isVisible()) << "rights are not checked";
}

// A page with nothing to show is removed when the form appears: without record controls and a
// detail source one page is left, with both there are three. Asking for a removed page must leave
// the list in front.
TEST_P(TFStdAdoDb, EmptyPagesAreDroppedAtShowing)
{
    TFTestAdo::Options options;
    options.recordControls = false;
    HeldAdo form = Open(options);
    EXPECT_EQ(form->TSR(), nullptr) << "no record controls on Panel3";
    EXPECT_EQ(form->TSD(), nullptr) << "DBD has no data source";
    EXPECT_EQ(form->PC()->count(), 1);
    // The record page's controls stay valid for the handlers that look at them.
    EXPECT_NE(form->BtnKaydet(), nullptr);
    form->RecordShow();
    EXPECT_EQ(form->ActivePage(), TFStdAdo::PageList);
    form->SetActivePage(TFStdAdo::PageRecord);
    EXPECT_EQ(form->ActivePage(), TFStdAdo::PageList) << "a dropped page cannot come to the front";

    HeldAdo full = Open(TFTestAdo::Options{true, true, false});
    EXPECT_NE(full->TSR(), nullptr);
    EXPECT_NE(full->TSD(), nullptr);
    EXPECT_EQ(full->PC()->count(), 3);
    EXPECT_FALSE(full->RDBD()->isVisibleTo(full.get())) << "RDBD has no data source";
}

// The opener leaves the list in edit state on its first record and asks for the record page. The
// form takes its mode from that state, keeps the record's values in OldRecord and opens the rows
// that belong to the record.
TEST_P(TFStdAdoDb, OpeningOnTheRecordPageKeepsTheOldValuesAndOpensTheRecordRows)
{
    TFTestAdo::Options options;
    options.recordDetail = true;
    HeldAdo form = Create(options);
    form->tDBG().Open();
    form->tDBG().First();
    form->tDBG().Edit();
    // The start page is read while the form is being shown, so it has to be set before show.
    form->AP = TFStdAdo::PageRecord;
    form->show();
    EXPECT_TRUE(form->tAcik) << "the opener had opened the list";
    EXPECT_EQ(form->ActivePage(), TFStdAdo::PageRecord);
    EXPECT_EQ(form->IslemMode, u"YENILE"_s);
    ASSERT_EQ(form->OldRecord.size(), form->tDBG().FieldCount());
    // Index 1 is KODU, the second field, and A1 is its value in the first record.
    EXPECT_EQ(form->OldRecord.at(1).toString(), u"A1"_s);
    EXPECT_TRUE(form->RDBD()->isVisibleTo(form.get()));
    ASSERT_NE(form->RDBDDataSet(), nullptr);
    EXPECT_TRUE(form->RDBDDataSet()->Active());
    EXPECT_EQ(form->RDBDDataSet()->RecordCount(), 2) << "the rows of A1";
}

// Counterpart of the edit case: an appended record makes the mode EKLE. OldRecord still gets one
// entry for each field, but all of them are null, so code that indexes it by field keeps working.
TEST_P(TFStdAdoDb, OpeningOnTheRecordPageToAddClearsTheOldValues)
{
    HeldAdo form = Create();
    form->tDBG().Open();
    form->tDBG().Append();
    form->AP = TFStdAdo::PageRecord;
    form->show();
    EXPECT_EQ(form->IslemMode, u"EKLE"_s);
    ASSERT_EQ(form->OldRecord.size(), form->tDBG().FieldCount());
    for (const QVariant& value : form->OldRecord)
        EXPECT_TRUE(value.isNull());
}

TEST_P(TFStdAdoDb, RecordShowBringsTheRecordPageAndItsRows)
{
    TFTestAdo::Options options;
    options.recordDetail = true;
    HeldAdo form = Open(options);
    ASSERT_NE(form->RDBDDataSet(), nullptr);
    EXPECT_FALSE(form->RDBDDataSet()->Active()) << "record rows open with the record page";
    form->RecordShow();
    EXPECT_EQ(form->ActivePage(), TFStdAdo::PageRecord);
    EXPECT_TRUE(form->RDBDDataSet()->Active());
    EXPECT_TRUE(form->BtnVazgec()->isVisible());
    form->SetActivePage(TFStdAdo::PageList);
    // The page change handler is called directly, and it is here that the record rows are closed.
    form->PCChange();
    EXPECT_FALSE(form->RDBDDataSet()->Active()) << "closed again: it was not open before";
}

// The counter compares the number of loaded rows with the limit. With 3 rows and a limit of 3 it
// speaks of the first 3 records, although nothing was cut, because a full load cannot be told from
// a cut one; with a limit of 5 it gives the plain total.
TEST_P(TFStdAdoDb, TheCounterNamesTheRowLimitWhenTheListIsCutThere)
{
    WriteTnm(u"FTestAdo"_s, u"Max"_s, u"Açılırken Max Kayıt"_s, u"3"_s);
    HeldAdo form = Open();
    EXPECT_EQ(form->MaxKayit, u"3"_s);
    EXPECT_EQ(form->tDBG().RecordCount(), 3);
    EXPECT_EQ(form->LCount()->text(), u"İlk 3 Kayıt ... Hepsi İçin % İle Filitreleyiniz... "_s);
    form->close();

    WriteTnm(u"FTestAdo"_s, u"Max"_s, u"Açılırken Max Kayıt"_s, u"5"_s);
    HeldAdo again = Open();
    EXPECT_EQ(again->LCount()->text(), u"Toplam : 3 Kayıt"_s) << "fewer rows than the limit";
}

// The limit of 2 belongs to the first form's design file. The second form has no such file yet, so
// opening it writes one; a leaked limit would show up there as 2.
TEST_P(TFStdAdoDb, ARowLimitOfOneFormDoesNotReachAnother)
{
    // Both values are read before any form opens, so that they can be compared afterwards.
    const int standard = Settings::StdRecordCount();
    const QString processWide = StdRecordCount;
    WriteTnm(u"FTestAdo"_s, u"Max"_s, u"Açılırken Max Kayıt"_s, u"2"_s);
    HeldAdo first = Open();
    EXPECT_EQ(first->MaxKayit, u"2"_s);
    EXPECT_EQ(Settings::StdRecordCount(), standard);
    EXPECT_EQ(StdRecordCount, processWide) << "the process-wide limit is not touched";

    TFTestAdo::Options other;
    other.name = u"FTestAd2"_s;
    HeldAdo second = Open(other);
    EXPECT_EQ(second->MaxKayit, QString::number(standard));
    EXPECT_EQ(ReadTnm(u"FTestAd2"_s, u"Max"_s, u"Açılırken Max Kayıt"_s), QString::number(standard))
        << "a new design file stores the standard limit, not the other form's";
    EXPECT_EQ(ReadTnm(u"FTestAd2"_s, u"Gorunum"_s, u"Ilk Form Buyuklugu (1:Normal,2:Max)"_s), u"1"_s);
}

// A field name after a colon in the caption is replaced by the value of the current row: ":KODU"
// becomes A1. An unknown name such as ":YOK" becomes empty text, which leaves two spaces in a row.
TEST_P(TFStdAdoDb, TheDetailCaptionTakesTheRowsValues)
{
    TFTestAdo::Options options;
    options.detail = true;
    WriteTnm(u"FTestAdo"_s, u"Başlık"_s, u"Detay Başlığı"_s, u"Cari :KODU Hareketleri"_s);
    HeldAdo form = Create(options);
    form->CTSD = u"Cari :KODU Hareketleri"_s;
    form->AP = TFStdAdo::PageDetail;
    form->show();
    EXPECT_EQ(form->ActivePage(), TFStdAdo::PageDetail);
    EXPECT_EQ(form->TitleText(), u"Cari A1 Hareketleri"_s);
    EXPECT_EQ(form->CTSD_Olustur(u"Cari :YOK Hareketleri"_s), u"Cari  Hareketleri"_s);
    // The handler opens the detail rows and works out the balance, so both are checked only after
    // it.
    form->PCChange();
    ASSERT_NE(form->DBDDataSet(), nullptr);
    EXPECT_TRUE(form->DBDDataSet()->Active());
    EXPECT_FALSE(form->DBakiye()->text().isEmpty()) << "BORC and ALACAK give the balance";
    EXPECT_FALSE(form->DBakiye()->text().startsWith(u"Bakiye Hesaplanamadı"_s));
    form->SetActivePage(TFStdAdo::PageList);
    form->PCChange();
    EXPECT_FALSE(form->DBDDataSet()->Active()) << "the detail rows close off their page";
}

// A TUTAR of -1 makes the save fail. Cancel must then keep the form, the edit state and the typed
// value; once the value is changed to 7, the same close saves and goes through.
TEST_P(TFStdAdoDb, ClosingWithARefusedSaveKeepsTheEditsUntilTheUserDiscardsThem)
{
    HeldAdo form = Open();
    // This reference points into the form. It is not used after the last close, which may free the
    // form; the saved value is read from the database instead.
    TDDSet& list = form->tDBG();
    list.First();
    list.Edit();
    list.FieldByName(u"TUTAR"_s).SetAsString(u"-1"_s);

    // Cancel: the form stays open with the edit.
    mDialogs.QueueAnswer(Dialogs::Answer::Cancel);
    form->close();
    ASSERT_TRUE(form) << "a refused save never frees the form";
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(list.State(), dsEdit);
    EXPECT_EQ(list.FieldByName(u"TUTAR"_s).AsString(), u"-1"_s);
    ASSERT_FALSE(mDialogs.Questions().isEmpty());
    EXPECT_TRUE(mDialogs.Questions().last().contains(u"Kayıt Yapılamadı"_s));

    // A mended value saves and closes.
    list.FieldByName(u"TUTAR"_s).SetAsString(u"7"_s);
    form->close();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TESTADO WHERE TUTAR = 7"_s), 1);
    EXPECT_TRUE(!form || !form->isVisible());
}

// Answers are used in the order queued: Yes tries the save again, which fails again and asks
// again, and No then drops the edit.
TEST_P(TFStdAdoDb, ClosingCanRetryAndThenDiscard)
{
    HeldAdo form = Open();
    TDDSet& list = form->tDBG();
    list.First();
    list.Edit();
    list.FieldByName(u"TUTAR"_s).SetAsString(u"-1"_s);
    mDialogs.QueueAnswer(Dialogs::Answer::Yes);
    mDialogs.QueueAnswer(Dialogs::Answer::No);
    // Counted before closing, so the check is on the two questions this close adds.
    const qsizetype asked = mDialogs.Questions().size();
    form->close();
    EXPECT_EQ(mDialogs.Questions().size(), asked + 2) << "retried once, then discarded";
    EXPECT_TRUE(!form || !form->isVisible());
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TESTADO WHERE TUTAR < 0"_s), 0);
    // The first row still has its old amount, so the discarded value never reached the table.
    EXPECT_EQ(Db().Scalar(u"SELECT TUTAR FROM TESTADO WHERE TESTADOID = 1"_s).toDouble(), 10.5);
}

// A list that was open before the form keeps its rows when the form closes, while one that the
// form opened itself is closed with it. Selection mode is switched off by closing.
TEST_P(TFStdAdoDb, ClosingLeavesAListOpenThatWasOpenBefore)
{
    HeldAdo form = Create();
    form->tDBG().Open();
    form->show();
    form->SecModu = true;
    form->close();
    EXPECT_TRUE(form->tDBG().Active()) << "tAcik: the opener's list stays open";
    EXPECT_FALSE(form->SecModu);

    HeldAdo own = Open();
    own->close();
    // Closing may already have freed the form, in which case there is no list left to look at.
    if (own) {
        EXPECT_FALSE(own->tDBG().Active());
    }
}

// Saying yes to the repair question is not enough. At level 1 the answer is followed by the
// refusal message and the table stays as it is; at level 9 the missing column is added.
TEST_P(TFStdAdoDb, AnOpeningFailureAsksAndRepairsOnlyWithTheDesignRight)
{
    const auto withMissingColumn = [] {
        HeldAdo form = Create();
        TDDSet& list = form->tDBG();
        list.AddField(u"TESTADOID"_s, ftInteger);
        list.AddField(u"KODU"_s, ftString, 20);
        list.AddField(u"YENI"_s, ftString, 10);
        // YENI is declared and selected but absent from the table, so opening the list fails.
        list.eColumns = u"TESTADOID, KODU, YENI"_s;
        return form;
    };
    UserLevel = 1;
    mDialogs.QueueConfirm(true);
    {
        // The form lives in its own block and is gone before the table's columns are examined.
        HeldAdo form = withMissingColumn();
        form->show();
        ASSERT_FALSE(mDialogs.Questions().isEmpty());
        EXPECT_TRUE(mDialogs.Questions().first().startsWith(
            u"Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi?\nHata Mesajı : "_s));
        EXPECT_TRUE(mDialogs.Texts().contains(u"Bu İşlemi Yapmak İçin Yetkiniz Yok !"_s));
        EXPECT_FALSE(form->tDBG().Active());
    }
    EXPECT_FALSE(HasColumn(u"TESTADO"_s, u"YENI"_s)) << "no structure change without the right";

    UserLevel = 9;
    mDialogs.QueueConfirm(true);
    {
        HeldAdo form = withMissingColumn();
        form->show();
    }
    EXPECT_TRUE(HasColumn(u"TESTADO"_s, u"YENI"_s));
}

// Without hand-made record controls the page is generated from the fields. Each field gets an
// editor named E plus the field name and a label named L plus the field name, and this naming is
// how the controls are found.
TEST_P(TFStdAdoDb, TheAutomaticRecordPageLaysOutEveryField)
{
    TFTestAdo::Options options;
    options.recordControls = false;
    HeldAdo form = Create(options);
    form->tDBG().Open();
    form->RFOlustur();
    EXPECT_FALSE(form->SCB()->isHidden());
    ASSERT_NE(form->SCB()->widget(), nullptr);
    for (const QString& field : {u"TESTADOID"_s, u"KODU"_s, u"ADI"_s, u"TARIH"_s, u"TUTAR"_s}) {
        auto* editor = form->SCB()->widget()->findChild<QWidget*>(u"E"_s + field);
        ASSERT_NE(editor, nullptr) << field.toStdString();
        auto* label = form->SCB()->widget()->findChild<QLabel*>(u"L"_s + field);
        ASSERT_NE(label, nullptr);
        // The generated caption is the field name with one space after it.
        EXPECT_EQ(label->text(), field + u' ');
    }
    EXPECT_EQ(form->SCB()->widget()->findChild<QWidget*>(u"EKODU"_s)->geometry().left(), 495);

    // A list of four fields or fewer has no record page.
    HeldAdo narrow = Create(options);
    narrow->tDBG().eColumns = u"TESTADOID, KODU"_s;
    narrow->tDBG().Open();
    narrow->RFOlustur();
    EXPECT_EQ(narrow->TSR(), nullptr);
}

// One wheel step moves the cursor by the scroll line count: with 3 lines it goes from record 1 to
// record 4. The added rows make 12 in all, so there is room for up to 11 lines before the end of
// the list would stop the move.
TEST_P(TFStdAdoDb, TheWheelMovesTheListByTheScrollLines)
{
    for (int id = 4; id <= 12; ++id)
        AddRow(id, u"C%1"_s.arg(id, 2, 10, QLatin1Char('0')), u"Satır"_s, QDate::currentDate(), id);
    HeldAdo form = Open();
    TDDSet& list = form->tDBG();
    list.First();
    const int lines = TFStdAdo::GetNumScrollLines();
    ASSERT_GT(lines, 0);
    // 120 units are one notch of an ordinary wheel, and a negative value turns it towards the
    // user. Scroll areas receive wheel events on their viewport, so that is the target.
    QWheelEvent down(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(form->DBG()->viewport(), &down);
    EXPECT_EQ(list.RecNo(), 1 + lines);
    QWheelEvent still(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 0), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(form->DBG()->viewport(), &still);
    EXPECT_EQ(list.RecNo(), 1 + lines) << "a zero turn does nothing";
}

// Both handlers place controls from the current sizes, so the sizes are set first and the handlers
// are then called directly.
TEST_P(TFStdAdoDb, TheDetailButtonsAreSpreadAndThePanelCentred)
{
    HeldAdo form = Open(TFTestAdo::Options{true, true, false});
    form->Panel8()->resize(900, form->Panel8()->height());
    form->Panel8Resize();
    // At 900 pixels each button has a slot of 100 and is centred in it. A button 80 wide would sit
    // at 10 in the first slot and at 810 in the slot starting at 800.
    EXPECT_EQ(form->BtnAdd()->x(), (100 - form->BtnAdd()->width()) / 2);
    EXPECT_EQ(form->BitBtn1()->x(), 800 + (100 - form->BtnAdd()->width()) / 2);
    QWidget* area = form->Panel3()->parentWidget();
    area->resize(1000, 600);
    form->Panel3()->resize(600, 300);
    form->PCResize();
    // Half of the free space on each side: (1000 - 600) / 2 is 200 and (600 - 300) / 2 is 150.
    EXPECT_EQ(form->Panel3()->pos(), QPoint(200, 150));
}

TEST_P(TFStdAdoDb, TheTitleBarPicturesFollowRightsAndTheChangeLog)
{
    {
        HeldAdo form = Open();
        EXPECT_FALSE(form->GuvenlikImage()->isVisible());
        EXPECT_FALSE(form->LogImage()->isVisible()) << "the connection names no user";
    }
    // The two pictures have separate conditions: the first needs active rights, the second a user
    // name on the connection. Both are set before the form opens, as the pictures are decided
    // then.
    RightsActive = true;
    FSDM->DB.eUserCode = u"ALI"_s;
    HeldAdo form = Open();
    EXPECT_TRUE(form->GuvenlikImage()->isVisible());
    EXPECT_TRUE(form->LogImage()->isVisible());
    EXPECT_EQ(form->windowTitle(), u"Test Listesi"_s) << "the caption stays the form's own";
    // The name is taken off the connection again so that it does not remain after this test.
    FSDM->DB.eUserCode.clear();
}

// Opens the form once with the setting off and twice with it on. The file must not exist after the
// first, and must hold the caption a single time after the others.
TEST_P(TFStdAdoDb, TheCaptionIsRecordedOnceWhenTheSettingAsks)
{
    const QString file = ResolveSitePath(u"Users.Cfg"_s);
    {
        HeldAdo form = Open();
    }
    EXPECT_FALSE(QFile::exists(file)) << "the setting is off by default";
    ASSERT_TRUE(WriteConfig(u"Sistem"_s, u"Form Adı Kaydet Modu"_s, u"1"_s));
    ConfigCacheClear();
    {
        HeldAdo form = Open();
    }
    {
        HeldAdo again = Open();
    }
    QFile cfg(file);
    ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(cfg.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // The text is split at the line feed only, so a line may still end in a carriage return; both
    // spellings are added up.
    EXPECT_EQ(lines.count(u"Test Listesi"_s) + lines.count(u"Test Listesi\r"_s), 1);
}

// The setters only store what the opener wants. SetOpenerFilter in particular leaves the list's
// own eFilter alone, so the opener has to put the combined condition there before show.
TEST_P(TFStdAdoDb, TheOpenersSettingsReachTheForm)
{
    HeldAdo form = Create();
    form->tDBG().eFilter = u"TUTAR > 0"_s;
    form->SetOpenerFilter(u"KODU LIKE 'A%'"_s);
    EXPECT_EQ(form->OpenerFilter, u"KODU LIKE 'A%'"_s);
    EXPECT_EQ(form->tDBG().eFilter, u"TUTAR > 0"_s) << "the opener composes the filter itself";
    form->SetPage(2);
    form->SetModal(true);
    form->SetSelectMode(true);
    form->SetReadOnly(true);
    EXPECT_EQ(form->AP, 2);
    EXPECT_TRUE(form->Modal);
    EXPECT_TRUE(form->SecModu);
    EXPECT_TRUE(form->ReadOnlyOpen);
    EXPECT_EQ(&form->ListDataSet(), &form->tDBG());
    form->tDBG().eFilter = u"TUTAR > 15"_s;
    form->show();
    // The condition TUTAR > 15 leaves two of the three rows; the first, with 10.5, drops out.
    EXPECT_EQ(form->tDBG().RecordCount(), 2);
    EXPECT_EQ(form->ActivePage(), TFStdAdo::PageList) << "a form without a detail page shows its list";
}

// The server ends the session of the shared connection before the form is shown. Showing must
// reconnect and load the rows, and must not mistake the lost connection for a wrong table
// structure, which would bring up the repair question.
TEST_P(TFStdAdoDb, AListWhoseConnectionWasLostStillOpens)
{
    if (Backend() != SqlBackend::Postgres)
        GTEST_SKIP() << "an SQLite file has no connection to lose";
    HeldAdo form = Create();
    FSDM->DB.EnsureOpen();
    // The process id is read over the connection that is to be lost, so it names that very
    // session; a second connection then ends it from outside.
    const QVariant pid = FSDM->DB.Scalar(u"SELECT pg_backend_pid()"_s);
    TSorvanaDB killer(u"Killer"_s);
    killer.SetConnectionString(Db().ConnectionString());
    killer.Open();
    killer.Exec(u"SELECT pg_terminate_backend(?)"_s, {pid});
    form->show();
    EXPECT_TRUE(form->tDBG().Active()) << "opened after the reconnection";
    EXPECT_EQ(form->tDBG().RecordCount(), 3);
    EXPECT_TRUE(mDialogs.Questions().isEmpty()) << "no structure question after a lost connection";
}

// The detail table follows the same rule as the list: a select that fails on a missing column
// leads to a question, and only a yes adds the column. The two rounds differ in nothing but the
// answer.
TEST_P(TFStdAdoDb, TheDetailTableIsRepairedOnlyAfterTheQuestionAndWithTheRight)
{
    const auto openDetailPage = [] {
        HeldAdo form = Create(TFTestAdo::Options{true, true, false});
        TDDSet& rows = *form->detailRows;
        rows.AddField(u"TESTADODID"_s, ftInteger);
        rows.AddField(u"TESTADOID"_s, ftInteger);
        rows.AddField(u"YENI"_s, ftString, 10);
        rows.eColumns = u"TESTADODID, TESTADOID, YENI"_s;
        form->show();
        form->SetActivePage(TFStdAdo::PageDetail);
        // The detail rows open in this handler, so the failure and its question come from here and
        // not from show.
        form->PCChange();
        return form;
    };
    mDialogs.QueueConfirm(false);
    {
        HeldAdo form = openDetailPage();
        ASSERT_FALSE(mDialogs.Questions().isEmpty()) << "the detail table is never altered without asking";
        EXPECT_TRUE(mDialogs.Questions().last().startsWith(u"Table Açılamadı"_s));
    }
    EXPECT_FALSE(HasColumn(u"TESTADOD"_s, u"YENI"_s));
    mDialogs.QueueConfirm(true);
    {
        HeldAdo form = openDetailPage();
    }
    EXPECT_TRUE(HasColumn(u"TESTADOD"_s, u"YENI"_s));
}

// Opening to look only disables the buttons that add, edit, delete or copy and locks the grid, but
// selecting a record must still work. The flag is set before show.
TEST_P(TFStdAdoDb, AFormOpenedToLookOnlyOffersNoChanges)
{
    HeldAdo form = Create();
    form->SetReadOnly(true);
    form->show();
    for (QPushButton* button : {form->NewRec(), form->EditRec(), form->DeleteRec(), form->CloneRec()})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_TRUE(form->DBG()->ReadOnly());
    EXPECT_TRUE(form->SelectRec()->isEnabled());
}

TEST_P(TFStdAdoDb, ADebitColumnAloneGivesTheBalanceLine)
{
    HeldAdo form = Create(TFTestAdo::Options{true, true, false});
    // ALACAK is left out of the columns, so the balance has to come from BORC alone.
    form->detailRows->eColumns = u"TESTADODID, TESTADOID, BORC"_s;
    form->show();
    form->SetActivePage(TFStdAdo::PageDetail);
    form->PCChange();
    EXPECT_EQ(form->DBakiye()->text(), u"Bakiye : 150,00"_s);
}

// A press on a generated label asks for a new caption and puts it on the label. The event is
// delivered synchronously, so the text is queued before it and the label can be checked straight
// after.
TEST_P(TFStdAdoDb, AClickOnALabelOfTheAutomaticRecordPageRenamesIt)
{
    TFTestAdo::Options options;
    options.recordControls = false;
    HeldAdo form = Create(options);
    form->tDBG().Open();
    form->RFOlustur();
    auto* label = form->SCB()->widget()->findChild<QLabel*>(u"LADI"_s);
    ASSERT_NE(label, nullptr);
    mDialogs.QueueText(u"Ürün Adı"_s);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(label, &press);
    EXPECT_EQ(label->text(), u"Ürün Adı"_s);
}

// The row colours depend on the record number alone, so this test needs neither a database nor a
// form and is not run per backend.
TEST(TFStdAdoRows, RecordDetailRowsAreTintedOnEvenRecords)
{
    // Taken from the running palette, so the odd rows match whatever theme is active.
    const QColor base = QApplication::palette().color(QPalette::Base);
    EXPECT_EQ(TFStdAdo::RDBDDrawColumnCell(1), base);
    EXPECT_EQ(TFStdAdo::RDBDDrawColumnCell(2), QColor(0xFE, 0xEB, 0xF0));
    EXPECT_EQ(TFStdAdo::RDBDDrawColumnCell(3), base);
    // For the list grid only the difference between neighbouring rows is fixed, not the colours
    // themselves.
    EXPECT_NE(TFStdAdo::DBGDrawColumnCell(1), TFStdAdo::DBGDrawColumnCell(2));
}

// Supplies the instantiations for the database tests above; the colour test is a plain one and is
// not covered by it.
KAVIX_BOTH_BACKENDS(TFStdAdoDb);

} // namespace
