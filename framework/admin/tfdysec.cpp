/*
 * Lets the user pick or create the database the program works on, either a local file or a
 * database on a PostgreSQL server. The server page works in steps: ListDatabases checks the typed
 * login and fills the table, and only then can a row be selected or a new name be compared with
 * the existing ones. mListOpen records that the table holds the answer of a successful listing.
 * Both ways of finishing close the dialog first and then go through RecheckUser, which may run the
 * login again. Slots run inside RunGuarded where they do work that can fail.
 */
#include "tfdysec.h"

#include "dialogroutines.h"
#include "eabort.h"
#include "formopener.h"
#include "formstyle.h"
#include "guard.h"
#include "namedbutton.h"
#include "startup.h"
#include "tflogin.h"
#include "tfsdm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLineEdit* Edit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

} // namespace

// The page order matters: FormShow uses the start mode as a page index, and BtnPostClick takes
// page 1 as the server page. Moving or inserting a tab means changing both.
TFDYSec::TFDYSec(QWidget* parent) : TFormML(parent)
{
    setObjectName(u"FDYSec"_s);
    setWindowTitle(u"Database Operations"_s);
    auto* layout = new QVBoxLayout(this);

    PC = new QTabWidget(this);
    PC->setObjectName(u"PC"_s);
    layout->addWidget(PC, 1);

    // Page 0: the database files of the site.
    auto* filePage = new QWidget(PC);
    filePage->setObjectName(u"TSFile"_s);
    auto* fileLayout = new QVBoxLayout(filePage);
    FLB = new QListWidget(filePage);
    FLB->setObjectName(u"FLB"_s);
    fileLayout->addWidget(FLB);
    PC->addTab(filePage, u"SQLite Dosyası"_s);

    // Page 1: the company databases of the server.
    auto* serverPage = new QWidget(PC);
    serverPage->setObjectName(u"TSServer"_s);
    auto* serverLayout = new QVBoxLayout(serverPage);
    auto* fields = new QFormLayout();
    ESQLServerName = Edit(serverPage, u"ESQLServerName"_s);
    ESQLServerUser = Edit(serverPage, u"ESQLServerUser"_s);
    ESQLServerPsd = Edit(serverPage, u"ESQLServerPsd"_s);
    ESQLServerPsd->setEchoMode(QLineEdit::Password);
    auto* lblServer = new QLabel(u"SQL Server Name"_s, serverPage);
    lblServer->setObjectName(u"lblServerName"_s);
    auto* lblUser = new QLabel(u"SQL User Name"_s, serverPage);
    lblUser->setObjectName(u"lblServerUser"_s);
    auto* lblPsd = new QLabel(u"SQL User Password"_s, serverPage);
    lblPsd->setObjectName(u"lblServerPsd"_s);
    fields->addRow(lblServer, ESQLServerName);
    fields->addRow(lblUser, ESQLServerUser);
    fields->addRow(lblPsd, ESQLServerPsd);
    serverLayout->addLayout(fields);
    RServer = NamedButton(serverPage, u"RServer"_s, u"Show &DBs "_s);
    serverLayout->addWidget(RServer);

    auto* newLabel = new QLabel(u"Create a new database"_s, serverPage);
    newLabel->setObjectName(u"lblYeniDB"_s);
    serverLayout->addWidget(newLabel);
    auto* newRow = new QHBoxLayout();
    lblYeniDBAdi = new QLabel(u"Name"_s, serverPage);
    lblYeniDBAdi->setObjectName(u"lblYeniDBAdi"_s);
    EDBName = Edit(serverPage, u"EDBName"_s);
    YSKur = NamedButton(serverPage, u"YSKur"_s, u"Create"_s);
    newRow->addWidget(lblYeniDBAdi);
    newRow->addWidget(EDBName, 1);
    newRow->addWidget(YSKur);
    serverLayout->addLayout(newRow);
    PB = new QProgressBar(serverPage);
    PB->setObjectName(u"PB"_s);
    PB->setRange(0, 10);
    PB->setValue(0);
    serverLayout->addWidget(PB);
    dbg = new QTableWidget(0, 1, serverPage);
    dbg->setObjectName(u"dbg"_s);
    dbg->setHorizontalHeaderLabels({u"NAME"_s});
    dbg->horizontalHeader()->setStretchLastSection(true);
    dbg->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbg->setSelectionMode(QAbstractItemView::SingleSelection);
    dbg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    serverLayout->addWidget(dbg, 1);
    PC->addTab(serverPage, u"PostgreSQL Sunucusu"_s);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    BtnPost = NamedButton(this, u"BtnPost"_s, u"&Select"_s);
    BtnVazgec = NamedButton(this, u"BtnVazgec"_s, u"&Cancel"_s);
    buttons->addWidget(BtnPost);
    buttons->addWidget(BtnVazgec);
    layout->addLayout(buttons);

    connect(RServer, &QPushButton::clicked, this, [this] { RunGuarded([this] { RServerClick(); }); });
    connect(YSKur, &QPushButton::clicked, this, [this] { RunGuarded([this] { YSKurClick(); }); });
    connect(BtnPost, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnPostClick(); }); });
    connect(BtnVazgec, &QPushButton::clicked, this, [this] { reject(); });
    // Typed and pasted text alike pass the filter.
    connect(EDBName, &QLineEdit::textEdited, this, [this] { EDBNameKeyUp(); });
    // The server name field needs the filter to catch Enter, and the label because a QLabel has no
    // clicked signal.
    ESQLServerName->installEventFilter(this);
    lblYeniDBAdi->installEventFilter(this);
    resize(TouchSize(480), TouchSize(520));
}

