/*
 * Checks how a grid snapshot is laid out on pages, painted to a PDF and shown in a print preview.
 * The layout tests build a synthetic snapshot, lay it out against an A4 PDF writer and inspect the
 * resulting items by role, text and rectangle, without painting. The painting test then counts the
 * page objects in the PDF bytes and holds them against the page count function. The preview test
 * goes through the scripted dialogs and reads the page count while the dialog is open.
 */
#include "gridprinter.h"

#include "dialogs.h"
#include "scripteddialogs.h"

#include <QApplication>
#include <QBuffer>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Builds a snapshot whose texts tell their own position: rows count from 1 and columns from 0, so
// the second row's middle cell reads "satır 2 kolon 1". Column 1 is right aligned, the others
// left, which lets a test see that alignment is carried over. A count of zero still yields the
// columns.
GridSnapshot Rows(int count, int columns = 3)
{
    GridSnapshot snapshot;
    snapshot.title = u"Stok Listesi"_s;
    for (int c = 0; c < columns; ++c) {
        GridSnapshotColumn column;
        column.fieldName = u"F%1"_s.arg(c);
        column.caption = u"Başlık %1"_s.arg(c);
        column.alignment = c == 1 ? Qt::AlignRight : Qt::AlignLeft;
        snapshot.columns.push_back(column);
    }
    for (int r = 0; r < count; ++r) {
        GridSnapshotRow row;
        for (int c = 0; c < columns; ++c) {
            row.values.emplace_back(r);
            row.texts.append(u"satır %1 kolon %2"_s.arg(r + 1).arg(c));
        }
        snapshot.rows.push_back(row);
    }
    return snapshot;
}

GridPrintOptions Options()
{
    GridPrintOptions options;
    options.title = u"Stok Listesi"_s;
    return options;
}

// The pointers lead into page.items, so the page must outlive the result and must not be changed
// meanwhile. The order of the items is kept.
std::vector<const GridPrintItem*> ItemsOf(const GridPrintPage& page, GridPrintItem::Role role)
{
    std::vector<const GridPrintItem*> items;
    for (const GridPrintItem& item : page.items)
        if (item.role == role)
            items.push_back(&item);
    return items;
}

class GridPrinterTest : public ::testing::Test
{
protected:
    // The buffer has to be open before the writer is used on it, and the members are declared in
    // that order. The outcome is only kept here, because ASSERT macros return and cannot be used
    // in a constructor; SetUp checks it.
    GridPrinterTest() : mOpened(mBuffer.open(QIODevice::WriteOnly)), mWriter(&mBuffer)
    {
        // Size and resolution are fixed because they decide how many rows fit on a page and how
        // wide a page is in the tests below.
        mWriter.setPageSize(QPageSize(QPageSize::A4));
        mWriter.setResolution(300);
    }

    void SetUp() override { ASSERT_TRUE(mOpened); }

    std::vector<GridPrintPage> Pages(const GridSnapshot& snapshot)
    {
        // The writer supplies both the page size and the device to lay out for, so rectangles can
        // be compared with its width and height directly.
        return LayOutGridPages(snapshot, QSizeF(mWriter.width(), mWriter.height()), mWriter, Options());
    }

    QBuffer mBuffer;
    bool mOpened;
    QPdfWriter mWriter;
};

TEST_F(GridPrinterTest, OnePageForAShortList)
{
    const std::vector<GridPrintPage> pages = Pages(Rows(3));

    ASSERT_EQ(pages.size(), 1u);
    const auto titles = ItemsOf(pages[0], GridPrintItem::Role::Title);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0]->text, u"Stok Listesi"_s);
    const auto headers = ItemsOf(pages[0], GridPrintItem::Role::Header);
    ASSERT_EQ(headers.size(), 3u);
    EXPECT_EQ(headers[2]->text, u"Başlık 2"_s);
    const auto cells = ItemsOf(pages[0], GridPrintItem::Role::Cell);
    ASSERT_EQ(cells.size(), 9u);
    // Cells come row by row: index 4 is 1 * 3 + 1, the second row's column 1, which Rows() aligned
    // right.
    EXPECT_EQ(cells[4]->text, u"satır 2 kolon 1"_s);
    EXPECT_TRUE(cells[4]->alignment.testFlag(Qt::AlignRight));
    const auto numbers = ItemsOf(pages[0], GridPrintItem::Role::PageNumber);
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_EQ(numbers[0]->text, u"1 / 1"_s);
}

