#include "addressbook.h"

#include "formopener.h"
#include "shownresult.h"
#include "tfrehber.h"

#include <QPointer>

namespace {
AddressBook gNotBuilt;
AddressBook* gCurrent = nullptr;
} // namespace

PrintResult AddressBook::ShowRehber()
{
    return PrintResult::Failure(QString::fromUtf16(kNoAddressBook));
}

PrintResult ProgramAddressBook::ShowRehber()
{
    QPointer<TFRehber> form;
    ShowModalForm(form);
    return PrintResult::Success();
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
