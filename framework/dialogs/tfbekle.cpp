#include "tfbekle.h"

#include "busyspinner.h"
#include "formstyle.h"
#include "translatecomponents.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

TFBekle::TFBekle(QWidget* parent) : TFormML(parent)
{
    setObjectName(u"FBekle"_s);
    NoShowInWindowList = true;
    setWindowTitle(u"Lütfen Bekleyiniz..."_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setWindowModality(Qt::ApplicationModal);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(TouchSize(16), TouchSize(16), TouchSize(16), TouchSize(16));
    layout->setSpacing(TouchSize(16));
    Image1 = new BusySpinner(this);
    Image1->setObjectName(u"Image1"_s);
    Image1->setFixedSize(TouchSize(50), TouchSize(50));
    layout->addWidget(Image1);
    Lmsg = new QLabel(this);
    Lmsg->setObjectName(u"Lmsg"_s);
    Lmsg->setFont(FormFont(1.2));
    Lmsg->setTextFormat(Qt::PlainText);
    Lmsg->setWordWrap(true);
    // The caller translates the text it shows.
    SetNoTranslate(Lmsg);
    layout->addWidget(Lmsg, 1);
    setMinimumSize(TouchSize(360), TouchSize(90));
}

void TFBekle::SetMessage(const QString& text)
{
    Lmsg->setText(text);
    repaint();
}

void TFBekle::reject()
{
}

void TFBekle::FormClose(CloseAction& action)
{
    // The wait indicator owns the window.
    action = CloseAction::Hide;
}
