#include "tdbtext.h"

#include "fielddisplay.h"
#include "formstyle.h"
#include "guard.h"
#include "tfield.h"
#include "tfielddatalink.h"

#include <QMouseEvent>

TDBText::TDBText(QWidget* parent) : QLabel(parent), mLink(new TFieldDataLink(this))
{
    setFont(FormFont());
    setMinimumHeight(TouchSize(20));
    connect(mLink, &TFieldDataLink::DataChanged, this, &TDBText::ShowValue);
}

TDataSource* TDBText::DataSource() const
{
    return mLink->DataSource();
}

void TDBText::SetDataSource(TDataSource* source)
{
    mLink->SetDataSource(source);
}

QString TDBText::DataField() const
{
    return mLink->FieldName();
}

void TDBText::SetDataField(const QString& name)
{
    mLink->SetFieldName(name);
}

void TDBText::ShowValue()
{
    const TField* field = mLink->Field();
    setText(field ? FieldDisplayText(*field, mLink->Value()) : QString());
}

void TDBText::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        RunGuarded([this] { Q_EMIT Clicked(); });
}
