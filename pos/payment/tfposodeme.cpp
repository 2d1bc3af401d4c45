/*
 * Lays out the room list, the card search and four share fields with their buttons, and passes
 * values between them and PosOdemeController. A typed share is handed over when its field is left
 * or ended with Enter, and again for all fields before settling; both ways go through ShareEdited,
 * which remembers refused text. Choosing a room, searching a card or tapping a share button calls
 * the controller and then redraws through ShowDraft, which also forgets those refusals. Without
 * the data modules there is no controller, and posting is refused.
 */
#include "tfposodeme.h"

#include "amountdue.h"
#include "cardtypeprompt.h"
#include "dialogroutines.h"
#include "formopener.h"
#include "formstyle.h"
#include "guard.h"
#include "tddset.h"
#include "tfdm.h"
#include "tfsdm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 420;
constexpr int kRowHeight = 44;
constexpr int kButtonWidth = 110;

} // namespace

TFPosOdeme::TFPosOdeme(QWidget* parent) : TFSimple(parent)
{
    setObjectName(u"FPosOdeme"_s);
    setWindowTitle(u"Ödeme"_s);
    setWindowFlag(Qt::FramelessWindowHint);
    Modal = true;
    if (FDM && FSDM)
        mController = std::make_unique<PosOdemeController>(*FDM, FSDM->DB);
    mPrompts = std::make_unique<DialogSettlementPrompts>(this);

    auto* layout = new QVBoxLayout(Panel3);
    layout->setContentsMargins(TouchSize(6), TouchSize(6), TouchSize(6), TouchSize(6));
    layout->setSpacing(TouchSize(4));

    DBLMF = new QComboBox(Panel3);
    DBLMF->setObjectName(u"DBLMF"_s);
    DBLMF->setFont(FormFont(1.2, true));
    DBLMF->setMinimumHeight(TouchSize(kRowHeight));
    // Keeps a long room caption from widening the narrow window.
    DBLMF->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Visible while the current index is -1, which ShowDraft sets when no stay is chosen.
    DBLMF->setPlaceholderText(u"Oda Seçiniz"_s);
    layout->addWidget(DBLMF);
    connect(DBLMF, &QComboBox::activated, this, [this](int index) { RunGuarded([this, index] { DBLMFCloseUp(index); }); });

    auto* cardRow = new QHBoxLayout;
    lblKartNo = new QLabel(u"Kart No"_s, Panel3);
    lblKartNo->setObjectName(u"lblKartNo"_s);
    lblKartNo->setFont(FormFont(1.0, true));
    eKartNo = new QLineEdit(Panel3);
    eKartNo->setObjectName(u"eKartNo"_s);
    eKartNo->setFont(FormFont(1.2));
    eKartNo->setMinimumHeight(TouchSize(kRowHeight));
    // Enter (a card reader's last key) searches the card rather than taking the payment.
    eKartNo->installEventFilter(this);
    lblKartNo->setBuddy(eKartNo);
    btnOdaBul = new QPushButton(u"Oda Bul"_s, Panel3);
    btnOdaBul->setObjectName(u"btnOdaBul"_s);
    btnOdaBul->setFont(FormFont(1.1, true));
    btnOdaBul->setMinimumHeight(TouchSize(kRowHeight));
    btnOdaBul->setAutoDefault(false);
    cardRow->addWidget(lblKartNo);
    cardRow->addWidget(eKartNo, 1);
    cardRow->addWidget(btnOdaBul);
    layout->addLayout(cardRow);
    lblOdenecekTutar = AddAmountDue(Panel3, layout);
    connect(btnOdaBul, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnOdaBulClick(); }); });

    auto* shares = new QGridLayout;
    shares->setSpacing(TouchSize(4));
    const auto addShare = [&](PosOdemeController::Share share, QPushButton*& button, const QString& caption,
                              const QString& buttonName, QLineEdit*& edit, const QString& editName) {
        button = new QPushButton(caption, Panel3);
        button->setObjectName(buttonName);
        button->setFont(FormFont(1.2, true));
        button->setMinimumSize(TouchSize(kButtonWidth) * 3 / 4, TouchSize(kRowHeight));
        button->setAutoDefault(false);
        // The share field keeps the focus while the buttons are tapped.
        button->setFocusPolicy(Qt::NoFocus);
        edit = new QLineEdit(Panel3);
        edit->setObjectName(editName);
        edit->setFont(FormFont(1.3, true));
        edit->setMinimumHeight(TouchSize(kRowHeight));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The same number serves as grid row and as index into mShares, so it must be read before
        // push_back. The slot below captures this index and looks the entry up when it runs, so it
        // depends on the entries keeping their order.
        const size_t row = mShares.size();
        shares->addWidget(button, int(row), 0);
        shares->addWidget(edit, int(row), 1);
        mShares.push_back({share, button, edit, {}});
        // The tap does not take the focus, so editingFinished does not fire first. Text still
        // being typed is replaced by the draft in ShowDraft.
        connect(button, &QPushButton::clicked, this, [this, share] {
            RunGuarded([this, share] {
                if (!mController)
                    return;
                mController->ShareButton(share);
                ShowDraft();
            });
        });
        // Fires on Enter and when the field loses the focus, so one edit can arrive here more than
        // once.
        connect(edit, &QLineEdit::editingFinished, this,
                [this, row] { RunGuarded([this, row] { ShareEdited(mShares[row]); }); });
    };
    using Share = PosOdemeController::Share;
    mShares.reserve(4);
    addShare(Share::Nakit, SpeedButton2, u"Nakit"_s, u"SpeedButton2"_s, DBEdit1, u"DBEdit1"_s);
    addShare(Share::KKarti, SpeedButton3, u"K.Kartı"_s, u"SpeedButton3"_s, DBEdit2, u"DBEdit2"_s);
    addShare(Share::Bilet, SpeedButton4, u"Bilet"_s, u"SpeedButton4"_s, DBEdit3, u"DBEdit3"_s);
    addShare(Share::Kredi, SpeedButton5, u"Kredi"_s, u"SpeedButton5"_s, DBEdit4, u"DBEdit4"_s);
    layout->addLayout(shares);
    layout->addStretch();

    BtnOk = BtnPost;
    BtnOk->setObjectName(u"BtnOk"_s);
    BtnOk->setText(u"&Ödeme Al"_s);
    BtnOk->setDefault(true);
    BitBtn2 = BtnVazgec;
    BitBtn2->setObjectName(u"BitBtn2"_s);
    BitBtn2->setText(u"&Vazgeç"_s);
    for (QPushButton* button : {BtnOk, BitBtn2}) {
        button->setFixedSize(TouchSize(kButtonWidth) * 9 / 10, TouchSize(kRowHeight) - 4);
        button->setFont(FormFont(1.1, true));
    }
    // The panel is 8 pixels taller than the buttons: if TouchSize leaves 44 unchanged, they are 40
    // high and the panel is 48.
    Panel1->setFixedHeight(TouchSize(kRowHeight) + 4);

    resize(TouchSize(kWidth), TouchSize(kHeight));
}

