/*
 * Runs the text report designer as a dialog: a memo whose first line is the SQL and whose further
 * lines are the report template, above a grid with the query's result. The usual path is F2 to run
 * the first line, F3 to append a template made from the grid's columns, F4 to try the report and
 * F5 to save it. The commands share the memo and one query object, and F3 needs that query open.
 * The memo text as last loaded or saved is kept beside them and decides whether unsaved work is
 * asked about. Grid designs are stored apart from report files, as a statement plus a column
 * layout.
 */
#include "tfraportas.h"

#include "appglobals.h"
#include "auditlog.h"
#include "ciktisettings.h"
#include "dialogroutines.h"
#include "dialogs.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "filedialogs.h"
#include "fileutils.h"
#include "gridexport.h"
#include "gridlayoutstate.h"
#include "gridsnapshot.h"
#include "inifile.h"
#include "listformoutput.h"
#include "raportasroutines.h"
#include "reporthostsettings.h"
#include "reportstatement.h"
#include "settings.h"
#include "sitefolder.h"
#include "sqlroutines.h"
#include "tddset.h"
#include "tfalansec.h"
#include "tffilitre.h"
#include "tfield.h"
#include "tfsdm.h"
#include "tgridview.h"
#include "typedsettings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kRuler =
    u".........1.........2.........3.........4.........5.........6.........7.........8.........9.........100(A4).......110"_s;
const QString kGridDesignFolder = u"RprX"_s;
// Where F1 looks for report files first.
const QString kReportFileFolder = u"Rpr"_s;
// SaveGridDesign and LoadGridDesign both go by this section and view name. Changing either would
// leave the designs already saved without their statement or their columns.
const QString kGridDesignSection = u"Rapor Tasarim"_s;
const QString kGridViewName = u"DBG"_s;

} // namespace

TFRaporTas::TFRaporTas(QWidget* parent) : TFormML(parent)
{
    setObjectName(u"FRaporTas"_s);
    setWindowTitle(u"Rapor Tasarim "_s);
    // The query must exist before BuildControls, which hands it to the grid. Without FSDM it has
    // no connection, and F2 then returns before using it.
    mQuery = std::make_unique<TDDSet>(FSDM ? &FSDM->DB : nullptr);
    BuildControls();
}

TFRaporTas::~TFRaporTas()
{
    // The grid is a child widget and is deleted by the base class only after this class's members,
    // the query among them, are gone. Detaching it here keeps it from reaching a deleted query.
    cxStdGrid->SetDataSet(nullptr);
}

QAction* TFRaporTas::AddCommand(const QString& name, const QString& caption, const QKeySequence& key,
                                void (TFRaporTas::*handler)())
{
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    if (!key.isEmpty())
        action->setShortcut(key);
    // A shortcut works only through a widget that holds its action. Adding the action to the form
    // makes the key work in the whole form, not just where a menu or toolbar shows it.
    addAction(action);
    connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return action;
}

