/*
 * Builds the settings form in code, fills it from the CiktiSettings getters and, on saving, writes
 * the fields back and hands the new values to the report window that is open. The constructor
 * creates the widgets and then calls LoadFields, so the fields hold stored values before the form
 * is shown. PostCheck does the storing and answers whether it succeeded. The output kind goes into
 * the global OutputType and not into the settings. The font buttons change only the boxes, so a
 * font picked there is stored when PostCheck runs and not before.
 */
#include "tfprnsetup.h"

#include "appglobals.h"
#include "ciktisettings.h"
#include "settings.h"
#include "tfcikti.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QComboBox* Choices(QWidget* parent, const QString& name, const QStringList& items)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    // Editable, so that a value outside the list can be typed or loaded; NoInsert keeps such text
    // from being added to the choices.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    return box;
}

// Keeps the families Qt reports as fixed pitch, because columns made of spaces line up only in
// such a font.
QStringList MonospaceFamilies()
{
    QStringList families;
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isFixedPitch(family))
            families << family;
    }
    return families;
}

// Shows the stored text as it is, whether or not it is one of the choices.
void ShowText(QComboBox* box, const QString& text)
{
    // In an editable box this sets the edit text directly. A box that is not editable would ignore
    // text missing from its list, so this relies on the boxes made by Choices.
    box->setCurrentText(text);
}

} // namespace

TFPrnSetup::TFPrnSetup(QWidget* parent) : TFSimple(parent)
{
    setObjectName(u"FPrnSetup"_s);
    setWindowTitle(u"Ekran ve Yazici Ayarlari"_s);

    const QStringList sizes{u"7"_s, u"8"_s, u"9"_s, u"10"_s, u"11"_s, u"12"_s, u"14"_s, u"16"_s};
    const QStringList fonts = MonospaceFamilies();
    auto* grid = new QGridLayout(Panel3);
    int row = 0;
    // Captures `row` by reference: each call takes the next grid row, so the calls must stand in
    // the order the fields have on screen.
    const auto addRow = [&](const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption, Panel3);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    };
    EkranFontName = Choices(Panel3, u"EkranFontName"_s, fonts);
    EkranFontSize = Choices(Panel3, u"EkranFontSize"_s, sizes);
    BtnEkranFont = new QPushButton(u"Ekran Fontu..."_s, Panel3);
    BtnEkranFont->setObjectName(u"BtnEkranFont"_s);
    addRow(u"Ekran Font Adı"_s, EkranFontName);
    addRow(u"Ekran Font Büyüklüğü"_s, EkranFontSize);
    grid->addWidget(BtnEkranFont, row++, 1);

    WinSatS = Choices(Panel3, u"WinSatS"_s,
                      {u"45"_s, u"50"_s, u"55"_s, u"60"_s, u"65"_s, u"70"_s, u"75"_s, u"80"_s, u"85"_s});
    WinFontName = Choices(Panel3, u"WinFontName"_s, fonts);
    WinFontSize = Choices(Panel3, u"WinFontSize"_s, sizes);
    BtnWinFont = new QPushButton(u"Windows Fontu..."_s, Panel3);
    BtnWinFont->setObjectName(u"BtnWinFont"_s);
    addRow(u"Windows Satır Sayısı"_s, WinSatS);
    addRow(u"Windows Font Adı"_s, WinFontName);
    addRow(u"Windows Font Büyüklüğü"_s, WinFontSize);
    grid->addWidget(BtnWinFont, row++, 1);

    DosSatS = Choices(Panel3, u"DosSatS"_s, {u"45"_s, u"47"_s, u"50"_s, u"52"_s, u"55"_s, u"57"_s, u"60"_s});
    DosKoyu = new QLineEdit(Panel3);
    DosKoyu->setObjectName(u"DosKoyu"_s);
    DosDar = new QLineEdit(Panel3);
    DosDar->setObjectName(u"DosDar"_s);
    addRow(u"DOS Satır Sayısı"_s, DosSatS);
    addRow(u"DOS Koyu Yazı Komutu"_s, DosKoyu);
    addRow(u"DOS Dar Yazı Modu"_s, DosDar);

    RGCikti = new QGroupBox(u"Standart Çikti Türü"_s, Panel3);
    RGCikti->setObjectName(u"RGCikti"_s);
    RGCiktiGroup = new QButtonGroup(this);
    auto* kinds = new QVBoxLayout(RGCikti);
    const QStringList captions{u"Ekran I"_s, u"Ekran II"_s, u"Excel"_s, u"Dosya"_s};
    // The index serves as button id and as OutputType value at once: 0 "Ekran I", 1 "Ekran II", 2
    // "Excel", 3 "Dosya". Reordering the captions would change what a number means.
    for (int kind = 0; kind < captions.size(); ++kind) {
        auto* radio = new QRadioButton(captions.at(kind), RGCikti);
        radio->setObjectName(u"RGCikti%1"_s.arg(kind));
        RGCiktiGroup->addButton(radio, kind);
        kinds->addWidget(radio);
    }
    // Added last because it spans the rows counted so far: 3 for the screen, 4 for Windows and 3
    // for DOS make `row` 10, so the box stands beside rows 0 to 9.
    grid->addWidget(RGCikti, 0, 2, row, 1);

    connect(BtnEkranFont, &QPushButton::clicked, this, [this] { FontButtonClick(true); });
    connect(BtnWinFont, &QPushButton::clicked, this, [this] { FontButtonClick(false); });
    // Needs the boxes, the edits and the radio group created above.
    LoadFields();
}

