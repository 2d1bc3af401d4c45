#pragma once

#include "tformml.h"

#include <optional>

class QCheckBox;
class QGroupBox;
class QListWidget;
class QPushButton;

// The check-list chooser "Liste": the caller's items with check boxes, "Seçili Olanları
// &Aktar" to take the ticked ones, "&Kapat" (also Esc) to leave, "&Tümünü Seç" to tick or
// untick them all.
class TFLCSecim : public TFormML
{
    Q_OBJECT

public:
    explicit TFLCSecim(QWidget* parent = nullptr);

    // Offers `items` with those in `checked` ticked, under the window caption `caption`
    // (the designed "Liste" when empty). The ticked items in list order, or std::nullopt
    // when closed with "&Kapat".
    static std::optional<QStringList> Pick(const QString& caption, const QStringList& items,
                                           const QStringList& checked);

    void SetItems(const QStringList& items, const QStringList& checked);
    QStringList CheckedItems() const;

    QGroupBox* GroupBox1 = nullptr;
    QListWidget* CLB = nullptr;
    QPushButton* SB1 = nullptr;     // "Seçili Olanları &Aktar"
    QPushButton* BtnPost = nullptr; // "&Kapat"
    QCheckBox* CBTumu = nullptr;

protected:
    void CBTumuClick();
};
