/*
 * Shows and edits the topics of the table MANUAL, each with a number, title, page, text and
 * picture. The grid reads its rows through a proxy that sorts by topic number, while the record
 * page works on the current record of the same dataset. Text and picture have no data-aware
 * widgets of their own, so two TFieldDataLink objects join METIN to the memo and RESIM to the
 * label: dataset notices refresh the widgets, and typing or pasting writes back through the link.
 * BuildRecordPage must create the widgets before BindMemo and BindPicture use them, and the
 * destructor cuts both links first.
 */
#include "tfmanual.h"

#include "guard.h"
#include "tdatasetmodel.h"
#include "tdatasource.h"
#include "tdbedit.h"
#include "tdbgrid.h"
#include "tddset.h"
#include "tfield.h"
#include "tfielddatalink.h"
#include "turkishtext.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kTopicField = u"KONUNO"_s;
constexpr int kPictureWidth = 1400;
constexpr int kPictureHeight = 1000;

// Lists the topics by their numbers read as numbers, whatever order the rows came in.
class TopicOrderProxy : public QSortFilterProxyModel
{
public:
    explicit TopicOrderProxy(QObject* parent) : QSortFilterProxyModel(parent) {}

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        // Looked up on each comparison, so no stored column number can go stale when the model's
        // columns change.
        const int column = TopicColumn();
        // Without a topic column the rows keep the order of the source model.
        if (column < 0)
            return left.row() < right.row();
        const QString a = sourceModel()->index(left.row(), column).data(Qt::DisplayRole).toString();
        const QString b = sourceModel()->index(right.row(), column).data(Qt::DisplayRole).toString();
        const int order = TFManual::TopicOrder(a, b);
        // Numbers that count as equal, such as "1.1" and "1.01", fall back to their source rows,
        // which keeps the order definite.
        return order != 0 ? order < 0 : left.row() < right.row();
    }

private:
    int TopicColumn() const
    {
        // Only a TDataSetModel can tell which field a column shows; with another source model the
        // answer is -1.
        const auto* model = qobject_cast<const TDataSetModel*>(sourceModel());
        if (!model)
            return -1;
        for (int column = 0; column < model->columnCount(); ++column) {
            const TField* field = model->FieldAt(column);
            if (field && field->FieldName().compare(kTopicField, Qt::CaseInsensitive) == 0)
                return column;
        }
        return -1;
    }
};

// The digits from `at` on, without leading zeros.
QStringView DigitRun(QStringView text, qsizetype& at)
{
    const qsizetype start = at;
    while (at < text.size() && text[at].isDigit())
        ++at;
    QStringView run = text.mid(start, at - start);
    // Stops at one digit, so "007" becomes "7" and "000" becomes "0" rather than an empty run.
    // `at` already stands behind the whole run, zeros included.
    while (run.size() > 1 && run.front() == u'0')
        run = run.mid(1);
    return run;
}

} // namespace

TFManual::TFManual(QWidget* parent) : TFStdAdo(parent)
{
    setObjectName(u"FManual"_s);
    setWindowTitle(u"Manual"_s);
    TDDSet& list = tDBG();
    list.eTableName = u"MANUAL"_s;
    list.eOrder = kTopicField;

    auto* order = new TopicOrderProxy(this);
    order->setSourceModel(DBG()->Model());
    // Sorts again whenever the source rows change, for instance after a topic number was edited.
    order->setDynamicSortFilter(true);
    DBG()->setModel(order);
    // The proxy sorts nothing until sort is called once. The column given is only nominal, because
    // lessThan finds the topic column itself.
    order->sort(0);

    BuildRecordPage();
    // The button of the row deletion takes the picture from the clipboard on this form.
    BitBtn22()->disconnect(this);
    BitBtn22()->setText(u"Hafızadan Al"_s);
    connect(BitBtn22(), &QPushButton::clicked, this, [this] { RunGuarded([this] { PastePicture(); }); });
}

TFManual::~TFManual()
{
    // The list dataset goes with the base form, after this form's part is gone: its last
    // notices must not reach the memo and picture handlers.
    if (mMemoLink)
        mMemoLink->disconnect(this);
    if (mPictureLink)
        mPictureLink->disconnect(this);
}

// Walks both strings in step, comparing digits with digits as numbers and the text between them by
// Turkish rules. For "1.10" and "1.9" the runs "1" and "." are equal, then "10" has more digits
// than "9", so the result is 1, where a plain text comparison would put "1.10" first.
int TFManual::TopicOrder(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            const QStringView x = DigitRun(a, i);
            const QStringView y = DigitRun(b, j);
            // Without leading zeros the longer run is the larger number, and runs of equal length
            // compare digit by digit. Nothing is converted to an integer, so no length of number
            // can overflow.
            if (x.size() != y.size())
                return x.size() < y.size() ? -1 : 1;
            if (const int c = x.compare(y); c != 0)
                return c < 0 ? -1 : 1;
            continue;
        }
        const qsizetype si = i;
        const qsizetype sj = j;
        // At least one side stands on a non-digit here, so at least one index moves on and the
        // outer loop must end. The other side's run may be empty.
        while (i < a.size() && !a[i].isDigit())
            ++i;
        while (j < b.size() && !b[j].isDigit())
            ++j;
        if (const int c = TurkishCompare(a.mid(si, i - si), b.mid(sj, j - sj)); c != 0)
            return c < 0 ? -1 : 1;
    }
    // All compared parts were equal, so the string with something left over comes later: "1.2"
    // stands before "1.2.1".
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

