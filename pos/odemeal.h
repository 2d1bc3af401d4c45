#pragma once

#include "settlement.h"

#include <QList>
#include <QString>
#include <optional>

class TFDM;
class TSorvanaDB;

// The key of "Sil" on the digit strip clears the field; any other key is appended to `text`.
QString DigitStrip(const QString& text, const QString& key);
// The bill type a card of type `kartTuru` gives: one of PERSONEL, ODENMEZ, ZAYII, ZAYI, SATIS,
// IKRAM, else SATIS.
QString BillTypeFromCard(const QString& kartTuru);

// One customer of the customer list (JOQ_CARI of type CARI, group ALICI or PERSONEL).
struct CardRow
{
    qint64 cariId = 0;
    QString unvani, kartTuru;
    QString caption; // UNVANI + " (" + CGRUBU + ")"
};

// What the restaurant and member payment screen collects before it writes anything to the
// bill: the shares in kuruş, the bill type and discount, and the customer.
struct OdemeAlDraft
{
    SettlementShares shares;
    QString tur;
    double indOran = 0; // percent
    qint64 mkno = 0;
    QString fkisino;
    qint64 musteriId = 0;
    QString musteriAdi;
    bool fisli = false;
    QString kartNo;
};

// The restaurant and member payment screen without its window: the share buttons, the
// customer found by card or chosen from the list, and "&Yazdır", which writes the draft to
// the data module's bill and settles it to the customer account.
class OdemeAlController
{
public:
    // `dm` and `db` are not owned.
    OdemeAlController(TFDM& dm, TSorvanaDB& db);

    void FormShow();
    // The customer is chosen from the list rather than by card number.
    bool ListMode() const;
    const QList<CardRow>& Customers() const;

    void btnNakitClick();
    void btnKKClick();
    void btnAcikClick();
    // The customer panel shows while the open share is not 0.
    bool CustomerPanelVisible() const;

    void btnBulClick(const QString& cardNo);
    void cbCariCloseUp(qint64 cariId);
    void btnSecimiSilClick();

    enum class Share
    {
        Nakit,
        KKarti,
        Acik
    };
    // The typed share; the refusal text (draft unchanged) when it is not a valid amount.
    std::optional<QString> SetShareText(Share share, const QString& text);
    // Right, checks, draft to the bill and the settlement; true when the bill is settled.
    bool BtnYazClick(SettlementPrompts& prompts);

    const OdemeAlDraft& Draft() const;

private:
    TFDM& mDm;
    TSorvanaDB& mDb;
    QList<CardRow> mCustomers;
    OdemeAlDraft mDraft;
};
