#pragma once

#include "benchsupport.h"
#include "tdbgrid.h"
#include "tfstdado.h"

#include <functional>
#include <memory>

// The opening of a classic list form as the benches measure it: the form made and shown
// with its first screen read and painted, against the statement its list runs read raw
// plus one paint of the list grid.

// One paint of the list grid of a shown form, in milliseconds.
inline double GridPaint(TFStdAdo& form)
{
    return Milliseconds([&] { form.DBG()->viewport()->repaint(); });
}

// `rounds` openings of the form `open` makes and shows, each against `first` read raw plus
// one paint of the form's list grid.
inline Comparison CompareOpenings(TSorvanaDB& db, const BenchRead& first,
                                  const std::function<std::unique_ptr<TFStdAdo>()>& open, int rounds)
{
    Comparison opening;
    for (int round = 1; round <= rounds; ++round) {
        double paintMs = 0;
        opening.Round(
            round, [&] { return RawRead(db, first); },
            [&] {
                std::unique_ptr<TFStdAdo> form;
                const double ms = Milliseconds([&] { form = open(); });
                paintMs = GridPaint(*form);
                form->close();
                return ms;
            },
            [&] { return paintMs; });
    }
    return opening;
}
