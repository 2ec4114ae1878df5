/*
 * Gives a report item its starting title from a table of test type, field and title that is built
 * once, on the first lookup. The rows with a shared unit are expanded first, then the titles
 * worded in full, and last an empty entry for the wood strength. A lookup tells three cases apart:
 * an unknown test type gives nothing, an unknown field of a known type gives the field's own name,
 * and a known field gives its stored title. The wood strength is worked out anew at every lookup,
 * because it follows the item index that the registered source returns at that moment.
 */
#include "kovratest/reports/DefaultItemTitles.h"

#include "common/CodeTables.h"
#include "common/WoodTestItems.h"

#include <QHash>
#include <utility>

namespace {

// One unit of a group and its fields, separated by blanks; "名1~10" stands
// for 名1 to 名10.
struct UnitFields
{
    int32_t code;
    const char *unit;
    const char *fields;
};

// A type has one row for each unit it uses. A field named twice under one type keeps the title of
// the later row, because QHash::insert replaces the value of an existing key.
const UnitFields unitFields[] = {
    {1, "mm", "尺寸1~3 原始标距 引伸计标距 断后标距"},
    {1, "mm^2", "面积 断后面积"},
    {1, "℃", "试验温度"},
    {1, "kN", "上屈服力 下屈服力 规定非比例延伸力 规定总延伸力 最大力"},
    {1, "MPa", "上屈服强度 下屈服强度 规定非比例延伸强度 规定总延伸强度 抗拉强度"},
    {1, "%", "最大力非比例伸长率 最大力总伸长率 断后伸长率 断面收缩率 屈服点延伸率"},
    {1, "GPa", "弹性模量"},

    {2, "mm", "尺寸1~3 原始标距 引伸计标距"},
    {2, "mm^2", "面积"},
    {2, "℃", "试验温度"},
    {2, "kN", "压缩屈服力 规定非比例压缩力 规定总压缩力 最大压缩力"},
    {2, "MPa", "压缩屈服强度 规定非比例压缩应力 规定总压缩应力 抗压强度"},
    {2, "%", "最大力非比例伸长率"},
    {2, "GPa", "弹性模量"},

    {3, "mm", "尺寸1~3 跨距"},
    {3, "℃", "试验温度"},
    {3, "kN", "最大力"},
    {3, "MPa", "抗弯强度"},
    {3, "GPa", "弹性模量"},

    {4, "mm", "尺寸1~3 原始标距"},
    {4, "mm^2", "面积"},
    {4, "℃", "试验温度"},
    {4, "kN", "最大力"},
    {4, "MPa", "剪切强度"},

    {5, "mm^2", "面积"},
    {5, "℃", "试验温度"},
    {5, "kN", "最大压缩力"},
    {5, "MPa", "抗压强度"},

    {6, "mm", "宽度 剥离开始点 剥离结束点"},
    {6, "℃", "试验温度"},
    {6, "mm/min", "分离速度"},
    {6, "N", "最大力 最小力 平均力 最大力1~20 最小力1~20"},
    {6, "MPa", "最大剥离强度 最小剥离强度 平均剥离强度"},

    {7, "mm", "钢丝直径 原始标距 引伸计标距 断后标距 最大力总伸长"},
    {7, "mm^2", "面积"},
    {7, "℃", "试验温度"},
    {7, "kN", "规定非比例延伸力 规定总延伸力 最大力"},
    {7, "MPa", "规定非比例延伸强度 规定总延伸强度 抗拉强度"},
    {7, "%", "最大力非比例伸长率 最大力总伸长率 断后伸长率"},
    {7, "GPa", "弹性模量"},

    {8, "mm", "钢丝直径 原始标距 引伸计标距 断后标距 最大力总伸长"},
    {8, "mm^2", "面积 断后面积"},
    {8, "℃", "试验温度"},
    {8, "kN", "规定非比例延伸力 规定总延伸力 最大力"},
    {8, "MPa", "规定非比例延伸强度 规定总延伸强度 抗拉强度"},
    {8, "%", "最大力非比例伸长率 最大力总伸长率 断后伸长率 断面收缩率"},

    {9, "mm^2", "面积"},
    {9, "℃", "试验温度"},
    {9, "mm/min", "试验速度"},
    {9, "N", "导体附件最大力"},
    {9, "MPa", "导体附件抗拉强度"},

    {10, "mm", "厚度"},
    {10, "℃", "试验温度"},
    {10, "N", "最大力"},

    {11, "mm", "宽度 厚度 原始标距 拉断时伸长 规定伸长 屈服点伸长"},
    {11, "℃", "试验温度"},
    {11, "N", "最大力 断裂力 屈服力"},
    {11, "MPa", "拉伸强度 断裂拉伸强度 规定应力 定伸应力 屈服点拉伸应力"},
    {11, "%", "拉断伸长率 定应力伸长率 屈服点伸长率"},

    {12, "mm", "宽度 长度"},
    {12, "℃", "试验温度"},
    {12, "%", "试验湿度"},
    {12, "N", "最大力"},
    {12, "MPa", "拉伸剪切强度"},

    {13, "℃", "试验温度"},
    {13, "kN", "L1 Δ1 L2 Δ2 L3 Δ3 最大力"},

    {14, "mm", "钢棒直径 原始标距 引伸计标距 断后标距 最大力总伸长"},
    {14, "mm^2", "面积"},
    {14, "℃", "试验温度"},
    {14, "kN", "规定非比例延伸力 规定总延伸力 最大力"},
    {14, "MPa", "规定非比例延伸强度 规定总延伸强度 抗拉强度"},
    {14, "%", "最大力非比例伸长率 最大力总伸长率 断后伸长率"},

    {15, "kN", "载荷P1 载荷P2 最大力"},
    {15, "℃", "试验温度"},
    {15, "mm", "△S1 △S2"},

    {16, "℃", "试验温度"},

    {17, "mm/min", "试验速度"},
    {17, "mm", "冲头球形直径 压模孔径 垫模孔径 厚度 宽度 杯突值"},

    {100, "mm", "长度 宽度 厚度 直径 支座间距 引伸计标距"},
    {100, "mm^2", "面积"},
    {100, "N", "最大力"},
    {100, "MPa", "弹性模量"},

    {101, "mm",
     "弹簧中径 弹簧外径 簧丝直径 弹簧节距 自由高度 额定高度1~10 额定变形1~10 实际高度1~10 实际变形1~10"},
    {101, "N", "初拉力 额定力值1~10 力值上限1~10 力值下限1~10 实际力值1~10"},
    {101, "N/mm", "分段刚度1~10"},

    {102, "mm", "弹簧中径 弹簧外径 簧丝直径 弹簧节距 自由高度"},
    {102, "kN", "初拉力"},
    {102, "N.m", "额定扭距1~10 扭距上限1~10 扭距下限1~10 实际扭距1~10"},
    {102, "°", "额定角度1~10 实际角度1~10"},
    {102, "N.m/°", "分段刚度1~10"},
};

struct OwnTitle
{
    int32_t code;
    const char *field;
    const char *title;
};

// These titles are stored word for word, unit included, so buildGroups adds nothing to them. They
// are inserted after the unit rows and win where both name the same field of a type.
const OwnTitle ownTitles[] = {
    {9, "插入力1", "第1次插入力(N)"},
    {9, "拔出力1", "第1次拔出力(N)"},
    {9, "拔出力10", "第10次拔出力(N)"},
    {9, "自锁装置拔出力", "带自锁装置拔出力(N)"},
    {9, "插入护套力", "插接件插入护套力(N)"},
    {9, "护套保持力", "插接件护套保持力(N)"},
    {10, "撕裂强度", "抗拉强度(N/mm)"},
    {16, "预载荷", "试验预载荷(N)"},
    {16, "主载荷", "试验主载荷(N)"},
    {16, "厚度", "试样厚度(mm)"},
    {16, "P1", "压缩率P1(%)"},
    {16, "P2", "压缩率P2(%)"},
    {18, "ω", "试样宽度(mm)"},
    {18, "α", "试样厚度(mm)"},
    {18, "F", "最大力(N)"},
    {18, "σ", "抗张强度(N/mm^2)"},
    {18, "S", "面积(mm)"},
    {18, "H", "高度(mm)"},
};

// Serves both as the key that buildGroups inserts and as the name DefaultItemTitle tests for, so
// the two cannot drift apart.
const QString woodStrength = QStringLiteral("强度");

// A code listed here counts as known even without a table row: its fields then get their own names
// as titles instead of no title. A new test type has to be added here or in one of the two tables.
const int32_t testTypeCodes[] = {1,  2,  3,  4,  5,  6,  7,  8,   9,   10, 11,
                                 12, 13, 14, 15, 16, 17, 18, 100, 101, 102};

// Per test type: field -> title; the wood strength maps to an empty title,
// resolved at lookup time.
using Groups = QHash<int32_t, QHash<QString, QString>>;

Groups buildGroups()
{
    Groups groups;
    // operator[] creates an empty group for a missing key, and that is all this loop is for.
    for (int32_t code : testTypeCodes)
        groups[code];
    for (const UnitFields &entry : unitFields) {
        const QString unit = QString::fromUtf8(entry.unit);
        auto &group = groups[entry.code];
        for (const QString &word :
             QString::fromUtf8(entry.fields).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const int tilde = word.indexOf(QLatin1Char('~'));
            if (tilde < 0) {
                group.insert(word, word + QLatin1Char('(') + unit + QLatin1Char(')'));
                continue;
            }
            // "名1~10": the stem is the text before the first number's digits.
            int digits = tilde;
            // For 最大力1~20 the tilde is at index 4 and the walk back stops at 3. The stem is then
            // 最大力, the numbers run from 1 to 20, and twenty fields from 最大力1(N) to 最大力20(N) are
            // inserted.
            while (digits > 0 && word[digits - 1].isDigit())
                --digits;
            const QString stem = word.left(digits);
            const int first = word.mid(digits, tilde - digits).toInt();
            const int last = word.mid(tilde + 1).toInt();
            for (int n = first; n <= last; ++n) {
                const QString field = stem + QString::number(n);
                group.insert(field, field + QLatin1Char('(') + unit + QLatin1Char(')'));
            }
        }
    }
    for (const OwnTitle &entry : ownTitles)
        groups[entry.code].insert(QString::fromUtf8(entry.field), QString::fromUtf8(entry.title));
    // The key must exist although its title is empty; without it the lookup would take 强度 for an
    // unknown field and return the bare name.
    groups[TestType::Wood].insert(woodStrength, QString());
    return groups;
}

const Groups &groups()
{
    // A function-local static is built on the first call and keeps its address, so iterators from
    // separate groups() calls belong to the same table and may be compared.
    static const Groups built = buildGroups();
    return built;
}

std::function<int()> &woodItemIndex()
{
    static std::function<int()> source;
    return source;
}

} // namespace

std::function<int()> SetWoodTestItemIndexSource(std::function<int()> source)
{
    return std::exchange(woodItemIndex(), std::move(source));
}

// An empty optional means that there is no title to offer, while an unknown field of a known type
// still gets a usable one.
std::optional<QString> DefaultItemTitle(int32_t testType, const QString &field)
{
    const auto group = groups().constFind(testType);
    if (group == groups().constEnd())
        return std::nullopt;
    const auto entry = group->constFind(field);
    if (entry == group->constEnd())
        return field;
    if (testType == TestType::Wood && field == woodStrength) {
        // The source is tested before the call because calling an empty std::function throws
        // std::bad_function_call.
        const int index = woodItemIndex() ? woodItemIndex()() : -1;
        const QString title = WoodStrengthReportTitle(index);
        if (title.isEmpty())
            return std::nullopt;
        return title;
    }
    return *entry;
}

QStringList DefaultItemTitleFields(int32_t testType)
{
    // value() returns an empty group for an unknown code and, unlike operator[], adds nothing to
    // the shared table. For wood the list includes 强度.
    return groups().value(testType).keys();
}