void TFRaporTas::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* menu = new QMenuBar(this);
    menu->setObjectName(u"MainMenu1"_s);
    layout->setMenuBar(menu);
    auto* tools = new QToolBar(this);
    tools->setObjectName(u"ToolBar1"_s);
    layout->addWidget(tools);

    QMenu* file = menu->addMenu(u"Rapor"_s);
    QAction* f1 = AddCommand(u"RaporuYkle1"_s, u"F1 Raporu Seç"_s, Qt::Key_F1, &TFRaporTas::RaporuYkle1Click);
    QAction* f2 = AddCommand(u"N2RaporuYkle1"_s, u"F2 SQL Çalıştır"_s, Qt::Key_F2, &TFRaporTas::N2RaporuYkle1Click);
    QAction* f3 = AddCommand(u"TasarmHazrla1"_s, u"F3 Şablonu Oluştur"_s, Qt::Key_F3, &TFRaporTas::TasarmHazrla1Click);
    QAction* f4 = AddCommand(u"N3RaporuGster1"_s, u"F4 Raporu Göster"_s, Qt::Key_F4, &TFRaporTas::N3RaporuGster1Click);
    QAction* f5 = AddCommand(u"N4RaporTasarmnKaydet1"_s, u"F5 Tasarımı Kaydet"_s, Qt::Key_F5,
                             &TFRaporTas::N4RaporTasarmnKaydet1Click);
    QAction* f6 = AddCommand(u"F6DilDeitir1"_s, u"F6 Dil Değiştir (EN)"_s, Qt::Key_F6, &TFRaporTas::F6DilDeitir1Click);
    QAction* fresh =
        AddCommand(u"YeniRaporaBala1"_s, u"Yeni Rapora Basla"_s, {}, &TFRaporTas::YeniRaporaBala1Click);
    file->addActions({f1, f2, f3, f4, f5, f6, fresh});
    file->addSeparator();
    QMenu* settings = menu->addMenu(u"Ayarlar"_s);
    settings->addAction(AddCommand(u"FontDeitir1"_s, u"Font Degistir"_s, {}, &TFRaporTas::FontDeitir1Click));
    settings->addAction(AddCommand(u"ktlarEkrandaGster1"_s, u"Çiktilari Ekranda Göster"_s, {},
                                   &TFRaporTas::ktlarEkrandaGster1Click));
    settings->addAction(AddCommand(u"ktlarDOSModundaYazdr1"_s, u"Çiktilari DOS Modunda Yazdir"_s, {},
                                   &TFRaporTas::ktlarDOSModundaYazdr1Click));
    QMenu* list = menu->addMenu(u"Liste"_s);
    list->addAction(AddCommand(u"XMLOlarakKaydet1"_s, u"XML Olarak Kaydet"_s, {}, &TFRaporTas::XMLOlarakKaydet1Click));
    list->addAction(AddCommand(u"ListeyiEditEt1"_s, u"Liste Değişiklik Yapılabilir"_s, {},
                               &TFRaporTas::ListeyiEditEt1Click));
    list->addAction(AddCommand(u"AKaydet"_s, u"Tasarımı Kaydet"_s, {}, &TFRaporTas::AKaydetExecute));
    list->addAction(AddCommand(u"AYukle"_s, u"Tasarımı Aç"_s, {}, &TFRaporTas::AYukleExecute));
    list->addAction(AddCommand(u"AExceleGonder"_s, u"Listeyi Excel e Gonder"_s, {}, &TFRaporTas::AExceleGonderExecute));
    list->addAction(AddCommand(u"HTMLGonder"_s, u"Listeyi HTML Gönder"_s, {}, &TFRaporTas::HTMLGonderExecute));
    list->addAction(AddCommand(u"ASorvanaExcel"_s, u"Sorvana Excel"_s, {}, &TFRaporTas::ASorvanaExcelExecute));
    list->addAction(AddCommand(u"AYazdir"_s, u"Yazdır"_s, {}, &TFRaporTas::AYazdirExecute));
    list->addAction(AddCommand(u"OtoKolonGenis"_s, u"Otomatik Kolon Genişliği"_s, {}, &TFRaporTas::OtoKolonGenisExecute));
    auto* close = new QAction(u"Kapat"_s, this);
    close->setObjectName(u"Kapat1"_s);
    connect(close, &QAction::triggered, this, &QDialog::reject);
    menu->addAction(close);

    // The toolbar takes the same action objects as the menu. A second action with the same key
    // would make the shortcut ambiguous, and Qt would then trigger neither.
    tools->addActions({f1, f2, f4, f5, fresh});
    QAction* closeTool = AddCommand(u"ToolButton5"_s, u"Kapat"_s, {}, &TFRaporTas::ToolButton5Click);
    tools->addAction(closeTool);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(u"Tablo :"_s, this));
    tableCB = new QComboBox(this);
    tableCB->setObjectName(u"tableCB"_s);
    tableCB->setEditable(true);
    // By default an editable box adds typed text to its list on Enter. The commands below accept a
    // table only when it is found in the list, so a mistyped name must not get in that way.
    tableCB->setInsertPolicy(QComboBox::NoInsert);
    top->addWidget(tableCB, 1);
    auto* build = new QPushButton(u"SQL Olustur"_s, this);
    build->setObjectName(u"SQLOlutur2"_s);
    connect(build, &QPushButton::clicked, this, [this] { SQLOlutur2Click(); });
    top->addWidget(build);
    auto* structure = new QPushButton(u"Tablo Yapısı "_s, this);
    structure->setObjectName(u"BitBtn1"_s);
    connect(structure, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    top->addWidget(structure);
    auto* fields = new QPushButton(u"Alanları Seç"_s, this);
    fields->setObjectName(u"BtnAlanSec"_s);
    connect(fields, &QPushButton::clicked, this, [this] { BtnAlanSecClick(); });
    top->addWidget(fields);
    top->addWidget(new QLabel(u"Başlık :"_s, this));
    EBaslik = new QLineEdit(this);
    EBaslik->setObjectName(u"EBaslik"_s);
    top->addWidget(EBaslik, 1);
    cb1 = new QCheckBox(u"Word Wrap"_s, this);
    cb1->setObjectName(u"cb1"_s);
    // MM is created further down. The lambda reads the member only when the box is toggled, so
    // nothing may toggle cb1 before the memo exists.
    connect(cb1, &QCheckBox::toggled, this, [this](bool on) {
        MM->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    });
    top->addWidget(cb1);
    layout->addLayout(top);
    // Enter in the table box builds the statement.
    connect(tableCB->lineEdit(), &QLineEdit::returnPressed, this, [this] { SQLOlutur2Click(); });

    auto* split = new QSplitter(Qt::Vertical, this);
    auto* memoPart = new QWidget(split);
    auto* memoLayout = new QVBoxLayout(memoPart);
    memoLayout->setContentsMargins(0, 0, 0, 0);
    auto* ruler = new QLabel(kRuler, memoPart);
    ruler->setObjectName(u"Label1"_s);
    memoLayout->addWidget(ruler);
    MM = new QPlainTextEdit(memoPart);
    MM->setObjectName(u"MM"_s);
    MM->setLineWrapMode(QPlainTextEdit::NoWrap);
    // With this policy the actions added to the memo below make up its context menu, in place of
    // the editor's standard one.
    MM->setContextMenuPolicy(Qt::ActionsContextMenu);
    MM->addAction(AddCommand(u"SQLOlutur1"_s, u"SQL Olustur"_s, {}, &TFRaporTas::SQLOlutur2Click));
    MM->addAction(AddCommand(u"SeiliSatrlarBirletir1"_s, u"Seçili Satirlari Birlestir"_s, {},
                             &TFRaporTas::SeiliSatrlarBirletir1Click));
    MM->addAction(AddCommand(u"SeiliSatrlarBykHarfeevir1"_s, u"Seçili Satirlari Büyük Harfe Çevir"_s, {},
                             &TFRaporTas::SeiliSatrlarBykHarfeevir1Click));
    MM->addAction(AddCommand(u"RaporSablonunuHazirla1"_s, u"Rapor Sablonunu Hazirla"_s, {},
                             &TFRaporTas::TasarmHazrla1Click));
    memoLayout->addWidget(MM);

    auto* gridPart = new QWidget(split);
    auto* gridLayout = new QVBoxLayout(gridPart);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    auto* gridBar = new QHBoxLayout;
    RCLABEL = new QLabel(u"Kayıt  : "_s, gridPart);
    RCLABEL->setObjectName(u"RCLABEL"_s);
    gridBar->addWidget(RCLABEL, 1);
    CBOto = new QCheckBox(u"Oto.Kolon Genişliği"_s, gridPart);
    CBOto->setObjectName(u"CBOto"_s);
    connect(CBOto, &QCheckBox::toggled, this, [this](bool on) { cxStdGrid->SetColumnsFitToWidth(on); });
    gridBar->addWidget(CBOto);
    auto* refresh = new QPushButton(u"Sütunları Yenile"_s, gridPart);
    refresh->setObjectName(u"cxButton10"_s);
    connect(refresh, &QPushButton::clicked, this, [this] { cxStdGrid->SetColumns({}); });
    gridBar->addWidget(refresh);
    gridLayout->addLayout(gridBar);
    cxStdGrid = new TGridView(gridPart);
    cxStdGrid->setObjectName(u"cxStdGrid"_s);
    cxStdGrid->SetFilterRowVisible(true);
    cxStdGrid->SetDataSet(mQuery.get());
    gridLayout->addWidget(cxStdGrid);
    layout->addWidget(split, 1);
}

