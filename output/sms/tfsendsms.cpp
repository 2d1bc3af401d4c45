/*
 * Builds the SMS window in code and leaves the sending to mSender. The three handlers that call it
 * first copy the fields over with ToSender; the bulk send and the credit query also copy the
 * results back with FromSender, from a scope guard, so the fields are refreshed even if the call
 * throws. Both pages sit in a tab widget whose bar is hidden.
 */
#include "tfsendsms.h"

#include "guard.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The bulk run's progress window; its button stops the run before the next number.
class ProgressWindow : public SmsProgress
{
public:
    // The range 0 to 1 only fills the constructor; Continue sets the real maximum each time it is
    // asked.
    explicit ProgressWindow(QWidget* parent)
        : mDialog(u"SMS gönderiliyor…"_s, u"Durdur"_s, 0, 1, parent)
    {
        mDialog.setObjectName(u"SmsProgress"_s);
        // Modality does more than block the parent: setValue on a modal QProgressDialog processes
        // events, and that is how a click on the button is noticed while the run occupies the GUI
        // thread.
        mDialog.setWindowModality(Qt::WindowModal);
        mDialog.setMinimumDuration(500);
    }

    bool Continue(int done, int total) override
    {
        // A maximum of 0 with a minimum of 0 would turn the bar into a busy indicator, so the
        // maximum is kept at 1 or more.
        mDialog.setMaximum(qMax(total, 1));
        mDialog.setLabelText(u"%1 / %2"_s.arg(done).arg(total));
        // Has to come before the test below, since a pending click on the button is handled inside
        // this call. Continue(2, 10) shows "2 / 10" and returns false if the button was pressed by
        // then.
        mDialog.setValue(done);
        return !mDialog.wasCanceled();
    }

private:
    QProgressDialog mDialog;
};

} // namespace

TFSendSMS::TFSendSMS(const QStringList& numbers, QWidget* parent) : TFormML(parent), mNumbers(numbers)
{
    setObjectName(u"FSendSMS"_s);
    setWindowTitle(u"Mobilus SMS"_s);
    auto* outer = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    PageControl1->tabBar()->hide();
    outer->addWidget(PageControl1);

    auto* messagePage = new QWidget(PageControl1);
    messagePage->setObjectName(u"TabSheet1"_s);
    auto* messageLayout = new QVBoxLayout(messagePage);
    auto* messageGroup = new QGroupBox(u"Mesajınız"_s, messagePage);
    auto* memoLayout = new QVBoxLayout(messageGroup);
    memMsg = new QPlainTextEdit(messageGroup);
    memMsg->setObjectName(u"memMsg"_s);
    memoLayout->addWidget(memMsg);
    messageLayout->addWidget(messageGroup);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(u"&Mesajı Gönder"_s, messagePage);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BtnVazgec = new QPushButton(u"&Vazgeç"_s, messagePage);
    BtnVazgec->setObjectName(u"BtnVazgec"_s);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BtnVazgec);
    messageLayout->addLayout(buttons);
    // The first page added becomes the current one. With the tab bar hidden, the order of the two
    // addTab calls decides which page the window opens on.
    PageControl1->addTab(messagePage, QString());

    auto* accountPage = new QWidget(PageControl1);
    accountPage->setObjectName(u"TabSheet2"_s);
    auto* accountLayout = new QVBoxLayout(accountPage);
    auto* userGroup = new QGroupBox(u"Kullanıcı Bilgileri"_s, accountPage);
    auto* userForm = new QFormLayout(userGroup);
    const auto line = [](QWidget* parent, const QString& name) {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(name);
        return edit;
    };
    txtUser = line(userGroup, u"txtUser"_s);
    txtPw = line(userGroup, u"txtPw"_s);
    txtPw->setEchoMode(QLineEdit::Password);
    txtCompany = line(userGroup, u"txtCompany"_s);
    userForm->addRow(u"Kullanıcı"_s, txtUser);
    userForm->addRow(u"Şifre"_s, txtPw);
    userForm->addRow(u"Şirket"_s, txtCompany);
    accountLayout->addWidget(userGroup);
    auto* creditGroup = new QGroupBox(u"Kredi - Originator Bilgileri"_s, accountPage);
    auto* creditLayout = new QHBoxLayout(creditGroup);
    txtCredit = line(creditGroup, u"txtCredit"_s);
    cmbOriginator = new QComboBox(creditGroup);
    cmbOriginator->setObjectName(u"cmbOriginator"_s);
    btnGetCreditOriginator = new QPushButton(u"Bilgileri İste"_s, creditGroup);
    btnGetCreditOriginator->setObjectName(u"btnGetCreditOriginator"_s);
    creditLayout->addWidget(txtCredit);
    creditLayout->addWidget(cmbOriginator);
    creditLayout->addWidget(btnGetCreditOriginator);
    accountLayout->addWidget(creditGroup);
    auto* singleGroup = new QGroupBox(u"Özel Mesaj"_s, accountPage);
    auto* singleLayout = new QFormLayout(singleGroup);
    txtGSMNu = line(singleGroup, u"txtGSMNu"_s);
    btnSend = new QPushButton(u"Gönder"_s, singleGroup);
    btnSend->setObjectName(u"btnSend"_s);
    singleLayout->addRow(u"GSM Numarası"_s, txtGSMNu);
    singleLayout->addRow(QString(), btnSend);
    accountLayout->addWidget(singleGroup);
    PageControl1->addTab(accountPage, QString());

    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a line edit
    // such as txtGSMNu could then press one of them and start a send.
    for (QPushButton* button : {BitBtn1, BtnVazgec, btnGetCreditOriginator, btnSend})
        button->setAutoDefault(false);
    // The handlers go through RunGuarded instead of being connected directly, because Qt does not
    // support exceptions leaving a slot through signal delivery.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { RunGuarded([this] { BitBtn1Click(); }); });
    connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnSend, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnSendClick(); }); });
    connect(btnGetCreditOriginator, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { btnGetCreditOriginatorClick(); }); });
}

