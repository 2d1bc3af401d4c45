#pragma once

#include "printersink.h"

// The phone book TFRehber (table REHBER), opened modally from the list forms. The default
// refuses with kNoAddressBook until the program body installs ProgramAddressBook.
class AddressBook
{
public:
    virtual ~AddressBook() = default;
    // Returns when the phone book is closed.
    virtual PrintResult ShowRehber();
};

// Shows TFRehber.
class ProgramAddressBook : public AddressBook
{
public:
    PrintResult ShowRehber() override;
};

inline constexpr char16_t kNoAddressBook[] = u"Rehber bu sürümde henüz yok.";

// The phone book in force; never null.
AddressBook& CurrentAddressBook();
// Installs `book` (not owned; nullptr restores the default).
void SetAddressBook(AddressBook* book);

// The entry point the list forms call: a failure is shown with ShowMsg and gives false.
bool ShowRehber();
