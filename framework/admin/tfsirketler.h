#pragma once

#include "tformml.h"

#include <optional>

class QAction;
class QPlainTextEdit;
class QTabWidget;
class QToolBar;
class TDBEdit;
class TDBGrid;
class TDBNavigator;
class TDataSource;

// The company definitions "Şirket Tanımları": the companies of the setup database's
// SIRKETLER with their connection strings, which the login offers as a choice. Companies
// are added, edited, deleted (after asking) and saved through the navigator; a new one
// belongs to every module.
class TFSIRKETLER : public TFormML
{
    Q_OBJECT

public:
    explicit TFSIRKETLER(QWidget* parent = nullptr);
    ~TFSIRKETLER() override;

    TDBNavigator* Navigator = nullptr;
    QTabWidget* PC = nullptr;
    QWidget* TSRecord = nullptr;
    TDBGrid* Grid = nullptr;
    TDBEdit* ESIRKETADI = nullptr;
    QPlainTextEdit* MSIRKETCS = nullptr;
    QToolBar* Menu = nullptr;
    QAction* BalantSzdizesiTanmla1 = nullptr;

    // "Bağlantı Sözdizesi Tanımla": the connection of the current company (or of the one
    // being added), edited in the connection-string editor and stored after the user agrees.
    void BalantSzdizesiTanmla1Click();

protected:
    void FormShow() override;
    // The connection-string editor on `current`; std::nullopt when cancelled.
    virtual std::optional<QString> AskConnectionString(const QString& current);

private:
    void ShowCurrentConnection();
    TDataSource* mSource = nullptr;
};
