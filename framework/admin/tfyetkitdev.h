#pragma once

#include "tfstddev.h"

#include <memory>

struct SqlCondition;

// The rights editor: the USERD rows of one form (RightsFormCaption) and of its report
// menu, with commands that add a row for every user or every group and that give or take
// all rights of a row. Who may change whose row is ruled by RightsRowRefusal; every change
// empties the rights cache, so it holds from the next check on.
class TFYetkiTDev : public TFStdDev
{
    Q_OBJECT

public:
    explicit TFYetkiTDev(QWidget* parent = nullptr);
    ~TFYetkiTDev() override;

    // "Kullanıcıları Ekle", "Grupları Ekle": rows for every user (group) without one, after
    // the question; the list is reopened.
    void KullanclarEkle1Click();
    void GruplarEkle1Click();
    // "Kullanıcıya Tüm Yetkileri Ver", "Kullanıcıdan Tüm Yetkileri Al": the current row's
    // nine rights on or off, saved, and the next row made current.
    void HepsiniVer1Click();
    void mYetkileriAl1Click();

    // The text of the title panel.
    QString TitleText() const;

protected:
    void FormCreate() override;
    void FormShow() override;
    void PCChange() override;

private:
    void AddMissing(bool groups);
    void SetAllRights(bool held);
    void ShowTitle();

    std::unique_ptr<TDDSet> mUsers;
};

// Opens the rights editor as a new modal instance on the USERD rows `condition` selects
// (RightsEditorCondition), for the form RightsFormCaption names; the rights cache is
// emptied when it closes.
void ShowRightsEditorForm(const SqlCondition& condition);
