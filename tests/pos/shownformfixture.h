#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

// A form `Form` shown offscreen over the fixture `Base`, driven through its controls by name;
// the form is deleted when the test ends.
template <class Form, class Base> class ShownFormTest : public Base
{
protected:
    void TearDown() override
    {
        delete mShown.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Base::TearDown();
    }

    Form* Show()
    {
        auto* form = new Form;
        mShown = form;
        form->setResult(-1);
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        return form;
    }

    template <typename T> T* Control(const QString& name)
    {
        T* control = mShown ? mShown->template findChild<T*>(name) : nullptr;
        EXPECT_NE(control, nullptr) << name.toStdString();
        return control;
    }

    bool StillShown()
    {
        QCoreApplication::processEvents();
        return mShown && mShown->isVisible();
    }

    QPointer<Form> mShown;
};
