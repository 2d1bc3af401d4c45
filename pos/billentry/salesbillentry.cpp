/*
 * Turns taps and keys on the sales screen into new lines of the open bill. The handlers put the
 * menu dataset FDM->tMenu on a product and call the member UrunEkle, which takes the quantity of
 * the page in view and passes it with the row's STOKID to the free function ::UrunEkle. The menu's
 * current row is thus shared state: listing a group or a search replaces what can be located, and
 * a row must be set before adding. The page shown in MR decides which quantity field counts.
 */
#include "salesbillentry.h"

#include "billentry.h"
#include "departmentsetup.h"
#include "guard.h"
#include "operationrights.h"
#include "possession.h"
#include "tdblookupcombobox.h"
#include "tddset.h"
#include "tfdm.h"
#include "tfield.h"
#include "tfklavye.h"
#include "tfmain.h"
#include "tfozellik.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabWidget>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// These are compared with and assigned to MR's current index, so they must follow the order of its
// tabs.
enum Page
{
    kTablePage = 0,
    kBillPage = 1,
    kProductPage = 2,
    kSearchPage = 3
};

constexpr quint32 kRed = 0xFF0000;

// Lets a press of the return switch through only when `allow` says so; a refused press
// leaves the switch as it was, by mouse or by the space key.
class SwitchPressFilter : public QObject
{
public:
    SwitchPressFilter(QObject* parent, std::function<bool()> allow)
        : QObject(parent), mAllow(std::move(allow))
    {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends a double click in place of the second press, so it must be tested too, or a
        // quick second tap would switch without the check.
        bool press = false;
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            press = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        else if (event->type() == QEvent::KeyPress)
            press = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
        if (!press)
            return QObject::eventFilter(watched, event);
        // Starts as refused, so a check that ends in an exception before giving an answer does not
        // let the press through.
        bool allowed = false;
        RunGuarded([&] { allowed = mAllow(); });
        // Returning true eats the event: the switch never sees the press and so does not toggle.
        return !allowed;
    }

private:
    std::function<bool()> mAllow;
};

// Puts `value` in a quantity picker: its entry when it has one, else typed when it takes
// typing, else a new entry at the end, so "+1" goes on past the list's last quantity.
void SetQuantityText(QComboBox* box, const QString& value)
{
    const int index = box->findText(value);
    if (index >= 0) {
        box->setCurrentIndex(index);
    } else if (box->isEditable()) {
        box->setEditText(value);
    } else {
        // The new entry stays in the list, so the same quantity is found by its text next time and
        // is not added twice.
        box->addItem(value);
        box->setCurrentIndex(box->count() - 1);
    }
}

// A key of 0 counts as no choice, just like an invalid, null or empty one; btnAraSilClick relies
// on this when it resets the search picker to 0.
bool HasKey(const QVariant& key)
{
    return !key.isNull() && key.isValid() && key.toString() != u"0"_s && !key.toString().isEmpty();
}

} // namespace

SalesBillEntry::SalesBillEntry(TFMain& main) : mMain(main)
{
    // The switch is the filter's parent and deletes it. The right is asked at the press because
    // the click comes after the toggle.
    mMain.CBIade->installEventFilter(
        new SwitchPressFilter(mMain.CBIade, [this] { return CBIadeMouseDown(); }));
}

SalesBillEntry::~SalesBillEntry() = default;

// The pages treat their text differently. The tile page uses up the pad's text and signs it, the
// search page keeps its text for the next product, and elsewhere the bill page's picker counts,
// with unreadable text read as 1 and no message. With "3" on the pad and the switch unchecked the
// result is -3.
std::optional<double> SalesBillEntry::PageQuantity()
{
    const auto refuse = [](const QString& text) {
        FDM->ShowPosMessage(u"Geçersiz miktar: "_s + text, false, 20, kRed);
        return std::optional<double>();
    };
    switch (mMain.MR->currentIndex()) {
    case kProductPage: {
        if (mMain.TAdet->text().isEmpty())
            mMain.TAdet->setText(u"1"_s);
        const QString text = mMain.TAdet->text();
        // Emptied before the text is checked, so a refused text is gone too; TabAdetChange
        // appends, and the next digit would otherwise extend it.
        mMain.TAdet->clear();
        const std::optional<double> quantity = ParseQuantity(text);
        if (!quantity)
            return refuse(text);
        // The return switch signs the quantity: "-" is a return.
        return mMain.CBIade->isChecked() ? *quantity : -*quantity;
    }
    case kSearchPage: {
        if (mMain.cbUrunAraAdet->currentText().isEmpty())
            SetQuantityText(mMain.cbUrunAraAdet, u"1"_s);
        const QString text = mMain.cbUrunAraAdet->currentText();
        const std::optional<double> quantity = ParseQuantity(text);
        if (!quantity)
            return refuse(text);
        return quantity;
    }
    default:
        return ParseQuantity(mMain.cbbAdet->currentText()).value_or(1);
    }
}