void TFDYSec::FormCreate()
{
    TFormML::FormCreate();
    if (!IsTurkishSystem())
        return;
    // The labels are local to the constructor and found again by object name; renaming one there
    // without changing it here would make findChild return null and this call crash.
    findChild<QLabel*>(u"lblServerName"_s)->setText(u"SQL Server Adı"_s);
    findChild<QLabel*>(u"lblServerUser"_s)->setText(u"SQL Kullanıcı Adı"_s);
    findChild<QLabel*>(u"lblServerPsd"_s)->setText(u"SQL Kullanıcı Şifresi"_s);
    RServer->setText(u"Göster"_s);
    findChild<QLabel*>(u"lblYeniDB"_s)->setText(u"Yeni bir veritabanı yarat"_s);
    lblYeniDBAdi->setText(u"Adı"_s);
    BtnPost->setText(u"&Seç"_s);
    BtnVazgec->setText(u"&Vazgeç"_s);
}

void TFDYSec::FormShow()
{
    TFormML::FormShow();
    const DatabaseChoiceStart start = ReadDatabaseChoiceStart();
    // Emptied first so that showing the form again does not list the files twice.
    FLB->clear();
    FLB->addItems(ListDatabaseFiles());
    ESQLServerName->setText(start.server);
    ESQLServerUser->setText(start.login);
    // The stored password never comes back to the screen; an empty field uses it.
    ESQLServerPsd->clear();
    PC->setCurrentIndex(int(start.mode));
    if (ESQLServerName->text().isEmpty())
        ESQLServerName->setFocus();
}

bool TFDYSec::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ESQLServerName && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunGuarded([this, key] { ESQLServerNameKeyDown(key); });
            // Enter is consumed here; passed on, it could also press the dialog's default button
            // and so act on a choice before the list has been seen.
            return true;
        }
    }
    if (watched == lblYeniDBAdi && event->type() == QEvent::MouseButtonRelease)
        lblYeniDBAdiClick();
    return TFormML::eventFilter(watched, event);
}

void TFDYSec::ESQLServerNameKeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        RServerClick();
}

void TFDYSec::EDBNameKeyUp()
{
    const QString kept = DatabaseNameInput(EDBName->text());
    if (kept == EDBName->text())
        return;
    // Setting the text moves the cursor to the end, so its place is worked out beforehand from the
    // number of characters dropped: with five characters, the cursor at 3 and four kept, it goes
    // to 2. A negative result is raised to 0. setText does not emit textEdited, so the filter is
    // not entered again.
    const int cursor = EDBName->cursorPosition() - int(EDBName->text().size() - kept.size());
    EDBName->setText(kept);
    EDBName->setCursorPosition(std::max(cursor, 0));
}

ServerLogin TFDYSec::TypedLogin() const
{
    // Server and user are trimmed, but the password is passed as typed, because blanks can be part
    // of it.
    return {ESQLServerName->text().trimmed(), ESQLServerUser->text().trimmed(), ESQLServerPsd->text()};
}

void TFDYSec::CloseList()
{
    // Flag and rows are reset together, so a row from an earlier server can no longer be selected.
    mListOpen = false;
    dbg->setRowCount(0);
}

