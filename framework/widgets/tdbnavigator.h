#pragma once

#include <QPointer>
#include <QWidget>

#include <array>

class QToolButton;
class TDataSource;

// The button bar of a list: insert (a new row at the end), delete, edit, post (of what is
// typed in a bound grid's open cell too), cancel and refresh on the dataset of its data source, each enabled only when the dataset's state allows it (Insert also
// while a row is being edited or added: it posts that row first). Every action
// runs guarded: a silent abort stays silent, any other failure is shown as a message and
// the dataset keeps its state. A button is named after the navigator (its object name
// followed by "Insert", "Delete", "Edit", "Post", "Cancel" or "Refresh"; without an object
// name just those words), and follows a later change of the navigator's name. Narrower than
// its captions need, it shows the buttons' icons alone (each a finger's square, its caption
// kept as its tooltip), and the captions again once it is given their room.
class TDBNavigator : public QWidget
{
    Q_OBJECT

public:
    enum Button { nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
    Q_ENUM(Button)

    explicit TDBNavigator(QWidget* parent = nullptr);

    TDataSource* DataSource() const { return mSource.data(); }
    // The source is not owned.
    void SetDataSource(TDataSource* source);
    QToolButton* ButtonOf(Button button) const { return mButtons.at(button); }
    // The button's name within the navigator ("Insert", "Delete", …).
    static QString ButtonName(Button button);

    // Runs the button's action as a click does (also when the button is disabled, where it
    // does nothing). Returns whether the action completed.
    bool BtnClick(Button button);

    // The keys of `widget` (usually the navigator's grid) work the navigator: Insert adds a
    // row, Ctrl+Delete deletes one, Esc cancels an edit or insert. The grid's own F2 and Esc
    // of an open cell editor are left to it. The widget is not owned.
    void HandleKeysOf(QWidget* widget);

    // Delete asks "Kayıt silinsin mi ?" first.
    bool ConfirmDelete = true;

    // Whether the buttons show their icons alone, for want of room.
    bool Compact() const { return mCompact; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // A button's action completed.
    void Clicked(TDBNavigator::Button button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateButtons();
    void NameButtons();
    void RunAction(Button button);

    QPointer<TDataSource> mSource;
    QList<QMetaObject::Connection> mConnections;
    std::array<QToolButton*, 6> mButtons{};
    bool mCompact = false;
    // The width the captions need, kept while they are hidden.
    int mCaptionsWidth = 0;
};
