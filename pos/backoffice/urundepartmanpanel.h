#pragma once

#include <QFrame>
#include <QList>
#include <QStringList>

class QEvent;
class QKeyEvent;
class QLabel;
class QListWidget;
class QPushButton;
struct SaleDepartment;

// "Satış Departmanlar": the departments a product is sold in, one check per department.
// Enter accepts the ticks, Esc leaves them; the window writes what was accepted.
class TUrunDepartmanPanel : public QFrame
{
    Q_OBJECT

public:
    explicit TUrunDepartmanPanel(QWidget* parent = nullptr);

    // One row "KODU:ADI" per department, ticked when its code is in `ticked`.
    void Fill(const QList<SaleDepartment>& departments, const QStringList& ticked);
    // The codes of the ticked rows, in list order.
    QStringList Ticked() const;

    // The product the choice is for, under the caption.
    QLabel* lblUrun = nullptr;
    QListWidget* lstDepartman = nullptr;
    QPushButton* btnAktar = nullptr;
    QPushButton* btnVazgec = nullptr;

Q_SIGNALS:
    void Accepted();
    void Cancelled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Enter accepts, Esc cancels; true when the key was one of them.
    bool HandleKey(QKeyEvent* event);

    // The row a click began on and its tick then; -1 when no click is under way.
    int mPressedRow = -1;
    Qt::CheckState mPressedState = Qt::Unchecked;
};
