#pragma once

class QString;

// The design right as the program's own staff rights give it to the logged-in user (in the
// point of sale: the waiter group's right "FORM TASARIMI", ticked in "Salon Masa ve
// Garson"). HasFormDesignRight asks it when the user has no "FORM TASARIMI" row of USERD.
// Installed by the program's services; none in the back office.
class StaffDesignRight
{
public:
    virtual ~StaffDesignRight() = default;
    // Whether the logged-in user's staff rights hold the design right. Throws EDatabaseError.
    virtual bool Held() = 0;
};

// Installs `right` (nullptr: none).
void SetStaffDesignRight(StaffDesignRight* right);
// Whether the installed staff design right holds for `user`: false without one, or when
// `user` is not the logged-in user. Throws EDatabaseError.
bool StaffDesignRightHeld(const QString& user);
