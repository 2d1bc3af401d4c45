#pragma once

#include "tfstddev.h"

#include <QStringList>

class TDBComboBox;

// The address book "Rehber": contacts of REHBER on the list-and-record form, with SMS to
// the selected contacts, mail through the desktop's mail program, labels and envelopes
// through the laid-out layouts "Etiket.FR3", "KZarf.FR3" and "BZarf.FR3", and the import of
// the customer accounts.
class TFRehber : public TFStdDev
{
    Q_OBJECT

public:
    explicit TFRehber(QWidget* parent = nullptr);

    // The menu's commands and the record page's buttons.
    void F2SMSGnder1Click();
    void MCariClick();
    void F4EMailAt1Click();
    void ekEtiketBas1Click();
    void KkZarfBas1Click();
    void BykZarfBas1Click();
    void btnWebClick();
    void btnEMailClick();
    void SpeedButton1Click();

    // The values of `fieldName` on the list's selected rows, from the last to the first,
    // empty ones left out.
    QStringList SelectedValues(const QString& fieldName);
    // The choices of the group and sex lists, as loaded from their option files.
    const QStringList& GroupChoices() const { return mGroups; }
    const QStringList& SexChoices() const { return mSexes; }

protected:
    void SetupDataSets() override;
    void CreateFields(QFormLayout* layout) override;
    bool HasRecordFields() const override { return true; }
    void FormShow() override;

private:
    void LoadChoices();
    void PrintAddresses(const QString& question, const QString& layout);
    QString CurrentValue(const QString& fieldName);

    QStringList mGroups;
    QStringList mSexes;
    TDBComboBox* mGroupCombo = nullptr;
    TDBComboBox* mSexCombo = nullptr;
};
