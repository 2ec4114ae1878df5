/*
 * Fills and empties the work table that holds the simple report designer's items.
 * OpenEmptyWorkTable has to succeed first, since it connects the record set that the add and
 * delete functions then work on. Adding goes through appendItem, which posts one complete row or
 * none. Errors of the record set are caught in the public functions and shown to the user, so
 * callers see no exception from them.
 */
#include "kovratest/reports/ReportItems.h"

#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/reports/DefaultItemTitles.h"
#include "platform/MessageBox.h"
#include "platform/RecordSet.h"
#include "platform/RecordSetControls.h"

namespace {

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Appends one item; a row begun and not posted is cancelled before the
// error goes on, so nothing half-filled is posted by a later move.
void appendItem(RecordSet &items, const QString &field, const std::optional<QString> &title)
{
    // Append stands outside the try: if it fails, there is no begun row to cancel.
    items.Append();
    try {
        // Without a title the column is not written at all, which differs from writing an empty
        // text.
        if (title)
            items.FieldByName(text(ItemTitleColumn)).SetAsString(*title);
        items.FieldByName(text(ItemNameColumn)).SetAsString(field);
        for (const char *flag : {WholeLineColumn, HeadColumn, FootColumn})
            items.FieldByName(text(flag)).SetAsString(text(FlagNo));
        items.Post();
    } catch (const RecordSetError &) {
        // Cancel is called only while the row is still being inserted; the error goes on to the
        // caller either way.
        if (items.GetState() == RecordSet::State::Insert)
            items.Cancel();
        throw;
    }
}

bool confirmed(const QString &question)
{
    return MessageBox(question, QStringLiteral("确认"), MsgButtons::YesNo, MsgIcon::Question) ==
           MsgAnswer::Yes;
}

} // namespace

QString WorkTableMissingText()
{
    return QStringLiteral("连接数据库失败！fastsimplereport表不存在！");
}

bool OpenEmptyWorkTable(TMainDataModule &module)
{
    RecordSet &table = *module.ADOTableFastReport;
    try {
        // Closed first, because the connection and table name are set anew before it opens.
        table.Close();
        table.SetConnection(module.MainADOConnection);
        table.SetTableName(text(WorkTableName));
        table.Open();
        table.First();
        while (!table.IsEmpty())
            table.Delete();
        // Linked only once the table is empty, so after a failure the data source keeps the link
        // it had.
        module.DataSourceFastReport->SetDataSet(&table);
        return true;
    } catch (const RecordSetError &) {
        MessageBox(WorkTableMissingText(), QStringLiteral("错误"), MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
}

void AddReportItems(RecordSet &items, const QStringList &fields, int32_t testType)
{
    // The try encloses the whole loop: the first failing field ends it, and the fields after it
    // are not added.
    try {
        for (const QString &field : fields)
            appendItem(items, field, DefaultItemTitle(testType, field));
    } catch (const RecordSetError &e) {
        ShowRecordSetError(e);
    }
}

void AddAllReportItems(RecordSet &items, const QStringList &fields)
{
    try {
        for (const QString &field : fields)
            appendItem(items, field, field);
    } catch (const RecordSetError &e) {
        ShowRecordSetError(e);
    }
}

void DeleteReportItem(RecordSet &items)
{
    if (!confirmed(QStringLiteral("确认删除数据？")))
        return;
    try {
        if (items.Active() && !items.IsEmpty())
            items.Delete();
    } catch (const RecordSetError &e) {
        ShowRecordSetError(e);
    }
}

void DeleteAllReportItems(RecordSet &items)
{
    if (!confirmed(QStringLiteral("确认删除全部数据？")))
        return;
    try {
        if (!items.Active())
            return;
        // The row count taken at the start limits the deletions: with 3 rows, Delete runs at most
        // three times, and the loop ends sooner if the table is empty before that.
        for (int n = items.RecordCount(); n > 0 && !items.IsEmpty(); --n)
            items.Delete();
    } catch (const RecordSetError &e) {
        ShowRecordSetError(e);
    }
}
