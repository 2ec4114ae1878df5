/*
 * Keeps a Qt table and a record set on the same row. RecordSetModel turns the signals of its
 * DataSource into resets and cell updates and reads counts, texts and headers straight from the
 * set, without a copy of the rows. In DbGrid, followRecord carries a move of the set to the cursor
 * and currentChanged carries a move of the cursor to the set; following_ keeps the first from
 * setting off the second. A rebuild drops colours, widths and hidden columns, so a layout holds
 * only when it is made after the set is attached and open.
 */
#include "platform/RecordSetGrid.h"

#include "platform/MessageBox.h"

#include <QHeaderView>
#include <QKeyEvent>

// ---- RecordSetModel

RecordSetModel::RecordSetModel(QObject *parent) : QAbstractTableModel(parent) {}

// The old source's links go first, so that it can no longer reset a model that shows another set.
// The closing rebuild runs for a null source too, which empties the table.
void RecordSetModel::SetDataSource(DataSource *source)
{
    for (const auto &link : links_)
        disconnect(link);
    links_.clear();
    source_ = source;
    if (source) {
        links_ << connect(source, &DataSource::DataSetChanged, this, &RecordSetModel::rebuild)
               << connect(source, &DataSource::RowsChanged, this,
                          [this] {
                              beginResetModel();
                              endResetModel();
                          })
               << connect(this, &QAbstractItemModel::modelReset, this, [this] { shownRows_ = rowCount(); })
               << connect(source, &DataSource::StateChanged, this,
                          [this] {
                              // The appended row shows while it is being inserted.
                              if (rowCount() != shownRows_) {
                                  // With 5 records shownRows_ is 5; an insert makes rowCount() 6,
                                  // so the table is reset, and a cancel is caught as 5 against 6.
                                  // Going from browse to edit leaves the count alone, so no reset
                                  // closes the cell editor in use.
                                  beginResetModel();
                                  endResetModel();
                              }
                          })
               << connect(source, &DataSource::FieldChanged, this,
                          [this](int column) {
                              RecordSet *set = dataSet();
                              if (!set)
                                  return;
                              // RecNo() counts from 1 and model rows from 0, so record 3 is row 2.
                              // A row being inserted is shown behind the last record: with 5
                              // records it is row 5.
                              const int row = set->GetState() == RecordSet::State::Insert ? set->RecordCount()
                                                                                          : set->RecNo() - 1;
                              const QModelIndex cell = index(row, column);
                              emit dataChanged(cell, cell);
                          })
               << connect(source, &QObject::destroyed, this, &RecordSetModel::rebuild);
    }
    rebuild();
}

void RecordSetModel::rebuild()
{
    beginResetModel();
    // columnCount() already answers for the new set, so each new column gets an invalid colour,
    // meaning none of its own. ColumnsRebuilt follows the reset, when the view knows the new
    // columns.
    colors_.assign(std::size_t(columnCount()), QColor());
    endResetModel();
    emit ColumnsRebuilt();
}

void RecordSetModel::SetBackground(const QColor &color)
{
    background_ = color;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

void RecordSetModel::SetColumnColor(int column, const QColor &color)
{
    if (column < 0 || column >= int(colors_.size()))
        return;
    colors_[std::size_t(column)] = color;
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::BackgroundRole});
}

QColor RecordSetModel::ColumnColor(int column) const
{
    // A column without a colour of its own, or outside the list, gets the background.
    if (column >= 0 && column < int(colors_.size()) && colors_[std::size_t(column)].isValid())
        return colors_[std::size_t(column)];
    return background_;
}

int RecordSetModel::rowCount(const QModelIndex &parent) const
{
    RecordSet *set = dataSet();
    if (parent.isValid() || !set)
        return 0;
    return set->RecordCount() + (set->GetState() == RecordSet::State::Insert ? 1 : 0);
}

int RecordSetModel::columnCount(const QModelIndex &parent) const
{
    RecordSet *set = dataSet();
    return parent.isValid() || !set ? 0 : set->FieldCount();
}

QVariant RecordSetModel::data(const QModelIndex &index, int role) const
{
    RecordSet *set = dataSet();
    if (!set || !index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return set->CellText(index.row(), index.column());
    if (role == Qt::BackgroundRole) {
        const QColor color = ColumnColor(index.column());
        return color.isValid() ? QVariant(color) : QVariant();
    }
    return {};
}

QVariant RecordSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    RecordSet *set = dataSet();
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || !set || section >= set->FieldCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return set->FieldNames().value(section);
}

