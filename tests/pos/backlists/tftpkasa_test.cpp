#include "backlistsfixture.h"
#include "gridtyping.h"
#include "tftpkasa.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Cash: two cash payments and a card payment, one cash refund.
class TFTPKasaTest : public BackListFormTest<TFTPKasa>
{
protected:
    void SetUp() override
    {
        BackListFormTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Cash(u"NAKIT"_s, 100, QDate(2026, 5, 1));
        Cash(u"KK"_s, 50, QDate(2026, 5, 2));
        Cash(u"NAKIT"_s, 20.25, QDate(2026, 5, 3));
        Cash(u"NAKIT"_s, -30, QDate(2026, 5, 4));
    }

    // The window as it opens once its design file exists: with the filter row.
    TFTPKasa* ShowWithFilterRow()
    {
        Show();
        delete mShown.data();
        return Show();
    }
    QString Balance() { return Control<QPushButton>(u"PBakiye"_s)->text(); }
};

TEST_P(TFTPKasaTest, TheBalanceFollowsTheFilterAndIsReadAgainOnAClick)
{
    TFTPKasa* form = ShowWithFilterRow();
    EXPECT_EQ(form->windowTitle(), u"Kasa Hareketleri"_s);
    EXPECT_EQ(Balance(), u"Kasa Bakiye : 140,25 TL"_s);
    // The window says what it lists: the sales' payments are not among its rows.
    auto* note = Control<QLabel>(u"LKasaNotu"_s);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), u"Kasaya elle girilen hareketler listelenir; satışların tahsilatı X raporundadır."_s);

    // Only the filtered rows count.
    auto* kind = form->PFilter()->findChild<QLineEdit*>(u"OS"_s);
    ASSERT_NE(kind, nullptr);
    kind->setText(u"NAKIT"_s);
    Press(u"btnFilitrele"_s);
    EXPECT_EQ(form->tKasa->RecordCount(), 3);
    EXPECT_EQ(Balance(), u"Kasa Bakiye : 90,25 TL"_s);

    // Enter in the filter row filters and reads the balance too.
    kind->setText(u"KK"_s);
    kind->setFocus();
    QTest::keyClick(kind, Qt::Key_Return);
    EXPECT_EQ(form->tKasa->RecordCount(), 1);
    EXPECT_EQ(Balance(), u"Kasa Bakiye : 50,00 TL"_s);

    // Another terminal's movement shows once the panel is clicked.
    SecondConnection()->Exec(u"INSERT INTO TPKASA (TARIH, OS, TOPLAM) VALUES (?, 'KK', 7.5)"_s,
                             {QDateTime(QDate(2026, 5, 5), QTime())});
    EXPECT_EQ(Balance(), u"Kasa Bakiye : 50,00 TL"_s);
    Press(u"PBakiye"_s);
    EXPECT_EQ(Balance(), u"Kasa Bakiye : 57,50 TL"_s);

    // Cleared filters: every row again.
    QTest::mouseClick(Control<QToolButton>(u"SBSil"_s), Qt::LeftButton);
    EXPECT_EQ(Balance(), u"Kasa Bakiye : 147,75 TL"_s);
}

