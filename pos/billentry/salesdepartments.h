#pragma once

class TFMain;

// The sales screen's department set-up and product lists: after a login, a department switch
// or a change of the product type filter it loads the department's rates, rebuilds the group
// list of the pickers and refreshes the table map; for the chosen group it lists the products.
// The lists themselves come from the department set-up's queries.
class SalesDepartments
{
public:
    // The screen is not owned; it outlives this.
    explicit SalesDepartments(TFMain& screen);

    // Department set-up for CurrentDepartmentCode (blanks removed); without a department it
    // shows the waiter login, which runs the set-up itself.
    void DepAyarlari();
    // The product list of the group on the current row of the group list; an open list
    // with the same condition is left as it is.
    void MenuGoster();
    // The quick department switch: another department chosen becomes the current one.
    void cbDeptCloseUp();
    // The product type filters of the bill page and of the product page.
    void cbYICloseUp();
    void cbYI2CloseUp();

private:
    // The product type the group list is filtered by: the bill page's or the product page's
    // picker, none on the other pages.
    int ProductTypeFilter() const;

    TFMain& mScreen;
};
