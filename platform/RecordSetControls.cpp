/*
 * Ties Qt widgets to fields of a RecordSet. DataSource relays the signals of its current set, and
 * DataFieldLink, the part the controls share, turns them into a refresh from the row or a write of
 * typed text. Typing first puts the set into edit mode and marks the control modified; the text
 * reaches the field later, when editing finishes or the set emits UpdateRecord. A refresh clears
 * that mark, so text not yet written is dropped. Database errors end here in a message box instead
 * of leaving a signal handler.
 */
#include "platform/RecordSetControls.h"

#include "platform/MessageBox.h"

#include <QCoreApplication>

void ShowRecordSetError(const RecordSetError &error)
{
    // A refused leave was explained by whoever refused it.
    if (dynamic_cast<const RecordSetLeaveRefused *>(&error))
        return;
    MessageBox(error.message(), QCoreApplication::applicationName(), MsgButtons::Ok, MsgIcon::Error);
}

// ---- DataSource

DataSource::DataSource(QObject *parent) : QObject(parent) {}

// Passing null detaches. A set being destroyed takes the same path, so set_ is already null when
// the controls hear DataSetChanged and they show themselves empty.
void DataSource::SetDataSet(RecordSet *set)
{
    if (set_ == set)
        return;
    for (const auto &link : links_)
        disconnect(link);
    links_.clear();
    set_ = set;
    if (set) {
        links_ << connect(set, &RecordSet::ActiveChanged, this, &DataSource::DataSetChanged)
               << connect(set, &RecordSet::RecordChanged, this, &DataSource::RecordChanged)
               << connect(set, &RecordSet::FieldChanged, this, &DataSource::FieldChanged)
               << connect(set, &RecordSet::RowsChanged, this, &DataSource::RowsChanged)
               << connect(set, &RecordSet::StateChanged, this, &DataSource::StateChanged)
               << connect(set, &RecordSet::UpdateRecord, this, &DataSource::UpdateRecord)
               << connect(set, &QObject::destroyed, this, [this] { SetDataSet(nullptr); });
    }
    emit DataSetChanged();
}

// ---- DataFieldLink

int DataFieldLink::fieldIndex() const
{
    RecordSet *set = dataSet();
    return set && set->Active() ? set->FieldIndex(field_) : -1;
}

bool DataFieldLink::beginEdit()
{
    RecordSet *set = dataSet();
    // Without a current row nothing is typed in: a row is made only where its key is given.
    if (!set || fieldIndex() < 0 || !set->HasCurrentRow())
        return false;
    try {
        set->Edit();
        return true;
    } catch (const RecordSetError &e) {
        ShowRecordSetError(e);
        return false;
    }
}

// May be called again: the old connections go first, so a control never listens to two sources.
// The control is the context object, so Qt drops the connections along with it.
void DataFieldLink::attach(QObject *control, DataSource *source, const std::function<void()> &refresh,
                           const std::function<void()> &update)
{
    for (const auto &link : links_)
        QObject::disconnect(link);
    links_.clear();
    source_ = source;
    if (source) {
        links_ << QObject::connect(source, &DataSource::DataSetChanged, control, refresh)
               << QObject::connect(source, &DataSource::RecordChanged, control, refresh)
               << QObject::connect(source, &DataSource::FieldChanged, control,
                                   [this, refresh](int column) {
                                       // The index is looked up when the signal arrives, so a
                                       // later change of field or set needs no new connection.
                                       if (column == fieldIndex())
                                           refresh();
                                   })
               << QObject::connect(source, &DataSource::UpdateRecord, control, update)
               << QObject::connect(source, &QObject::destroyed, control, refresh);
    }
    refresh();
}

bool DataFieldLink::writeTyped(const QString &text)
{
    if (!modified_)
        return false;
    const int column = fieldIndex();
    RecordSet *set = dataSet();
    // Cleared before the write: signals from the write, or the focus lost to the message box, can
    // lead back here and must find nothing left to write.
    modified_ = false;
    if (column < 0 || !set)
        return false;
    try {
        set->Edit();
        set->Fields(column).SetAsString(text);
        return true;
    } catch (const RecordSetError &e) {
        ShowRecordSetError(e);
        return false;
    }
}

