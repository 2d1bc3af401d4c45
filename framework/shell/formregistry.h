#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

struct QMetaObject;

// One form class the openers can create: its meta object (class name, base classes,
// class info) and a factory making a new, parentless instance.
struct FormClass
{
    const QMetaObject* metaObject = nullptr;
    std::function<QDialog*()> create;

    // The C++ class name (TFStok).
    QString ClassName() const;
    // The component name its instances take (FSTOK).
    QString FormName() const;
};

// The form classes of the program by name, so menus, navigation commands and openers
// can reach a form they do not include. Registering a class twice keeps the first entry.
class FormRegistry
{
public:
    // Registers T (a QDialog with a default constructor) and returns its entry; the
    // typed openers call it, so a class is known once it has been opened.
    template <class T>
    static const FormClass& Register()
    {
        return Add(&T::staticMetaObject, [] { return static_cast<QDialog*>(new T()); });
    }

    static const FormClass& Add(const QMetaObject* metaObject, std::function<QDialog*()> create);
    // By class name (TFStok) or form name (FSTOK), ignoring case; nullptr when unknown.
    static const FormClass* Find(const QString& name);
    static QStringList ClassNames();
};
