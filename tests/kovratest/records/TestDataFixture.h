#pragma once
// Hand-made exported test-data files: GBK, CR LF line ends, the TAB the
// writer puts before each column line's end, the results record with every
// LF stored as CR LF.

#include "platform/Gbk.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

using FixturePoint = std::array<double, 6>;

struct TestDataFixture
{
    int id = 1;
    QString name;
    QStringList columns; // positions 1 .. FieldCount-4
    QStringList values;  // as written, "(null)" and "0" included
    std::vector<FixturePoint> points;
    int count = -1; // the count line; -1: the number of points
    QByteArray record;

    QByteArray bytes() const
    {
        QString text = QStringLiteral("试验ID：%1\r\n试验名称：%2\r\n").arg(id).arg(name);
        for (int i = 0; i < columns.size(); ++i)
            text += columns[i] + QStringLiteral(": ") + values.value(i) + QStringLiteral("\t\r\n");
        text += QStringLiteral("\r\n") + QString(25, '=') + QStringLiteral("曲线数据") + QString(26, '=') +
                QStringLiteral("\r\n数据量：%1\r\n").arg(count < 0 ? int(points.size()) : count);
        text += QStringLiteral("试验力\t\t变形\t\t位移\t\t应力\t\t应变\t\t时间\r\n");
        for (const FixturePoint &p : points)
            text += QString::asprintf("%.4f\t\t%.4f\t\t%.4f\t\t%.4f\t\t%.4f\t\t%.4f\r\n", p[0], p[1], p[2], p[3], p[4],
                                      p[5]);
        text += QStringLiteral("\r\n") + QString(25, '=') + QStringLiteral("分析信息") + QString(26, '=') +
                QStringLiteral("\r\n");
        QByteArray out = toGbk(text);
        for (char c : record) {
            if (c == '\n')
                out += '\r';
            out += c;
        }
        return out;
    }
};

// 912 bytes starting with blanks and a TAB and holding LF, CR, CR LF and
// Ctrl-Z, which must all come back as they were.
inline QByteArray AwkwardRecord()
{
    QByteArray record(912, '\0');
    for (int i = 0; i < record.size(); ++i)
        record[i] = char(i * 7 % 256);
    record.replace(0, 3, QByteArray("  \t"));
    record[10] = '\n';
    record[11] = '\r';
    record[20] = '\r';
    record[21] = '\n';
    record[30] = 26;
    record[911] = '\n';
    return record;
}
