#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;

// "Klavye": the on-screen keyboard of the product search. A window of its own, without a
// border, that types into the focused edit of the form named in lblFormAdi; its keys never
// take the focus, so the edit keeps it. The close key runs the sales screen's search and
// hides the keyboard.
class TFKlavye : public QWidget
{
    Q_OBJECT

public:
    explicit TFKlavye(QWidget* parent = nullptr);

    // The name of the form the keys type into ("FMain").
    QLabel* lblFormAdi = nullptr;
    // The character keys: A to Z, 0 to 9, "Boşluk" and "<-".
    QList<QToolButton*> Keys;
    // The close key "X".
    QToolButton* SpeedButton1 = nullptr;

    // A character key: "<-" removes the last character, "Boşluk" types a space, any other
    // key its caption. Without a form of lblFormAdi's name it refuses with
    // "Form Set Edilmedi!.." (EAbort); a focus outside an edit is left alone.
    void SpeedButton12Click(const QString& key);
    // The close key: the sales screen's search runs and the keyboard hides.
    void SpeedButton1Click();

private:
    QWidget* TargetForm();

    // The form found for the name last resolved.
    QPointer<QWidget> mTarget;
    QString mTargetName;
};
