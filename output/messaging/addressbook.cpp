#include "addressbook.h"

#include "shownresult.h"

namespace {
AddressBook gNotBuilt;
AddressBook* gCurrent = nullptr;
} // namespace

PrintResult AddressBook::ShowRehber()
{
    return PrintResult::Failure(QString::fromUtf16(kNoAddressBook));
}

AddressBook& CurrentAddressBook()
{
    return gCurrent ? *gCurrent : gNotBuilt;
}

void SetAddressBook(AddressBook* book)
{
    gCurrent = book;
}

bool ShowRehber()
{
    return ShownResult(CurrentAddressBook().ShowRehber());
}
