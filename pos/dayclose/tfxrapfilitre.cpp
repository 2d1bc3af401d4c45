/*
 * Asks for the start and end time of the X report in a modal window with its own touch pad. The
 * pad keys type into whichever edit has the focus, and confirming rewrites both texts as times
 * before the window closes. The asking function fills the edits, waits for the window, and on
 * acceptance both returns the two texts and stores them in the working values, from which the X
 * report later takes its window.
 */
#include "tfxrapfilitre.h"

#include "formopener.h"
#include "formstyle.h"
#include "guard.h"
#include "possession.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kDefaultStart = u"00:00"_s;
const QString kDefaultEnd = u"23:59"_s;
// The length of "HH:mm". QLineEdit applies it to set texts as well as typed ones, so a longer
// start value is cut to five characters.
constexpr int kTimeLength = 5;

} // namespace

// isEnd picks the fallback for a text that is no time: "abc" gives "00:00" as a start and "23:59"
// as an end. A short "9:5" comes back as "09:05".
QString NormaliseReportTime(const QString& text, bool isEnd)
{
    return TimeWindow::ParseTime(text, isEnd).toString(u"HH:mm"_s);
}

TFXRapFilitre::TFXRapFilitre(QWidget* parent) : TFSimple(parent)
{
    setObjectName(u"FXRapFilitre"_s);
    setWindowTitle(u"X Raporu Saat Aralığını Giriniz..."_s);
    Modal = true;

    auto* layout = new QVBoxLayout(Panel3);
    pnlDepartman = new QLabel(u"Departman Adı"_s, Panel3);
    pnlDepartman->setObjectName(u"pnlDepartman"_s);
    pnlDepartman->setAlignment(Qt::AlignCenter);
    pnlDepartman->setFrameShape(QFrame::StyledPanel);
    pnlDepartman->setFont(FormFont(1.3, true));
    layout->addWidget(pnlDepartman);

    auto* times = new QHBoxLayout;
    lblRaporSaati = new QLabel(u"Rapor Saati"_s, Panel3);
    lblRaporSaati->setObjectName(u"lblRaporSaati"_s);
    lblRaporSaati->setFont(FormFont(1.2, true));
    times->addWidget(lblRaporSaati);
    const auto addEdit = [&](const QString& name) {
        auto* edit = new QLineEdit(Panel3);
        edit->setObjectName(name);
        edit->setMaxLength(kTimeLength);
        edit->setFont(FormFont(1.4, true));
        edit->setMinimumHeight(TouchSize(32));
        times->addWidget(edit);
        return edit;
    };
    EBas = addEdit(u"EBas"_s);
    EBit = addEdit(u"EBit"_s);
    layout->addLayout(times);

    pnlTus = new QWidget(Panel3);
    pnlTus->setObjectName(u"pnlTus"_s);
    auto* pad = new QGridLayout(pnlTus);
    pad->setContentsMargins(0, 0, 0, 0);
    const QStringList captions{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s,
                               u"7"_s, u"8"_s, u"9"_s, u":"_s, u"0"_s};
    // Three keys to a row: index 9, the colon, lands in row 3, column 0, and index 10, the zero,
    // in row 3, column 1. That leaves row 3, column 2 free for btnSil, so a further caption here
    // would collide with it.
    for (qsizetype i = 0; i < captions.size(); ++i) {
        // The colon gets a spelled-out object name; the digits give "btn0" to "btn9".
        const QString name = captions[i] == u":"_s ? u"btnIkiNokta"_s : u"btn"_s + captions[i];
        QPushButton* key = TouchKey(captions[i], name, pnlTus);
        pad->addWidget(key, int(i / 3), int(i % 3));
        connect(key, &QPushButton::clicked, this,
                [this, caption = captions[i]] { RunGuarded([this, caption] { PadKeyClick(caption); }); });
        PadKeys.append(key);
    }
    btnSil = TouchKey(u"Sil"_s, u"btnSil"_s, pnlTus);
    pad->addWidget(btnSil, 3, 2);
    connect(btnSil, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnSilClick(); }); });
    layout->addWidget(pnlTus, 1);

    BtnPost->setText(u"&Raporu Hazırla"_s);
    BtnPost->setDefault(true);
    BtnVazgec->setText(u"&Vazgeç"_s);
    SetTimes(kDefaultStart, kDefaultEnd);
    resize(TouchSize(340), TouchSize(420));
}

void TFXRapFilitre::SetTimes(const QString& start, const QString& end)
{
    EBas->setText(start);
    EBit->setText(end);
}

QString TFXRapFilitre::StartText() const
{
    return EBas->text();
}

QString TFXRapFilitre::EndText() const
{
    return EBit->text();
}

TimeWindow TFXRapFilitre::Window() const
{
    return TimeWindow::Parse(StartText(), EndText());
}

void TFXRapFilitre::FormShow()
{
    // The base runs first, so that the enabling of BtnPost below has the last word.
    TFSimple::FormShow();
    // Asking the window is a step of the X report, whatever the rights on forms say.
    BtnPost->setEnabled(true);
    pnlDepartman->setText(Pos.CurrentDepartmentName);
    EBas->setFocus();
    // With the old time selected, the first character from a keyboard replaces it whole.
    EBas->selectAll();
}

// Read-only and disabled edits count as no edit, so the callers need only test for null. The pad
// therefore works only while the focus stays in one of the edits.
QLineEdit* TFXRapFilitre::FocusedEdit() const
{
    auto* edit = qobject_cast<QLineEdit*>(focusWidget());
    return edit && edit->isEnabled() && !edit->isReadOnly() ? edit : nullptr;
}

void TFXRapFilitre::PadKeyClick(const QString& caption)
{
    QLineEdit* edit = FocusedEdit();
    if (!edit)
        return;
    // Appended, as the pads always type; the edit's length still holds.
    edit->end(false);
    edit->insert(caption);
}

void TFXRapFilitre::btnSilClick()
{
    if (QLineEdit* edit = FocusedEdit())
        edit->clear();
}

// The normalised texts go back into the edits, which is where the accepted handler in
// AskXReportTimes reads them. A text that is no time is replaced by its default, so it does not
// keep the window open.
bool TFXRapFilitre::PostCheck()
{
    SetTimes(NormaliseReportTime(EBas->text(), false), NormaliseReportTime(EBit->text(), true));
    return true;
}

std::optional<std::pair<QString, QString>> AskXReportTimes(const QString& start, const QString& end,
                                                           QWidget* parent)
{
    std::optional<std::pair<QString, QString>> times;
    const FormAssign assign = [&](QDialog* form) {
        if (auto* window = qobject_cast<TFXRapFilitre*>(form)) {
            window->SetTimes(start, end);
            // The texts are copied out while the window still exists, so nothing needs it after
            // the modal call. The handler writes to the local times by reference, which holds
            // because ShowModalForm returns only once the window is closed.
            QObject::connect(window, &QDialog::accepted, window, [window, &times] {
                times = std::make_pair(window->StartText(), window->EndText());
                // The X report reads its window from the working values; "&Vazgeç" leaves
                // them as they were.
                Pos.XReportStartTime = times->first;
                Pos.XReportEndTime = times->second;
            });
        }
    };
    if (ShowModalForm(FormRegistry::Register<TFXRapFilitre>(), assign, 0, parent) != QDialog::Accepted)
        return std::nullopt;
    return times;
}
