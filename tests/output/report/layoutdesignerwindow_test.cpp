// The layout designer window, offscreen: tools, mouse and keys, the property editor, the
// data list, variables and datasets, saving, the close question and the seam.

#include "dbtest.h"
#include "designsample.h"
#include "layoutcanvas.h"
#include "layoutdesignerwindow.h"
#include "layoutdocument.h"
#include "propertygrid.h"
#include "scripteddialogs.h"
#include "tdataset.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace report;

namespace {

// The objects of a saved layout, one line each, as DumpLayout writes them.
QString SavedObjects(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    // KeepUnknown lets a saved file that holds an unfamiliar object, such as a barcode, still be
    // read and listed.
    const LayoutResult read = LayoutFromXml(file.readAll(), LayoutReadMode::KeepUnknown);
    EXPECT_TRUE(read.Ok()) << read.error.toStdString();
    QStringList objects;
    // A failed read dumps an empty layout instead of dereferencing one that is not there, so the
    // caller's comparison fails next to the read error. The two-space indent picks out the
    // objects, since pages and bands start at the left edge; trimming it leaves lines like "memo
    // Urun 0 0 120 18".
    for (const QString& line : DumpLayout(read.Ok() ? *read.layout : ReportLayout()).split(u'\n')) {
        if (line.startsWith(u"  "_s))
            objects << line.trimmed();
    }
    return objects.join(u'\n');
}

// A window over a layout written to a file first, driven as a user would.
class DesignerWindowFixture
{
public:
    explicit DesignerWindowFixture(const QByteArray& bytes = designsample::kSmall, LayoutDesignRequest request = {})
    {
        // The bytes go to disk before the window exists, because the window loads from the
        // request's path and later saves back to it.
        mPath = mDir.filePath(u"TEST.FR3"_s);
        QFile file(mPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // A request with its own path or its own save function is left alone; otherwise the
        // temporary file becomes the target. With a save function the path stays empty, so the
        // bytes written above do not reach the window and Saved() would not show what it stored.
        if (request.filePath.isEmpty() && !request.save)
            request.filePath = mPath;
        LayoutResult loaded = LoadLayoutForDesign(request);
        EXPECT_TRUE(loaded.Ok()) << loaded.error.toStdString();
        mWindow = std::make_unique<LayoutDesignerWindow>(std::move(*loaded.layout), request);
        mWindow->show();
        // This is a global switch, so a second fixture built inside a test takes the dialogs over
        // from the one the test class opened.
        SetDialogs(&mDialogs);
        QCoreApplication::processEvents();
    }
    ~DesignerWindowFixture()
    {
        // The window goes while the scripted dialogs are still installed, so a question raised as
        // it is torn down would still reach them. Then nullptr is set, not the dialogs that were
        // there before: an outer fixture does not get its own back.
        mWindow.reset();
        SetDialogs(nullptr);
    }

    template <class T>
    T* Find(const QString& name)
    {
        // The names are Qt object names, so renaming a widget or an action in the window breaks
        // these lookups at run time and not at compile time.
        T* found = mWindow->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    void Trigger(const QString& action)
    {
        Find<QAction>(action)->trigger();
        QCoreApplication::processEvents();
    }
    LayoutCanvas* Canvas() { return Find<LayoutCanvas>(u"cnvSayfa"_s); }
    PropertyGrid* Grid() { return Find<PropertyGrid>(u"grdOzellikler"_s); }
    LayoutDocument& Document() { return mWindow->Document(); }
    // Positions are given in the band's own coordinates, the same ones the layout stores, so a
    // test can aim at a memo by the numbers in the sample.
    QPoint At(const QString& band, double x, double y) { return Canvas()->ToWidget(band, {x, y}); }
    void Click(const QPoint& point, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(Canvas(), Qt::LeftButton, modifiers, point);
        QCoreApplication::processEvents();
    }
    void Drag(const QPoint& from, const QPoint& to)
    {
        // The pointer passes through the midpoint before it reaches the end, so the canvas sees a
        // drag under way and not a jump from press to release.
        QTest::mousePress(Canvas(), Qt::LeftButton, {}, from);
        QTest::mouseMove(Canvas(), (from + to) / 2);
        QTest::mouseMove(Canvas(), to);
        QTest::mouseRelease(Canvas(), Qt::LeftButton, {}, to);
        QCoreApplication::processEvents();
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = {})
    {
        // Keys are sent straight to the canvas, whichever widget has the focus.
        QTest::keyClick(Canvas(), Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    }
    QString Saved()
    {
        // Saving through the action and reading the file back means a comparison covers the writer
        // as well as the document in memory. It also marks the document as saved, so do not call
        // it before a check on Modified().
        Trigger(u"actKaydet"_s);
        return SavedObjects(mPath);
    }

    // Members are destroyed in reverse order, so the directory outlives the window that saves into
    // it.
    QTemporaryDir mDir;
    QString mPath;
    ScriptedDialogs mDialogs;
    std::unique_ptr<LayoutDesignerWindow> mWindow;
};

// Inheriting the driver gives each test an open window on the sample before its body runs, even
// where the test goes on to build a fixture of its own.
class LayoutDesignerWindowTest : public ::testing::Test, public DesignerWindowFixture
{
};

TEST_F(LayoutDesignerWindowTest, InsertMoveResizeAlignUndoRedoThroughTheWindow)
{
    // The steps build on one another, and objects is the complete list expected after the step,
    // not just what it changed.
    struct Step
    {
        const char* what;
        std::function<void()> act;
        QString objects;
    };
    const QString baslik = u"memo Baslik 0 0 200 20 \"Adisyon\""_s;
    const std::vector<Step> steps = {
        {"a memo from the tool bar",
         [&] {
             // The tool is chosen first and the click places it. The click at 200, 1 ends up at
             // 200, 0 because positions snap to a grid of 4, and a click without a drag gives the
             // default memo of 100 by 20.
             Trigger(u"actMetin"_s);
             Click(At(u"MasterData1"_s, 200, 1));
         },
         baslik + u"\nmemo Urun 0 0 120 18 \"[frDB.\"URUNADI\"]\"\nmemo Tutar 130 2 60 16 \"[frDB.\"TUTAR\"]\""
                  u"\nmemo Memo1 200 0 100 20"_s},
        {"a drag moves it",
         [&] { Drag(At(u"MasterData1"_s, 210, 5), At(u"MasterData1"_s, 250, 5)); },
         baslik + u"\nmemo Urun 0 0 120 18 \"[frDB.\"URUNADI\"]\"\nmemo Tutar 130 2 60 16 \"[frDB.\"TUTAR\"]\""
                  u"\nmemo Memo1 240 0 100 20"_s},
        {"the corner handle resizes it",
         [&] { Drag(At(u"MasterData1"_s, 340, 20), At(u"MasterData1"_s, 300, 16)); },
         baslik + u"\nmemo Urun 0 0 120 18 \"[frDB.\"URUNADI\"]\"\nmemo Tutar 130 2 60 16 \"[frDB.\"TUTAR\"]\""
                  u"\nmemo Memo1 240 0 60 16"_s},
        {"ctrl-click selects more, then align tops",
         [&] {
             // Memo1 is still selected from the resize, so the ctrl-click adds Tutar as the
             // second. Memo1's top is 0, and Tutar moves up from 2 to meet it.
             Click(At(u"MasterData1"_s, 150, 8), Qt::ControlModifier);
             Trigger(u"actUsteHizala"_s);
         },
         baslik + u"\nmemo Urun 0 0 120 18 \"[frDB.\"URUNADI\"]\"\nmemo Tutar 130 0 60 16 \"[frDB.\"TUTAR\"]\""
                  u"\nmemo Memo1 240 0 60 16"_s},
        {"arrow keys move the selection by the grid, onto it",
         [&] {
             // A press moves by 4 and then lands on the grid: Tutar goes from 130 to 134, which is
             // no multiple of 4, and so to 136, while Memo1 goes from 240 to 244. Both tops go
             // from 0 to 4.
             Key(Qt::Key_Right);
             Key(Qt::Key_Down);
         },
         baslik + u"\nmemo Urun 0 0 120 18 \"[frDB.\"URUNADI\"]\"\nmemo Tutar 136 4 60 16 \"[frDB.\"TUTAR\"]\""
                  u"\nmemo Memo1 244 4 60 16"_s},
        {"shift and an arrow resize",
         [&] { Key(Qt::Key_Left, Qt::ShiftModifier); },
         baslik + u"\nmemo Urun 0 0 120 18 \"[frDB.\"URUNADI\"]\"\nmemo Tutar 136 4 56 16 \"[frDB.\"TUTAR\"]\""
                  u"\nmemo Memo1 244 4 56 16"_s},
        {"delete", [&] { Key(Qt::Key_Delete); },
         baslik + u"\nmemo Urun 0 0 120 18 \"[frDB.\"URUNADI\"]\""_s},
    };
    // The state before the first step is stored too, so saved[i] is the file before step i and
    // saved[i + 1] the file after it. The undo and redo loops rely on that offset.
    std::vector<QString> saved{Saved()};
    for (const Step& step : steps) {
        step.act();
        saved.push_back(Saved());
        EXPECT_EQ(saved.back(), step.objects) << step.what;
    }
    // The two arrow presses are one step.
    for (size_t i = steps.size(); i > 0; --i) {
        // The document was saved after each step, so this also shows that saving keeps the undo
        // history. One undo has to bring back the exact list from before the step.
        Trigger(u"actGeriAl"_s);
        EXPECT_EQ(Saved(), saved[i - 1]) << "undo " << steps[i - 1].what;
    }
    for (size_t i = 0; i < steps.size(); ++i) {
        Trigger(u"actYinele"_s);
        EXPECT_EQ(Saved(), saved[i + 1]) << "redo " << steps[i].what;
    }
}

TEST_F(LayoutDesignerWindowTest, ThePropertyEditorFollowsTheSelection)
{
    // Tutar covers 130 to 190 across and 2 to 18 down, so the point 150, 8 is well inside it.
    Click(At(u"MasterData1"_s, 150, 8));
    QCoreApplication::processEvents();
    EXPECT_EQ(Grid()->Value(u"name"_s).toString(), u"Tutar"_s);
    EXPECT_EQ(Grid()->Value(u"align"_s).toString(), u"right"_s);
    // Edit returns whether the value was taken. The edits go in as a user's would, through the
    // grid, and are checked at the end in the saved file.
    ASSERT_TRUE(Grid()->Edit(u"text"_s, u"[frDB.\"TUTAR\"] TL"_s));
    ASSERT_TRUE(Grid()->Edit(u"bold"_s, true));
    ASSERT_TRUE(Grid()->Edit(u"format"_s, u"#,##0.00"_s));
    QCoreApplication::processEvents();
    EXPECT_EQ(Grid()->Value(u"text"_s).toString(), u"[frDB.\"TUTAR\"] TL"_s);

    // Two memos that disagree show nothing; a value given applies to both.
    Click(At(u"MasterData1"_s, 10, 8), Qt::ControlModifier);
    QCoreApplication::processEvents();
    // An invalid QVariant stands for a value that the selected objects do not share. The size set
    // next has no such limit and must reach both memos.
    EXPECT_EQ(Grid()->Value(u"name"_s), QVariant()) << "names are edited one at a time";
    ASSERT_TRUE(Grid()->Edit(u"size"_s, 12.0));

    // A band, then the page when nothing is selected.
    Click(At(u"MasterData1"_s, 5, -7));
    // The click was at y -7, above the band's top edge. Inside the band the same x would have hit
    // Urun, which starts at 0, 0.
    QCoreApplication::processEvents();
    EXPECT_EQ(Document().Selection(), QStringList{u"MasterData1"_s});
    EXPECT_EQ(Grid()->Value(u"dataset"_s).toString(), u"frDB"_s);
    ASSERT_TRUE(Grid()->Edit(u"height"_s, 30.0));
    ASSERT_TRUE(Grid()->Edit(u"stretch"_s, true));
    Trigger(u"actSayfaAyarlari"_s);
    EXPECT_EQ(Grid()->Value(u"page.width"_s).toDouble(), 80);
    // The grid takes the orientation as the word it shows the user; in the layout it becomes the
    // landscape flag, checked at the end.
    ASSERT_TRUE(Grid()->Edit(u"page.orientation"_s, u"Yatay"_s));
    ASSERT_TRUE(Grid()->Edit(u"page.marginLeft"_s, 5.0));
    QCoreApplication::processEvents();

    Trigger(u"actKaydet"_s);
    // The file is read afresh, so these checks would catch a property that changed in memory but
    // was not written.
    const LayoutResult saved = LayoutFromFile(mPath);
    ASSERT_TRUE(saved.Ok()) << saved.error.toStdString();
    const ReportObject* tutar = saved.layout->FindObject(u"Tutar"_s);
    EXPECT_EQ(tutar->text, u"[frDB.\"TUTAR\"] TL"_s);
    EXPECT_TRUE(tutar->font.bold);
    EXPECT_EQ(tutar->displayFormat, u"#,##0.00"_s);
    EXPECT_EQ(tutar->font.pointSize, 12);
    EXPECT_EQ(saved.layout->FindObject(u"Urun"_s)->font.pointSize, 12);
    EXPECT_EQ(saved.layout->FindBand(u"MasterData1"_s)->height, 30);
    EXPECT_TRUE(saved.layout->FindBand(u"MasterData1"_s)->stretch);
    EXPECT_TRUE(saved.layout->Pages().front().landscape);
    EXPECT_EQ(saved.layout->Pages().front().marginLeft, 5);
}

TEST_F(LayoutDesignerWindowTest, ABadValueIsRefusedAndSaid)
{
    Click(At(u"MasterData1"_s, 150, 8));
    QCoreApplication::processEvents();
    // Urun is the name of the other memo in the band, so the rename would create a duplicate. The
    // result is judged by what the document, the grid and the status line show afterwards.
    Grid()->Edit(u"name"_s, u"Urun"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(Document().Object(u"Tutar"_s)->name, u"Tutar"_s);
    EXPECT_EQ(Grid()->Value(u"name"_s).toString(), u"Tutar"_s) << "the grid shows the value in force again";
    EXPECT_TRUE(Find<QLabel>(u"lblDurum"_s)->text().startsWith(u"Geçersiz değer"_s));
    // A refused value must not leave an undo step behind, or closing the window would ask about a
    // change that was never made.
    EXPECT_FALSE(Document().Modified());
}

TEST_F(LayoutDesignerWindowTest, BandsComeFromTheToolBar)
{
    // The combo box decides which kind of band the action adds, and the new band is named after
    // the kind with a number, here PageFooter1.
    Find<QComboBox>(u"cmbBantTuru"_s)->setCurrentText(u"PageFooter"_s);
    Trigger(u"actBantEkle"_s);
    ASSERT_NE(Document().Band(u"PageFooter1"_s), nullptr);
    Trigger(u"actCizgi"_s);
    Click(At(u"PageFooter1"_s, 0, 3));
    Trigger(u"actResim"_s);
    Click(At(u"PageFooter1"_s, 100, 0));
    // The line was clicked at y 3 and snaps to 4, with a default length of 100 and no height. The
    // picture starts as a 64 by 64 square. The two are adjacent in the file because objects keep
    // the order they were added in.
    EXPECT_NE(Saved().indexOf(u"line Line1 0 4 100 0\npicture Picture1 100 0 64 64"_s), -1) << Saved().toStdString();
}

TEST_F(LayoutDesignerWindowTest, VariablesAndDataSetsAreEditedInTheirTables)
{
    Find<QPushButton>(u"btnDegiskenEkle"_s)->click();
    Find<QPushButton>(u"btnVeriKumesiEkle"_s)->click();
    QCoreApplication::processEvents();
    auto* variables = Find<QTableWidget>(u"tblDegiskenler"_s);
    auto* dataSets = Find<QTableWidget>(u"tblVeriKumeleri"_s);
    // The sample has no variables and one dataset, so the new variable is row 0 and the new
    // dataset is row 1, below frDB.
    ASSERT_EQ(variables->rowCount(), 1);
    ASSERT_EQ(dataSets->rowCount(), 2);
    variables->item(0, 0)->setText(u"MFIELD"_s);
    // Events run after each cell, and the next item is looked up again rather than kept, so the
    // test does not depend on the table keeping its items across an update.
    QCoreApplication::processEvents();
    variables->item(0, 1)->setText(u"'FISCOUNTER'"_s);
    QCoreApplication::processEvents();
    dataSets->item(1, 0)->setText(u"Subeler"_s);
    QCoreApplication::processEvents();
    dataSets->item(1, 1)->setText(u"SELECT * FROM SUBE"_s);
    QCoreApplication::processEvents();
    // A name used twice is refused and the table shows the layout again.
    dataSets->item(1, 0)->setText(u"frdb"_s);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // The refused name was "frdb", which differs from frDB in case alone, so dataset names are
    // compared without regard to case.
    EXPECT_EQ(dataSets->item(1, 0)->text(), u"Subeler"_s);
    Trigger(u"actKaydet"_s);
    const LayoutResult saved = LayoutFromFile(mPath);
    ASSERT_TRUE(saved.Ok());
    EXPECT_EQ(saved.layout->Variable(u"MFIELD"_s), u"'FISCOUNTER'"_s);
    ASSERT_NE(saved.layout->FindDataSet(u"Subeler"_s), nullptr);
    EXPECT_EQ(saved.layout->FindDataSet(u"Subeler"_s)->sql, u"SELECT * FROM SUBE"_s);
    // The refused rename left no undo step, so the last one is the SQL text, and undoing it
    // empties that cell while the name Subeler stays.
    Trigger(u"actGeriAl"_s);
    EXPECT_EQ(dataSets->item(1, 1)->text(), QString()) << "undo reaches the tables too";
}

TEST_F(LayoutDesignerWindowTest, AnUnsavedChangeIsAskedAboutOnClose)
{
    struct Case
    {
        Dialogs::Answer answer;
        bool closes;
        bool saved;
    };
    for (const Case& c : {Case{Dialogs::Answer::Cancel, false, false}, Case{Dialogs::Answer::No, true, false},
                          Case{Dialogs::Answer::Yes, true, true}}) {
        // Each answer gets a fresh window and file, because a window that closed or saved would
        // carry its state into the next case.
        DesignerWindowFixture f;
        f.Click(f.At(u"MasterData1"_s, 150, 8));
        // This moves Tutar from 130 to 136, which gives the test a change to ask about and a
        // number to look for in the file.
        f.Key(Qt::Key_Right);
        // The answer has to be queued first, since close() asks its question before it returns.
        f.mDialogs.QueueAnswer(c.answer);
        EXPECT_EQ(f.mWindow->close(), c.closes);
        EXPECT_EQ(f.mWindow->isVisible(), !c.closes);
        EXPECT_EQ(f.mDialogs.Questions(), QStringList{u"Tasarımda yapılan değişiklikler kaydedilsin mi?"_s});
        // The file on disk tells the answers apart: after Cancel and No it still has Tutar at 130,
        // and after Yes it has 136.
        EXPECT_EQ(SavedObjects(f.mPath).contains(u"Tutar 136"_s), c.saved);
    }
    // Nothing changed: nothing asked.
    DesignerWindowFixture f;
    // No answer is queued here, and the list of questions must stay empty.
    EXPECT_TRUE(f.mWindow->close());
    EXPECT_TRUE(f.mDialogs.Questions().isEmpty());
}

TEST_F(LayoutDesignerWindowTest, AnUnknownObjectIsShownKeptAndSavedBackUnchanged)
{
    QByteArray bytes = designsample::kSmall;
    // The barcode is inserted with the line breaks and indentation of its neighbours, because the
    // test ends with a byte-for-byte comparison.
    bytes.replace("      <memo name=\"Tutar\"", "      <barcode name=\"Barkod1\" x=\"200\" y=\"1\" width=\"40\" height=\"18\" "
                                               "type=\"EAN13\"/>\n      <memo name=\"Tutar\"");
    DesignerWindowFixture f(bytes);
    f.Click(f.At(u"MasterData1"_s, 220, 10));
    QCoreApplication::processEvents();
    EXPECT_EQ(f.Document().Selection(), QStringList{u"Barkod1"_s});
    EXPECT_EQ(f.Grid()->Value(u"kind"_s).toString(), u"Bilinmeyen nesne <barcode>"_s);
    EXPECT_FALSE(f.Grid()->Edit(u"name"_s, u"X"_s)) << "read-only";
    // Moving the object and undoing the move must restore its position exactly, or the saved bytes
    // would differ from the ones that were opened.
    f.Key(Qt::Key_Right);
    f.Trigger(u"actGeriAl"_s);
    f.Trigger(u"actKaydet"_s);
    QFile file(f.mPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), bytes.toStdString());
}

TEST_F(LayoutDesignerWindowTest, AnExpressionThatDoesNotReadIsMarkedAndStillSaved)
{
    Click(At(u"MasterData1"_s, 10, 8));
    QCoreApplication::processEvents();
    // The bracket is not closed and the plus has no right-hand side, yet the edit is accepted: a
    // half-written expression is reported, not refused.
    ASSERT_TRUE(Grid()->Edit(u"text"_s, u"[frDB.\"URUNADI\" +"_s));
    QCoreApplication::processEvents();
    auto* status = Find<QLabel>(u"lblDurum"_s);
    EXPECT_TRUE(status->text().startsWith(u"Urun: "_s)) << status->text().toStdString();
    EXPECT_TRUE(status->styleSheet().contains(u"red"_s));
    // The mark is drawn on the page.
    const QImage drawn = Canvas()->grab().toImage();
    const QPoint top = At(u"MasterData1"_s, 20, 0);
    bool red = false;
    // Five pixel rows around the memo's top edge are searched, so the test does not depend on the
    // exact row the line is drawn in.
    for (int dy = -3; dy <= 1; ++dy)
        red = red || drawn.pixelColor(top + QPoint(0, dy)) == QColor(Qt::red);
    EXPECT_TRUE(red) << "a red line along the memo's top";
    EXPECT_NE(Saved().indexOf(u"[frDB.\"URUNADI\" +"_s), -1);
}

TEST_F(LayoutDesignerWindowTest, TwoThousandObjectsStayUsable)
{
    ReportLayout layout;
    ReportPage& page = layout.AddPage();
    ReportBand& band = layout.AddBand(page, BandKind::MasterData, 800);
    // The memos form 20 columns, 35 apart, and 100 rows, 8 apart, which fills the 800 high band
    // exactly. The last one, Memo2000, has i = 1999 and so sits at x 665, y 792.
    for (int i = 0; i < 2000; ++i)
        layout.AddMemo(band, QRectF((i % 20) * 35, (i / 20) * 8, 32, 8), u"[frDB.\"F%1\"]"_s.arg(i),
                       u"Memo%1"_s.arg(i + 1));
    DesignerWindowFixture f(LayoutToXml(layout));
    // A rubber band over the whole band takes them all.
    f.Drag(f.At(u"MasterData1"_s, 710, 799), f.At(u"MasterData1"_s, -2, 0));
    // The drag started at x 710, right of the last column, which ends at 665 + 32 = 697. Starting
    // on a memo would have moved it instead of drawing a selection.
    EXPECT_EQ(f.Document().Selection().size(), 2000);
    f.Key(Qt::Key_Down);
    EXPECT_EQ(f.Document().Object(u"Memo2000"_s)->rect.y(), 99 * 8 + 4);
    f.Trigger(u"actGeriAl"_s);
    EXPECT_EQ(f.Document().Object(u"Memo2000"_s)->rect.y(), 99 * 8);
    EXPECT_FALSE(f.Canvas()->grab().isNull());
}

TEST_F(LayoutDesignerWindowTest, ALayoutWithoutAFileSavesToTheCallersStream)
{
    QByteArray stored;
    LayoutDesignRequest request;
    request.title = u"Sayfa Tasarımı"_s;
    // The save function returns the reason for a failure, and an empty string means the bytes were
    // stored. It captures stored by reference, so stored is declared before the window that may
    // call it.
    request.save = [&stored](const QByteArray& bytes) {
        stored = bytes;
        return QString();
    };
    DesignerWindowFixture f(QByteArray(), request);
    EXPECT_EQ(f.mWindow->windowTitle(), u"Rapor Tasarımı - Sayfa Tasarımı"_s);
    // The combo box is left at its first choice, and the click below shows that this gives a band
    // named MasterData1.
    f.Trigger(u"actBantEkle"_s);
    f.Trigger(u"actMetin"_s);
    f.Click(f.Canvas()->ToWidget(u"MasterData1"_s, {10, 2}));
    f.Trigger(u"actKaydet"_s);
    const LayoutResult saved = LayoutFromXml(stored);
    ASSERT_TRUE(saved.Ok()) << saved.error.toStdString();
    EXPECT_NE(saved.layout->FindObject(u"Memo1"_s), nullptr);
    EXPECT_FALSE(f.Document().Modified());

    // A refused save is told and the change stays unsaved.
    f.mWindow.reset();
    // A non-empty return value is a refusal, and the text is what the user must be shown.
    request.save = [](const QByteArray&) { return u"Tasarım kaydedilemedi"_s; };
    DesignerWindowFixture refused(stored, request);
    refused.Key(Qt::Key_Escape);
    refused.Trigger(u"actBantEkle"_s);
    refused.Trigger(u"actKaydet"_s);
    EXPECT_EQ(refused.mDialogs.Texts(), QStringList{u"Tasarım kaydedilemedi"_s});
    // Had the failed save marked the document as saved, closing the window would lose the new band
    // without a question.
    EXPECT_TRUE(refused.Document().Modified());
}

TEST(WindowLayoutDesigner, TheSeamOpensTheWindowModallyOnTheCallersLayout)
{
    ScriptedDialogs dialogs;
    SetDialogs(&dialogs);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"X.FR3"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(designsample::kSmall);
    file.close();
    QString seen;
    // Design() does not return while the window is open, so the window has to be inspected from
    // this callback, which runs during the modal call. It finds the window among the application's
    // top-level widgets because Design() hands out no pointer to it.
    dialogs.QueueModalForm(u"TFLayoutDesigner"_s, 0, [&seen] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<LayoutDesignerWindow*>(widget))
                seen = DumpLayout(window->Document().Layout());
        }
    });
    WindowLayoutDesigner designer;
    LayoutDesignRequest request;
    request.filePath = path;
    EXPECT_TRUE(designer.Design(request).ok);
    EXPECT_TRUE(seen.contains(u"memo Tutar 130 2 60 16"_s)) << seen.toStdString();

