#include "reportpreview.h"
#include "reportprinter.h"
#include "samplereport.h"
#include "savefiledialog.h"
#include "scripteddialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Answers the save question with a fixed path and remembers what was asked.
class FixedSaveFileDialog : public SaveFileDialog
{
public:
    std::optional<QString> AskSaveFileName(const QString&, const QString& defaultExtension,
                                           const QString& filter) override
    {
        extensions.append(defaultExtension);
        filters.append(filter);
        return answer;
    }

    std::optional<QString> answer;
    QStringList extensions;
    QStringList filters;
};

class ReportPreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mPreview.resize(800, 600);
        mPreview.show();
        SetSaveFileDialog(&mSave);
    }
    void TearDown() override { SetSaveFileDialog(nullptr); }

    template <class T>
    T* Find(const QString& name)
    {
        T* widget = mPreview.findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    QImage Shown() { return Find<QLabel>(u"lblSayfa"_s)->pixmap().toImage(); }
    void Click(const QString& name) { QTest::mouseClick(Find<QPushButton>(name), Qt::LeftButton); }
    void ChooseZoom(const QString& text)
    {
        QComboBox* combo = Find<QComboBox>(u"cmbZoom"_s);
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }

    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
    FixedSaveFileDialog mSave;
    ReportPreview mPreview{sample::Bill()};
};

TEST_F(ReportPreviewTest, TheButtonsAndThePageBoxTurnThePages)
{
    EXPECT_EQ(mPreview.PageCount(), 2);
    EXPECT_EQ(mPreview.CurrentPage(), 1);
    EXPECT_FALSE(Find<QPushButton>(u"btnIlk"_s)->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(u"btnOnceki"_s)->isEnabled());
    EXPECT_EQ(Find<QLabel>(u"lblSayfaSayisi"_s)->text(), u"/ 2"_s);
    const QImage first = Shown();

    Click(u"btnSonraki"_s);
    EXPECT_EQ(mPreview.CurrentPage(), 2);
    EXPECT_EQ(Find<QSpinBox>(u"spnSayfa"_s)->value(), 2);
    EXPECT_NE(Shown(), first);
    EXPECT_FALSE(Find<QPushButton>(u"btnSonraki"_s)->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(u"btnSon"_s)->isEnabled());

    Click(u"btnOnceki"_s);
    EXPECT_EQ(mPreview.CurrentPage(), 1);
    EXPECT_EQ(Shown(), first);
    Click(u"btnSon"_s);
    EXPECT_EQ(mPreview.CurrentPage(), 2);
    Click(u"btnIlk"_s);
    EXPECT_EQ(mPreview.CurrentPage(), 1);

    Find<QSpinBox>(u"spnSayfa"_s)->setValue(2);
    EXPECT_EQ(mPreview.CurrentPage(), 2);
    mPreview.SetPage(9);
    EXPECT_EQ(mPreview.CurrentPage(), 2);
    mPreview.SetPage(-1);
    EXPECT_EQ(mPreview.CurrentPage(), 1);
}

TEST_F(ReportPreviewTest, PageKeysTurnThePagesEvenOverTheScrollArea)
{
    QTest::keyClick(&mPreview, Qt::Key_PageDown);
    EXPECT_EQ(mPreview.CurrentPage(), 2);
    QTest::keyClick(&mPreview, Qt::Key_PageUp);
    EXPECT_EQ(mPreview.CurrentPage(), 1);
    QWidget* viewport = Find<QScrollArea>(u"scrSayfa"_s)->viewport();
    QTest::keyClick(viewport, Qt::Key_End);
    EXPECT_EQ(mPreview.CurrentPage(), 2);
    QTest::keyClick(viewport, Qt::Key_Home);
    EXPECT_EQ(mPreview.CurrentPage(), 1);
}

TEST_F(ReportPreviewTest, ZoomChangesTheScaleOfTheShownPage)
{
    EXPECT_DOUBLE_EQ(mPreview.Scale(), 1.0);
    EXPECT_EQ(Shown().size(), QSize(480, 320));
    ChooseZoom(u"%200"_s);
    EXPECT_DOUBLE_EQ(mPreview.Scale(), 2.0);
    EXPECT_EQ(Shown().size(), QSize(960, 640));
    EXPECT_FALSE(Find<QPushButton>(u"btnYakinlas"_s)->isEnabled());
    Click(u"btnUzaklas"_s);
    EXPECT_DOUBLE_EQ(mPreview.Scale(), 1.75);
    EXPECT_EQ(Shown().size(), QSize(840, 560));
    ChooseZoom(u"%25"_s);
    EXPECT_EQ(Shown().size(), QSize(120, 80));
    EXPECT_FALSE(Find<QPushButton>(u"btnUzaklas"_s)->isEnabled());
    Click(u"btnYakinlas"_s);
    EXPECT_DOUBLE_EQ(mPreview.Scale(), 0.5);
    EXPECT_EQ(Find<QComboBox>(u"cmbZoom"_s)->currentText(), u"%50"_s);
}

