#pragma once

#include "staffdesignright.h"

#include <QStringView>

// The design right of the report designer and the list forms, held by a waiter group.
inline constexpr QStringView kRightFormTasarimi = u"FORM TASARIMI";

// The point of sale's staff design right: the logged-in waiter's group
// (Pos.CurrentWaiterGroupId) holds kRightFormTasarimi. A waiter without a group holds none.
// The first check for a group records the right refused, so it can be granted in "Salon
// Masa ve Garson".
class WaiterGroupDesignRight : public StaffDesignRight
{
public:
    bool Held() override;
};