    // A layout that does not read is refused with the reason.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("<report version=\"1\"><page><band/></page></report>");
    file.close();
    const PrintResult bad = designer.Design(request);
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(bad.error.contains(u"Satır 1"_s)) << bad.error.toStdString();
    // The dialogs object is local to this test, so it is uninstalled before it goes out of scope.
    SetDialogs(nullptr);
}

// The data list over the caller's datasets and the layout's own query, and the live preview.
class LayoutDesignerData : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The base class may have skipped the test or failed to set up the database, and neither
        // stops this function by itself, so it has to return before it uses the connection.
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().Exec(u"CREATE TABLE SATIR (ID INT NOT NULL PRIMARY KEY, URUNADI NVARCHAR(50), TUTAR FLOAT)"_s);
        Db().Exec(u"INSERT INTO SATIR (ID, URUNADI, TUTAR) VALUES (1, 'Çay', 12.5), (2, 'Kahve', 45)"_s);
        Db().Exec(u"CREATE TABLE SUBE (SUBEID INT NOT NULL PRIMARY KEY, ADI NVARCHAR(50))"_s);
        Db().Exec(u"INSERT INTO SUBE (SUBEID, ADI) VALUES (1, 'Merkez')"_s);
        // This dataset plays the part of the caller's data: it is already open and has the three
        // columns of SATIR in table order, which the child indexes in the test rely on.
        mLines = std::make_unique<TDataSet>(&Db());
        mLines->SetCommandText(u"SELECT * FROM SATIR ORDER BY ID"_s);
        mLines->Open();
    }

    std::unique_ptr<TDataSet> mLines;
};

