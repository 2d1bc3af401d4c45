#pragma once

#include "tfstddev.h"

class QPlainTextEdit;
class QPushButton;
class TDataSource;

// "Log Listesi": the change and audit rows of the company database through the view
// LOGLISTESI, read-only. The list forms open it from their record history, filtered on one
// record. Its record page shows the row's content text in a fixed-pitch memo and can put
// the record of a delete row back into its table (undelete.h); an "SQL" or "SQLTEST" row's
// statement can be sent to the report designer.
class TFLog : public TFStdDev
{
    Q_OBJECT

public:
    explicit TFLog(QWidget* parent = nullptr);
    ~TFLog() override;

    // The list is never written: adding, deleting and copying do nothing, and an opener
    // cannot make it writable.
    void SetReadOnly(bool readOnly) override;
    void AEkleExecute() {}
    void ASilExecute() {}
    void ACogaltExecute() {}
    // The select and edit commands only show the record page.
    void SelectRecClick();
    void EditRecClick();

    // "Silinen Kayıdı Geri Al": the current delete row's record back into its table.
    void SpeedButton1Click();
    // "SQL Rapor Tasarıma Gönder": the current row's statement to the report designer.
    void RaporTasarmaGnder1Click();

    // The record page's memo of ICERIK1 and the undelete button.
    QPlainTextEdit* DBMemo1() const { return mMemo; }
    QPushButton* SpeedButton1() const { return mUndelete; }

protected:
    void CreateFields(QFormLayout* layout) override;
    bool HasRecordFields() const override { return true; }
    void FormShow() override;

private:
    void ShowContent();
    QString CurrentText(const QString& field);

    TDataSource* mSource = nullptr;
    QPlainTextEdit* mMemo = nullptr;
    QPushButton* mUndelete = nullptr;
};
