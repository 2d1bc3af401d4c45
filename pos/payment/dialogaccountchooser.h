#pragma once

#include "roomchargepayer.h"

class QWidget;

// The account chooser of the room charge's card lookup: TFHesapSec shown modally over the
// parent through the form opener.
class DialogAccountChooser : public AccountChooser
{
public:
    // `parent` is not owned and may be null.
    explicit DialogAccountChooser(QWidget* parent = nullptr) : mParent(parent) {}
    std::optional<qint64> ChooseAccount(const QList<AccountCard>& cards) override;

private:
    QWidget* mParent = nullptr;
};