void TFRaporTas::FormShow()
{
    MM->setFocus();
    ApplyMemoFont();
    try {
        FillTables();
    } catch (const ESystemError& error) {
        // The list stays empty; the statement can still be typed.
        SaveErrorLog(ErrorLogText(error));
    }
    TFormML::FormShow();
}

void TFRaporTas::FormClose(CloseAction& action)
{
    mQuery->Close();
    TFormML::FormClose(action);
}

void TFRaporTas::ApplyMemoFont()
{
    using CiktiSettings::Reader;
    // The stored family and size are the ones FontDeitir1Click writes. The typewriter hint makes
    // Qt look for a fixed-pitch font when the family is not installed, which the template needs
    // because its slots line up by character position.
    QFont font(CiktiSettings::ScreenFontName(Reader::Window));
    font.setPointSize(CiktiSettings::NumberOr(CiktiSettings::ScreenFontSizeText(), 9));
    font.setStyleHint(QFont::TypeWriter);
    MM->setFont(font);
}

TDataSet* TFRaporTas::Query() const
{
    return mQuery.get();
}

QStringList TFRaporTas::MemoLines() const
{
    // Splitting an empty text still gives one empty line, so the list is never empty. The methods
    // that write to lines[0] rely on that.
    return MM->toPlainText().split(u'\n');
}

