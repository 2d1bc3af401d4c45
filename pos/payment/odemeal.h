#pragma once

#include "settlement.h"
#include "typedsettings.h"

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

// The settings of the restaurant and member payment screen, one typed getter each.
namespace OdemeAlSettings {

namespace Keys {
extern const Settings::Switch CustomerFromList;
extern const Settings::Switch TableNoAsCardNo;
extern const Settings::Switch PrintBill;
} // namespace Keys

// "Odeme Al"/"Cari Hesabi Listeden Sec": the customer is chosen from a list, not by card.
bool CustomerFromList();
// "OdemeAl"/"MasaNoyu KartNoya Yaz": "Açık" looks the table number up as a card number.
bool TableNoAsCardNo();
// "Adisyon"/"OdemeAl da adisyon ciktisi al": the settled bill is printed.
bool PrintBill();

} // namespace OdemeAlSettings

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
    qint64 total = 0; // TOPLAM in kuruş, with the draft's discount
    QString tur;
    double indOran = 0; // percent
    qint64 mkno = 0;
    QString fkisino;
    qint64 musteriId = 0;
    QString musteriAdi;
    bool fisli = false;
    QString kartNo;
    // The customer card found by number or chosen from the list: the account the open
    // share goes to. None while no card is chosen.
    std::optional<qint64> kartCariId;
};

// The restaurant and member payment screen without its window: the share buttons, the
// customer found by card or chosen from the list, and "&Yazdır", which writes the draft to
// the data module's bill and settles it to the customer account. Until then nothing is
// written, so leaving the screen leaves the bill as it was.
class OdemeAlController
{
public:
    // `dm` and `db` are not owned.
    OdemeAlController(TFDM& dm, TSorvanaDB& db);

    // Reads the open bill into the draft and the customer list.
    void FormShow();
    // The customer is chosen from the list rather than by card number.
    bool ListMode() const;
    // Only cash can be taken: card and open shares stay 0.
    bool CashOnly() const;
    const QList<CardRow>& Customers() const;

    void btnNakitClick();
    void btnKKClick();
    void btnAcikClick();
    // The customer panel shows while the open share is not 0.
    bool CustomerPanelVisible() const;

    // Looks the card up; an unknown number is told and leaves no customer.
    void btnBulClick(const QString& cardNo);
    // The customer `cariId` chosen from the list; 0 chooses none.
    void cbCariCloseUp(qint64 cariId);
    void btnSecimiSilClick();

    enum class Share
    {
        Nakit,
        KKarti,
        Acik
    };
    // The typed share; the refusal text (draft unchanged) when it is not a valid amount.
    // An empty text is 0.
    std::optional<QString> SetShareText(Share share, const QString& text);
    void SetFisli(bool fisli);
    // Right, checks, draft to the bill and the settlement; true when the bill is settled.
    // A refusal is shown and leaves the bill open.
    bool BtnYazClick(SettlementPrompts& prompts);

    const OdemeAlDraft& Draft() const;
    // The draft's total less the shares typed so far, in kuruş (RemainingToPay).
    qint64 Remaining() const;

private:
    struct Card
    {
        qint64 cariId = 0;
        QString unvani, kartTuru;
        double indOran = 0;
    };
    std::optional<Card> ReadCard(const QString& column, const QVariant& key);
    void CardFound(const Card& card);
    void PutWholeTotalOn(qint64 SettlementShares::*share);
    qint64 TotalWithDiscount(double indOran) const;
    void WriteDraftToBill();

    TFDM& mDm;
    TSorvanaDB& mDb;
    QList<CardRow> mCustomers;
    OdemeAlDraft mDraft;
    bool mListMode = false;
};