TEST_P(LayoutDesignerData, FieldsDropAsMemosAndThePreviewRunsOnTheCallersData)
{
    QByteArray bytes = designsample::kSmall;
    // The second dataset brings its own query, so its fields must come from running that on the
    // request's connection, while frDB has no query and takes its fields from the caller's
    // dataset. TOP, the square brackets and NOLOCK are SQL Server syntax, which the other backend
    // needs rewritten.
    bytes.replace("<dataset name=\"frDB\"/>",
                  "<dataset name=\"frDB\"/>\n  <dataset name=\"Subeler\">\n    <sql>SELECT TOP 1 * FROM [SUBE] "
                  "WITH(NOLOCK)</sql>\n  </dataset>");
    LayoutDesignRequest request;
    request.dataSets.insert(u"frDB"_s, mLines.get());
    request.connection = &Db();
    DesignerWindowFixture f(bytes, request);
    auto* tree = f.Find<QTreeWidget>(u"trvVeri"_s);
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* frDB = tree->topLevelItem(0);
    QTreeWidgetItem* branches = tree->topLevelItem(1);
    EXPECT_EQ(frDB->text(0), u"frDB"_s);
    ASSERT_EQ(frDB->childCount(), 3);
    EXPECT_EQ(frDB->child(1)->text(0), u"URUNADI"_s);
    EXPECT_EQ(branches->text(0), u"Subeler"_s);
    ASSERT_EQ(branches->childCount(), 2) << "the layout's own query, rewritten for the backend";
    EXPECT_EQ(branches->child(1)->text(0), u"ADI"_s);

    // Dragged from the list and dropped on the title band.
    QAbstractItemModel* model = tree->model();
    // The index is the second child of the second top-level item, the ADI field of Subeler. The
    // caller owns what mimeData() returns, hence the unique_ptr.
    std::unique_ptr<QMimeData> mime(model->mimeData({model->index(1, 0, model->index(1, 0))}));
    ASSERT_NE(mime, nullptr);
    const QPoint target = f.At(u"ReportTitle1"_s, 0, 20);
    // The enter and drop events are sent to the canvas by hand, since a real drag would run an
    // event loop of its own. The drop point, y 20, is just below Baslik.
    QDragEnterEvent enter(target, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(f.Canvas(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(target), Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(f.Canvas(), &drop);
    EXPECT_NE(f.Saved().indexOf(u"memo Memo1 0 20 100 20 \"[Subeler.\"ADI\"]\""_s), -1) << f.Saved().toStdString();

    // A double click puts a field on the selected band.
    f.Click(f.At(u"MasterData1"_s, 150, 8));
    QCoreApplication::processEvents();
    // The signal is emitted directly, so the test needs no screen position for the item. Child 2
    // is TUTAR, and the new memo goes to the top left corner of the band that holds the clicked
    // Tutar.
    Q_EMIT tree->itemDoubleClicked(frDB->child(2), 0);
    EXPECT_NE(f.Saved().indexOf(u"memo Memo2 0 0 100 20 \"[frDB.\"TUTAR\"]\""_s), -1) << f.Saved().toStdString();

    // The preview prepares the layout as designed over the caller's rows.
    f.mDialogs.QueueModalForm(u"TFReportPreview"_s, 0);
    EXPECT_TRUE(f.mWindow->Preview()) << f.mDialogs.Texts().join(u'\n').toStdString();
    EXPECT_EQ(f.mDialogs.Texts(), QStringList());

    // One that does not prepare says why and shows nothing.
    f.Document().Select({u"Urun"_s});
    QCoreApplication::processEvents();
    // SATIR has no column YOK, so the layout still reads but cannot be prepared. The message must
    // name the memo at fault.
    ASSERT_TRUE(f.Grid()->Edit(u"text"_s, u"[frDB.\"YOK\"]"_s));
    EXPECT_FALSE(f.mWindow->Preview());
    ASSERT_EQ(f.mDialogs.Texts().size(), 1);
    EXPECT_TRUE(f.mDialogs.Texts().first().contains(u"Urun"_s)) << f.mDialogs.Texts().first().toStdString();
}

KAVIX_BOTH_BACKENDS(LayoutDesignerData);

} // namespace
