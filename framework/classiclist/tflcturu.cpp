/*
 * Lets the user pick one of six output kinds from radio buttons whose group ids are the kind
 * numbers themselves, so an id moves to and from the shared OutputType without a lookup table.
 * Showing the form checks the button for the current OutputType. The report button writes the
 * choice back, and both buttons end the dialog with a result code that Choose turns into a bool.
 */
#include "tflcturu.h"

#include "appglobals.h"
#include "dialogs.h"
#include "guard.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFLCTuru::TFLCTuru(QWidget* parent) : TFormML(parent)
{
    setObjectName(u"FLCTuru"_s);
    setWindowTitle(u"Çıktı Türünü Seçiniz"_s);

    auto* layout = new QVBoxLayout(this);
    RGCiktiTuru = new QGroupBox(u"Çıktı Şekli"_s, this);
    RGCiktiTuru->setObjectName(u"RGCiktiTuru"_s);
    RGCiktiTuruGroup = new QButtonGroup(this);
    auto* kinds = new QVBoxLayout(RGCiktiTuru);
    const QStringList captions{u"&1-Ekran I"_s,        u"&2-Ekran II"_s,        u"&3-Excel Çıktısı"_s,
                               u"&4-Dosyaya Ekle"_s,   u"&5-Tasarımı Göster"_s, u"&6-Fast Report 3"_s};
    for (int kind = 0; kind < captions.size(); ++kind) {
        auto* radio = new QRadioButton(captions.at(kind), RGCiktiTuru);
        radio->setObjectName(u"RGCiktiTuru%1"_s.arg(kind));
        // Ids start at 0 while the captions count from 1, so "&1-Ekran I" is kind 0 and "&6-Fast
        // Report 3" is kind 5.
        RGCiktiTuruGroup->addButton(radio, kind);
        kinds->addWidget(radio);
    }
    layout->addWidget(RGCiktiTuru);

    auto* buttons = new QHBoxLayout;
    Raporla = new QPushButton(u"&Raporla"_s, this);
    Raporla->setObjectName(u"Raporla"_s);
    Raporla->setDefault(true);
    Vazgec = new QPushButton(u"&Kapat"_s, this);
    Vazgec->setObjectName(u"Vazgec"_s);
    buttons->addStretch(1);
    buttons->addWidget(Raporla);
    buttons->addWidget(Vazgec);
    layout->addLayout(buttons);

    connect(Raporla, &QPushButton::clicked, this, [this] { RunGuarded([this] { RaporlaClick(); }); });
    connect(Vazgec, &QPushButton::clicked, this, [this] { RunGuarded([this] { VazgecClick(); }); });
}

int TFLCTuru::ItemIndex() const
{
    return RGCiktiTuruGroup->checkedId();
}

bool TFLCTuru::Choose(QWidget* parent)
{
    TFLCTuru form(parent);
    // Any result other than ResultOk, such as closing the window with Escape, counts as no choice.
    return CurrentDialogs().ModalForm(u"TFLCTuru"_s, [&form] { return form.exec(); }) == ResultOk;
}

void TFLCTuru::FormShow()
{
    TFormML::FormShow();
    // A kind the chooser does not list (9, raw printer) leaves nothing checked.
    if (QAbstractButton* current = RGCiktiTuruGroup->button(OutputType)) {
        current->setChecked(true);
        return;
    }
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while the
    // buttons are cleared.
    RGCiktiTuruGroup->setExclusive(false);
    for (QAbstractButton* button : RGCiktiTuruGroup->buttons())
        button->setChecked(false);
    RGCiktiTuruGroup->setExclusive(true);
}

void TFLCTuru::RaporlaClick()
{
    // Nothing checked reports with the kind in force.
    if (ItemIndex() >= 0)
        OutputType = ItemIndex();
    done(ResultOk);
}

void TFLCTuru::VazgecClick()
{
    done(ResultCancel);
}