// Searches only the products listed at the moment; a product outside the chosen group or search
// result gives false.
bool SalesBillEntry::LocateProduct(const QVariant& stokId)
{
    TDDSet& menu = *FDM->tMenu;
    return menu.Active() && menu.Locate(u"STOKID"_s, stokId);
}

void SalesBillEntry::ShowLineCount()
{
    const TDDSet& lines = *FDM->tAdsSatir;
    mMain.lblSatirSayisi->setText(QString::number(lines.Active() ? lines.RecordCount() : 0) + u" Satır"_s);
}

void SalesBillEntry::UrunEkle()
{
    // Read before the menu is checked, so the pad is used up even when there is no product to add.
    const std::optional<double> quantity = PageQuantity();
    if (!quantity)
        return;
    const TDDSet& menu = *FDM->tMenu;
    if (!menu.Active() || menu.IsEmpty())
        return;
    const qint64 stokId = menu.FieldByName(u"STOKID"_s).AsLargeInt();
    // Without a usable bill the page is arranged anew and the bill page's quantity stays. After
    // the other results that quantity goes back to 1, whichever page the product came from.
    switch (::UrunEkle(*FDM, stokId, *quantity, &mMain)) {
    case AddResult::NoBill:
    case AddResult::ClosedBill:
        mMain.MRPageDuzenle();
        return;
    default:
        break;
    }
    SetQuantityText(mMain.cbbAdet, u"1"_s);
}

void SalesBillEntry::btnEkleClick()
{
    // The product list is filled before any group is chosen (the first group's products), so
    // the chosen product is enough, as a tap on its tile is.
    if (!HasKey(mMain.dblkcbb2->KeyValue()))
        return;
    // A product that is not listed adds nothing, yet the focus still returns to the group picker
    // for the next entry.
    if (LocateProduct(mMain.dblkcbb2->KeyValue()))
        UrunEkle();
    mMain.dblkcbb1->setFocus();
}

void SalesBillEntry::dblkcbb1CloseUp()
{
    TDDSet& groups = *mMain.tUGrup;
    // The list is built from the current row of tUGrup, not from the picker, so the row must be
    // moved before MenuGoster. Without a chosen group the row stays where it is.
    if (groups.Active() && HasKey(mMain.dblkcbb1->KeyValue()))
        groups.Locate(u"KODU"_s, mMain.dblkcbb1->KeyValue());
    mMain.MenuGoster();
    mMain.dblkcbb2->showPopup();
}

void SalesBillEntry::SpeedButton1Click()
{
    SetQuantityText(mMain.cbbAdet, QString::number(WholePlusOne(mMain.cbbAdet->currentText())));
}

void SalesBillEntry::btnUrunEkleClick()
{
    mMain.dblkcbb2->hidePopup();
    mMain.MR->setCurrentIndex(mMain.ScreenSettings().ProductSearchActive ? kSearchPage : kProductPage);
    ShowLineCount();
}

void SalesBillEntry::btnEkClick()
{
    ShowTFOzellik(&mMain);
}

void SalesBillEntry::DBCUrunClick(int row)
{
    TDDSet& menu = *FDM->tMenu;
    if (!menu.Active() || row < 0 || row >= menu.RecordCount())
        return;
    // Grid rows count from 0 and records from 1, so row 0 is record 1; the range check above keeps
    // a tap on an outdated row from moving the menu.
    menu.SetRecNo(row + 1);
    UrunEkle();
    ShowLineCount();
}

void SalesBillEntry::cbUGrupCloseUp()
{
    TDDSet& groups = *mMain.tUGrup;
    if (groups.Active() && HasKey(mMain.cbUGrup->KeyValue()))
        groups.Locate(u"KODU"_s, mMain.cbUGrup->KeyValue());
    mMain.MenuGoster();
}

