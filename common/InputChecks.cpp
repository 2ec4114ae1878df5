#include "common/InputChecks.h"

#include <QEvent>
#include <QKeyEvent>
#include <QVariant>

bool HasDecimalPoint(const QString &text)
{
    return text.contains(u'.');
}

bool HasSign(const QString &text)
{
    return text.contains(u'+') || text.contains(u'-');
}

bool NumericKeyAccepted(QChar key, const QString &currentText, bool allowSign, bool allowPoint,
                        bool checkPoint)
{
    if ((key >= u'0' && key <= u'9') || key == QChar(8))
        return true;
    if (key == u'.')
        return allowPoint && (!checkPoint || !HasDecimalPoint(currentText));
    if (key == u'+' || key == u'-')
        return allowSign && !HasSign(currentText);
    return false;
}

NumericKeyFilter::NumericKeyFilter(QObject *parent, bool allowSign, bool passEnter, bool allowPoint,
                                   bool checkPoint)
    : QObject(parent), allowSign_(allowSign), passEnter_(passEnter), allowPoint_(allowPoint),
      checkPoint_(checkPoint)
{
}

NumericKeyFilter *NumericKeyFilter::install(QObject *widget, bool allowSign, bool passEnter, bool allowPoint,
                                            bool checkPoint)
{
    auto *filter = new NumericKeyFilter(widget, allowSign, passEnter, allowPoint, checkPoint);
    widget->installEventFilter(filter);
    return filter;
}

bool NumericKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (refusePaste_ && key->matches(QKeySequence::Paste))
        return true;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return !passEnter_;
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
        return false;
    default:
        break;
    }
    const QString typed = key->text();
    if (typed.isEmpty())
        return false; // moves the caret or is a function key: nothing is typed
    if (typed.size() != 1)
        return true;
    return !NumericKeyAccepted(typed.front(), watched->property("text").toString(), allowSign_, allowPoint_,
                               checkPoint_);
}