void TFManual::BuildRecordPage()
{
    // The base form's record-detail grid and scroll box take no room here.
    RDBD()->setVisible(false);
    SCB()->setVisible(false);
    PAltToplam()->setVisible(false);

    mRecordArea = new QWidget(Panel3());
    mRecordArea->setObjectName(u"ManualRecordArea"_s);
    auto* area = new QVBoxLayout(mRecordArea);
    area->setContentsMargins(0, 0, 0, 0);

    mPanel9 = new QFrame(mRecordArea);
    mPanel9->setObjectName(u"Panel9"_s);
    auto* top = new QHBoxLayout(mPanel9);
    const auto addEdit = [this, top](const QString& name, const QString& caption, const QString& field,
                                     int width) {
        auto* column = new QVBoxLayout;
        auto* label = new QLabel(caption, mPanel9);
        auto* edit = new TDBEdit(mPanel9);
        edit->setObjectName(name);
        edit->SetDataSource(dsDBG());
        edit->SetDataField(field);
        edit->setFixedWidth(width);
        label->setBuddy(edit);
        column->addWidget(label);
        column->addWidget(edit);
        top->addLayout(column);
        return edit;
    };
    mDBEdit2 = addEdit(u"DBEdit2"_s, u"Index"_s, u"KONUNO"_s, 77);
    mDBEdit3 = addEdit(u"DBEdit3"_s, u"Konu"_s, u"KONU"_s, 634);
    mDBEdit4 = addEdit(u"DBEdit4"_s, u"Sayfa"_s, u"SAYFANO"_s, 46);
    top->addStretch(1);
    area->addWidget(mPanel9);

    mPageControl1 = new QTabWidget(mRecordArea);
    mPageControl1->setObjectName(u"PageControl1"_s);
    mPageControl1->setDocumentMode(true);
    // Created without a parent; addTab makes the tab widget its owner.
    mTabSheet1 = new QWidget;
    mTabSheet1->setObjectName(u"TabSheet1"_s);
    auto* textPage = new QVBoxLayout(mTabSheet1);
    mDBMemo1 = new QPlainTextEdit(mTabSheet1);
    mDBMemo1->setObjectName(u"DBMemo1"_s);
    mDBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    textPage->addWidget(mDBMemo1);
    mPageControl1->addTab(mTabSheet1, u"Metin"_s);

    mTabSheet2 = new QWidget;
    mTabSheet2->setObjectName(u"TabSheet2"_s);
    auto* picturePage = new QVBoxLayout(mTabSheet2);
    mScrollBox1 = new QScrollArea(mTabSheet2);
    mScrollBox1->setObjectName(u"ScrollBox1"_s);
    mDBImage1 = new QLabel;
    mDBImage1->setObjectName(u"DBImage1"_s);
    // The picture is shown unscaled from the top left corner. The label keeps this size for every
    // record, and the scroll area moves over it; what lies beyond 1400 by 1000 pixels is cut off.
    mDBImage1->setFixedSize(kPictureWidth, kPictureHeight);
    mDBImage1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A label takes no focus by default, and without focus no key would reach the event filter
    // that handles Delete.
    mDBImage1->setFocusPolicy(Qt::StrongFocus);
    mDBImage1->installEventFilter(this);
    mScrollBox1->setWidget(mDBImage1);
    picturePage->addWidget(mScrollBox1);
    mPageControl1->addTab(mTabSheet2, u"Resim"_s);
    area->addWidget(mPageControl1, 1);
    // The area is placed by hand over the whole panel; the event filter repeats this on each
    // resize of Panel3.
    mRecordArea->setGeometry(Panel3()->rect());
    Panel3()->installEventFilter(this);

    // Previous and next record, in the title bar.
    mDBNavigator1 = new QWidget(Panel1());
    mDBNavigator1->setObjectName(u"DBNavigator1"_s);
    auto* navigator = new QHBoxLayout(mDBNavigator1);
    navigator->setContentsMargins(0, 0, 0, 0);
    const auto addMove = [this, navigator](const QString& name, const QString& text, int step) {
        auto* button = new QToolButton(mDBNavigator1);
        button->setObjectName(u"DBNavigator1"_s + name);
        button->setText(text);
        connect(button, &QToolButton::clicked, this, [this, step] {
            RunGuarded([this, step] {
                TDataSet* list = GridDataSet();
                if (list && list->Active())
                    list->MoveBy(step);
            });
        });
        navigator->addWidget(button);
    };
    addMove(u"Prior"_s, u"◀"_s, -1);
    addMove(u"Next"_s, u"▶"_s, 1);
    if (QLayout* bar = Panel1()->layout())
        bar->addWidget(mDBNavigator1);

    BindMemo();
    BindPicture();
}

