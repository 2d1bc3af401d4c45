/*
 * Converts amounts between two entries, TL and YTL, in either direction. Enter converts from the
 * entry it is pressed in, while the button converts from mLastEdit, which the event filter sets
 * whenever an entry gains the focus. Both ways meet in Convert, which parses the source, rewrites
 * it in standard form and fills the other entry.
 */
#include "tfytlcevir.h"

#include "formstyle.h"
#include "guard.h"
#include "liraconversion.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A fixed locale keeps "." for groups and "," for decimals whatever the system's settings are.
const QLocale& TurkishLocale()
{
    static const QLocale locale(QLocale::Turkish, QLocale::Turkey);
    return locale;
}

} // namespace

TFYTLCevir::TFYTLCevir(QWidget* parent) : TFormML(parent)
{
    setObjectName(u"FYTLCevir"_s);
    setWindowTitle(u"TL-YTL Dönüsüm"_s);

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    ETL = new QLineEdit(this);
    ETL->setObjectName(u"ETL"_s);
    EYTL = new QLineEdit(this);
    EYTL->setObjectName(u"EYTL"_s);
    const QString labels[] = {u"TL"_s, u"YTL"_s};
    QLineEdit* edits[] = {ETL, EYTL};
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(labels[i], this);
        label->setBuddy(edits[i]);
        edits[i]->setAlignment(Qt::AlignRight);
        edits[i]->setFont(FormFont(1.3));
        edits[i]->setMinimumHeight(TouchSize(34));
        edits[i]->installEventFilter(this);
        grid->addWidget(label, i, 0);
        grid->addWidget(edits[i], i, 1);
        // The pointer is copied into the lambda, because the array and the loop counter are gone
        // when Enter is pressed.
        connect(edits[i], &QLineEdit::returnPressed, this,
                [this, edit = edits[i]] { RunGuarded([this, edit] { Convert(edit); }); });
    }
    layout->addLayout(grid);

    auto* bar = new QHBoxLayout;
    bar->addStretch();
    Btncevir = new QPushButton(u"Çevir"_s, this);
    Btncevir->setObjectName(u"Btncevir"_s);
    // The entries keep the focus, so the button knows which way to convert.
    Btncevir->setFocusPolicy(Qt::NoFocus);
    BitBtn1 = new QPushButton(u"&Kapat"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    for (QPushButton* button : {Btncevir, BitBtn1}) {
        // An auto-default button would be pressed by Enter in an entry as well, on top of the
        // conversion.
        button->setAutoDefault(false);
        button->setMinimumSize(TouchSize(90), TouchSize(34));
        bar->addWidget(button);
    }
    layout->addLayout(bar);

    connect(Btncevir, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtncevirClick(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { RunGuarded([this] { done(QDialog::Accepted); }); });
    // Gives the button a source even before an entry has had the focus.
    mLastEdit = ETL;
    resize(TouchSize(320), sizeHint().height());
}

QString TFYTLCevir::FormatAmount(double value)
{
    if (value == 0)
        return {};
    QString text = TurkishLocale().toString(value, 'f', 2);
    const QChar decimal = TurkishLocale().decimalPoint().at(0);
    // 1234.5 becomes "1.234,50" and then "1.234,5"; 100 becomes "100,00", then "100," and finally
    // "100". The comma stops the loop, so zeros of the whole part stay.
    while (text.endsWith(u'0') && text.contains(decimal))
        text.chop(1);
    if (text.endsWith(decimal))
        text.chop(1);
    return text;
}

double TFYTLCevir::ParseAmount(const QString& text)
{
    bool ok = false;
    const double value = TurkishLocale().toDouble(text.trimmed(), &ok);
    return ok ? value : 0.0;
}

void TFYTLCevir::Convert(QLineEdit* source)
{
    // The conversion uses the amount as typed, not as rounded for display: "1,237" is shown as
    // "1,24", but 1.237 is converted. Text that is no number leaves both entries empty.
    const double amount = ParseAmount(source->text());
    source->setText(FormatAmount(amount));
    if (source == ETL)
        EYTL->setText(FormatAmount(OldLiraToNewLira(amount)));
    else
        ETL->setText(FormatAmount(NewLiraToOldLira(amount)));
    source->setFocus();
    source->selectAll();
}

void TFYTLCevir::BtncevirClick()
{
    Convert(mLastEdit);
}

bool TFYTLCevir::eventFilter(QObject* watched, QEvent* event)
{
    // The focus change is only noted; the event still goes on to the base class.
    if (event->type() == QEvent::FocusIn && (watched == ETL || watched == EYTL))
        mLastEdit = static_cast<QLineEdit*>(watched);
    return TFormML::eventFilter(watched, event);
}
