/*
 * Tests a program name against rules in a fixed order and returns the message of the first one
 * broken, or a null string if all hold.
 */
#include "kovraprogram/ProgramNames.h"

#include "platform/Gbk.h"

#include <QDir>

QString ProgramNameError(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("程序名称不能为空!");
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1Char('.')))
        return QStringLiteral("程序名称不能含有\"/\"、\"\\\"或\".\"!");
    return {};
}


QString StorableProgramNameError(const QString &name)
{
    // A name such as "  " would pass ProgramNameError, so it is caught here and reported as empty
    // instead of as having outer blanks.
    if (!name.isEmpty() && name.trimmed().isEmpty())
        return QStringLiteral("程序名称不能为空!");
    if (const QString error = ProgramNameError(name); !error.isEmpty())
        return error;
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("程序名称不能含有换行或控制字符!");
    if (name.trimmed() != name)
        return QStringLiteral("程序名称前后不能有空格!");
    // The length test lets a single quote character stand as a name, since it encloses nothing.
    if (name.size() >= 2 && (name.front() == QLatin1Char('"') || name.front() == QLatin1Char('\'')) &&
        name.back() == name.front())
        return QStringLiteral("程序名称不能用引号括起!");
    if (fromGbk(toGbk(name)) != name)
        return QStringLiteral("程序名称含有无法保存的字符!");
    return {};
}
