/*
 * Draws a row of summary cells under a grid and works out their values. SetSummary and
 * ClearSummaries change mKinds, Refresh turns that hash into the list mItems and computes mResult
 * from the dataset, and painting only reads the two through CellText. The footer listens to its
 * heading for layout changes but not to the data source, so its owner has to call Refresh when
 * rows change. Field names go through TurkishUpper before they are stored or compared.
 */
#include "tgridfooter.h"

#include "tdataset.h"
#include "tdatasource.h"
#include "tfield.h"
#include "turkishtext.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>

using namespace Qt::StringLiterals;

namespace {

QString Key(const QString& fieldName)
{
    return TurkishUpper(fieldName);
}

} // namespace

TGridFooter::TGridFooter(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"Footer"_s);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TGridFooter::SetHeader(QHeaderView* header)
{
    // The previous heading may live on, so its connections are cut by hand; otherwise it would
    // keep repainting a footer that no longer follows it.
    for (const QMetaObject::Connection& connection : std::as_const(mHeaderConnections))
        disconnect(connection);
    mHeaderConnections.clear();
    mHeader = header;
    if (header) {
        const auto repaint = [this] { update(); };
        mHeaderConnections = {
            connect(header, &QHeaderView::sectionResized, this, repaint),
            connect(header, &QHeaderView::sectionMoved, this, repaint),
            connect(header, &QHeaderView::sectionCountChanged, this, repaint),
            connect(header, &QHeaderView::geometriesChanged, this, repaint),
        };
        // The heading scrolls with the table; the footer follows its offset.
        if (auto* view = qobject_cast<QAbstractScrollArea*>(header->parentWidget()))
            mHeaderConnections.append(
                connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint));
    }
    update();
}

void TGridFooter::SetDataSource(TDataSource* source)
{
    mSource = source;
    Refresh();
}

TDataSet* TGridFooter::DataSet() const
{
    return mSource ? mSource->DataSet() : nullptr;
}

void TGridFooter::SetFieldOfSection(std::function<QString(int)> fieldOf)
{
    mFieldOf = std::move(fieldOf);
    update();
}

QString TGridFooter::FieldOfSection(int section) const
{
    // Section -1, which SectionAt returns for no hit, gives an empty name here, and
    // contextMenuEvent relies on that.
    return mFieldOf && section >= 0 ? mFieldOf(section) : QString();
}

TFieldType TGridFooter::FieldType(const QString& fieldName) const
{
    const TDataSet* dataSet = DataSet();
    const TField* field = dataSet ? dataSet->FindField(fieldName) : nullptr;
    return field ? field->DataType() : ftUnknown;
}

SummaryKind TGridFooter::Summary(const QString& fieldName) const
{
    return mKinds.value(Key(fieldName), SummaryKind::None);
}

bool TGridFooter::SetSummary(const QString& fieldName, SummaryKind kind)
{
    if (fieldName.isEmpty())
        return false;
    // Without a dataset the type is not known yet (a layout read before the list opens).
    const TDataSet* dataSet = DataSet();
    // None passes for every type because it only removes. A field the dataset does not have is let
    // through as well, like one without a dataset.
    if (kind != SummaryKind::None && dataSet && dataSet->FindField(fieldName) &&
        !SummaryAllowed(kind, FieldType(fieldName)))
        return false;
    // Asking for the kind already set succeeds without a recount or a signal.
    if (Summary(fieldName) == kind)
        return true;
    // None is stored as a missing key, so an empty mKinds means that no field has a summary.
    if (kind == SummaryKind::None)
        mKinds.remove(Key(fieldName));
    else
        mKinds.insert(Key(fieldName), kind);
    // The values are worked out before the signal, so a listener that reads Result() or CellText()
    // sees the new ones.
    Refresh();
    Q_EMIT summariesChanged();
    return true;
}

void TGridFooter::ClearSummaries()
{
    if (mKinds.isEmpty())
        return;
    mKinds.clear();
    Refresh();
    Q_EMIT summariesChanged();
}

void TGridFooter::SetRowLimit(int limit)
{
    mRowLimit = qMax(0, limit);
    update();
}

QString TGridFooter::LimitText() const
{
    // A list that holds exactly the limit counts as cut: with a limit of 100, 100 rows give "İlk
    // 100 kayıt" and 99 rows give nothing.
    if (mRowLimit <= 0 || mResult.rowCount < mRowLimit)
        return {};
    return u"İlk %1 kayıt"_s.arg(mRowLimit);
}

void TGridFooter::Refresh()
{
    mItems.clear();
    // The hash has no fixed order, so the list keeps the order of this pass: the total at place i
    // belongs to mItems[i].
    for (auto it = mKinds.constBegin(); it != mKinds.constEnd(); ++it)
        mItems.append({it.key(), it.value()});
    TDataSet* dataSet = DataSet();
    mResult = dataSet && !mItems.isEmpty() ? ComputeSummaries(*dataSet, {{}, mItems}) : SummaryResult();
    // ComputeSummaries is skipped when there is nothing to sum, so the row count is taken from the
    // dataset directly to keep LimitText working.
    if (dataSet && mItems.isEmpty() && dataSet->Active())
        mResult.rowCount = dataSet->RecordCount();
    updateGeometry();
    update();
}