void TFRaporTas::SetMemoLines(const QStringList& lines)
{
    MM->setPlainText(lines.join(u'\n'));
}

bool TFRaporTas::Changed() const
{
    // The texts themselves are compared, so an edit that is taken back by hand counts as no
    // change.
    return MM->toPlainText() != mUnchangedText;
}

void TFRaporTas::MarkUnchanged()
{
    mUnchangedText = MM->toPlainText();
}

void TFRaporTas::AppendMemo(const QString& text)
{
    MM->appendPlainText(text);
}

void TFRaporTas::LoadReportFile(const QString& path)
{
    QFile file(path);
    // AbortWithError is relied on not to return, here and in the other commands; the next line
    // would otherwise read from a file that is not open.
    if (!file.open(QIODevice::ReadOnly))
        AbortWithError(u"Dosya okunamadı: %1"_s.arg(path));
    // Files carry CR LF line ends, as SaveReportFile writes them, while the memo's lines are split
    // at LF alone.
    MM->setPlainText(QString::fromUtf8(file.readAll()).replace(u"\r\n"_s, u"\n"_s));
    mLastFile = path;
    // This has to follow setPlainText, as it takes the memo's present text as the unchanged one.
    MarkUnchanged();
    MM->setFont(QFont(u"Lucida Console"_s, MM->font().pointSize()));
}

void TFRaporTas::RaporuYkle1Click()
{
    const QString path = OpenFileName(u"Rapor Dosyaları|*.*"_s, QString(), AppSubFolder(kReportFileFolder));
    if (!path.isEmpty())
        LoadReportFile(path);
}

