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

// An existing widget or object given its name, for building a form in place.
template <typename W> W *Named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

template <typename W> W *Named(W *widget, const char *name)
{
    return Named(widget, QString::fromLatin1(name));
}
