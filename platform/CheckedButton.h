#pragma once
// Checking one button of an exclusive group from code, where a stored value
// may also stand for none of them (an exclusive group refuses to clear its
// checked button otherwise).

#include <QAbstractButton>
#include <QButtonGroup>

inline void CheckOnly(QButtonGroup *group, const QAbstractButton *checked)
{
    group->setExclusive(false);
    for (QAbstractButton *b : group->buttons())
        b->setChecked(b == checked);
    group->setExclusive(true);
}