TEST_F(ReportPreviewTest, FittedZoomsFollowTheWindow)
{
    const QSize room = Find<QScrollArea>(u"scrSayfa"_s)->viewport()->size();
    ChooseZoom(u"Sayfa Genişliği"_s);
    EXPECT_EQ(mPreview.Zoom(), ReportPreview::ZoomMode::PageWidth);
    EXPECT_NEAR(Shown().width(), room.width() - 16, 1);
    ChooseZoom(u"Tam Sayfa"_s);
    const QImage whole = Shown();
    EXPECT_LE(whole.width(), room.width() - 16 + 1);
    EXPECT_LE(whole.height(), room.height() - 16 + 1);
    EXPECT_TRUE(std::abs(whole.width() - (room.width() - 16)) <= 1 ||
                std::abs(whole.height() - (room.height() - 16)) <= 1);
    const int before = Shown().width();
    mPreview.resize(1200, 900);
    QCoreApplication::processEvents();
    EXPECT_GT(Shown().width(), before);
    // A step from a fitted zoom starts at the nearest fixed one.
    mPreview.ZoomIn();
    EXPECT_EQ(mPreview.Zoom(), ReportPreview::ZoomMode::Percent);
    EXPECT_EQ(int(mPreview.Scale() * 100) % 25, 0);
}

TEST_F(ReportPreviewTest, ExportWritesTheFormatTheChosenNameSays)
{
    QTemporaryDir dir;
    mSave.answer = dir.filePath(u"adisyon.html"_s);
    Click(u"btnDisaAktar"_s);
    EXPECT_TRUE(QString::fromUtf8(sample::ReadAll(*mSave.answer)).contains(u"Garson: Ayşe"_s));
    EXPECT_EQ(mSave.extensions, QStringList{u"pdf"_s});
    EXPECT_TRUE(mSave.filters.constFirst().contains(u"*.txt"_s));
    mSave.answer = dir.filePath(u"adisyon.txt"_s);
    Click(u"btnDisaAktar"_s);
    EXPECT_TRUE(QString::fromUtf8(sample::ReadAll(*mSave.answer)).contains(u"Türk Kahvesi"_s));
    mSave.answer = dir.filePath(u"adisyon.png"_s);
    Click(u"btnDisaAktar"_s);
    EXPECT_TRUE(QFile::exists(dir.filePath(u"adisyon_2.png"_s)));
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
}

TEST_F(ReportPreviewTest, AnExportThatFailsOrIsCancelledSaysWhy)
{
    QTemporaryDir dir;
    mSave.answer = std::nullopt;
    Click(u"btnDisaAktar"_s);
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
    mSave.answer = dir.filePath(u"yok/adisyon.pdf"_s);
    Click(u"btnDisaAktar"_s);
    mSave.answer = dir.filePath(u"adisyon.doc"_s);
    Click(u"btnDisaAktar"_s);
    EXPECT_EQ(mDialogs.Errors(), (QStringList{u"Klasör bulunamadı: "_s + dir.filePath(u"yok"_s),
                                              u"Bu dosya türüne aktarılamaz: adisyon.doc"_s}));
}

TEST_F(ReportPreviewTest, PrintAsksThePrintDialogAndACancelSaysNothing)
{
    mDialogs.QueueModalForm(QString::fromUtf16(report::kPrintDialogFormName), QDialog::Rejected);
    Click(u"btnYazdir"_s);
    EXPECT_EQ(mDialogs.FormsShown(), QStringList{QString::fromUtf16(report::kPrintDialogFormName)});
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
}

TEST_F(ReportPreviewTest, CloseAsksToBeClosed)
{
    int closes = 0;
    QObject::connect(&mPreview, &ReportPreview::CloseRequested, &mPreview, [&closes] { ++closes; });
    Click(u"btnKapat"_s);
    EXPECT_EQ(closes, 1);
}

TEST(ReportPreviewEmpty, AReportWithoutPagesShowsSo)
{
    ReportPreview preview{report::PreparedReport{}};
    EXPECT_EQ(preview.CurrentPage(), 0);
    EXPECT_FALSE(preview.findChild<QPushButton*>(u"btnYazdir"_s)->isEnabled());
    EXPECT_EQ(preview.findChild<QLabel*>(u"lblSayfa"_s)->text(), u"Raporda sayfa yok."_s);
    preview.NextPage();
    EXPECT_EQ(preview.CurrentPage(), 0);
}

TEST(ShowPreview, OpensModallyThroughTheDialogSeam)
{
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    QString shownPage;
    dialogs.QueueModalForm(QString::fromUtf16(kReportPreviewFormName), QDialog::Accepted, [&shownPage] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* preview = window->findChild<ReportPreview*>())
                shownPage = QString::number(preview->CurrentPage()) + u'/' + QString::number(preview->PageCount());
        }
    });
    EXPECT_EQ(ShowPreview(sample::Bill()), QDialog::Accepted);
    EXPECT_EQ(dialogs.FormsShown(), QStringList{QString::fromUtf16(kReportPreviewFormName)});
    EXPECT_EQ(shownPage, u"1/2"_s);
}

} // namespace

namespace {

TEST(ShowPreview, WithoutAnyoneToAnswerNothingIsShownAndNothingWaits)
{
    // The headless dialog seam refuses every modal form.
    EXPECT_EQ(ShowPreview(sample::Bill()), 0);
}

} // namespace