void TFManual::BindMemo()
{
    mMemoLink = new TFieldDataLink(this);
    mMemoLink->SetDataSource(dsDBG());
    mMemoLink->SetFieldName(u"METIN"_s);
    const auto show = [this] {
        // Write changes the field and can bring a notice back here while the user is still typing;
        // refilling the memo then would throw the cursor to the start.
        if (mWritingMemo)
            return;
        const QString text = mMemoLink->Value().toString();
        if (mDBMemo1->toPlainText() != text) {
            // setPlainText emits textChanged. Without the blocker, merely moving to another record
            // would run the write handler below.
            const QSignalBlocker quiet(mDBMemo1);
            mDBMemo1->setPlainText(text);
        }
        // Renewed on each notice, also when only the dataset's state changed, so the memo opens
        // and closes with the field.
        mDBMemo1->setReadOnly(!mMemoLink->CanModify());
    };
    connect(mMemoLink, &TFieldDataLink::DataChanged, this, show);
    connect(mMemoLink, &TFieldDataLink::StateChanged, this, show);
    connect(mDBMemo1, &QPlainTextEdit::textChanged, this, [this] {
        // With no field there is nothing to write to, and an equal text must not count as a change
        // of the record.
        if (!mMemoLink->Field() || mMemoLink->Value().toString() == mDBMemo1->toPlainText())
            return;
        mWritingMemo = true;
        const bool written = RunGuarded([this] { mMemoLink->Write(mDBMemo1->toPlainText()); });
        mWritingMemo = false;
        // After a failed write the memo goes back to the field's value, so it does not show text
        // that the record does not hold.
        if (!written) {
            const QSignalBlocker quiet(mDBMemo1);
            mDBMemo1->setPlainText(mMemoLink->Value().toString());
        }
    });
}

void TFManual::BindPicture()
{
    mPictureLink = new TFieldDataLink(this);
    mPictureLink->SetDataSource(dsDBG());
    mPictureLink->SetFieldName(u"RESIM"_s);
    connect(mPictureLink, &TFieldDataLink::DataChanged, this, [this] { ShowPicture(); });
}

QImage TFManual::Picture() const
{
    const QVariant value = mPictureLink ? mPictureLink->Value() : QVariant();
    const QByteArray bytes = value.toByteArray();
    if (value.isNull() || bytes.isEmpty())
        return {};
    // fromData recognises the format from the bytes themselves; bytes it cannot read give a null
    // image, the same answer as for an empty field.
    return QImage::fromData(bytes);
}

void TFManual::ShowPicture()
{
    const QImage picture = Picture();
    // Clearing matters when moving on to a record without a picture, which would otherwise still
    // show the one before.
    if (picture.isNull())
        mDBImage1->clear();
    else
        mDBImage1->setPixmap(QPixmap::fromImage(picture));
}

void TFManual::PastePicture()
{
    const QImage picture = QGuiApplication::clipboard()->image();
    // Tested before the dataset is touched, so an empty clipboard does not put the record into
    // edit state.
    if (picture.isNull())
        return;
    TDataSet* list = GridDataSet();
    if (!list || !list->Active())
        return;
    if (list->State() == dsBrowse)
        EditRecClick();
    // EditRecClick may not have led to an editable state, so the state is read again instead of
    // taken for granted.
    if (list->State() != dsEdit && list->State() != dsInsert)
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Whatever format the clipboard held, the field receives PNG bytes, which Picture can read
    // back.
    picture.save(&buffer, "PNG");
    mPictureLink->Write(png);
}

void TFManual::DBImage1KeyUp(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Delete)
        return;
    TDataSet* list = GridDataSet();
    // A record that is only being looked at keeps its picture.
    if (!list || (list->State() != dsEdit && list->State() != dsInsert) || !mPictureLink->CanModify())
        return;
    // Clear leaves the field null, which Picture reports as no picture.
    if (TField* field = mPictureLink->Field())
        field->Clear();
}

bool TFManual::eventFilter(QObject* watched, QEvent* event)
{
    // The resize event comes after Panel3 has taken its new size, so rect() is already the new
    // one.
    if (watched == Panel3() && event->type() == QEvent::Resize && mRecordArea)
        mRecordArea->setGeometry(Panel3()->rect());
    if (watched == mDBImage1 && event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        RunGuarded([this, key] { DBImage1KeyUp(key); });
    }
    // Neither event is used up here: the base filter sees both as well, and its answer decides
    // whether they go on to the widget.
    return TFStdAdo::eventFilter(watched, event);
}