// The window takes its screen's work area, with or without a window manager, and at the usual
// screen sizes shows its list over most of its height, its buttons inside it and its balance
// and note whole.
TEST_P(TFTPKasaTest, TheWindowTakesTheScreenAndShowsItsBalanceAndNoteWhole)
{
    TFTPKasa* form = ShowWithFilterRow();
    ASSERT_NE(form->screen(), nullptr);
    const QRect work = form->screen()->availableGeometry();
    EXPECT_TRUE(work.contains(form->geometry()));
    EXPECT_EQ(form->frameGeometry().size(), work.size());

    for (const QSize size : {QSize(1366, 768), QSize(1024, 768)}) {
        SCOPED_TRACE(u"%1 x %2"_s.arg(size.width()).arg(size.height()).toStdString());
        form->resize(size);
        QApplication::processEvents();
        EXPECT_EQ(form->size(), size);
        const auto* list = Control<QWidget>(u"DBG"_s);
        EXPECT_GE(list->height(), size.height() / 2);
        for (const QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
            if (!button->isVisible() || button->objectName().isEmpty() || button->objectName().startsWith(u"qt_"_s))
                continue;
            EXPECT_TRUE(form->rect().contains(QRect(button->mapTo(form, QPoint(0, 0)), button->size())))
                << button->objectName().toStdString();
        }
        // The balance on one line; the note whole on the lines it wraps to.
        const auto* note = Control<QLabel>(u"LKasaNotu"_s);
        EXPECT_LE(note->heightForWidth(note->width()), note->height()) << "LKasaNotu is cut";
        const auto* balance = Control<QWidget>(u"PBakiye"_s);
        EXPECT_GE(balance->contentsRect().width(), balance->fontMetrics().horizontalAdvance(Balance()))
            << "PBakiye is cut";
        for (const QString& name : {u"PBakiye"_s, u"LKasaNotu"_s}) {
            const auto* shown = Control<QWidget>(name);
            EXPECT_TRUE(form->rect().contains(QRect(shown->mapTo(form, QPoint(0, 0)), shown->size())))
                << name.toStdString();
        }
    }
}

// The list shows its first rows only; the balance is that of every row it selects.
TEST_P(TFTPKasaTest, TheBalanceCoversRowsBeyondTheRowLimit)
{
    SetConfig(u"DataSet"_s, u"Listelerde Std Kayit Sayisi"_s, u"2"_s);
    TFTPKasa* form = ShowWithFilterRow();
    EXPECT_EQ(form->tKasa->RecordCount(), 2);
    EXPECT_EQ(Balance(), u"Kasa Bakiye : 140,25 TL"_s);
}

TEST_P(TFTPKasaTest, ARowWrittenOrRemovedChangesTheBalanceAndBadAmountsAreRefused)
{
    TFTPKasa* form = Show();
    TDDSet& cash = *form->tKasa;
    cash.Append();
    cash.FieldByName(u"TARIH"_s).SetAsDateTime(QDateTime(QDate(2026, 5, 6), QTime()));
    cash.FieldByName(u"OS"_s).SetAsString(u"NAKIT"_s);
    cash.FieldByName(u"TOPLAM"_s).SetAsString(u"9,75"_s);
    for (const char16_t* typed : {u"abc", u"1e9", u"-0", u"2,000000000000001"}) {
        EXPECT_THROW(cash.FieldByName(u"TOPLAM"_s).SetAsString(QString::fromUtf16(typed)), ESystemError)
            << QString::fromUtf16(typed).toStdString();
        EXPECT_DOUBLE_EQ(cash.FieldByName(u"TOPLAM"_s).AsFloat(), 9.75);
    }
    cash.Post();
    EXPECT_EQ(Balance(), u"Kasa Bakiye : 150,00 TL"_s);
    ASSERT_TRUE(cash.Locate(u"OS"_s, u"KK"_s));
    cash.Delete();
    EXPECT_EQ(Balance(), u"Kasa Bakiye : 100,00 TL"_s);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TPKASA"_s), 4);
}

// A row typed as a person does: "Ekle", a click on each box and the keys at once, "Kaydet"
// while the last box is still being typed into.
TEST_P(TFTPKasaTest, ARowTypedIntoTheRecordPageIsSavedWithEveryKey)
{
    TFTPKasa* form = Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    TypeNewRecordAndSave(form, {{u"edOS"_s, u"Nakit"_s}, {u"edCARI"_s, u"Kasa"_s}, {u"edTOPLAM"_s, u"12,5"_s}});
    EXPECT_EQ(form->tKasa->State(), dsBrowse);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TPKASA WHERE OS = 'Nakit' AND CARI = 'Kasa' AND TOPLAM = 12.5"_s), 1);
    EXPECT_TRUE(Dialogs().Errors().isEmpty()) << Dialogs().Errors().join(u'\n').toStdString();
}

KAVIX_BOTH_BACKENDS(TFTPKasaTest);

} // namespace
