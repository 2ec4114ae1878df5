#include "kovraprogram/ProgramNames.h"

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