// Defaulted here because DialogSettlementPrompts is only forward-declared in the header, and
// unique_ptr needs the complete type to delete it.
TFPosOdeme::~TFPosOdeme() = default;

void TFPosOdeme::FormShow()
{
    TFSimple::FormShow();
    // Taking the payment belongs to the payment, whatever the rights on forms.
    BtnOk->setEnabled(true);
    resize(TouchSize(kWidth), height());
    // Centres the window on the usable part of its screen, after the resize because rect()
    // supplies the size. With 1920 x 1040 available from 0,0 and a window of 240 x 420, the
    // centres are 959,519 and 119,209, so it moves to 840,310.
    if (const QScreen* shown = screen())
        move(shown->availableGeometry().center() - rect().center());
    if (!mController)
        return;
    mController->FormShow();
    DBLMF->clear();
    for (const RoomEntry& room : mController->Rooms())
        DBLMF->addItem(room.caption, room.kno);
    eKartNo->clear();
    // Must follow the filling of the list, because it looks up the draft's stay among the rooms.
    ShowDraft();
    DBLMF->setFocus();
}

void TFPosOdeme::ShowDraft()
{
    if (!mController)
        return;
    for (ShareControls& controls : mShares) {
        controls.edit->setText(ShareText(mController->ShareValue(controls.share)));
        // The typed text has just been replaced, so a refusal recorded for it no longer applies. A
        // null string stands for no refusal.
        controls.refused = QString();
    }
    ShowAmountDue(lblOdenecekTutar, mController->Remaining());
    const qint64 kno = mController->Draft().mkno;
    // Stay 0 means no room and selects nothing. A stay missing from the list ends the same way, as
    // findData returns -1.
    DBLMF->setCurrentIndex(kno > 0 ? DBLMF->findData(kno) : -1);
}