void TFRaporTas::N2RaporuYkle1Click()
{
    MM->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Closing first means that a refused or failed statement leaves no rows of the previous one in
    // the grid, and that F3 then refuses to build a template from them.
    mQuery->Close();
    const QString first = MemoLines().value(0);
    // The typed line is tested here even when there is no database. RunDesignerStatement tests
    // again, on the text with the date macro expanded.
    if (DesignerDenyListHit(first))
        AbortWithError(QString::fromUtf16(kDesignerTablesRefused));
    if (!FSDM)
        return;
    WaitScope wait;
    const QString statement = DesignerStatement(first, ProgramDateSql());
    DesignerRunKind kind = DesignerRunKind::Query;
    try {
        kind = RunDesignerStatement(FSDM->DB, statement);
    } catch (const ESystemError& error) {
        // Refused or failed: the reason is shown, never a success.
        AbortWithError(ReportErrorText(error, &FSDM->DB));
    }
    if (kind == DesignerRunKind::Executed) {
        ShowMsg(QString::fromUtf16(kDesignerStatementDone));
        return;
    }
    // RunDesignerStatement logs only the statements it runs itself, so a query is logged here,
    // also before it is opened.
    WriteAuditLog(u"SQL"_s, QString(), u"UPDDEL"_s, statement);
    try {
        OpenDesignerQuery(*mQuery, statement);
    } catch (const ESystemError& error) {
        AbortWithError(ReportErrorText(error, &FSDM->DB));
    }
    // The new result may have other fields, so the columns set for the previous statement are
    // dropped. F3 reads the grid's columns and would otherwise describe the old ones.
    cxStdGrid->SetColumns({});
    RCLABEL->setText(u" Listelenen  : "_s + QString::number(mQuery->RecordCount()));
    if (EBaslik->text().isEmpty())
        EBaslik->setText(mQuery->TableNameFind() + u" Listesi"_s);
    MM->setLineWrapMode(cb1->isChecked() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TFRaporTas::TasarmHazrla1Click()
{
    if (!mQuery->Active())
        AbortWithError(QString::fromUtf16(kDesignerRunFirst));
    // The template is appended and replaces nothing. A memo of one to three lines, such as a
    // statement with two empty lines below it, gets it without a question; from four lines on a
    // design is assumed to be there already.
    if (MemoLines().size() >= 4 && !Confirm(u"Önceki Tasarım Silinmemiş ; Emin misiniz ?  "_s))
        return;
    QList<DesignerColumn> columns;
    for (const TGridColumn& column : cxStdGrid->Columns()) {
        // A grid column may have no matching field in the query. It is then passed as ftUnknown,
        // and its slot carries the bare field name without a type mark. Hidden columns are passed
        // too, as DesignerTemplate leaves them out.
        const TField* field = mQuery->FindField(column.fieldName);
        columns.append({column.caption.isEmpty() ? column.fieldName : column.caption, column.fieldName,
                        field ? field->DataType() : ftUnknown, column.width, column.visible});
    }
    for (const QString& line : DesignerTemplate(columns, ReportHostSettings::BrandText().trimmed()))
        MM->appendPlainText(line);
}

void TFRaporTas::N3RaporuGster1Click()
{
    WaitScope wait;
    if (FSDM && FSDM->UserName.isEmpty())
        FSDM->UserName = u"Rapor"_s;
    // The trial file is named after the user, cut to 8 characters: "Administrator" gives
    // "Administ".
    const QString name = (FSDM ? FSDM->UserName : u"Rapor"_s).left(8);
    // The scratch copy lives in a folder of this user's own, so that two users never
    // overwrite each other's trial.
    if (!mScratchDir || !mScratchDir->isValid())
        mScratchDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + u"/kavix-rapor-XXXXXX"_s);
    // The folder is kept for later trials of this form, and QTemporaryDir removes it with its
    // content when the member is destroyed.
    if (!mScratchDir->isValid())
        AbortWithError(u"Geçici dosya oluşturulamadı."_s);
    // The member must be set before the call: SaveReportFile compares its path with it to tell a
    // trial from a real save. In the other order the first F4 would mark unsaved work as saved.
    mScratchFile = mScratchDir->filePath(name);
    SaveReportFile(mScratchFile);
    TFFilitre dialog(this);
    dialog.RaporAdi = mScratchFile;
    dialog.RaporuOku();
    CurrentDialogs().ModalForm(dialog.objectName(), [&dialog] { return dialog.exec(); });
}

void TFRaporTas::SaveReportFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        AbortWithError(u"Dosya yazılamadı: %1"_s.arg(path));
    file.write(MemoLines().join(u"\r\n"_s).toUtf8());
    // Writing is buffered, so a full disk may show only when the data is flushed. Without this
    // test such a file would count as saved.
    if (!file.flush())
        AbortWithError(u"Dosya yazılamadı: %1"_s.arg(path));
    // F4's trial copy is no save of the user's work.
    if (path != mScratchFile)
        MarkUnchanged();
}

void TFRaporTas::N4RaporTasarmnKaydet1Click()
{
    // The file F1 opened is proposed under its name in the report folder.
    const QString proposed = mLastFile.isEmpty() ? QString() : QFileInfo(mLastFile).fileName();
    // With no file opened yet the proposal is the bare report folder. A cancelled dialog gives an
    // empty path, and nothing is written.
    const QString path = SaveFileName(u"Rapor Dosyaları|*.*"_s, QString(), RprFolder() + proposed);
    if (!path.isEmpty())
        SaveReportFile(path);
}