// Returns true only after the server has answered, even with an empty list. On a missing field or
// a failed query it has already told the user why, so callers just stop.
bool TFDYSec::ListDatabases()
{
    const bool turkish = IsTurkishSystem();
    if (ESQLServerName->text().trimmed().isEmpty()) {
        ESQLServerName->setFocus();
        ShowMsg(QString::fromUtf16(turkish ? kNoServerNameTr : kNoServerNameEn));
        return false;
    }
    if (ESQLServerUser->text().trimmed().isEmpty()) {
        ESQLServerUser->setFocus();
        ShowMsg(QString::fromUtf16(turkish ? kNoLoginTr : kNoLoginEn));
        return false;
    }
    // The old list goes before the query, so a failed attempt leaves no names that belong to
    // another login.
    CloseList();
    QStringList names;
    try {
        names = ListServerDatabases(TypedLogin());
    } catch (const ESystemError& error) {
        ShowMsg(error.Message());
        return false;
    }
    dbg->setRowCount(int(names.size()));
    for (int row = 0; row < names.size(); ++row)
        dbg->setItem(row, 0, new QTableWidgetItem(names[row]));
    // With no names there is no current row, and BtnPostClick then refuses the selection although
    // the list counts as open.
    if (!names.isEmpty())
        dbg->setCurrentCell(0, 0);
    mListOpen = true;
    dbg->setFocus();
    return true;
}

void TFDYSec::RServerClick()
{
    ListDatabases();
}

void TFDYSec::BtnPostClick()
{
    // The visible page alone decides the mode; whatever is filled in or selected on the other page
    // is ignored.
    const auto mode = PC->currentIndex() == 1 ? DatabaseMode::Server : DatabaseMode::File;
    QString name;
    if (mode == DatabaseMode::Server) {
        if (ESQLServerName->text().trimmed().isEmpty()) {
            ShowMsg(QString::fromUtf16(kSelectNoServer));
            return;
        }
        if (ESQLServerUser->text().trimmed().isEmpty()) {
            ShowMsg(QString::fromUtf16(kSelectNoLogin));
            return;
        }
        // Three conditions guard the read below: a list fetched successfully, a current row, and
        // an item in that cell.
        if (!mListOpen || dbg->currentRow() < 0 || !dbg->item(dbg->currentRow(), 0)) {
            ShowMsg(QString::fromUtf16(kSelectNoList));
            return;
        }
        name = dbg->item(dbg->currentRow(), 0)->text();
    } else {
        if (!FLB->currentItem()) {
            ShowMsg(QString::fromUtf16(kSelectNoList));
            return;
        }
        name = FLB->currentItem()->text();
    }
    if (!AskYesNoCancel(SwitchQuestion(name)))
        return;
    // The switch comes before closing and before the login, so that the user is checked against
    // the new database. If it throws, the dialog stays open and no login follows.
    SwitchDatabase(mode, name, TypedLogin());
    done(QDialog::Accepted);
    RecheckUser(false);
}

void TFDYSec::YSKurClick()
{
    // Listing again each time compares the new name with the server's present databases, not with
    // a list fetched earlier, and it also checks the login fields.
    if (!ListDatabases())
        return;
    const QString name = EDBName->text().trimmed();
    if (name.isEmpty()) {
        EDBName->setFocus();
        ShowMsg(QString::fromUtf16(kNoNewName));
        return;
    }
    for (int row = 0; row < dbg->rowCount(); ++row) {
        // Case is ignored, so "otel" is refused when "OTEL" is in the list.
        if (dbg->item(row, 0) && dbg->item(row, 0)->text().compare(name, Qt::CaseInsensitive) == 0) {
            EDBName->clear();
            EDBName->setFocus();
            ShowMsg(QString::fromUtf16(kNameInList));
            return;
        }
    }
    PB->setValue(PB->value() + 1);
    // On false the dialog stays open with the typed name, so the user can try again.
    if (!CreateServerDatabase(name, TypedLogin()))
        return;
    done(QDialog::Accepted);
    RecheckUser(true);
}

void TFDYSec::RecheckUser(bool onlyWithUser)
{
    // The user proves who they are in the new database: a password is never compared
    // here, so the login runs again.
    if (onlyWithUser && (!FSDM || FSDM->User.isEmpty()))
        return;
    RunLoginAgain();
}

void TFDYSec::RunLoginAgain()
{
    // The login is parented to this form's own parent, because done has already hidden the form.
    ShowLogin(parentWidget());
}

int ShowDatabaseChoiceDialog()
{
    // A QPointer becomes null by itself when the form is destroyed, so it cannot dangle after the
    // modal run.
    QPointer<TFDYSec> form;
    return ShowModalForm(form);
}