void SalesBillEntry::TabAdetChange(int key)
{
    // Digits are appended: "1" and then "2" make "12". An id without a button changes nothing.
    if (QAbstractButton* button = mMain.TabAdet->button(key))
        mMain.TAdet->setText(mMain.TAdet->text() + button->text());
}

void SalesBillEntry::Button1Click()
{
    mMain.TAdet->clear();
}

// Runs before the toggle, so isChecked still gives the old state: checked means the press leads to
// "-".
bool SalesBillEntry::CBIadeMouseDown()
{
    // Only a turn to "-" takes the right; back to "+" is always allowed.
    if (!mMain.CBIade->isChecked())
        return true;
    // Bill counter and bill number go along with the request, each as an empty text when there is
    // none.
    return CheckOperationRight(u"SATIR IADE IPTAL"_s,
                               {FDM->BillCounter() != 0 ? QString::number(FDM->BillCounter()) : QString(),
                                FDM->tAdisyon->Active() && !FDM->tAdisyon->IsEmpty()
                                    ? FDM->tAdisyon->FieldByName(u"ADISYONNO"_s).AsString()
                                    : QString()});
}

void SalesBillEntry::CBIadeClick()
{
    mMain.CBIade->setText(mMain.CBIade->isChecked() ? u"+"_s : u"-"_s);
}

void SalesBillEntry::SpeedButton2Click()
{
    mMain.MR->setCurrentIndex(kBillPage);
}

void SalesBillEntry::Button2Click()
{
    mMain.MR->setCurrentIndex(kSearchPage);
}

void SalesBillEntry::edtAraKeyUp()
{
    UrunAra();
}

void SalesBillEntry::UrunAra()
{
    const QString text = mMain.edtAra->text();
    // Under three characters the previous list stays as it is, so deleting back to two letters
    // does not empty it.
    if (text.size() < 3)
        return;
    const DeptListOptions options = DeptListOptions::Read(Pos.CurrentDepartmentCode, 0);
    ShowProducts(*FDM->tMenu, ProductSearchCondition(options, text), ProductOrder(options));
}

void SalesBillEntry::btnAraSilClick()
{
    mMain.edtAra->clear();
    mMain.cbUrunList->SetKeyValue(0);
    mMain.cbUrunList->hidePopup();
    mMain.edtAra->setFocus();
}

void SalesBillEntry::SpeedButton8Click()
{
    if (!HasKey(mMain.cbUrunList->KeyValue()))
        return;
    // The search is cleared even if nothing was added, for instance after a refused quantity; only
    // a missing choice leaves the typed text alone.
    if (LocateProduct(mMain.cbUrunList->KeyValue()))
        UrunEkle();
    btnAraSilClick();
}

void SalesBillEntry::DBCUrunAraClick(int row)
{
    TDDSet& menu = *FDM->tMenu;
    if (!menu.Active() || row < 0 || row >= menu.RecordCount())
        return;
    menu.SetRecNo(row + 1);
    // A tapped row goes through the picker, so taps and picker choices share one path;
    // SpeedButton8Click then locates the product again by this key.
    mMain.cbUrunList->SetKeyValue(menu.FieldByName(u"STOKID"_s).Value());
    SpeedButton8Click();
}

void SalesBillEntry::btnArttirClick()
{
    SetQuantityText(mMain.cbUrunAraAdet, QString::number(WholePlusOne(mMain.cbUrunAraAdet->currentText())));
}

void SalesBillEntry::Label2Click()
{
    mMain.edtAra->setFocus();
    // Built on first use and kept. The screen owns it, and the QPointer turns null if it is
    // deleted, so it is then built again.
    if (!mKeyboard)
        mKeyboard = new TFKlavye(&mMain);
    // Widens the keyboard to 480 and scales the height alike: a hint of 240 by 100 becomes 480 by
    // 200. The lower limit of 1 prevents a division by zero.
    if (Pos.BigScreenMode)
        mKeyboard->resize(480,
                          mKeyboard->sizeHint().height() * 480 / std::max(1, mKeyboard->sizeHint().width()));
    mKeyboard->lblFormAdi->setText(u"FMain"_s);
    mKeyboard->show();
}