void TFRaporTas::F6DilDeitir1Click()
{
    // DesignerTranslation asks the user about each text in turn, so one F6 can open many boxes.
    // The memo is replaced as a whole afterwards, which also clears its undo history.
    SetMemoLines(TranslateDesignerTemplate(MemoLines(), [](const QString& text) { return DesignerTranslation(text); }));
}

void TFRaporTas::YeniRaporaBala1Click()
{
    if (Changed() && !Confirm(u"Değişiklikleri Kaydetmediyseniz Kaybolacaktır  ; Emin misiniz ?"_s))
        return;
    MM->clear();
    MarkUnchanged();
    mQuery->Close();
}

void TFRaporTas::FillTables()
{
    // The table list is read once per form; later calls return here, so callers can ask for it
    // freely.
    if (!FSDM || tableCB->count() > 0)
        return;
    // Adding items to an empty box selects the first of them and overwrites what the user typed,
    // so the text is kept and put back.
    const QString typed = tableCB->currentText();
    tableCB->addItems(DesignerTableNames(FSDM->DB));
    tableCB->setCurrentText(typed);
}

bool TFRaporTas::ChooseFields()
{
    const QString table = tableCB->currentText().trimmed();
    QStringList names;
    if (FSDM) {
        for (const DesignerField& field : DesignerTableFields(FSDM->DB, table))
            names << field.name;
    }
    TFAlanSec dialog(this);
    dialog.SetItems(names, {});
    // Both callers go on only when the dialog was accepted. After a cancel this method has changed
    // nothing in the memo.
    if (CurrentDialogs().ModalForm(dialog.objectName(), [&dialog] { return dialog.exec(); }) != QDialog::Accepted)
        return false;
    const QString statement = FieldChooserStatement(dialog.Chosen(), dialog.Hepsi->isChecked(), table,
                                                    dialog.cbSiralama->currentText());
    QStringList lines = MemoLines();
    // Only the statement is replaced; template lines below it stay, so fields can be chosen again
    // for an existing design.
    lines[0] = statement;
    SetMemoLines(lines);
    return true;
}

void TFRaporTas::BtnAlanSecClick()
{
    FillTables();
    // MatchFixedString ignores case, so "stok" finds STOK. A name that is not in the list ends the
    // command without a message.
    if (tableCB->findText(tableCB->currentText().trimmed(), Qt::MatchFixedString) < 0)
        return;
    ChooseFields();
}

void TFRaporTas::SQLOlutur2Click()
{
    FillTables();
    if (tableCB->currentText().trimmed().isEmpty() ||
        tableCB->findText(tableCB->currentText().trimmed(), Qt::MatchFixedString) < 0)
        return;
    if (!MM->toPlainText().isEmpty() && !Confirm(u"SQL Yeniden Oluşturulacaktır ; Emin misiniz ?"_s))
        return;
    // Clearing the memo leaves the new statement as its only line, so F3 does not ask about an
    // earlier design further down.
    MM->clear();
    // The guard runs on every way out below, so the reminder to save also comes when the user
    // declines one of the later questions.
    const auto done = qScopeGuard(
        [] { ShowMsg(u"Gerekli Değişiklikleri Yaptıktan Sonra Tasarımı Kaydetmeyi Unutmayınız"_s); });
    if (!ChooseFields())
        return;
    if (!Confirm(u"SQL Oluşturuldu, Çalıştırılacaktır ; Devam Edilsin mi ?"_s))
        return;
    N2RaporuYkle1Click();
    if (!Confirm(u"SQL Çalıştırıldı, Rapor Şablonu Oluşturulacaktır ; Devam Edilsin mi ?"_s))
        return;
    TasarmHazrla1Click();
    if (!Confirm(u"Rapor Tasarımı Tamamlandı , Rapor Örneğini Görmek İster misiniz ?"_s))
        return;
    N3RaporuGster1Click();
}