int TFPrnSetup::CheckedOutputKind() const
{
    return RGCiktiGroup->checkedId();
}

// Checks the window again although LoadFields did so in the constructor, since a report window may
// have opened or closed between building and showing the form.
void TFPrnSetup::FormShow()
{
    TFSimple::FormShow();
    // The font buttons work on the open report window only.
    const bool windowOpen = TFCikti::OpenWindow() != nullptr;
    BtnEkranFont->setEnabled(windowOpen);
    BtnWinFont->setEnabled(windowOpen);
}

void TFPrnSetup::LoadFields()
{
    using namespace CiktiSettings;
    ShowText(EkranFontName, ScreenFontName(Reader::Setup));
    ShowText(EkranFontSize, ScreenFontSizeText());
    ShowText(WinSatS, WindowsLinesText());
    ShowText(WinFontName, WindowsFontName());
    ShowText(WinFontSize, WindowsFontSizeText(Reader::Setup));
    ShowText(DosSatS, DosLinesText());
    DosKoyu->setText(DosBoldCommand());
    DosDar->setText(DosCondensedCommand());
    // A kind beyond the four (5 XML, 9 printer) shows no choice; saving then keeps it.
    if (QAbstractButton* button = RGCiktiGroup->button(OutputType))
        button->setChecked(true);
    const bool windowOpen = TFCikti::OpenWindow() != nullptr;
    BtnEkranFont->setEnabled(windowOpen);
    BtnWinFont->setEnabled(windowOpen);
}

// Stores the fields, then sets the output kind, clears the configuration cache and updates the
// open window. When a write fails it returns false before those later steps, but the remaining
// fields have still been tried.
bool TFPrnSetup::PostCheck()
{
    using namespace CiktiSettings;
    struct Field
    {
        const char16_t* key;
        QString text;
        bool storeEmpty;
    };
    const Field fields[] = {
        {kScreenFontName, EkranFontName->currentText().trimmed(), false},
        {kScreenFontSize, EkranFontSize->currentText().trimmed(), false},
        {kWindowsLines, WinSatS->currentText().trimmed(), false},
        {kWindowsFontName, WinFontName->currentText().trimmed(), false},
        {kWindowsFontSize, WinFontSize->currentText().trimmed(), false},
        {kDosLines, DosSatS->currentText().trimmed(), false},
        // The raw print commands may be emptied on purpose.
        {kDosBold, DosKoyu->text().trimmed(), true},
        {kDosCondensed, DosDar->text().trimmed(), true},
    };
    bool stored = true;
    // Write stands to the left of &&, so it runs for the later fields even after a failure; the
    // other way round, the first failure would skip them. An empty box is passed over and keeps
    // its stored value unless storeEmpty is set.
    for (const Field& field : fields) {
        if (field.storeEmpty || !field.text.isEmpty())
            stored = Write(QString::fromUtf16(field.key), field.text) && stored;
    }
    if (!stored)
        return false;
    // For this run only: the stored list output kind stays as it is.
    if (const int kind = CheckedOutputKind(); kind >= 0)
        OutputType = kind;
    // Stays between the writes and the getters used for the window below, so that configuration
    // cached before the writes is dropped first.
    ConfigCacheClear();

    if (TFCikti* window = TFCikti::OpenWindow()) {
        // A size that is not a number leaves the window as it was.
        bool ok = false;
        // "abc" or an empty box leaves `ok` false; "0" and "-5" convert but fail the test for a
        // size above zero.
        const int screenSize = EkranFontSize->currentText().trimmed().toInt(&ok);
        if (ok && screenSize > 0)
            window->ApplySetup(EkranFontName->currentText().trimmed(), screenSize, WindowsLinesText(),
                               WindowsFontSizeText(Reader::Window));
    }
    return true;
}

// Serves both buttons: `screen` chooses the pair of boxes that receives the answer, while the
// dialog is the report window's own in both cases. A cancelled dialog leaves the boxes as they
// were.
void TFPrnSetup::FontButtonClick(bool screen)
{
    // Looked up at the click and not remembered from FormShow, because the window may be gone
    // since the buttons were enabled.
    TFCikti* window = TFCikti::OpenWindow();
    if (!window)
        return;
    QString family;
    int size = 0;
    if (!window->AskFont(family, size))
        return;
    (screen ? EkranFontName : WinFontName)->setCurrentText(family);
    (screen ? EkranFontSize : WinFontSize)->setCurrentText(QString::number(size));
}