// ---- DbEdit

DbEdit::DbEdit(QWidget *parent) : QLineEdit(parent)
{
    // textEdited comes from the user's typing only, not from setText, so a refresh never marks the
    // control modified. A refused edit puts the stored value back.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (beginEdit())
            modified_ = true;
        else
            refresh();
    });
    connect(this, &QLineEdit::editingFinished, this, &DbEdit::UpdateRecord);
    refresh();
}

void DbEdit::SetDataSource(DataSource *source)
{
    attach(
        this, source, [this] { refresh(); }, [this] { UpdateRecord(); });
}

void DbEdit::SetDataField(const QString &field)
{
    DataFieldLink::SetDataField(field);
    refresh();
}

void DbEdit::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    refresh();
}

void DbEdit::refresh()
{
    const int column = fieldIndex();
    modified_ = false;
    if (column < 0) {
        setReadOnly(true);
        if (!text().isEmpty())
            setText(QString());
        return;
    }
    setReadOnly(readOnly_ || !dataSet()->HasCurrentRow());
    const QString value = dataSet()->Fields(column).AsString();
    // Setting equal text would still move the cursor to the end.
    if (value != text())
        setText(value);
}

void DbEdit::UpdateRecord()
{
    // The formatter runs even when nothing was typed, because its result is computed before
    // writeTyped checks the mark.
    if (writeTyped(typedFormat_ ? typedFormat_(text()) : text()))
        emit TypedWritten();
}

// ---- DbComboBox

DbComboBox::DbComboBox(QWidget *parent) : QComboBox(parent)
{
    // Must come before the connections below: a combo box that is not editable has no lineEdit().
    setEditable(true);
    // A choice from the list goes into the row at once; typed text when the
    // control is left, like an edit.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (pickRefused_ && pickRefused_()) {
            refresh(); // no activation: the form's handler is not entered again
            return;
        }
        const int column = fieldIndex();
        if (column < 0 || !beginEdit()) {
            refresh();
        } else {
            try {
                dataSet()->Fields(column).SetAsString(itemText(index));
                // The choice replaces text typed earlier, so leaving the control does not write
                // again.
                modified_ = false;
            } catch (const RecordSetError &e) {
                ShowRecordSetError(e);
            }
        }
        // Tells that an entry was chosen, not that it was stored: it also follows a refused edit
        // or a failed write.
        emit Picked(index);
    });
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
        if (beginEdit())
            modified_ = true;
        else
            refresh();
    });
    connect(lineEdit(), &QLineEdit::editingFinished, this, &DbComboBox::UpdateRecord);
    refresh();
}

void DbComboBox::SetDataSource(DataSource *source)
{
    attach(
        this, source, [this] { refresh(); }, [this] { UpdateRecord(); });
}

void DbComboBox::SetDataField(const QString &field)
{
    DataFieldLink::SetDataField(field);
    refresh();
}

void DbComboBox::refresh()
{
    const int column = fieldIndex();
    modified_ = false;
    const QString value = column < 0 ? QString() : dataSet()->Fields(column).AsString();
    const int index = value.isEmpty() ? -1 : findText(value);
    // The index goes before the text, since setting -1 empties the edit line. With entries A and
    // B, a stored C gives -1 and setEditText then shows C; a stored B gives 1 and the text already
    // matches.
    if (index != currentIndex())
        setCurrentIndex(index);
    if (isEditable() && currentText() != value)
        setEditText(value);
}

void DbComboBox::UpdateRecord()
{
    writeTyped(currentText());
}

// ---- DbText

DbText::DbText(QWidget *parent) : QLabel(parent) {}

void DbText::SetDataSource(DataSource *source)
{
    // A label has no typed text, so its update handler does nothing.
    attach(
        this, source, [this] { refresh(); }, [] {});
}

void DbText::SetDataField(const QString &field)
{
    DataFieldLink::SetDataField(field);
    refresh();
}

void DbText::refresh()
{
    const int column = fieldIndex();
    const QString value = column < 0 ? QString() : dataSet()->Fields(column).AsString();
    if (value != text())
        setText(value);
}
