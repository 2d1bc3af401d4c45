#include "tfurungiris.h"

#include "formopener.h"
#include "urundepartmanpanel.h"

#include <QKeyEvent>

using namespace Qt::StringLiterals;

TFUrunGiris::TFUrunGiris(QWidget* parent) : TFormML(parent)
{
    setObjectName(u"FUrunGiris"_s);
    setWindowTitle(u"Ürün Giriş"_s);
}

TFUrunGiris::~TFUrunGiris() = default;

void TFUrunGiris::btnTumDepartmanlarClick() {}

void TFUrunGiris::ShowDepartmentChoice() {}

void TFUrunGiris::FormShow()
{
    TFormML::FormShow();
}

void TFUrunGiris::FormClose(CloseAction& action)
{
    TFormML::FormClose(action);
}

void TFUrunGiris::keyPressEvent(QKeyEvent* event)
{
    TFormML::keyPressEvent(event);
}

void ShowProductCards(QWidget* parent)
{
    ShowModalForm(FormRegistry::Register<TFUrunGiris>(), {}, 0, parent);
}
