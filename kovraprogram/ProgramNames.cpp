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

QStringList ListControlPrograms(const QString &controlDir)
{
    QDir dir(controlDir);
    const QStringList files = dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    QStringList names;
    for (const QString &file : files) {
        if (!file.endsWith(QLatin1String(".prg"), Qt::CaseSensitive))
            continue;
        const QString name = file.left(file.indexOf(QLatin1Char('.')));
        if (!name.isEmpty())
            names << name;
    }
    return names;
}
