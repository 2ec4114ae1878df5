#pragma once
// A grid over a record set: one column per field in the set's column order,
// the grid's current row is the set's current row (either moves the other), a
// cell edit puts the row into edit state and is posted when the cursor leaves
// the row, Ctrl+Delete deletes the current row after a question. Forms lay
// columns out by position: visible or hidden, width, colour. The layout goes
// back to the defaults whenever the set is opened again or another set is
// attached, because the columns are rebuilt then.

#include "platform/RecordSetControls.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <QTableView>

#include <vector>

class RecordSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit RecordSetModel(QObject *parent = nullptr);

    void SetDataSource(DataSource *source);
    DataSource *GetDataSource() const { return source_; }
    RecordSet *dataSet() const { return source_ && source_->HasData() ? source_->DataSet() : nullptr; }

    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    void SetBackground(const QColor &color);
    void SetColumnColor(int column, const QColor &color);
    QColor ColumnColor(int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

signals:
    // The columns were rebuilt (set attached, opened or closed).
    void ColumnsRebuilt();

private:
    void rebuild();

    QPointer<DataSource> source_;
    QList<QMetaObject::Connection> links_;
    bool readOnly_ = false;
    int shownRows_ = 0;
    QColor background_;
    std::vector<QColor> colors_;
};

class DbGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DbGrid(QWidget *parent = nullptr);

    void SetDataSource(DataSource *source);
    DataSource *GetDataSource() const { return model_->GetDataSource(); }
    void SetReadOnly(bool readOnly) { model_->SetReadOnly(readOnly); }
    // The grid's colour, which columns without a colour of their own take.
    void SetColor(const QColor &color);

    // ---- Column layout by position (0 = the set's first column). A position
    // the set does not have is an error.
    int ColumnCount() const { return model_->columnCount(); }
    void SetColumnVisible(int position, bool visible);
    bool ColumnVisible(int position) const;
    void SetColumnWidth(int position, int width);
    int ColumnWidth(int position) const;
    void SetColumnColor(int position, const QColor &color);
    QColor ColumnColor(int position) const;

    // Ctrl+Delete: asks, then deletes the current row.
    void DeleteCurrentRow();

    // A cell being edited and a row changed but not yet posted: PostEdit
    // hands the cell's text to the row and posts it (raises RecordSetError
    // when the post is refused), CancelEdit drops both.
    void PostEdit();
    void CancelEdit();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void checkPosition(int position) const;
    void followRecord();
    void resetColumns();

    RecordSetModel *model_;
    QList<QMetaObject::Connection> links_;
    bool following_ = false;
};
