#include "salesdepartments.h"

#include "tfmain.h"

SalesDepartments::SalesDepartments(TFMain& screen)
    : mScreen(screen)
{
}

void SalesDepartments::DepAyarlari() {}

void SalesDepartments::MenuGoster() {}

void SalesDepartments::cbDeptCloseUp() {}

void SalesDepartments::cbYICloseUp() {}

void SalesDepartments::cbYI2CloseUp() {}