QStringList TFSendSMS::MessageLines() const
{
    // Empty text gives an empty list, where split would give one empty line. Only one final break
    // is dropped: "a\nb\n" gives a and b, "a\n\n" gives a and an empty line, and a lone "\n" gives
    // one empty line.
    QString text = memMsg->toPlainText();
    if (text.isEmpty())
        return {};
    // A final line break ends the last line; it adds no empty one.
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.split(u'\n');
}

// Overwrites the sender's account, credit and message with what the fields show. After a call that
// changes those values FromSender must run, or the next ToSender would put the old field texts
// back. The list of originators is not copied; only the chosen one goes over.
void TFSendSMS::ToSender()
{
    mSender.account.user = txtUser->text();
    mSender.account.password = txtPw->text();
    mSender.account.company = txtCompany->text();
    mSender.account.originator = cmbOriginator->currentText();
    mSender.credit = txtCredit->text();
    mSender.messageLines = MessageLines();
}

void TFSendSMS::FromSender()
{
    txtUser->setText(mSender.account.user);
    txtPw->setText(mSender.account.password);
    txtCompany->setText(mSender.account.company);
    txtCredit->setText(mSender.credit);
    // The list is rebuilt only when it differs, because clearing it loses the user's choice and
    // selects the first entry, which the next ToSender would then pass on. With A and B listed, B
    // chosen and A and B returned again, B stays chosen.
    QStringList shown;
    for (int i = 0; i < cmbOriginator->count(); ++i)
        shown.append(cmbOriginator->itemText(i));
    if (shown != mSender.originators) {
        cmbOriginator->clear();
        cmbOriginator->addItems(mSender.originators);
        cmbOriginator->setCurrentIndex(mSender.originators.isEmpty() ? -1 : 0);
    }
}

void TFSendSMS::BitBtn1Click()
{
    // Without numbers the click does nothing: no message is shown and the window stays open.
    if (mNumbers.isEmpty())
        return;
    ToSender();
    ProgressWindow progress(this);
    // The lambda limits the guard's life, so the fields are refreshed as the send returns, before
    // the window can be accepted, and also when an exception passes through.
    const bool done = [&] {
        // The account, credit and senders the run read stay in their fields.
        const auto refresh = qScopeGuard([this] { FromSender(); });
        return mSender.SendToAll(mNumbers, progress);
    }();
    // On false the window stays open with the typed message in place, so the user can correct it
    // or try again.
    if (done)
        accept();
}

void TFSendSMS::btnSendClick()
{
    ToSender();
    // The number goes over exactly as typed, and mNumbers plays no part. Nothing is copied back to
    // the fields after this call.
    mSender.SendSingle(txtGSMNu->text());
}

void TFSendSMS::btnGetCreditOriginatorClick()
{
    ToSender();
    // Set up before the query, so whatever the sender had stored by the time of a failure still
    // reaches the fields.
    const auto refresh = qScopeGuard([this] { FromSender(); });
    mSender.GetCreditOriginator();
}
