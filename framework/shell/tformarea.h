#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QStackedLayout;
class QTabBar;
class QToolButton;

// The main window's place for forms opened beside each other. Each form is a page laid
// over the window's own content (the home page), and the bar "PCForms" at the bottom
// holds one tab per form, the newest first, with the form's caption as its hint and a
// close button. Pages are raised, never hidden, to switch: a form is not shown anew when
// the user changes tabs, and the pages underneath are disabled so that neither keys nor
// shortcuts reach them.
class TFormArea : public QWidget
{
    Q_OBJECT

public:
    // `home` (may be null) is the window's own content; the area takes it as its first page.
    explicit TFormArea(QWidget* home, QWidget* parent = nullptr);
    // Deletes the forms first, while their tabs can still be told.
    ~TFormArea() override;

    QTabBar* TabBar() const { return mTabBar; }
    QToolButton* HomeButton() const { return mHomeButton; }
    QWidget* Home() const { return mHome; }

    // Takes `form` as a page: it becomes a child of the area (a window no more), is shown
    // and brought to the front. The form keeps its own lifetime; a deleted form leaves
    // the area and its tab with it.
    void AddForm(QWidget* form);
    bool HasForm(const QObject* form) const;
    QList<QWidget*> Forms() const;
    // The form page named `objectName`; nullptr when none.
    QWidget* FindForm(const QString& objectName) const;
    // Brings a form's page to the front, showing the form when it had hidden itself;
    // nullptr shows the home page.
    void ShowPage(QWidget* form);
    void ShowHome() { ShowPage(nullptr); }
    // The page in front: a form, or the home page.
    QWidget* CurrentPage() const;

    int TabIndexOf(const QObject* form) const;
    QWidget* FormAtTab(int index) const;
    // Inserts the form's tab at the front and selects it; nothing when it has one. A form
    // not yet in the area is taken in first.
    void InsertTab(QWidget* form, const QString& caption);
    void SetTabCaption(const QObject* form, const QString& caption);
    // Selects the form's tab (and shows its page).
    void SelectTab(QWidget* form);
    // Removes the form's tab; nothing when it has none, so it may be told more than once.
    void RemoveTab(const QObject* form);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TabClicked(int index);
    void TabCloseClicked(int index);
    void UpdateTabRow();
    void FormDestroyed();

    QWidget* mHome = nullptr;
    // The forms taken in; a deleted one is null until the next clean-up.
    QList<QPointer<QWidget>> mForms;
    QPointer<QWidget> mFront;
    QWidget* mPages = nullptr;
    QStackedLayout* mStack = nullptr;
    QWidget* mTabRow = nullptr;
    QTabBar* mTabBar = nullptr;
    QToolButton* mHomeButton = nullptr;
};
