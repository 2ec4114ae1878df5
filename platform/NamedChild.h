#pragma once
// A part of a form or module created under its name: the objectName is how
// tests and templates find it.

#include <QString>

template <typename T, typename Parent> T *NamedChild(Parent *parent, const QString &name)
{
    auto *made = new T(parent);
    made->setObjectName(name);
    return made;
}
