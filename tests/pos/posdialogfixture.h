#pragma once

#include "posfixture.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>

// The point of sale's small dialogs on a bill of the POS data module: the bill tables of
// PosTest, the feature table and the operation rights, a dialog shown offscreen and found
// again by its controls' names. A dialog that frees itself when closed is held weakly.
class PosDialogTest : public PosTest
{
protected:
    void SetUp() override
    {
        PosTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateTablesOfForm(
            {schema::FindTable("OZELLIK"), schema::FindTable("GARSONGRUPYETKI"), schema::FindTable("LOG")},
            Main());
    }

    void TearDown() override
    {
        delete mShown.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PosTest::TearDown();
    }

    // Shows `form` (owned by the test until it frees itself) and waits for it.
    template <typename T> T* Show(T* form)
    {
        delete mShown.data();
        mShown = form;
        form->setResult(-1);
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        return form;
    }

    template <typename T> T* Control(const QString& name)
    {
        T* control = mShown ? mShown->findChild<T*>(name) : nullptr;
        EXPECT_NE(control, nullptr) << name.toStdString();
        return control;
    }

    // Whether the dialog is still on screen (one that freed itself is not).
    bool StillShown()
    {
        QCoreApplication::processEvents();
        return mShown && mShown->isVisible();
    }

    // The texts of the large-text messages, in order.
    QStringList PosTexts()
    {
        QStringList texts;
        for (const ScriptedDialogs::PosMessage& message : Dialogs().PosMessages())
            texts.append(message.text);
        return texts;
    }

    void SetRight(int group, const QString& op, int value)
    {
        Main().Exec(QStringLiteral("INSERT INTO GARSONGRUPYETKI (GGRUPID, ISLEMADI, YETKIVAR) VALUES (?, ?, ?)"),
                    {group, op, value});
    }

    QPointer<QWidget> mShown;
};
