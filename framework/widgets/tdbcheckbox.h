#pragma once

#include <QCheckBox>
#include <QString>

class TDataSource;
class TFieldDataLink;

// A check box bound to a yes/no field: it shows the current row's value and writes the
// field (in edit state) as soon as the user ticks or clears it.
class TDBCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit TDBCheckBox(QWidget* parent = nullptr);
    explicit TDBCheckBox(const QString& text, QWidget* parent = nullptr);

    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* source);
    QString DataField() const;
    void SetDataField(const QString& name);

private:
    void ShowValue();
    void UserToggled();

    TFieldDataLink* mLink;
};
