#pragma once

// The converter between the old lira (TL) and the new lira (YTL) of the 2005 currency
// reform: 1 new lira = 1,000,000 old lira.

// New lira for an old amount, to the cent: the part below 10,000 old lira (one cent) is
// dropped, and half a cent (5,000 old lira) or more adds a cent. The old amount is first
// rounded to a whole number for that decision.
double OldLiraToNewLira(double oldAmount);
double NewLiraToOldLira(double newAmount);