void TFRaporTas::BitBtn1Click()
{
    if (!Confirm(u"Tablo Yapısı Tasarım Alanına Yazdırılacaktır ; Emin misiniz ?"_s))
        return;
    const QString table = tableCB->currentText().trimmed();
    if (!FSDM || table.isEmpty())
        return;
    QList<DesignerField> fields;
    try {
        // The fields are read before anything is changed, so an unknown table leaves the memo and
        // the open query as they were.
        fields = DesignerTableFields(FSDM->DB, table);
    } catch (const ESystemError& error) {
        AbortWithError(error.Message());
    }
    // The structure text takes the place of the statement, so the rows in the grid no longer
    // belong to the memo. With the query closed, F3 asks for a new run first.
    mQuery->Close();
    SetMemoLines(TableStructureText(table, fields));
}

void TFRaporTas::SeiliSatrlarBirletir1Click()
{
    // F2 runs only the first line of the memo. A statement typed over several lines can be
    // selected and joined here: "SELECT KOD", "FROM STOK" becomes "SELECT KOD FROM STOK" on one
    // line. insertText replaces the selection, and undo brings it back.
    QTextCursor cursor = MM->textCursor();
    if (!cursor.hasSelection())
        return;
    QString text = cursor.selectedText();
    // The editor gives its line breaks as paragraph separators.
    text.replace(QChar::ParagraphSeparator, u' ').replace(u'\r', u' ').replace(u'\n', u' ');
    cursor.insertText(text);
}

void TFRaporTas::SeiliSatrlarBykHarfeevir1Click()
{
    QTextCursor cursor = MM->textCursor();
    if (!cursor.hasSelection())
        return;
    const QString text = cursor.selectedText();
    // The Turkish locale keeps the two letters i apart: "listesi" becomes "LİSTESİ" and "ısı"
    // becomes "ISI".
    cursor.insertText(QLocale(QLocale::Turkish).toUpper(text));
}

void TFRaporTas::FontDeitir1Click()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, MM->font(), this, QString(), QFontDialog::MonospacedFonts);
    if (!ok)
        return;
    MM->setFont(font);
    // ApplyMemoFont reads these two settings the next time the form is shown.
    CiktiSettings::Write(QString::fromUtf16(CiktiSettings::kScreenFontName), font.family());
    CiktiSettings::Write(QString::fromUtf16(CiktiSettings::kScreenFontSize), QString::number(font.pointSize()));
}

void TFRaporTas::ktlarEkrandaGster1Click()
{
    WriteDesignerOutputSettings(true);
}

void TFRaporTas::ktlarDOSModundaYazdr1Click()
{
    WriteDesignerOutputSettings(false);
}

void TFRaporTas::XMLOlarakKaydet1Click()
{
    if (!mQuery->Active())
        AbortWithError(QString::fromUtf16(kDesignerRunFirst));
    const QString path = ResolveSitePath(u"Rapor.XML"_s);
    // Only the columns the grid shows are exported, and the target name is fixed, so no file
    // dialog opens.
    WriteGridExport(SnapshotDataSet(*mQuery, cxStdGrid->VisibleFieldNames(), windowTitle()), GridExportFormat::Xml,
                    path);
}

void TFRaporTas::ListeyiEditEt1Click()
{
    // Level 6 is still refused; from 7 on the system password is asked for. Passing both checks
    // leads only to the message below, not to an editable grid.
    if (UserLevel <= 6)
        AbortWithError(QString::fromUtf16(kDesignerLevelTooLow));
    if (!AskSystemPassword())
        AbortWithError(QString::fromUtf16(kDesignerWrongPassword));
    // Rows of a statement's result are never edited in place: that would pass by the rules
    // and the change log of the tables' own forms.
    ShowMsg(QString::fromUtf16(kDesignerNoGridEdit));
}

void TFRaporTas::ToolButton5Click()
{
    // Without changes the form closes at once; the question is put only when the memo differs from
    // its last loaded or saved text.
    if (!Changed() || Confirm(u"Kapatılınca Kaydetmediğiniz Değişiklikler Kaybolacaktır  ; Emin misiniz ?"_s))
        reject();
}

void TFRaporTas::SaveGridDesign(const QString& title)
{
    const QString path = ResolveSitePath(AppSubFolder(kGridDesignFolder) + title);
    // Layout and statement share one file. The layout is written first and the ini object is made
    // afterwards on the same path, so that its section is added to a file that already holds the
    // layout.
    WriteGridLayouts(path, {{kGridViewName, cxStdGrid->State()}});
    IniFile ini(path);
    ini.WriteString(kGridDesignSection, u"SQL"_s, MemoLines().value(0));
    ini.Save();
}