QString TGridFooter::CellText(const QString& fieldName) const
{
    const QString key = Key(fieldName);
    for (qsizetype i = 0; i < mItems.size(); ++i) {
        if (mItems[i].fieldName != key)
            continue;
        // Without a dataset mItems can be filled while mResult is a default one; value(i) then
        // gives a default value instead of reading past the end.
        const QString value = SummaryValueText(mItems[i].kind, FieldType(fieldName), mResult.totals.value(i));
        const QString limit = LimitText();
        return limit.isEmpty() ? value : value + u" ("_s + limit + u')';
    }
    return {};
}

QMenu* TGridFooter::CreateMenu(const QString& fieldName, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    auto* group = new QActionGroup(menu);
    const TFieldType type = FieldType(fieldName);
    const SummaryKind current = Summary(fieldName);
    QList<SummaryKind> kinds{SummaryKind::None};
    kinds += SummaryKinds();
    for (const SummaryKind kind : kinds) {
        QAction* action = menu->addAction(kind == SummaryKind::None ? u"Yok"_s : SummaryKindText(kind));
        action->setCheckable(true);
        action->setChecked(kind == current);
        action->setEnabled(kind == SummaryKind::None || SummaryAllowed(kind, type));
        action->setObjectName(kind == SummaryKind::None ? u"mnuSummaryNone"_s : u"mnuSummary"_s + SummaryKindName(kind));
        // The group is exclusive, so one kind is checked at a time; it is a child of the menu and
        // goes with it.
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, fieldName, kind] { SetSummary(fieldName, kind); });
    }
    return menu;
}

int TGridFooter::SectionAt(int x) const
{
    if (!mHeader)
        return -1;
    // This walks logical sections and tests the rectangle of each, so it works in whatever order
    // the columns were moved to. The y used is the footer's own middle, so only x decides.
    for (int section = 0; section < mHeader->count(); ++section) {
        if (!mHeader->isSectionHidden(section) && CellRect(section).contains(x, height() / 2))
            return section;
    }
    return -1;
}

QRect TGridFooter::CellRect(int section) const
{
    if (!mHeader || mHeader->isSectionHidden(section))
        return {};
    const QWidget* viewport = mHeader->viewport();
    // The heading and the footer are separate widgets, so the position goes through global
    // coordinates. With the heading's viewport at global x 130, the footer at 100 and the section
    // at 50 in the viewport, the cell starts at 130 + 50 - 100 = 80. The viewport position already
    // has the scroll offset in it.
    const int left = mapFromGlobal(viewport->mapToGlobal(QPoint(mHeader->sectionViewportPosition(section), 0))).x();
    return QRect(left, 0, mHeader->sectionSize(section), height());
}

QSize TGridFooter::sizeHint() const
{
    return QSize(200, fontMetrics().height() + 8);
}

QSize TGridFooter::minimumSizeHint() const
{
    return sizeHint();
}

void TGridFooter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    painter.setPen(palette().mid().color());
    painter.drawLine(0, 0, width(), 0);
    if (!mHeader)
        return;
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    for (int section = 0; section < mHeader->count(); ++section) {
        const QRect cell = CellRect(section);
        // Hidden sections come back as an empty rectangle and are dropped here, together with
        // cells scrolled out of sight.
        if (cell.isEmpty() || cell.right() < 0 || cell.left() > width())
            continue;
        painter.setPen(palette().mid().color());
        painter.drawLine(cell.topRight(), cell.bottomRight());
        const QString text = CellText(FieldOfSection(section));
        if (text.isEmpty())
            continue;
        painter.setPen(palette().buttonText().color());
        const TFieldType type = FieldType(FieldOfSection(section));
        // A count is a number whatever the field's type, so it goes to the right even under a text
        // column.
        const Qt::Alignment align =
            (IsNumericFieldType(type) || Summary(FieldOfSection(section)) == SummaryKind::Count ? Qt::AlignRight
                                                                                                 : Qt::AlignLeft) |
            Qt::AlignVCenter;
        // The margins keep the text off the cell's right border: a cell 100 wide leaves 93 for the
        // text before it is elided.
        const QRect inner = cell.adjusted(3, 1, -4, -1);
        painter.drawText(inner, int(align), painter.fontMetrics().elidedText(text, Qt::ElideRight, inner.width()));
    }
}

void TGridFooter::contextMenuEvent(QContextMenuEvent* event)
{
    const QString field = FieldOfSection(SectionAt(event->pos().x()));
    if (field.isEmpty())
        return;
    QMenu* menu = CreateMenu(field, this);
    // popup() returns at once, so the menu has to delete itself on closing; otherwise each right
    // click would leave one behind as a child of the footer.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
