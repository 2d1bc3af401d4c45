#pragma once

class TFMain;

// Changing the lines of the open bill on the sales screen: "+", "-", "Sil" with the cancel
// or waste dialog, the spare panel's delete, "İkram Et", the bill grid's keys and the line
// colours. Binds the screen's controls to the bill of the data module FDM.
class SalesLineChanges
{
public:
    // The screen is not owned and outlives this.
    explicit SalesLineChanges(TFMain& main);
    ~SalesLineChanges();

    void btnArtirClick();
    void btnAzaltClick();
    void btnSilClick();
    void btnBtnSilClick();
    void kramEt1Click();

private:
    TFMain& mMain;
};