void TFRaporTas::AKaydetExecute()
{
    const QString title = EBaslik->text().trimmed();
    if (title.isEmpty()) {
        EBaslik->setFocus();
        AbortWithError(u"Lütfen Rapor Adını/Başlığını Giriniz"_s);
    }
    if (!Confirm(title + u" Adlı Rapor Tasarımı Saklanacak ; Emin misiniz ?"_s))
        return;
    // The path must be built exactly as in SaveGridDesign, or the question about overwriting would
    // look at another file than the one written.
    if (QFileInfo::exists(ResolveSitePath(AppSubFolder(kGridDesignFolder) + title)) &&
        !Confirm(title + u" Eski Tasarımın Üzerine Kopyalanacak ; Emin misiniz ?"_s))
        return;
    SaveGridDesign(title);
}

void TFRaporTas::LoadGridDesign(const QString& path)
{
    const IniFile ini(path);
    QStringList lines = MemoLines();
    lines[0] = ini.ReadString(kGridDesignSection, u"SQL"_s);
    SetMemoLines(lines);
    // The file is named by its title, so the name gives the title back. Setting it before F2
    // matters, because F2 fills an empty title with one made from the table name.
    EBaslik->setText(QFileInfo(path).fileName());
    N2RaporuYkle1Click();
    // The layout is applied after the statement has run, because F2 resets the grid's columns and
    // would wipe it out. A design without a stored layout keeps the columns F2 gave.
    if (const std::optional<GridViewState> state = ReadGridLayout(path, kGridViewName))
        cxStdGrid->ApplyState(*state);
}

void TFRaporTas::AYukleExecute()
{
    const QString path = OpenFileName(u"Tasarımlar|*.*"_s, QString(), AppSubFolder(kGridDesignFolder));
    if (!path.isEmpty())
        LoadGridDesign(path);
}

ListOutputRequest TFRaporTas::OutputRequest(const QString& title)
{
    // The request holds a bare pointer to the form's query and does not own it, so it may not be
    // used after the form is gone. The third member is left empty.
    ListOutputRequest request{mQuery.get(), cxStdGrid->VisibleFieldNames(), {}, title, objectName()};
    request.parent = this;
    return request;
}

void TFRaporTas::AExceleGonderExecute()
{
    CurrentListFormOutput().ExportList(ListExportKind::Xlsx, OutputRequest(windowTitle()));
}

void TFRaporTas::HTMLGonderExecute()
{
    CurrentListFormOutput().ExportList(ListExportKind::Html, OutputRequest(windowTitle()));
}

void TFRaporTas::ASorvanaExcelExecute()
{
    if (!mQuery->Active())
        AbortWithError(QString::fromUtf16(kDesignerRunFirst));
    WaitScope wait;
    // The fields follow the grid's columns for the export and are all shown again after it.
    const auto restore = qScopeGuard([this] {
        for (TField* field : mQuery->Fields())
            field->SetVisible(true);
    });
    // This export takes the data set itself and no list of columns, so the grid's choice is
    // carried over to the fields. The guard stands before the loop, so the fields are shown again
    // even if the export fails.
    for (TField* field : mQuery->Fields())
        field->SetVisible(cxStdGrid->ColumnVisible(field->FieldName()));
    CurrentListFormOutput().ExportToSpreadsheet(*mQuery, windowTitle());
}

void TFRaporTas::AYazdirExecute()
{
    CurrentListFormOutput().PreviewList(OutputRequest(EBaslik->text()));
}

void TFRaporTas::OtoKolonGenisExecute()
{
    cxStdGrid->BestFitColumns();
}

void ProgramClassicReportDesigner::Show(const QString& sql)
{
    // The designer lives on the stack and this call returns when it is closed. The statement is
    // only put into the memo, not run; it should be a single line, as F2 reads no further than the
    // first.
    TFRaporTas designer;
    if (!sql.isEmpty())
        designer.SetMemoLines({sql});
    // The opener's statement is nothing the user could lose.
    designer.MarkUnchanged();
    CurrentDialogs().ModalForm(designer.objectName(), [&designer] { return designer.exec(); });
}
