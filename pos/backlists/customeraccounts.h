#pragma once

#include <QDate>
#include <QString>

class TDataSet;
class TSorvanaDB;

// The customers of the point of sale (MUSTERI) and their movements (MUSTISL) as the
// customer account window (TFMustC) works them. Headless.

inline constexpr char16_t kCustomerHasMovements[] = u"İşlemleri Olan Kayıt Silinemez";
inline constexpr char16_t kCustomerCodeHasMovements[] = u"İşlemleri Olan Müşterinin Kodu Değiştirilemez";
inline constexpr char16_t kMovementNotChanged[] = u"Müşteri İşlemleri Değiştirilemez";
inline constexpr char16_t kMovementNotDeleted[] = u"Müşteri İşlemleri Silinemez";

// A new customer: TUR "SATIS", BAS `today`, BITIS a year (365 days) on.
void FillNewCustomer(TDataSet& customers, const QDate& today);
// A new movement: TARIH `programDate`, DEPT "KASA", ENO "NAKIT".
void FillNewMovement(TDataSet& movements, const QDate& programDate);

// Whether MUSTISL holds a movement of the customer `code` (compared as the database
// compares text).
bool CustomerHasMovements(TSorvanaDB& db, const QString& code);

// A customer with movements is neither deleted (kCustomerHasMovements) nor given another
// code (kCustomerCodeHasMovements): the delete, or the post of the new code, is refused
// (ShowError, ending the action) after the database was asked, so movements another
// terminal wrote since the list was read count.
void GuardCustomerWrites(TDataSet& customers);
// Movements are only added: starting an edit or a delete is refused with
// kMovementNotChanged or kMovementNotDeleted (ShowError, ending the action).
void GuardMovementWrites(TDataSet& movements);

// SUM(BORC) − SUM(ALACAK) over the customer's movements, summed by the database; 0 for a
// customer without movements.
double CustomerBalance(TSorvanaDB& db, const QString& code);
// "Borç Bakiye : " and the balance in the currency form.
QString CustomerBalanceText(double balance);
