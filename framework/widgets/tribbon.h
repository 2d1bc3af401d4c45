#pragma once

#include <QList>
#include <QPointer>
#include <QTabWidget>

class QAction;
class QToolBar;

// A ribbon of tool bars: one tab per group of commands, each a tool bar with large buttons.
// A context tab belongs to a widget and shows only while the focus is inside it (or while
// the owner forces it), as a ribbon's context tabs do.
class TRibbon : public QTabWidget
{
    Q_OBJECT

public:
    explicit TRibbon(QWidget* parent = nullptr);

    // A tab whose tool bar is named `name`; its caption is `caption`.
    QToolBar* AddTab(const QString& name, const QString& caption);
    // A tab shown only while the focus is inside `context`.
    QToolBar* AddContextTab(const QString& name, const QString& caption, QWidget* context);
    // The tool bar named `name`; nullptr when none.
    QToolBar* Bar(const QString& name) const;
    // Adds `actions` to the tab `name` as buttons, a separator for each nullptr.
    void AddActions(const QString& name, const QList<QAction*>& actions);

    // Whether the tab `name` is shown.
    bool TabShown(const QString& name) const;
    // Shows or hides a tab for good (rights); a hidden tab stays hidden whatever the focus.
    void SetTabAllowed(const QString& name, bool allowed);
    // Re-evaluates the context tabs against the widget that has the focus now.
    void UpdateContexts(QWidget* focused);

private:
    struct Tab
    {
        QString name;
        QToolBar* bar = nullptr;
        QPointer<QWidget> context;
        bool hasContext = false;
        bool allowed = true;
    };
    int IndexOf(const QString& name) const;
    void Show(const Tab& tab, bool shown);

    QList<Tab> mTabs;
};
