#pragma once

#include "classicreportdesigner.h"
#include "listformoutput.h"
#include "tformml.h"

#include <QString>
#include <QStringList>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTemporaryDir;
class TDataSet;
class TDDSet;
class TGridView;

// The older report designer (caption "Rapor Tasarim "): the first line of the memo `MM` is
// a statement that F2 runs into the grid, the lines after it the text template F3 makes
// from the grid's columns; saving the memo gives a report file, F4 tries it in the query
// dialog. The rules are raportasroutines'; the form collects input and shows the result.
class TFRaporTas : public TFormML
{
    Q_OBJECT

public:
    explicit TFRaporTas(QWidget* parent = nullptr);
    ~TFRaporTas() override;

    // The memo's lines; line 0 is the statement.
    QStringList MemoLines() const;
    void SetMemoLines(const QStringList& lines);
    // Appends `text` as the memo's next line(s), as the openers do.
    void AppendMemo(const QString& text);
    // Whether the memo differs from what it was opened, read or last saved with: only then
    // do "Yeni Rapora Basla" and "Kapat" warn that changes would be lost.
    bool Changed() const;
    void MarkUnchanged();
    TDataSet* Query() const;

    // The commands, by the design's handler names.
    void RaporuYkle1Click();          // F1
    void N2RaporuYkle1Click();        // F2
    void TasarmHazrla1Click();        // F3
    void N3RaporuGster1Click();       // F4
    void N4RaporTasarmnKaydet1Click(); // F5
    void F6DilDeitir1Click();         // F6
    void YeniRaporaBala1Click();
    void SQLOlutur2Click();
    void BitBtn1Click();              // "Tablo Yapısı "
    void BtnAlanSecClick();
    void SeiliSatrlarBirletir1Click();
    void SeiliSatrlarBykHarfeevir1Click();
    void FontDeitir1Click();
    void ktlarEkrandaGster1Click();
    void ktlarDOSModundaYazdr1Click();
    void XMLOlarakKaydet1Click();
    void ListeyiEditEt1Click();
    void ToolButton5Click();
    void AKaydetExecute();
    void AYukleExecute();
    void AExceleGonderExecute();
    void HTMLGonderExecute();
    void ASorvanaExcelExecute();
    void AYazdirExecute();
    void OtoKolonGenisExecute();

    // The file parts of F1, F5 and the grid designs, after their dialogs.
    void LoadReportFile(const QString& path);
    void SaveReportFile(const QString& path);
    void SaveGridDesign(const QString& title);
    void LoadGridDesign(const QString& path);
    // The scratch file F4 last wrote; empty before.
    QString ScratchFile() const { return mScratchFile; }

protected:
    void FormShow() override;
    void FormClose(CloseAction& action) override;

private:
    void BuildControls();
    QAction* AddCommand(const QString& name, const QString& caption, const QKeySequence& key,
                        void (TFRaporTas::*handler)());
    void FillTables();
    // The field chooser on the table of `tableCB`; false when cancelled.
    bool ChooseFields();
    void ApplyMemoFont();
    // The grid's rows and shown columns for the list output, under `title`.
    ListOutputRequest OutputRequest(const QString& title);

    std::unique_ptr<TDDSet> mQuery;
    std::unique_ptr<QTemporaryDir> mScratchDir;
    QString mScratchFile;
    QString mLastFile;
    QString mUnchangedText;
    QPlainTextEdit* MM = nullptr;
    QLineEdit* EBaslik = nullptr;
    QComboBox* tableCB = nullptr;
    QLabel* RCLABEL = nullptr;
    QCheckBox* cb1 = nullptr;
    QCheckBox* CBOto = nullptr;
    TGridView* cxStdGrid = nullptr;
};

// The designer as the program installs it: TFRaporTas shown modally on the statement.
class ProgramClassicReportDesigner : public ClassicReportDesigner
{
public:
    void Show(const QString& sql) override;
};
