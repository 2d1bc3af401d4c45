#pragma once

#include <QDialog>

#include <optional>
#include <utility>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The replace prompt: the caller's question, the word to edit (preselected) and the
// check box "Tüm aynı kelimeleri değiştir.", laid out in dialog units of its font.
class ReplaceWordDialog : public QDialog
{
    Q_OBJECT

public:
    ReplaceWordDialog(const QString& caption, const QString& prompt, const QString& value,
                      QWidget* parent = nullptr);

    // The edited text and whether every equal word is to be replaced; std::nullopt when
    // cancelled.
    static std::optional<std::pair<QString, bool>> Ask(const QString& caption, const QString& prompt,
                                                       const QString& value);

    QLabel* Prompt = nullptr;
    QLineEdit* Edit = nullptr;
    QCheckBox* ReplaceAll = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;
};
