#pragma once
// The items of the simple report designer in the work table fastsimplereport:
// one row per item (the data column, its printed title and the flags 通栏,
// 表头 and 表尾 as "是"/"否"), kept in the order of the row key, that is, the
// order they were added in. Widget-free: the designer's buttons call these.

#include <QString>
#include <QStringList>

#include <cstdint>

class RecordSet;
class TMainDataModule;

inline constexpr const char *WorkTableName = "fastsimplereport";
inline constexpr const char *ItemNameColumn = "项目名称";
inline constexpr const char *ItemTitleColumn = "项目标题";
inline constexpr const char *WholeLineColumn = "通栏";
inline constexpr const char *HeadColumn = "表头";
inline constexpr const char *FootColumn = "表尾";
inline constexpr const char *FlagYes = "是";
inline constexpr const char *FlagNo = "否";

// "连接数据库失败！fastsimplereport表不存在！"
QString WorkTableMissingText();

// Opens ADOTableFastReport afresh on the work table, deletes every row, and
// links DataSourceFastReport to it. On failure shows WorkTableMissingText()
// and returns false.
bool OpenEmptyWorkTable(TMainDataModule &module);

// 添加: one row per field, in order, titled with DefaultItemTitle (left empty
// where that gives none). 添加全部: every field titled with its own name. A
// failing row is cancelled, the record set's error shown, and the rows posted
// before it stay.
void AddReportItems(RecordSet &items, const QStringList &fields, int32_t testType);
void AddAllReportItems(RecordSet &items, const QStringList &fields);

// 删除 and 删除全部: ask first (also on an empty table); only on Yes delete the
// current row, or every row. A failure shows the record set's error; rows
// deleted before it stay deleted.
void DeleteReportItem(RecordSet &items);
void DeleteAllReportItems(RecordSet &items);