// True means the field no longer stands in the way of posting. The unchanged test comes first, so
// typing back the shown amount gets past an earlier refusal without asking the controller.
bool TFPosOdeme::ShareEdited(ShareControls& controls)
{
    if (!mController)
        return true;
    const QString text = controls.edit->text();
    // A field left as the draft shows it changes nothing.
    if (text == ShareText(mController->ShareValue(controls.share)))
        return true;
    // Enter both ends the field and presses "&Ödeme Al": a refusal is shown once.
    if (!controls.refused.isNull() && text == controls.refused)
        return false;
    if (const std::optional<QString> refusal = mController->SetShareText(controls.share, text)) {
        // The typed text stays for correcting, so "&Ödeme Al" refuses it too rather than
        // taking the payment with the share shown before.
        controls.refused = text;
        // The text is recorded before the message appears: if the message takes the focus,
        // editingFinished can fire again with the same text, and the check above then stays
        // silent.
        ShowMsg(*refusal);
        controls.edit->setFocus();
        controls.edit->selectAll();
        return false;
    }
    controls.refused = QString();
    // Rewrites the accepted text in the draft's own format, so that the next pass finds the field
    // unchanged. setText does not emit editingFinished, so this does not call back.
    controls.edit->setText(ShareText(mController->ShareValue(controls.share)));
    ShowAmountDue(lblOdenecekTutar, mController->Remaining());
    return true;
}

// Stops at the first refused field, which still holds its text. The entries are walked by
// reference because ShareEdited writes the refused text into them.
bool TFPosOdeme::CommitShareEdits()
{
    for (ShareControls& controls : mShares) {
        if (!ShareEdited(controls))
            return false;
    }
    return true;
}

void TFPosOdeme::DBLMFCloseUp(int index)
{
    if (!mController || index < 0)
        return;
    mController->DBLMFCloseUp(DBLMF->itemData(index).toLongLong());
    // Sets the list back to the stay the draft holds, so a choice the controller did not take does
    // not remain on display.
    ShowDraft();
}

void TFPosOdeme::btnOdaBulClick()
{
    if (!mController)
        return;
    mController->btnOdaBulClick(eKartNo->text());
    // The redraw leaves the card number field alone, so the number stays there for correcting.
    ShowDraft();
}

bool TFPosOdeme::PostCheck()
{
    // The fields are committed first, so a share still being typed counts towards the payment. A
    // refusal ends here without a redraw, which would wipe the text to be corrected.
    if (!mController || !CommitShareEdits())
        return false;
    const PosOdemeController::Result result = mController->BtnOkClick(*mPrompts);
    if (result == PosOdemeController::Result::Settled)
        return true;
    ShowDraft();
    if (result == PosOdemeController::Result::NeedsRoom)
        DBLMF->setFocus();
    return false;
}

void TFPosOdeme::BtnVazgecClick()
{
    // The draft is dropped before the base class handles the button.
    if (mController)
        mController->BitBtn2Click();
    TFSimple::BtnVazgecClick();
}

bool TFPosOdeme::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == eKartNo && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunGuarded([this] { btnOdaBulClick(); });
            // Swallows the key, so it reaches neither the line edit nor the dialog's default
            // button. Both the main Return key and the keypad's Enter are caught.
            return true;
        }
    }
    return TFSimple::eventFilter(watched, event);
}

// The bill's data set is tested for being active before it is asked whether it is empty. False
// covers both a missing bill and a cancelled screen.
bool ShowTFPosOdeme(QWidget* parent)
{
    if (!FDM || !FSDM || !FDM->tAdisyon->Active() || FDM->tAdisyon->IsEmpty())
        return false;
    return ShowModalForm(FormRegistry::Register<TFPosOdeme>(), {}, 0, parent) == QDialog::Accepted;
}
