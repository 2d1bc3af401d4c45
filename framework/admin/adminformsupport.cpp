/*
 * Lets the administration forms open lists on a bound condition, chain dataset handlers and be
 * found by name in the form registry.
 */
#include "adminformsupport.h"

#include "formopener.h"
#include "formregistry.h"
#include "ilistform.h"
#include "tddset.h"
#include "tfconfig.h"
#include "tfformlist.h"
#include "tfyetkitdev.h"

int ShowListOnCondition(const FormClass& formClass, const SqlCondition& condition)
{
    FormOpenOptions options;
    options.newInstance = true;
    options.filter = condition.text;
    // The values go to the list before the opener composes its filter and opens it.
    const FormAssign assign = [&condition](QDialog* form) {
        if (auto* list = dynamic_cast<IListForm*>(form))
            list->ListDataSet().eFilterParams = condition.params;
    };
    return ShowForm(formClass, assign, 0, options);
}

void AppendEventStep(std::function<void(TDataSet&)>& event, std::function<void(TDataSet&)> step)
{
    // The old handler is moved into the new closure before event is overwritten, so repeated calls
    // nest and run in the order they were added.
    event = [before = std::move(event), step = std::move(step)](TDataSet& dataSet) {
        if (before)
            before(dataSet);
        step(dataSet);
    };
}

void RegisterAdminForms()
{
    FormRegistry::Register<TFConfig>();
    FormRegistry::Register<TFFormList>();
    FormRegistry::Register<TFYetkiTDev>();
}
