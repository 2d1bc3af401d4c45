#pragma once

#include <QLabel>
#include <QString>

class TDataSource;
class TFieldDataLink;

// A label showing one field of its data source's current row, as the sales screen shows
// the table number, cover count and total of the open bill. A tap on it is reported.
class TDBText : public QLabel
{
    Q_OBJECT

public:
    explicit TDBText(QWidget* parent = nullptr);

    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* source);
    QString DataField() const;
    void SetDataField(const QString& name);

Q_SIGNALS:
    void Clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ShowValue();

    TFieldDataLink* mLink;
};
