/*
 * Keeps the ordered list of grouped field names and shows it as a row of chips. Drops, the remove
 * buttons and the public Add, Remove, Move and Clear calls end in SetFields, which rebuilds the
 * chips and emits groupFieldsChanged, while SetGroupFields rebuilds them silently. Column headings
 * and chips are dragged with the same kind of data, so a drop does not tell them apart; AddField
 * decides between inserting and moving. After a rebuild mChips[i] is the chip of mFields[i], and
 * dragging relies on that pairing.
 */
#include "tgridgroupbox.h"

#include "turkishtext.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolButton>

#include <algorithm>

using namespace Qt::StringLiterals;

TGridGroupBox::TGridGroupBox(QWidget* parent) : QFrame(parent)
{
    setObjectName(u"GroupBox"_s);
    setAcceptDrops(true);
    setFrameShape(QFrame::StyledPanel);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    mLayout = new QHBoxLayout(this);
    mLayout->setContentsMargins(6, 4, 6, 4);
    mLayout->setSpacing(6);
    mEmpty = new QLabel(EmptyText(), this);
    mEmpty->setObjectName(u"lblGroupBoxEmpty"_s);
    mEmpty->setEnabled(false);
    // Rebuild uses both the layout and the empty label, so it has to come after they are made.
    Rebuild();
}

QString TGridGroupBox::MimeType()
{
    return u"application/x-kavix-grid-field"_s;
}

// The caller owns the result until it hands it to QDrag::setMimeData, which takes it over.
QMimeData* TGridGroupBox::MakeMimeData(const QString& fieldName)
{
    auto* data = new QMimeData;
    data->setData(MimeType(), fieldName.toUtf8());
    return data;
}

// Null data and data of another format give an empty name, which the drag and drop handlers take
// as a reason to refuse.
QString TGridGroupBox::FieldOfMimeData(const QMimeData* data)
{
    if (!data || !data->hasFormat(MimeType()))
        return {};
    return QString::fromUtf8(data->data(MimeType()));
}

QString TGridGroupBox::EmptyText()
{
    return u"Gruplamak için kolon başlığını buraya sürükleyiniz"_s;
}

void TGridGroupBox::SetCaptionOf(std::function<QString(const QString&)> captionOf)
{
    mCaptionOf = std::move(captionOf);
    // Captions are asked for only while chips are built, so a caption that changes later shows at
    // the next rebuild.
    Rebuild();
}

qsizetype TGridGroupBox::IndexOf(const QString& fieldName) const
{
    const QString key = TurkishUpper(fieldName);
    for (qsizetype i = 0; i < mFields.size(); ++i) {
        if (TurkishUpper(mFields[i]) == key)
            return i;
    }
    return -1;
}

void TGridGroupBox::SetGroupFields(const QStringList& fields)
{
    QStringList unique;
    for (const QString& field : fields) {
        // The first spelling of a repeated name wins and empty names are dropped: "Ad", "AD", "",
        // "Kod" becomes "Ad", "Kod".
        const bool known = std::any_of(unique.begin(), unique.end(), [&](const QString& f) {
            return TurkishUpper(f) == TurkishUpper(field);
        });
        if (!field.isEmpty() && !known)
            unique.append(field);
    }
    mFields = unique;
    Rebuild();
}

void TGridGroupBox::SetFields(const QStringList& fields)
{
    // The comparison is exact, order included, so a chip dropped back on its own place emits
    // nothing.
    if (fields == mFields)
        return;
    SetGroupFields(fields);
    Q_EMIT groupFieldsChanged(mFields);
}

void TGridGroupBox::AddField(const QString& fieldName, int position)
{
    if (fieldName.isEmpty())
        return;
    QStringList fields = mFields;
    const qsizetype at = IndexOf(fieldName);
    if (at >= 0) {
        // With A, B, C and A dropped at 2, removing A leaves B, C and the position becomes 1,
        // which gives B, A, C.
        fields.removeAt(at);
        // Dropped behind its own place: the places after it moved up by one.
        if (position > at)
            --position;
    }
    // -1 and places past the end both mean last.
    if (position < 0 || position > fields.size())
        position = int(fields.size());
    // mFields is still unchanged here, so a field that moves keeps the spelling it was grouped
    // with.
    fields.insert(position, at >= 0 ? mFields[at] : fieldName);
    SetFields(fields);
}

void TGridGroupBox::RemoveField(const QString& fieldName)
{
    const qsizetype at = IndexOf(fieldName);
    if (at < 0)
        return;
    QStringList fields = mFields;
    fields.removeAt(at);
    SetFields(fields);
}

