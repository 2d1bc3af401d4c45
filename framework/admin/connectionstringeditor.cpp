/*
 * Edits a connection string as separate fields and builds it again from them. SetConnectionString
 * parses a string into the widgets, and ConnectionString reads the widgets back, checks them and
 * reports the first problem in LError. The selected driver decides which fields are enabled and
 * which are checked. Pressing OK runs the same check, so EditConnectionString gets an accepted
 * dialog only when the fields make a valid string.
 */
#include "connectionstringeditor.h"

#include "connectiondescriptor.h"
#include "databasechoice.h"
#include "formopener.h"
#include "translate.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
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

ConnectionStringEditor::ConnectionStringEditor(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"ConnectionStringEditor"_s);
    setWindowTitle(Translate(u"Veri Baglantisi"_s));
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout();
    CDriver = new QComboBox(this);
    CDriver->setObjectName(u"CDriver"_s);
    CDriver->addItem(u"PostgreSQL"_s, u"QPSQL"_s);
    CDriver->addItem(u"SQLite"_s, u"QSQLITE"_s);
    EServer = Edit(this, u"EServer"_s);
    ECluster = Edit(this, u"ECluster"_s);
    EDatabase = Edit(this, u"EDatabase"_s);
    EUser = Edit(this, u"EUser"_s);
    EFile = Edit(this, u"EFile"_s);
    fields->addRow(u"Sürücü"_s, CDriver);
    fields->addRow(u"Sunucu"_s, EServer);
    fields->addRow(u"Küme Veritabanı"_s, ECluster);
    fields->addRow(u"Veritabanı"_s, EDatabase);
    fields->addRow(u"Kullanıcı"_s, EUser);
    fields->addRow(u"Dosya"_s, EFile);
    layout->addLayout(fields);
    LError = new QLabel(this);
    LError->setObjectName(u"LError"_s);
    LError->setWordWrap(true);
    layout->addWidget(LError);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(u"Buttons"_s);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &ConnectionStringEditor::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ConnectionStringEditor::reject);
    connect(CDriver, &QComboBox::currentIndexChanged, this, [this] { DriverChanged(); });
    ECluster->setText(QString::fromLatin1(kDefaultPostgresCluster));
    // The first driver was selected by addItem before the signal was connected, so the enabled
    // state has to be set once by hand.
    DriverChanged();
}

void ConnectionStringEditor::DriverChanged()
{
    // The item data decides, not the visible caption, so captions can change without touching this
    // test.
    const bool server = CDriver->currentData().toString() == u"QPSQL"_s;
    for (QLineEdit* edit : {EServer, ECluster, EDatabase, EUser})
        edit->setEnabled(server);
    EFile->setEnabled(!server);
}

void ConnectionStringEditor::SetConnectionString(const QString& text)
{
    // Text that cannot be parsed leaves the fields as they are, which in a new editor means the
    // PostgreSQL driver and the default cluster.
    const std::optional<ConnectionDescriptor> descriptor = ConnectionDescriptor::Parse(text);
    if (!descriptor)
        return;
    const bool server = descriptor->backend == SqlBackend::Postgres;
    CDriver->setCurrentIndex(CDriver->findData(server ? u"QPSQL"_s : u"QSQLITE"_s));
    EServer->setText(descriptor->server);
    ECluster->setText(descriptor->cluster);
    // The catalog is shown for a server only; a file connection leaves the database field blank.
    EDatabase->setText(server ? descriptor->catalog : QString());
    EUser->setText(descriptor->user);
    EFile->setText(descriptor->file);
    // setCurrentIndex emits no signal when the index stays the same, so the fields are brought
    // into line explicitly.
    DriverChanged();
}

std::optional<QString> ConnectionStringEditor::ConnectionString()
{
    ConnectionDescriptor descriptor;
    QString error;
    if (CDriver->currentData().toString() == u"QPSQL"_s) {
        descriptor.backend = SqlBackend::Postgres;
        descriptor.server = EServer->text().trimmed();
        descriptor.cluster = ECluster->text().trimmed();
        descriptor.catalog = EDatabase->text().trimmed();
        descriptor.user = EUser->text().trimmed();
        // The checks form one chain, so only the first invalid field is reported, in the order
        // server, cluster, database, user.
        if (!IsValidServerName(descriptor.server))
            error = u"Sunucu adı geçersiz: %1"_s.arg(descriptor.server);
        else if (!IsValidDatabaseName(descriptor.cluster))
            error = u"Küme veritabanı adı geçersiz: %1"_s.arg(descriptor.cluster);
        else if (!IsValidDatabaseName(descriptor.catalog))
            error = u"Veritabanı adı harfle başlamalı; yalnızca harf, rakam ve _ içerebilir: %1"_s.arg(descriptor.catalog);
        else if (!IsValidLoginName(descriptor.user))
            error = u"Kullanıcı adı geçersiz: %1"_s.arg(descriptor.user);
    } else {
        // The file name is not quoted in the string, so a name such as "a;b.db" is refused: the
        // semicolon would end the value after "a".
        descriptor = ConnectionDescriptor::ForFile(EFile->text().trimmed());
        // The file goes into the string as it stands: nothing that would end its value.
        if (descriptor.file.isEmpty() || descriptor.file.contains(u';') || descriptor.file.contains(u'='))
            error = u"Dosya adı geçersiz: %1"_s.arg(descriptor.file);
    }
    // Set on success too, where the empty text removes the message of an earlier attempt.
    LError->setText(error);
    if (!error.isEmpty())
        return std::nullopt;
    return descriptor.ToString();
}

void ConnectionStringEditor::accept()
{
    // With an invalid field the base accept is not called, so the dialog stays open and LError
    // shows the reason.
    if (ConnectionString())
        QDialog::accept();
}

std::optional<QString> EditConnectionString(const QString& current)
{
    ConnectionStringEditor editor(FormMainWindow());
    editor.SetConnectionString(current);
    if (editor.exec() != QDialog::Accepted)
        return std::nullopt;
    // The widgets outlive exec, so the string is built afresh from the fields that accept has just
    // checked.
    return editor.ConnectionString();
}
