#pragma once

#include <QString>
#include <memory>

class QObject;
class TDBGrid;
class TFMain;

// Changing the lines of the open bill on the sales screen: "+", "-", "Sil" with the cancel
// or waste dialog, the spare panel's delete, "İkram Et", the bill grids' keys and the line
// colours. Binds the screen's controls to the bill of the data module FDM; the rules are in
// linechanges.h.
class SalesLineChanges
{
public:
    // The screen is not owned and outlives this. Colours both bill grids' lines and
    // watches their keys.
    explicit SalesLineChanges(TFMain& main);
    ~SalesLineChanges();

    void btnArtirClick();
    void btnAzaltClick();
    void btnSilClick();
    void btnBtnSilClick();
    void kramEt1Click();
    // A key pressed in a bill grid (`grid` has the focus).
    void dbgrdRDBDKeyDown(TDBGrid& grid);

private:
    // Whether a bill is open and its lines have a current line.
    bool HasLine() const;
    // A bill closed at this terminal or another: "Kapanmış Çekte Değişiklik Yapılamaz.",
    // the bill left; true when it was closed.
    bool RefusedClosed();
    // A reversal line (ADET below 0): "İptal satırı değiştirilemez." in red; true when refused.
    bool RefusedReversal();
    bool CheckRight(const QString& op);
    void ShowLineCount();
    // The cancel or waste dialog; its result (TFSatirSil::Result).
    int AskCancelOrWaste();
    void Refuse(const QString& text);

    TFMain& mMain;
    std::unique_ptr<QObject> mKeyFilter;
};
