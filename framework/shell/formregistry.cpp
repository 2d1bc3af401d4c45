/*
 * Add appends to one process-wide list that Find and ClassNames walk from the front, so when two
 * entries share a name the one registered first wins.
 */
#include "formregistry.h"

#include "formopenrules.h"

#include <QMetaObject>

#include <deque>

namespace {

// A deque keeps the entries where they are, so references handed out stay valid.
std::deque<FormClass>& Entries()
{
    // Built at the first call, so a registration made during another source's static
    // initialization still finds a ready list.
    static std::deque<FormClass> entries;
    return entries;
}

} // namespace

QString FormClass::ClassName() const
{
    return metaObject ? QString::fromLatin1(metaObject->className()) : QString();
}

QString FormClass::FormName() const
{
    return FormOpenRules::FormNameOf(ClassName());
}

const FormClass& FormRegistry::Add(const QMetaObject* metaObject, std::function<QDialog*()> create)
{
    std::deque<FormClass>& entries = Entries();
    // Compares meta object addresses, not names; on a repeat the new factory is dropped.
    for (const FormClass& entry : entries) {
        if (entry.metaObject == metaObject)
            return entry;
    }
    entries.push_back(FormClass{metaObject, std::move(create)});
    return entries.back();
}

// Entries are never removed, so the returned pointer holds until the list is destroyed at exit.
const FormClass* FormRegistry::Find(const QString& name)
{
    for (const FormClass& entry : Entries()) {
        // Class names are plain ASCII identifiers.
        if (entry.ClassName().compare(name, Qt::CaseInsensitive) == 0 ||
            entry.FormName().compare(name, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

QStringList FormRegistry::ClassNames()
{
    QStringList names;
    for (const FormClass& entry : Entries())
        names.append(entry.ClassName());
    return names;
}