void TGridGroupBox::MoveField(const QString& fieldName, int position)
{
    // A field that is not grouped is ignored, whereas AddField would group it.
    if (IndexOf(fieldName) >= 0)
        AddField(fieldName, position);
}

void TGridGroupBox::Clear()
{
    SetFields({});
}

QWidget* TGridGroupBox::Chip(const QString& fieldName) const
{
    const qsizetype at = IndexOf(fieldName);
    // SetGroupFields replaces mFields before the chips are rebuilt, so for a moment an index may
    // have no chip.
    return at >= 0 && at < mChips.size() ? mChips[at] : nullptr;
}

int TGridGroupBox::DropPosition(const QPoint& pos) const
{
    // The middle of each chip is the border between two places: with middles at 40 and 120, x 30
    // gives 0, 80 gives 1 and 200 gives 2. A chip being dragged is counted too, and AddField
    // corrects for it.
    for (qsizetype i = 0; i < mChips.size(); ++i) {
        if (pos.x() < mChips[i]->geometry().center().x())
            return int(i);
    }
    return int(mChips.size());
}

void TGridGroupBox::Rebuild()
{
    for (QWidget* chip : std::as_const(mChips)) {
        mLayout->removeWidget(chip);
        // Rebuild can run from a click on this chip's own remove button, so the chip must outlive
        // the current event.
        chip->deleteLater();
    }
    mChips.clear();
    // What is left are the stretch and the item of the empty label. Deleting a layout item does
    // not delete its widget, so mEmpty can be added again.
    while (mLayout->count() > 0)
        delete mLayout->takeAt(0);
    for (const QString& field : std::as_const(mFields)) {
        auto* chip = new QFrame(this);
        chip->setObjectName(u"GroupChip_"_s + field);
        chip->setFrameShape(QFrame::Box);
        chip->setCursor(Qt::OpenHandCursor);
        auto* row = new QHBoxLayout(chip);
        row->setContentsMargins(6, 1, 1, 1);
        row->setSpacing(2);
        auto* caption = new QLabel(mCaptionOf ? mCaptionOf(field) : field, chip);
        caption->setObjectName(u"lblCaption"_s);
        row->addWidget(caption);
        auto* remove = new QToolButton(chip);
        remove->setObjectName(u"btnRemove"_s);
        remove->setText(u"×"_s);
        remove->setToolTip(u"Gruplamayı Kaldır"_s);
        remove->setAutoRaise(true);
        connect(remove, &QToolButton::clicked, this, [this, field] { RemoveField(field); });
        row->addWidget(remove);
        // The label covers part of the chip and gets the mouse there, so both are watched. The
        // remove button is not, so pressing it starts no drag.
        chip->installEventFilter(this);
        caption->installEventFilter(this);
        mLayout->addWidget(chip);
        mChips.append(chip);
    }
    mEmpty->setVisible(mFields.isEmpty());
    if (mFields.isEmpty())
        mLayout->addWidget(mEmpty);
    mLayout->addStretch(1);
}

void TGridGroupBox::dragEnterEvent(QDragEnterEvent* event)
{
    if (!FieldOfMimeData(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TGridGroupBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (!FieldOfMimeData(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TGridGroupBox::dropEvent(QDropEvent* event)
{
    const QString field = FieldOfMimeData(event->mimeData());
    if (field.isEmpty())
        return;
    event->acceptProposedAction();
    AddField(field, DropPosition(event->position().toPoint()));
}

bool TGridGroupBox::eventFilter(QObject* watched, QEvent* event)
{
    // Chips are dragged to another place in the box (or out and back).
    QWidget* chip = qobject_cast<QWidget*>(watched);
    if (chip && chip->objectName() == u"lblCaption"_s)
        chip = chip->parentWidget();
    if (!chip || !mChips.contains(chip))
        return QFrame::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            // Events come from the chip or from its label, each with its own local coordinates, so
            // the distance is measured in global ones.
            mPressPos = mouse->globalPosition().toPoint();
            mPressedChip = chip;
        }
    } else if (event->type() == QEvent::MouseMove && mPressedChip == chip) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if ((mouse->buttons() & Qt::LeftButton) &&
            (mouse->globalPosition().toPoint() - mPressPos).manhattanLength() >= QApplication::startDragDistance()) {
            const QString field = mFields.value(mChips.indexOf(chip));
            mPressedChip = nullptr;
            // The box is the parent of the drag, not the chip: a drop on this box replaces the
            // chips while exec() is still running.
            auto* drag = new QDrag(this);
            drag->setMimeData(MakeMimeData(field));
            drag->setPixmap(chip->grab());
            drag->exec(Qt::MoveAction);
            // The chip may be gone by now, so neither it nor the event is touched again.
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        mPressedChip = nullptr;
    }
    return QFrame::eventFilter(watched, event);
}
