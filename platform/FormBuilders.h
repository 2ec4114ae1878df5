#pragma once
// Building a form's widgets in code: a child made with its caption, given its
// name (the objectName is how tests and templates find it) and, on the forms
// laid out in fixed pixels, placed at its rectangle. A form whose parts take
// more than this (a font, a size rule, a hint) keeps its own small builder on
// top of these.

#include "platform/NamedChild.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <utility>

// W(args..., parent), named; a null name leaves the widget unnamed.
template <typename W, typename... Args> W *NamedWidget(QWidget *parent, const char *name, Args &&...args)
{
    auto *made = new W(std::forward<Args>(args)..., parent);
    if (name)
        made->setObjectName(QString::fromLatin1(name));
    return made;
}

// The same, placed at bounds in its parent.
template <typename W, typename... Args>
W *PlacedWidget(QWidget *parent, const char *name, const QRect &bounds, Args &&...args)
{
    W *made = NamedWidget<W>(parent, name, std::forward<Args>(args)...);
    made->setGeometry(bounds);
    return made;
}

// A line edit that shows what is typed as dots.
inline QLineEdit *PasswordEdit(QWidget *parent, const char *name)
{
    auto *edit = NamedWidget<QLineEdit>(parent, name);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// An editable combo box offering items; a typed value is taken as the text
// but never added to the list.
inline QComboBox *ValueCombo(QWidget *parent, const char *name, const QStringList &items)
{
    auto *box = NamedWidget<QComboBox>(parent, name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    return box;
}