TEST_F(GridPrinterTest, LongListsRepeatTheHeadersAndNumberThePages)
{
    const std::vector<GridPrintPage> pages = Pages(Rows(400));

    // More than two pages means at least one is neither first nor last.
    ASSERT_GT(pages.size(), 2u);
    int rows = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ItemsOf(pages[i], GridPrintItem::Role::Header).size(), 3u);
        EXPECT_EQ(ItemsOf(pages[i], GridPrintItem::Role::Title).size(), i == 0 ? 1u : 0u);
        const auto numbers = ItemsOf(pages[i], GridPrintItem::Role::PageNumber);
        ASSERT_EQ(numbers.size(), 1u);
        EXPECT_EQ(numbers[0]->text, GridPageNumberText(int(i) + 1, int(pages.size())));
        // Three cells make a row. Adding them up over the pages shows a row lost or printed twice
        // at a page break.
        rows += int(ItemsOf(pages[i], GridPrintItem::Role::Cell).size()) / 3;
        for (const GridPrintItem& item : pages[i].items)
            EXPECT_LE(item.rect.bottom(), mWriter.height() + 0.5) << item.text.toStdString();
    }
    EXPECT_EQ(rows, 400) << "every row once";
    const auto lastCells = ItemsOf(pages.back(), GridPrintItem::Role::Cell);
    EXPECT_EQ(lastCells.back()->text, u"satır 400 kolon 2"_s);
    EXPECT_EQ(GridPageCount(Rows(400), mWriter, Options()), int(pages.size()));
}

TEST_F(GridPrinterTest, WideListsAreFittedToThePageWidth)
{
    GridSnapshot snapshot = Rows(2, 12);
    // One cell of 200 letters would make its column alone very wide, so the twelve columns have to
    // be shrunk to fit.
    snapshot.rows[0].texts[5] = QString(200, u'Ğ');

    const std::vector<GridPrintPage> pages = Pages(snapshot);

    double right = 0;
    for (const GridPrintItem* item : ItemsOf(pages[0], GridPrintItem::Role::Header))
        right = std::max(right, item->rect.right());
    EXPECT_LE(right, mWriter.width() + 0.5);
    EXPECT_GT(right, mWriter.width() * 0.99) << "the whole width is used";
}

TEST_F(GridPrinterTest, NarrowListsKeepTheirWidth)
{
    const std::vector<GridPrintPage> pages = Pages(Rows(1, 2));
    double right = 0;
    for (const GridPrintItem* item : ItemsOf(pages[0], GridPrintItem::Role::Header))
        right = std::max(right, item->rect.right());
    // Fitting only shrinks: two short columns must not be stretched across the page.
    EXPECT_LT(right, mWriter.width() / 2.0);
}

TEST_F(GridPrinterTest, AnEmptyListPrintsItsHeadersAndTheFooterComesLast)
{
    GridSnapshot empty = Rows(0);
    EXPECT_EQ(Pages(empty).size(), 1u);

    GridSnapshot withFooter = Rows(2);
    withFooter.footer = {u"2 kayıt"_s};
    const std::vector<GridPrintPage> pages = Pages(withFooter);
    const auto footer = ItemsOf(pages.back(), GridPrintItem::Role::Footer);
    // One footer text was given but three items come back, one for each column.
    ASSERT_EQ(footer.size(), 3u);
    EXPECT_EQ(footer[0]->text, u"2 kayıt"_s);
    EXPECT_GT(footer[0]->rect.top(), ItemsOf(pages.back(), GridPrintItem::Role::Cell).back()->rect.top());
}

TEST_F(GridPrinterTest, PaintsEveryPageOnThePdf)
{
    const int printed = PrintGrid(Rows(400), mWriter, Options());

    // Matches the object of a single page and not the page tree's "/Pages" entry. Latin-1 turns
    // each byte into one character, so the binary parts of the PDF do no harm to the search.
    static const QRegularExpression page(u"/Type\\s*/Page\\b(?!s)"_s);
    EXPECT_EQ(QString::fromLatin1(mBuffer.data()).count(page), printed);
    EXPECT_EQ(printed, GridPageCount(Rows(400), mWriter, Options()));
}

TEST(GridPrintPreviewTest, ShownThroughTheDialogSeam)
{
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    // Stays 0 if the preview dialog is never found, which then fails the page check at the end.
    int previewPages = 0;
    dialogs.QueueModalForm(u"QPrintPreviewDialog"_s, QDialog::Rejected, [&previewPages] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QPrintPreviewDialog*>(widget)) {
                auto* preview = dialog->findChild<QPrintPreviewWidget*>();
                // Inside the lambda a failed ASSERT leaves only the lambda; the test itself goes
                // on.
                ASSERT_NE(preview, nullptr);
                // Makes the preview lay out its pages now, so that the count read next is up to
                // date.
                preview->updatePreview();
                previewPages = preview->pageCount();
            }
        }
    });

    EXPECT_EQ(ShowGridPrintPreview(Rows(200), Options()), int(QDialog::Rejected));

    EXPECT_GT(previewPages, 1);
    EXPECT_TRUE(dialogs.Messages().isEmpty());
}

} // namespace
