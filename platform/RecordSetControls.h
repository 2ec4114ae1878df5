#pragma once
// Controls bound to a record set through a DataSource, as the data boards and
// dialogs use them. A control shows its column of the current row and follows
// every move at once, so the form's change handlers run synchronously on a
// row change. While its source has no data set (or the set is closed) it lets
// go: empty and not editable; so with a set open without a current row. What
// the operator types puts the set into edit state and is written into the row
// when the control is left and before any post (a move posts).

#include "platform/RecordSet.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPointer>

#include <functional>

// The application's report of a database error that reached a control.
void ShowRecordSetError(const RecordSetError &error);

// A component of a data module: made with its owner and named, so that forms
// and stored templates find it by name.
template <typename T> T *DataModuleComponent(QObject *owner, const char *name)
{
    auto *made = new T(owner);
    made->setObjectName(QLatin1String(name));
    return made;
}

class DataSource : public QObject
{
    Q_OBJECT
public:
    explicit DataSource(QObject *parent = nullptr);

    // nullptr detaches: the bound controls let go of the record set.
    void SetDataSet(RecordSet *set);
    RecordSet *DataSet() const { return set_; }
    // A data set is attached and open.
    bool HasData() const { return set_ && set_->Active(); }

signals:
    // Attached, detached, opened or closed: controls show afresh.
    void DataSetChanged();
    void RecordChanged();
    void FieldChanged(int column);
    void RowsChanged();
    void StateChanged();
    void UpdateRecord();

private:
    QPointer<RecordSet> set_;
    QList<QMetaObject::Connection> links_;
};

// Common part of the single-column controls.
class DataFieldLink
{
public:
    void SetDataField(const QString &field) { field_ = field; }
    const QString &DataField() const { return field_; }

protected:
    // The column index in the attached open set, or -1.
    int fieldIndex() const;
    RecordSet *dataSet() const { return source_ ? source_->DataSet() : nullptr; }
    // Puts the set into edit state for typing; false (reported) when it cannot.
    bool beginEdit();
    // Binds the control to a source: refresh runs on every change of the set
    // that can touch the column, update before every post.
    void attach(QObject *control, DataSource *source, const std::function<void()> &refresh,
                const std::function<void()> &update);
    // Writes what the operator typed, if anything, into the current row;
    // true when it did.
    bool writeTyped(const QString &text);

    QPointer<DataSource> source_;
    QString field_;
    bool modified_ = false;
    QList<QMetaObject::Connection> links_;
};

class DbEdit : public QLineEdit, public DataFieldLink
{
    Q_OBJECT
public:
    explicit DbEdit(QWidget *parent = nullptr);

    void SetDataSource(DataSource *source);
    DataSource *GetDataSource() const { return source_; }
    void SetDataField(const QString &field);
    // Not editable even with data.
    void SetReadOnly(bool readOnly);

    // Writes what the operator typed into the row.
    void UpdateRecord();
    // What typed text is written as (the text itself when unset).
    void SetTypedFormat(std::function<QString(const QString &)> format) { typedFormat_ = std::move(format); }

signals:
    // What the operator typed went into the row.
    void TypedWritten();

private:
    void refresh();
    bool readOnly_ = false;
    std::function<QString(const QString &)> typedFormat_;
};

class DbComboBox : public QComboBox, public DataFieldLink
{
    Q_OBJECT
public:
    explicit DbComboBox(QWidget *parent = nullptr);

    void SetDataSource(DataSource *source);
    DataSource *GetDataSource() const { return source_; }
    void SetDataField(const QString &field);

    void UpdateRecord();
    // Asked first when the operator picks an item: true refuses the pick,
    // which then reaches neither the row nor Picked, and the control shows
    // the row's value again.
    void SetPickGuard(std::function<bool()> refused) { pickRefused_ = std::move(refused); }

signals:
    // The operator's pick, after it went into the row; never a refused one.
    void Picked(int index);

private:
    void refresh();
    std::function<bool()> pickRefused_;
};

// A read-only text bound to a column: it shows the column of the current row
// and follows every move; empty while its source has no open data set.
class DbText : public QLabel, public DataFieldLink
{
    Q_OBJECT
public:
    explicit DbText(QWidget *parent = nullptr);

    void SetDataSource(DataSource *source);
    DataSource *GetDataSource() const { return source_; }
    void SetDataField(const QString &field);

private:
    void refresh();
};
