/*
 * Maps the report program's test codes to their table rows and converts specimen keys to and from
 * list text. One constant table drives both directions: a lookup by code gives the prefix and the
 * specimen table, while a search for the prefixes in a text gives the code back. A lookup that
 * finds no row yields null, an empty string or 0.
 */
#include "kovrareport/ReportTestTypes.h"

#include "common/CodeTables.h"

namespace kovrareport {

const std::array<ReportTestType, 13> ReportTestTypes{{
    {"金属材料室温拉伸试验(GB228-2002)", 1, 1, "■抗拉", "ID1"},
    {"金属材料压缩试验(GB7314-87)", 2, 2, "■抗压", "ID2"},
    {"金属材料弯曲试验(三点)(GB/T14452-93)", 3, 3, "■抗弯", "ID3"},
    {"金属材料剪切试验(用户定制)", 4, 4, "■抗剪", "ID4"},
    {"车轮静压试验(用户定制)", 5, 5, "■车轮静压", "ID5"},
    {"剥离强度试验(用户定制)", 6, 6, "■剥离", "ID6"},
    {"预应力混凝土用钢绞线试验(GB/T5224-2003)", 7, 7, "■钢绞线", "ID7"},
    {"预应力混凝土用钢丝试验(GB/T5223-2002)", 8, 8, "■钢丝", "ID8"},
    {"车用电线束插接器试验方法(QC/T417.1-2001)", 9, 9, "■插接器", "ID9"},
    {"撕裂强度试验(用户定制)", 10, 10, "■撕裂", "ID10"},
    {"人造板性能试验", 100, 100, "■人造板", "ID11"},
    {"弹簧性能试验", 200, 101, "■弹簧", "ID12"},
    {"扭转弹簧性能试验", 201, 102, "■扭转弹簧", "ID13"},
}};

const ReportTestType *ReportTestTypeOf(int32_t code)
{
    return FindCode(ReportTestTypes, code);
}

QString ReportSpecimenTable(int32_t code)
{
    const ReportTestType *type = ReportTestTypeOf(code);
    // KovraTest's code selects the table, so 200 is looked up as 101.
    return type ? TestTypeTable(type->testCode) : QString();
}

QString SpecimenItemText(const SpecimenKey &key)
{
    const ReportTestType *type = ReportTestTypeOf(key.code);
    const QString prefix = type ? QString::fromUtf8(type->prefix) : QString();
    return prefix + QLatin1Char('-') + key.batch + QLatin1Char('-') + key.number;
}

int32_t TestTypeOfItemText(const QString &item)
{
    // The mark that begins the prefixes keeps ■弹簧 from matching inside ■扭转弹簧.
    for (const ReportTestType &type : ReportTestTypes)
        if (item.contains(QString::fromUtf8(type.prefix)))
            return type.code;
    return 0;
}

QString BatchOfItemText(const QString &item)
{
    const qsizetype first = item.indexOf(QLatin1Char('-'));
    if (first < 0)
        return {};
    const qsizetype second = item.indexOf(QLatin1Char('-'), first + 1);
    // With a single dash the whole rest is the batch: X-A7 gives A7, and NumberOfItemText then
    // gives an empty text.
    return second < 0 ? item.mid(first + 1) : item.mid(first + 1, second - first - 1);
}

QString NumberOfItemText(const QString &item)
{
    const qsizetype first = item.indexOf(QLatin1Char('-'));
    const qsizetype second = first < 0 ? -1 : item.indexOf(QLatin1Char('-'), first + 1);
    // Further dashes stay in the number: X-A-7-3 gives 7-3.
    return second < 0 ? QString() : item.mid(second + 1);
}

} // namespace kovrareport
