#pragma once

#include "tfstdado.h"

class QImage;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QTabWidget;
class TDBEdit;
class TFieldDataLink;

// The user manual kept in the database (table MANUAL): numbered topics, each with a page
// number, a text and a picture. A classic list form whose record page shows the topic's
// number, title and page over a text and a picture page; the picture is taken from the
// clipboard and stored as PNG. Topics are listed in the order of their numbers read as
// numbers (2 before 10, 1.2 before 1.10).
class TFManual : public TFStdAdo
{
    Q_OBJECT

public:
    explicit TFManual(QWidget* parent = nullptr);
    ~TFManual() override;

    // The order of two topic numbers: runs of digits compare as numbers, the rest as
    // Turkish text. Returns <0, 0 or >0.
    static int TopicOrder(const QString& a, const QString& b);

    // "Hafızadan Al": puts a browsing record into edit (through the form's own edit
    // command, so its rights hold) and takes the clipboard's picture into RESIM. Nothing
    // happens without a picture on the clipboard.
    void PastePicture();
    // Delete on the picture clears RESIM while the record is being edited.
    void DBImage1KeyUp(QKeyEvent* event);

    QFrame* Panel9() const { return mPanel9; }
    TDBEdit* DBEdit2() const { return mDBEdit2; }
    TDBEdit* DBEdit3() const { return mDBEdit3; }
    TDBEdit* DBEdit4() const { return mDBEdit4; }
    QTabWidget* PageControl1() const { return mPageControl1; }
    QPlainTextEdit* DBMemo1() const { return mDBMemo1; }
    QScrollArea* ScrollBox1() const { return mScrollBox1; }
    QLabel* DBImage1() const { return mDBImage1; }
    // The picture shown; null when RESIM is empty.
    QImage Picture() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildRecordPage();
    void BindMemo();
    void BindPicture();
    void ShowPicture();

    QWidget* mRecordArea = nullptr;
    QFrame* mPanel9 = nullptr;
    TDBEdit* mDBEdit2 = nullptr;
    TDBEdit* mDBEdit3 = nullptr;
    TDBEdit* mDBEdit4 = nullptr;
    QTabWidget* mPageControl1 = nullptr;
    QWidget* mTabSheet1 = nullptr;
    QWidget* mTabSheet2 = nullptr;
    QPlainTextEdit* mDBMemo1 = nullptr;
    QScrollArea* mScrollBox1 = nullptr;
    QLabel* mDBImage1 = nullptr;
    QWidget* mDBNavigator1 = nullptr;
    TFieldDataLink* mMemoLink = nullptr;
    TFieldDataLink* mPictureLink = nullptr;
    bool mWritingMemo = false;
};
