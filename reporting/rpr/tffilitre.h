#pragma once

#include "menureports.h"
#include "rprrunner.h"
#include "tformml.h"

#include <QList>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

// The query dialog of the older report files (caption "Sorgu"): seven condition rows over the
// fields the template prints, the free condition, sort and group fields and the output kind;
// its second page edits the report file itself. The work is RprRunner's; the dialog collects
// input and shows the result. While it is open it is the ActiveQueryDialog.
class TFFilitre : public TFormML, public ActiveQueryDialog
{
    Q_OBJECT

public:
    explicit TFFilitre(QWidget* parent = nullptr);
    ~TFFilitre() override;

    // The report file to run: a bare name in the report folder, or a path.
    QString RaporAdi;

    QString ReportName() const override { return RaporAdi; }
    // Reads the report file and prepares the rows; a failure is shown. The opener calls it
    // before showing the dialog.
    void RaporuOku();
    // Builds the conditions and runs the report to the chosen output; a failure is shown and
    // the dialog stays open.
    void RaporlaClick();
    const RprRunner& Runner() const { return mRunner; }
    // "Yeni Rapor Formatı": the reporting tool's definition of the file runs; without one a
    // definition is made from the file and opens in the tool's designer.
    void YeniRaporFormatiClick();
    // A click on the extra-condition frame: the older designer on the whole file.
    void ExtraConditionClick();

    void BitBtn1Click();
    void BDizaynClick();
    void SpeedButton1Click();
    void btnDownloadClick();
    void btnUploadClick();
    void btnNewReportStyleClick();
    void TableCB0Change();
    void RGCiktiTuruClick();

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row
    {
        QComboBox* field = nullptr;
        QLineEdit* first = nullptr;
        QLineEdit* second = nullptr;
        QLabel* firstName = nullptr;
        QLabel* secondName = nullptr;
    };

    void BuildControls();
    void PCChange(int index);
    void SaveDesign();
    void StepValue(int row, QLineEdit* edit, QLabel* name, bool up);
    RprRequest Request() const;

    RprRunner mRunner;
    QList<Row> mRows;
    QLabel* mTitle = nullptr;
    QTabWidget* mPages = nullptr;
    QLineEdit* mExtra = nullptr;
    QComboBox* mOrderBy = nullptr;
    QComboBox* mGroup = nullptr;
    QSpinBox* mLines = nullptr;
    QButtonGroup* mKinds = nullptr;
    QPushButton* mRun = nullptr;
    QWidget* mExtraBox = nullptr;
    QLabel* mPath = nullptr;
    QPlainTextEdit* mEditor = nullptr;
    QCheckBox* mWrap = nullptr;
    QPushButton* mDesign = nullptr;
    QPushButton* mNewStyle = nullptr;
    int mOutputKind = 0;
};

// The report menus' reports through TFFilitre, shown modally.
class QueryDialogMenuReports : public MenuReports
{
public:
    PrintResult ShowFilterDialog(const QString& reportName) override;
};

// Weekday names of the value edits, Sunday first.
QString TurkishWeekday(const QDate& date);
