#pragma once

class TFMain;

// The sales screen's department set-up and product lists.
class SalesDepartments
{
public:
    explicit SalesDepartments(TFMain& screen);

    void DepAyarlari();
    void MenuGoster();
    void cbDeptCloseUp();
    void cbYICloseUp();
    void cbYI2CloseUp();

private:
    TFMain& mScreen;
};
