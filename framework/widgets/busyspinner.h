#pragma once

#include <QWidget>

class QTimer;

// The turning wheel of the wait windows: it shows that the program is working while a
// long task runs.
class BusySpinner : public QWidget
{
    Q_OBJECT

public:
    explicit BusySpinner(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* mTimer = nullptr;
    int mStep = 0;
};