Qt::ItemFlags RecordSetModel::flags(const QModelIndex &index) const
{
    RecordSet *set = dataSet();
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (set && !readOnly_ && set->CanModify() && !set->IsBlobField(index.column()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool RecordSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    RecordSet *set = dataSet();
    if (!set || role != Qt::EditRole || !index.isValid())
        return false;
    try {
        // Only from browse state is the set moved to the edited row (row 2 is record 3). While it
        // is editing or inserting it stays where it is, because a move would post the unfinished
        // row.
        if (set->GetState() == RecordSet::State::Browse) {
            set->SetRecNo(index.row() + 1);
            set->Edit();
        }
        set->Fields(index.column()).SetAsString(value.toString());
        return true;
    } catch (const RecordSetError &e) {
        ShowRecordSetError(e);
        return false;
    }
}

// ---- DbGrid

DbGrid::DbGrid(QWidget *parent) : QTableView(parent), model_(new RecordSetModel(this))
{
    // Set before followRecord is connected, so that the view's own reset handler runs first and
    // clears the current cell, which followRecord then restores. The other way round each reset
    // would lose the cursor.
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    connect(model_, &RecordSetModel::ColumnsRebuilt, this, &DbGrid::resetColumns);
    connect(model_, &QAbstractItemModel::modelReset, this, &DbGrid::followRecord);
}

void DbGrid::SetDataSource(DataSource *source)
{
    for (const auto &link : links_)
        disconnect(link);
    links_.clear();
    if (source)
        links_ << connect(source, &DataSource::RecordChanged, this, &DbGrid::followRecord);
    // Comes last because it rebuilds at once, which resets the columns and puts the cursor on the
    // new set's current row.
    model_->SetDataSource(source);
}

void DbGrid::SetColor(const QColor &color)
{
    model_->SetBackground(color);
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

void DbGrid::resetColumns()
{
    for (int c = 0; c < model_->columnCount(); ++c) {
        setColumnHidden(c, false);
        setColumnWidth(c, horizontalHeader()->defaultSectionSize());
    }
}

void DbGrid::checkPosition(int position) const
{
    // With 4 columns, 0 to 3 pass and 4 raises the error; without an open set there are no
    // columns, so every position does.
    if (position < 0 || position >= model_->columnCount())
        throw RecordSetError(QStringLiteral("%1: grid column %2 out of range (%3 columns)")
                                 .arg(objectName())
                                 .arg(position)
                                 .arg(model_->columnCount()));
}

void DbGrid::SetColumnVisible(int position, bool visible)
{
    checkPosition(position);
    setColumnHidden(position, !visible);
}

bool DbGrid::ColumnVisible(int position) const
{
    checkPosition(position);
    return !isColumnHidden(position);
}

void DbGrid::SetColumnWidth(int position, int width)
{
    checkPosition(position);
    setColumnWidth(position, width);
}

int DbGrid::ColumnWidth(int position) const
{
    checkPosition(position);
    return columnWidth(position);
}

void DbGrid::SetColumnColor(int position, const QColor &color)
{
    checkPosition(position);
    model_->SetColumnColor(position, color);
}

QColor DbGrid::ColumnColor(int position) const
{
    checkPosition(position);
    return model_->ColumnColor(position);
}

void DbGrid::followRecord()
{
    RecordSet *set = model_->dataSet();
    if (!set || following_)
        return;
    const int row = set->GetState() == RecordSet::State::Insert ? set->RecordCount() : set->RecNo() - 1;
    // A cursor already on the row is left alone, which also ends the call from currentChanged
    // after a successful move. Otherwise the column is kept, or 0 taken when a reset left no
    // current cell (column -1).
    if (row < 0 || row == currentIndex().row())
        return;
    // setCurrentIndex calls currentChanged before it returns; the flag stops that call from moving
    // the set again.
    following_ = true;
    setCurrentIndex(model_->index(row, std::max(0, currentIndex().column())));
    following_ = false;
}

void DbGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    RecordSet *set = model_->dataSet();
    // Moving between cells of one row does not touch the set, so a change can span several cells
    // before it is posted.
    if (following_ || !set || !current.isValid() || current.row() == previous.row())
        return;
    // Leaving a row posts its change; a refused post keeps the cursor there.
    try {
        if (current.row() < set->RecordCount())
            set->SetRecNo(current.row() + 1);
    } catch (const RecordSetError &e) {
        ShowRecordSetError(e);
    }
    // After a refused move the set is still on its old row, and this takes the cursor back there.
    followRecord();
}

void DbGrid::DeleteCurrentRow()
{
    RecordSet *set = model_->dataSet();
    // Checked before the question, so that an empty set asks nothing.
    if (!set || set->IsEmpty())
        return;
    if (MessageBox(QStringLiteral("是否删除当前记录?"), QStringLiteral("确认"), MsgButtons::YesNo,
                   MsgIcon::Question) != MsgAnswer::Yes)
        return;
    try {
        set->Delete();
    } catch (const RecordSetError &e) {
        ShowRecordSetError(e);
    }
}

void DbGrid::PostEdit()
{
    const QModelIndex current = currentIndex();
    // indexWidget also finds the editor open in the current cell. Its text goes through setData,
    // which may put the set into edit state, so the state is tested only after the commit.
    if (QWidget *editor = current.isValid() ? indexWidget(current) : nullptr) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    RecordSet *set = model_->dataSet();
    if (set && set->GetState() != RecordSet::State::Browse)
        set->Post();
}

void DbGrid::CancelEdit()
{
    const QModelIndex current = currentIndex();
    // Closed without a commit, so the typed text does not reach the row.
    if (QWidget *editor = current.isValid() ? indexWidget(current) : nullptr)
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    RecordSet *set = model_->dataSet();
    if (set && set->GetState() != RecordSet::State::Browse)
        set->Cancel();
}

void DbGrid::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier)) {
        DeleteCurrentRow();
        return;
    }
    // Outside a cell editor Escape drops the row's change, and the event ends here, so a dialog
    // around the grid does not close on it.
    if (event->key() == Qt::Key_Escape && state() != QAbstractItemView::EditingState) {
        if (RecordSet *set = model_->dataSet())
            set->Cancel();
        return;
    }
    QTableView::keyPressEvent(event);
}
