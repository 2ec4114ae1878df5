/*
 * Holds the rows of a query or table in memory, with a cursor and one list of pending values for
 * the row being edited or added. Open decides whether the rows can be read with their stored keys;
 * such a keyed set leaves its blobs in the database and fetches them by key when asked. Rows packs
 * the cell texts, while RecordField is a column index that calls back into the set. Changes gather
 * in pending_ until Post sends them as one update or insert and reads the row back, or Cancel
 * drops them. Cursor moves ask the leave gate first, then post, then set the flags and signal.
 */
#include "platform/RecordSet.h"

#include "platform/NumberFormat.h"
#include "platform/VectorState.h"

#include <QEvent>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <string_view>

#include <sys/mman.h>

// Gives the fewest digits that read back as the same double, with a decimal point in any locale:
// 0.1 gives "0.1", not a long tail of digits.
QString ShortestNumberText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// ---- Row store
//
// The rows of an open set, compact: each row version is one block in a chunk
// of memory, the end offsets of its cells (top bit: NULL) followed by their
// UTF-8 bytes. The offsets are 16-bit words where the row's text is shorter
// than 32 KiB, 32-bit ones otherwise; the block's first word says which. An
// edited row gets a new block; the row list only points at blocks (chunks
// never move while the set is open), so deleting a row moves 16 bytes per
// later row and no text.
class RecordSet::Rows
{
public:
    // Takes the thread's spare row list, which is empty but keeps its capacity, and leaves an
    // empty one in its place.
    explicit Rows(int columns) : columns_(columns) { rows_.swap(spareRowList()); }
    ~Rows()
    {
        // The chunks and the row list of a closed set serve the next one of
        // this thread: the pages are mapped already.
        auto &spare = spareChunks();
        // Chunks of the standard size are kept; a larger one, made for a single big row, is
        // unmapped here.
        for (auto &chunk : chunks_)
            if (chunk->size == ChunkSize && spare.size() < MaxSpareChunks)
                spare.push_back(std::move(chunk));
        auto &spareRows = spareRowList();
        // The larger capacity wins, so the one-row store of rereadRow cannot push out a big list.
        if (rows_.capacity() > spareRows.capacity() && rows_.capacity() <= MaxSpareRows) {
            rows_.clear();
            rows_.swap(spareRows);
        }
    }
    Rows(const Rows &) = delete;
    Rows &operator=(const Rows &) = delete;

    int size() const { return int(rows_.size()); }
    qint64 key(int row) const { return rows_[std::size_t(row)].key; }

    void append(qint64 key, const std::vector<std::string_view> &cells, const std::vector<char> &nulls)
    {
        rows_.push_back(store(key, cells, nulls));
    }
    void replace(int row, qint64 key, const std::vector<std::string_view> &cells,
                 const std::vector<char> &nulls)
    {
        // The old block is left in its chunk and its space comes back when the set closes, so a
        // view of the old text stays readable until then.
        rows_[std::size_t(row)] = store(key, cells, nulls);
    }
    void remove(int row) { rows_.erase(rows_.begin() + row); }

    // The view points into the block without a copy and lasts as long as this store. Row and
    // column are not checked and must be in range; null may be a null pointer when the caller does
    // not care.
    std::string_view cell(int row, int column, bool *null) const
    {
        const char *block = rows_[std::size_t(row)].block;
        if (*block == NarrowBlock)
            return cellIn<uint16_t>(block, column, null);
        return cellIn<uint32_t>(block, column, null);
    }

private:
    static constexpr uint32_t NullBit = 0x80000000u;
    static constexpr char NarrowBlock = 2;
    static constexpr std::size_t ChunkSize = std::size_t(2) << 20;

    // Chunks are mapped as huge pages where the system allows it: faulting
    // in tens of megabytes page by page cost more than reading the rows.
    struct Chunk
    {
        explicit Chunk(std::size_t bytes) : size(bytes)
        {
            void *mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            // mmap reports failure with MAP_FAILED, not with a null pointer. Throwing from the
            // constructor skips the destructor, so nothing is unmapped that was never mapped.
            if (mapped == MAP_FAILED)
                throw RecordSetError(QStringLiteral("Out of memory for the rows of a record set"));
            // A hint whose result is ignored: when it is refused, the memory works with ordinary
            // pages.
            madvise(mapped, size, MADV_HUGEPAGE);
            data = static_cast<char *>(mapped);
        }
        ~Chunk() { munmap(data, size); }
        Chunk(const Chunk &) = delete;
        Chunk &operator=(const Chunk &) = delete;

        std::size_t size;
        char *data;
    };

    // At most 128 MiB kept for reuse per thread.
    static constexpr std::size_t MaxSpareChunks = 64;
    static std::vector<std::unique_ptr<Chunk>> &spareChunks()
    {
        thread_local std::vector<std::unique_ptr<Chunk>> spare;
        return spare;
    }
    std::unique_ptr<Chunk> newChunk(std::size_t bytes)
    {
        auto &spare = spareChunks();
        // A reused chunk still holds the bytes of an earlier set; fill writes each byte of a block
        // that cellIn later reads.
        if (bytes <= ChunkSize && !spare.empty()) {
            std::unique_ptr<Chunk> chunk = std::move(spare.back());
            spare.pop_back();
            return chunk;
        }
        // A row that needs more than ChunkSize gets a chunk of exactly its own size.
        return std::make_unique<Chunk>(std::max(ChunkSize, bytes));
    }

    struct Row
    {
        qint64 key;
        const char *block;
    };

    // A row list of at most 16 MiB is kept for reuse per thread.
    static constexpr std::size_t MaxSpareRows = std::size_t(1) << 20;
    static std::vector<Row> &spareRowList()
    {
        thread_local std::vector<Row> spare;
        return spare;
    }

    // A block: a word whose first byte is the word size, the end offsets, the
    // text.
    template <typename Word> std::string_view cellIn(const char *block, int column, bool *null) const
    {
        // A cell starts where the one before it ends. The cells "ab", NULL, "xyz" have the narrow
        // offsets 2, 0x8002, 5: column 2 starts at 0x8002 & 0x7FFF = 2 and ends at 5, while column
        // 1 starts and ends at 2 and has the NULL bit set.
        constexpr Word nullBit = Word(Word(1) << (8 * sizeof(Word) - 1));
        constexpr Word mask = Word(nullBit - 1);
        const char *offsets = block + sizeof(Word);
        Word end;
        std::memcpy(&end, offsets + sizeof(Word) * std::size_t(column), sizeof(Word));
        Word start = 0;
        if (column > 0) {
            std::memcpy(&start, offsets + sizeof(Word) * std::size_t(column - 1), sizeof(Word));
            start = Word(start & mask);
        }
        if (null)
            *null = (end & nullBit) != 0;
        end = Word(end & mask);
        return std::string_view(offsets + sizeof(Word) * std::size_t(columns_) + start,
                                std::size_t(end - start));
    }

    template <typename Word>
    static void fill(char *block, int columns, const std::vector<std::string_view> &cells,
                     const std::vector<char> &nulls)
    {
        constexpr Word nullBit = Word(Word(1) << (8 * sizeof(Word) - 1));
        block[0] = char(sizeof(Word));
        char *offsets = block + sizeof(Word);
        char *out = offsets + sizeof(Word) * std::size_t(columns);
        Word end = 0;
        for (int c = 0; c < columns; ++c) {
            const std::string_view &cell = cells[std::size_t(c)];
            copyCell(out + end, cell);
            end = Word(end + cell.size());
            // The running end never reaches the top bit, because store picks the word size by the
            // length of the whole text, so that bit is free for NULL. A NULL cell needs an offset
            // too, as the next cell takes its start from it.
            const Word word = Word(end | (nulls[std::size_t(c)] ? nullBit : Word(0)));
            std::memcpy(offsets + sizeof(Word) * std::size_t(c), &word, sizeof(Word));
        }
    }

    Row store(qint64 key, const std::vector<std::string_view> &cells, const std::vector<char> &nulls)
    {
        std::size_t text = 0;
        for (const std::string_view &cell : cells)
            text += cell.size();
        // Wide offsets have 31 bits left beside the NULL bit, so a longer text could not be
        // addressed.
        if (text >= NullBit)
            throw RecordSetError(QStringLiteral("A row is too large to be held"));
        const bool narrow = text < 0x8000;
        const std::size_t word = narrow ? 2 : 4;
        // Three columns with 5 bytes of text take 2 * (1 + 3) + 5 = 13 bytes: the size word, three
        // offsets and the text. The next block then starts at 16.
        const std::size_t need = word * (1 + std::size_t(columns_)) + text;
        used_ = (used_ + 3) & ~std::size_t(3); // the offsets are read as whole words
        // A block never spans two chunks. What is left of the old chunk stays unused, as new
        // blocks go to the last chunk alone.
        if (chunks_.empty() || used_ + need > chunks_.back()->size) {
            chunks_.push_back(newChunk(need));
            used_ = 0;
        }
        char *block = chunks_.back()->data + used_;
        if (narrow)
            fill<uint16_t>(block, columns_, cells, nulls);
        else
            fill<uint32_t>(block, columns_, cells, nulls);
        used_ += need;
        return Row{key, block};
    }

    // Most cells are a few bytes: copied inline instead of by a library call each.
    static void copyCell(char *to, std::string_view cell)
    {
        const char *from = cell.data();
        const std::size_t n = cell.size();
        // Two copies that may overlap cover 8 to 16 bytes without a loop: for n = 10 the head
        // takes bytes 0 to 7 and the tail bytes 2 to 9. The next branch does the same with 4
        // bytes.
        if (n >= 8 && n <= 16) {
            uint64_t head, tail;
            std::memcpy(&head, from, 8);
            std::memcpy(&tail, from + n - 8, 8);
            std::memcpy(to, &head, 8);
            std::memcpy(to + n - 8, &tail, 8);
        } else if (n >= 4 && n < 8) {
            uint32_t head, tail;
            std::memcpy(&head, from, 4);
            std::memcpy(&tail, from + n - 4, 4);
            std::memcpy(to, &head, 4);
            std::memcpy(to + n - 4, &tail, 4);
        } else if (n < 4) {
            // Nothing is read for an empty cell, whose view may hold a null pointer, as those of
            // unread blob columns do.
            if (n > 0)
                to[0] = from[0];
            if (n > 1)
                to[1] = from[1];
            if (n > 2)
                to[2] = from[2];
        } else {
            std::memcpy(to, from, n);
        }
    }

    int columns_;
    std::vector<Row> rows_;
    std::vector<std::unique_ptr<Chunk>> chunks_;
    // Counts the bytes taken in the last chunk, and starts again at 0 with each new one.
    std::size_t used_ = 0;
};

// ---- RecordField

QString RecordField::FieldName() const
{
    // Closing the set empties the columns; at() makes a field used after that throw instead of
    // reading past the end.
    return set_->columns_.at(std::size_t(index_)).name;
}

bool RecordField::IsBlob() const
{
    return set_->columns_.at(std::size_t(index_)).blob;
}

bool RecordField::IsNumeric() const
{
    return set_->columns_.at(std::size_t(index_)).numeric;
}

QString RecordField::AsString() const
{
    return set_->fieldText(index_);
}

void RecordField::SetAsString(const QString &text) const
{
    set_->setFieldText(index_, text, false);
}

// A failed conversion leaves as RecordSetError, so callers have one exception type to catch for
// both database and conversion failures.
double RecordField::AsFloat() const
{
    try {
        return StrToFloat(AsString());
    } catch (const EConvertError &e) {
        throw RecordSetError(e.message());
    }
}

void RecordField::SetAsFloat(double value) const
{
    SetAsString(ShortestNumberText(value));
}

int RecordField::AsInteger() const
{
    try {
        return StrToInt(AsString());
    } catch (const EConvertError &e) {
        throw RecordSetError(e.message());
    }
}

void RecordField::SetAsInteger(int value) const
{
    SetAsString(QString::number(value));
}

bool RecordField::IsNull() const
{
    return set_->fieldNull(index_);
}

void RecordField::Clear() const
{
    // The last argument makes the field NULL; SetAsString with an empty text would leave it empty
    // but not null.
    set_->setFieldText(index_, QString(), true);
}

QByteArray RecordField::AsBytes() const
{
    return set_->fieldBytes(index_);
}

void RecordField::SetAsBytes(const QByteArray &bytes) const
{
    set_->setFieldBytes(index_, bytes);
}

bool RecordField::IsChanged() const
{
    return set_->fieldChanged(index_);
}

void RecordField::Revert() const
{
    set_->revertField(index_);
}

void RecordField::LoadFromFile(const QString &fileName) const
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw RecordSetError(QStringLiteral("Cannot open file \"%1\": %2").arg(fileName, file.errorString()));
    // readAll returns what it got without reporting a failure, so error() has to tell a broken
    // read from a short or empty file. The field is set after that check and keeps its value when
    // reading fails.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw RecordSetError(QStringLiteral("Cannot read file \"%1\": %2").arg(fileName, file.errorString()));
    SetAsBytes(bytes);
}

void RecordField::SaveToFile(const QString &fileName) const
{
    // Read before the file is opened, since opening truncates it: when the database read throws,
    // an existing file stays as it was.
    const QByteArray bytes = AsBytes();
    QFile file(fileName);
    // QFile buffers what it is given, so a full disk may show up only at the flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
        !file.flush())
        throw RecordSetError(
            QStringLiteral("Cannot write file \"%1\": %2").arg(fileName, file.errorString()));
}

// ---- RecordSet

RecordSet::RecordSet(QObject *parent) : QObject(parent) {}

RecordSet::~RecordSet() = default;

void RecordSet::checkOwnerThread() const
{
    if (QThread::currentThread() != thread())
        error(QStringLiteral("Record sets are used on the GUI thread only"));
    checkedThread_ = QThread::currentThreadId();
}

bool RecordSet::event(QEvent *event)
{
    // The remembered thread id was checked against the old owner, so it must not outlast a move to
    // another thread.
    if (event->type() == QEvent::ThreadChange)
        checkedThread_ = nullptr;
    return QObject::event(event);
}

void RecordSet::error(const QString &text) const
{
    throw RecordSetError(objectName().isEmpty() ? text : objectName() + QStringLiteral(": ") + text);
}

void RecordSet::rethrow(const RecordSetError &e) const
{
    // Messages made by error() already start with the object's name, such as "No SQL statement"
    // thrown inside Open's try block. They go on unchanged, so the name does not appear twice.
    if (objectName().isEmpty() || e.message().startsWith(objectName() + QStringLiteral(": ")))
        throw e;
    error(e.message());
}

void RecordSet::inactiveError() const
{
    error(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void RecordSet::checkBrowseRow() const
{
    checkActive();
    if (current_ < 0)
        error(QStringLiteral("Cannot perform this operation on an empty dataset"));
}

// Signals real changes alone. Directly connected slots run before the caller's next line, so
// callers put pending_, current_ and the flags in order before they come here.
void RecordSet::setState(State state)
{
    if (state_ == state)
        return;
    state_ = state;
    emit StateChanged();
}

void RecordSet::SetConnection(DbConnection *connection)
{
    checkThread();
    connection_ = connection;
}

void RecordSet::SetSQL(const QString &sql)
{
    checkThread();
    // Closing may post a pending change or be refused, and either can throw; the old statement is
    // then still in place.
    if (Active())
        Close();
    // Statement and table name exclude each other, as Open looks at the table name first. The
    // parameters go with the old statement, so SetParameter has to be called after this method.
    sql_ = sql;
    tableName_.clear();
    parameters_.clear();
}

void RecordSet::SetTableName(const QString &table)
{
    checkThread();
    if (Active())
        Close();
    tableName_ = table;
    sql_.clear();
    parameters_.clear();
}

// Names are matched exactly, and a second call for a name replaces its value. The value takes
// effect at the next Open or ExecSQL; rows already read stay as they are.
void RecordSet::SetParameter(const QString &name, const QVariant &value)
{
    checkThread();
    for (auto &parameter : parameters_) {
        if (parameter.first == name) {
            parameter.second = value;
            return;
        }
    }
    parameters_.emplace_back(name, value);
}

void RecordSet::bindParameters(DbStatement &statement) const
{
    for (const auto &[name, value] : parameters_)
        statement.Bind(name, value);
}

// The key comes first, so fetchInto can read it as column 0. Blob columns are left out here but
// keep their index in columns_.
QString RecordSet::selectList() const
{
    QString list = DbConnection::RowKey();
    for (const Column &column : columns_) {
        if (!column.blob)
            list += QStringLiteral(", ") + DbConnection::QuoteName(column.name);
    }
    return list;
}

void RecordSet::fetchInto(Rows &rows, DbStatement &statement, bool keyed)
{
    const int count = FieldCount();
    // The columns the statement reads, in its order after the key; the bytes
    // of a keyed set stay in the database until a form asks for them.
    std::vector<int> read;
    for (int c = 0; c < count; ++c) {
        if (!keyed || !columns_[std::size_t(c)].blob)
            read.push_back(c);
    }
    const int first = keyed ? 1 : 0;
    const int width = int(read.size());
    // For columns a, b (a blob) and c of a keyed set, read is {0, 2} and the statement gives key,
    // a, c. Its texts are then spread to cells 0 and 2, while cell 1 stays empty and not null;
    // fieldNull and storedBytes ask the database for it instead. Without skipped columns the cells
    // are filled directly.
    const bool direct = width == count;
    std::vector<std::string_view> cells(static_cast<std::size_t>(count));
    std::vector<char> nulls(static_cast<std::size_t>(count));
    std::vector<std::string_view> texts(direct ? 0 : read.size());
    std::vector<char> textNulls(direct ? 0 : read.size());
    while (statement.Step()) {
        if (direct) {
            statement.Cells(first, width, cells.data(), nulls.data());
        } else {
            statement.Cells(first, width, texts.data(), textNulls.data());
            for (int i = 0; i < width; ++i) {
                cells[std::size_t(read[std::size_t(i)])] = texts[std::size_t(i)];
                nulls[std::size_t(read[std::size_t(i)])] = textNulls[std::size_t(i)];
            }
        }
        // append copies the texts, so the views need to last for this step alone. Rows without a
        // stored key carry 0.
        rows.append(keyed ? statement.Int64(0) : 0, cells, nulls);
    }
}

void RecordSet::Open()
{
    checkThread();
    if (Active())
        return;
    if (!connection_ || !connection_->Connected())
        error(QStringLiteral("Missing connection"));

    // A "select * from <table> ..." or a table by name can be changed row by
    // row: the rows are read with their stored keys.
    QString table = tableName_;
    QString rest;
    if (table.isEmpty()) {
        static const QRegularExpression simple(
            QStringLiteral(R"(^\s*select\s+\*\s+from\s+("(?:[^"]|"")+"|\[[^\]]+\]|[^\s"\[\];,()]+)(.*)$)"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression clause(QStringLiteral(R"(^\s*((where|order)\s.*)?;?\s*$)"),
                                               QRegularExpression::CaseInsensitiveOption |
                                                   QRegularExpression::DotMatchesEverythingOption);
        // "select * from parts where id > 3" gives the table parts and the rest " where id > 3".
        // With "from a, b" or "from a join b" the rest does not match clause, so the statement
        // runs as written and its rows have no keys.
        const auto match = simple.match(sql_);
        if (match.hasMatch() && clause.match(match.captured(2)).hasMatch()) {
            table = match.captured(1);
            // The name is needed bare, because QuoteName quotes it again below: "a""b" becomes
            // a"b, and [my table] loses its brackets.
            if (table.startsWith(QLatin1Char('"')))
                table = table.mid(1, table.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
            else if (table.startsWith(QLatin1Char('[')))
                table = table.mid(1, table.size() - 2);
            rest = match.captured(2);
        }
    }

    columns_.clear();
    exactNames_.clear();
    std::unique_ptr<DbStatement> statement;
    const bool keyed = !table.isEmpty();
    try {
        if (keyed) {
            // Prepared but never stepped: it tells the names and kinds of all columns, which
            // selectList needs before the real select can be built.
            const auto shape =
                connection_->Prepare(QStringLiteral("select * from ") + DbConnection::QuoteName(table));
            for (int c = 0; c < shape->ColumnCount(); ++c)
                columns_.push_back({shape->ColumnName(c), shape->ColumnIsBlob(c), shape->ColumnIsNumeric(c)});
            QString sql = QStringLiteral("select ") + selectList() + QStringLiteral(" from ") +
                          DbConnection::QuoteName(table);
            // A table opened by name comes in key order; a select keeps its own where and order
            // clauses.
            sql += tableName_.isEmpty() ? rest : QStringLiteral(" order by ") + DbConnection::RowKey();
            statement = connection_->Prepare(sql);
        } else {
            if (sql_.trimmed().isEmpty())
                error(QStringLiteral("No SQL statement"));
            statement = connection_->Prepare(sql_);
            for (int c = 0; c < statement->ColumnCount(); ++c)
                columns_.push_back(
                    {statement->ColumnName(c), statement->ColumnIsBlob(c), statement->ColumnIsNumeric(c)});
        }
        bindParameters(*statement);
        // Filled aside and handed to rows_ once complete, so a statement that fails halfway leaves
        // no partial rows behind.
        auto rows = std::make_unique<Rows>(FieldCount());
        fetchInto(*rows, *statement, keyed);
        rows_ = std::move(rows);
    } catch (const RecordSetError &e) {
        columns_.clear();
        rethrow(e);
    }
    for (int c = 0; c < FieldCount(); ++c)
        exactNames_.insert(columns_[std::size_t(c)].name, c);
    table_ = keyed ? table : QString();
    pending_.assign(columns_.size(), PendingValue());
    current_ = rows_->size() > 0 ? 0 : -1;
    bof_ = true;
    // An empty set is at both ends at once. With rows, even a single one, eof stays false until a
    // move goes past the last.
    eof_ = rows_->size() == 0;
    setState(State::Browse);
    emit ActiveChanged();
    emit RecordChanged();
}

void RecordSet::Close()
{
    checkThread();
    if (!Active())
        return;
    // The leave is asked about before the pending change is posted, so a refusal keeps the edit as
    // it is. If Post throws, the set stays open with its values.
    checkLeave(-1);
    checkBrowseMode();
    rows_.reset();
    columns_.clear();
    exactNames_.clear();
    pending_.clear();
    table_.clear();
    current_ = -1;
    bof_ = eof_ = true;
    setState(State::Inactive);
    emit ActiveChanged();
    emit RecordChanged();
}

int RecordSet::ExecSQL()
{
    checkThread();
    if (!connection_ || !connection_->Connected())
        error(QStringLiteral("Missing connection"));
    try {
        const auto statement = connection_->Prepare(sql_);
        bindParameters(*statement);
        // Stepped to the end so that the statement runs in full; rows it gives are dropped.
        while (statement->Step()) {
        }
    } catch (const RecordSetError &e) {
        rethrow(e);
    }
    return connection_->Changes();
}

// ---- Cursor

int RecordSet::RecordCount() const
{
    return rows_ ? rows_->size() : 0;
}

int RecordSet::RecNo() const
{
    // During an insert current_ still names the former row, which is not the one being filled in.
    if (state_ == State::Insert)
        return -1;
    return current_ < 0 ? -1 : current_ + 1;
}

void RecordSet::checkBrowseMode()
{
    // Moving away stores a pending change instead of dropping it. When Post throws, the move does
    // not take place.
    if (state_ == State::Edit || state_ == State::Insert)
        Post();
}

void RecordSet::moveTo(int index)
{
    const int before = current_;
    current_ = index;
    // Silent when the index stays the same, so a method that puts another row at that index has to
    // emit the signal itself.
    if (before != current_)
        emit RecordChanged();
}

void RecordSet::resetFlags(bool bof, bool eof)
{
    bof_ = bof;
    eof_ = eof;
}

void RecordSet::First()
{
    checkActive();
    checkLeave(IsEmpty() ? -1 : 0);
    checkBrowseMode();
    // IsEmpty is asked again because the post may have added the first row. The flags are set
    // before moveTo, whose signal lets slots read them.
    resetFlags(true, IsEmpty());
    moveTo(IsEmpty() ? -1 : 0);
}

void RecordSet::Last()
{
    checkActive();
    checkLeave(RecordCount() - 1);
    checkBrowseMode();
    // Sets eof at once, unlike a single step that happens to land on the last row.
    resetFlags(IsEmpty(), true);
    moveTo(RecordCount() - 1);
}

void RecordSet::Next()
{
    MoveBy(1);
}

void RecordSet::Prior()
{
    MoveBy(-1);
}

int RecordSet::MoveBy(int distance)
{
    checkActive();
    // current_ >= 0 means there is at least one row, so the upper bound of clamp is not below the
    // lower one. The sum is taken in long long, as a very large distance would overflow an int.
    if (leaveKey_ != 0 && current_ >= 0)
        checkLeave(int(std::clamp<long long>((long long)current_ + distance, 0, RecordCount() - 1)));
    checkBrowseMode();
    if (IsEmpty()) {
        resetFlags(true, true);
        return 0;
    }
    if (distance == 0)
        return 0;
    // Counted from the row that is current after the post: when that appended a sixth row,
    // current_ is 5 and MoveBy(-1) goes to index 4.
    const long long target = (long long)current_ + distance;
    int index;
    // With 10 rows, current_ 7 and distance 5, the target 12 is cut to 9, eof is set and 2 is
    // returned. Landing exactly on the last row leaves eof false, so a loop calling Next until eof
    // handles that row too.
    if (target >= RecordCount()) {
        index = RecordCount() - 1;
        resetFlags(false, true);
    } else if (target < 0) {
        index = 0;
        resetFlags(true, false);
    } else {
        index = int(target);
        resetFlags(false, false);
    }
    const int moved = index - current_;
    moveTo(index);
    return moved;
}

void RecordSet::SetRecNo(int recNo)
{
    checkActive();
    if (recNo >= 1 && recNo <= RecordCount())
        checkLeave(recNo - 1);
    checkBrowseMode();
    // Checked again because the post may have added a row: with five rows and a sixth being
    // inserted, SetRecNo(6) works. A number out of range leaves the cursor alone, though a pending
    // change has been posted by then.
    if (recNo < 1 || recNo > RecordCount())
        return;
    resetFlags(false, false);
    moveTo(recNo - 1);
}

bool RecordSet::GotoBookmark(qint64 key)
{
    checkActive();
    if (key == 0 || table_.isEmpty())
        return false;
    // During an insert current_ is the former row, so going to its key takes a real move, which
    // posts the new row first.
    if (current_ >= 0 && state_ != State::Insert && currentKey() == key)
        return true;
    for (int row = 0; row < rows_->size(); ++row)
        if (rows_->key(row) == key) {
            // The post inside SetRecNo replaces or appends a row and shifts none, so the index
            // found here stays right.
            SetRecNo(row + 1);
            return true;
        }
    return false;
}

// ---- Leaving the current row

void RecordSet::SetLeaveGate(qint64 key, std::function<bool()> gate)
{
    checkThread();
    // Key 0 and an empty function both mean no gate, and then both members are cleared together.
    leaveKey_ = gate ? key : 0;
    leaveGate_ = leaveKey_ != 0 ? std::move(gate) : std::function<bool()>();
}

// Compares keys, not indexes, so the gate stays with its row when deletions shift the list. State,
// row and table are tested first because currentKey needs an existing row.
bool RecordSet::onGatedRow() const
{
    return state_ != State::Inactive && state_ != State::Insert && current_ >= 0 && !table_.isEmpty() &&
           currentKey() == leaveKey_;
}

void RecordSet::passGate()
{
    // A yes inside a transaction would be undone by a later rollback while
    // the owner believes it stored; a leave during the question would act
    // on a move half made.
    if (askingGate_ || (connection_ && connection_->InTransaction()))
        throw RecordSetLeaveRefused();
    // Kept as well because the answer may set another gate: the row that was asked about must
    // still be the current one afterwards.
    const qint64 key = leaveKey_;
    // A copy: the answer may set another gate or none.
    const std::function<bool()> gate = leaveGate_;
    askingGate_ = true;
    bool allowed = false;
    try {
        allowed = gate();
    } catch (...) {
        // Without this reset, one exception from the gate would make each later question count as
        // a refusal.
        askingGate_ = false;
        throw;
    }
    askingGate_ = false;
    // The question ran an event loop: the set must still stand where it was.
    if (!allowed || state_ == State::Inactive || state_ == State::Insert || current_ < 0 ||
        table_.isEmpty() || currentKey() != key)
        throw RecordSetLeaveRefused();
}

bool RecordSet::AskLeave()
{
    checkThread();
    if (leaveKey_ == 0 || !onGatedRow())
        return true;
    // A refusal becomes false here; other exceptions from the gate go on to the caller.
    try {
        passGate();
        return true;
    } catch (const RecordSetLeaveRefused &) {
        return false;
    }
}

// ---- Changes

void RecordSet::Append()
{
    checkActive();
    checkLeave(-1);
    checkBrowseMode();
    if (!CanModify())
        error(QStringLiteral("The rows of this statement cannot be changed"));
    // Noted after the post above, which may itself have moved the cursor. current_ stays on this
    // row and rows_ gets nothing yet; the new row lives in pending_ until Post.
    beforeInsert_ = current_;
    pending_.assign(columns_.size(), PendingValue());
    resetFlags(false, false);
    setState(State::Insert);
    emit RecordChanged();
}

void RecordSet::Edit()
{
    checkActive();
    // Going on during an edit or insert would wipe the values entered so far.
    if (state_ == State::Edit || state_ == State::Insert)
        return;
    checkBrowseRow();
    if (!CanModify())
        error(QStringLiteral("The rows of this statement cannot be changed"));
    pending_.assign(columns_.size(), PendingValue());
    setState(State::Edit);
}

bool RecordSet::EditCurrent()
{
    checkActive();
    if (!HasCurrentRow())
        return false;
    Edit();
    return true;
}

qint64 RecordSet::currentKey() const
{
    return rows_->key(current_);
}

// 0 stands for no key: the set is closed, empty, inserting or without stored keys. GotoBookmark
// turns 0 down in the same way.
qint64 RecordSet::Bookmark() const
{
    checkThread();
    if (!Active() || state_ == State::Insert || current_ < 0 || table_.isEmpty())
        return 0;
    return currentKey();
}

// Takes the row as the database now holds it, since defaults, type conversions and triggers may
// have changed what was sent.
void RecordSet::rereadRow(int index, qint64 key)
{
    const auto statement =
        connection_->Prepare(QStringLiteral("select ") + selectList() + QStringLiteral(" from ") +
                             DbConnection::QuoteName(table_) + QStringLiteral(" where ") +
                             DbConnection::RowKey() + QStringLiteral(" = ?"));
    statement->Bind(1, key);
    Rows one(FieldCount());
    fetchInto(one, *statement, true);
    if (one.size() != 1)
        error(QStringLiteral("Row cannot be located for updating. Some values may have been changed since "
                             "it was last read."));
    // The views point into the blocks of one, which lives to the end of the method; rows_ makes
    // its own copy.
    std::vector<std::string_view> cells(columns_.size());
    std::vector<char> nulls(columns_.size());
    for (int c = 0; c < FieldCount(); ++c) {
        bool null = false;
        cells[std::size_t(c)] = one.cell(0, c, &null);
        nulls[std::size_t(c)] = null ? 1 : 0;
    }
    // An index equal to the size stands for a row just inserted, a smaller one for the edited row.
    if (index == rows_->size())
        rows_->append(key, cells, nulls);
    else
        rows_->replace(index, key, cells, nulls);
}

void RecordSet::Post()
{
    checkActive();
    if (state_ == State::Browse)
        return;
    // Directly connected slots can still write fields here; the values are collected afterwards,
    // so they go into the same statement.
    emit UpdateRecord();

    QStringList names;
    QVariantList values;
    for (int c = 0; c < FieldCount(); ++c) {
        const PendingValue &value = pending_[std::size_t(c)];
        // Untouched columns stay out of the statement: an update does not overwrite them with
        // older values, and an insert gets the table's defaults.
        if (!value.set)
            continue;
        names << DbConnection::QuoteName(columns_[std::size_t(c)].name);
        if (value.null)
            values << QVariant();
        else if (columns_[std::size_t(c)].blob)
            values << QVariant(value.bytes);
        else
            values << QVariant(value.text);
    }

    // An exception leaves this block with state_ and pending_ unchanged, so the values can be
    // corrected and posted again, or cancelled.
    try {
        if (state_ == State::Edit) {
            // An edit that set no field ends without touching the database.
            if (!names.isEmpty()) {
                QString sql =
                    QStringLiteral("update ") + DbConnection::QuoteName(table_) + QStringLiteral(" set ");
                for (int i = 0; i < names.size(); ++i)
                    sql += (i ? QStringLiteral(", ") : QString()) + names[i] + QStringLiteral(" = ?");
                sql += QStringLiteral(" where ") + DbConnection::RowKey() + QStringLiteral(" = ?");
                // The key comes last, to match the last mark: with a and b changed, the values are
                // a, b, key.
                values << currentKey();
                if (connection_->Execute(sql, values) == 0)
                    error(QStringLiteral("Row cannot be located for updating. Some values may have been "
                                         "changed since it was last read."));
                rereadRow(current_, currentKey());
            }
            pending_.assign(columns_.size(), PendingValue());
            setState(State::Browse);
            emit RecordChanged();
            return;
        }

        QString sql = QStringLiteral("insert into ") + DbConnection::QuoteName(table_);
        // SQL has no insert with an empty column list, so a row without any value needs this form.
        if (names.isEmpty()) {
            sql += QStringLiteral(" default values");
        } else {
            QStringList marks;
            for (int i = 0; i < names.size(); ++i)
                marks << QStringLiteral("?");
            sql += QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
                   marks.join(QStringLiteral(", ")) + QStringLiteral(")");
        }
        connection_->Execute(sql, values);
        // The new row goes to the end of the list, whatever the where or order clause of the
        // statement says, until the set is opened again.
        rereadRow(rows_->size(), connection_->LastInsertKey());
    } catch (const RecordSetError &e) {
        rethrow(e);
    }
    pending_.assign(columns_.size(), PendingValue());
    current_ = rows_->size() - 1;
    resetFlags(false, false);
    setState(State::Browse);
    emit RowsChanged();
    emit RecordChanged();
}

void RecordSet::Cancel()
{
    checkThread();
    if (state_ != State::Edit && state_ != State::Insert)
        return;
    const bool inserting = state_ == State::Insert;
    // Nothing has been sent to the database yet, so dropping the pending values is enough to bring
    // the stored ones back.
    pending_.assign(columns_.size(), PendingValue());
    if (inserting) {
        current_ = beforeInsert_;
        resetFlags(current_ < 0, current_ < 0);
    }
    setState(State::Browse);
    emit RecordChanged();
}

void RecordSet::Delete()
{
    checkActive();
    if (state_ == State::Insert) {
        // The new row exists in pending_ alone, so deleting it means cancelling it.
        Cancel();
        return;
    }
    checkBrowseRow();
    if (!CanModify())
        error(QStringLiteral("The rows of this statement cannot be changed"));
    // A pending edit is dropped, not posted, as its row is about to go. The set is back in Browse
    // even if the delete then fails.
    if (state_ == State::Edit) {
        pending_.assign(columns_.size(), PendingValue());
        setState(State::Browse);
    }
    try {
        connection_->Execute(QStringLiteral("delete from ") + DbConnection::QuoteName(table_) +
                                 QStringLiteral(" where ") + DbConnection::RowKey() + QStringLiteral(" = ?"),
                             {currentKey()});
    } catch (const RecordSetError &e) {
        rethrow(e);
    }
    // The list follows once the database has accepted the delete. The index now names the row that
    // came after; with three rows and current_ 2, two remain and current_ becomes 1, and removing
    // the last one left gives -1.
    rows_->remove(current_);
    if (current_ >= rows_->size())
        current_ = rows_->size() - 1;
    resetFlags(current_ < 0, current_ < 0);
    emit RowsChanged();
    // Emitted even if the index is the same, since a different row stands there now.
    emit RecordChanged();
}

// ---- Columns

QStringList RecordSet::FieldNames() const
{
    QStringList names;
    for (const Column &column : columns_)
        names << column.name;
    return names;
}

int RecordSet::FieldIndex(const QString &name) const
{
    const auto exact = exactNames_.constFind(name);
    // The lookup leaves the vector registers' upper halves in use (VectorState.h);
    // forms read a column by name between their float calculations.
    ClearUpperVectorState();
    if (exact != exactNames_.constEnd())
        return *exact;
    // Reached by names that differ in letter case or are missing; the first match wins.
    for (int c = 0; c < FieldCount(); ++c) {
        if (columns_[std::size_t(c)].name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

void RecordSet::fieldIndexError(int index) const
{
    error(QStringLiteral("Field index %1 out of range").arg(index));
}

RecordField RecordSet::FieldByName(const QString &name) const
{
    checkActive();
    const int index = FieldIndex(name);
    if (index < 0)
        error(QStringLiteral("Field '%1' not found").arg(name));
    // The field holds no value of its own: it follows the cursor and reads whatever row is current
    // when it is used. The cast lets a const set hand out fields that can also write.
    return RecordField(const_cast<RecordSet *>(this), index);
}

QString RecordSet::CellText(int row, int column) const
{
    if (!rows_ || column < 0 || column >= FieldCount() || columns_[std::size_t(column)].blob)
        return QString();
    // The row being inserted is not in rows_, so it answers at the index one past the last: 5 in a
    // set of five rows. Its cells without a pending value fail the range test below and give an
    // empty text.
    const bool pendingRow =
        (state_ == State::Edit && row == current_) || (state_ == State::Insert && row == rows_->size());
    if (pendingRow && pending_[std::size_t(column)].set)
        return pending_[std::size_t(column)].text;
    if (row < 0 || row >= rows_->size())
        return QString();
    const std::string_view text = rows_->cell(row, column, nullptr);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString RecordSet::fieldText(int column) const
{
    checkActive();
    // The text of a blob is its bytes read as UTF-8; going through fieldBytes covers pending
    // values as well as stored ones.
    if (columns_[std::size_t(column)].blob)
        return QString::fromUtf8(fieldBytes(column));
    const PendingValue &value = pending_[std::size_t(column)];
    if ((state_ == State::Edit || state_ == State::Insert) && value.set)
        return value.text;
    // A new row has no stored values, and those of the former row, which current_ still names,
    // must not show through.
    if (state_ == State::Insert || current_ < 0)
        return QString();
    const std::string_view text = rows_->cell(current_, column, nullptr);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

bool RecordSet::fieldNull(int column) const
{
    checkActive();
    const PendingValue &value = pending_[std::size_t(column)];
    if ((state_ == State::Edit || state_ == State::Insert) && value.set)
        return value.null;
    if (state_ == State::Insert || current_ < 0)
        return true;
    if (columns_[std::size_t(column)].blob && !table_.isEmpty()) {
        // typeof reads the cell's type alone; "is null" would read the whole
        // blob first.
        const auto statement = connection_->Prepare(
            QStringLiteral("select typeof(") + DbConnection::QuoteName(columns_[std::size_t(column)].name) +
            QStringLiteral(") = 'null' from ") + DbConnection::QuoteName(table_) + QStringLiteral(" where ") +
            DbConnection::RowKey() + QStringLiteral(" = ?"));
        statement->Bind(1, currentKey());
        // A row that is gone from the table counts as NULL here, whereas storedBytes throws for
        // it.
        return !statement->Step() || statement->Text(0) == "1";
    }
    bool null = false;
    rows_->cell(current_, column, &null);
    return null;
}

void RecordSet::setFieldText(int column, const QString &text, bool null)
{
    checkActive();
    if (state_ != State::Edit && state_ != State::Insert)
        error(QStringLiteral("Dataset not in edit or insert mode"));
    PendingValue &value = pending_[std::size_t(column)];
    value.set = true;
    value.null = null;
    value.text = null ? QString() : text;
    // Post sends bytes for a blob column and text for the others, so both setters have to fill the
    // member that fits the column.
    value.bytes = columns_[std::size_t(column)].blob ? value.text.toUtf8() : QByteArray();
    emit FieldChanged(column);
}

QByteArray RecordSet::fieldBytes(int column) const
{
    checkActive();
    const PendingValue &value = pending_[std::size_t(column)];
    if ((state_ == State::Edit || state_ == State::Insert) && value.set)
        return columns_[std::size_t(column)].blob ? value.bytes : value.text.toUtf8();
    if (state_ == State::Insert || current_ < 0)
        return QByteArray();
    return storedBytes(current_, column);
}

QByteArray RecordSet::CellBytes(int row, int column) const
{
    if (!rows_ || column < 0 || column >= FieldCount())
        return QByteArray();
    // While the set is open pending_ has one entry per column, so the column test above covers
    // this access too.
    const PendingValue &value = pending_[std::size_t(column)];
    const bool pendingRow =
        (state_ == State::Edit && row == current_) || (state_ == State::Insert && row == rows_->size());
    if (pendingRow && value.set)
        return columns_[std::size_t(column)].blob ? value.bytes : value.text.toUtf8();
    if (row < 0 || row >= rows_->size())
        return QByteArray();
    return storedBytes(row, column);
}

QByteArray RecordSet::storedBytes(int row, int column) const
{
    // Each call runs a query, so the content is what the table holds now, not what it held when
    // the set was opened.
    if (columns_[std::size_t(column)].blob && !table_.isEmpty()) {
        try {
            const auto statement = connection_->Prepare(
                QStringLiteral("select ") + DbConnection::QuoteName(columns_[std::size_t(column)].name) +
                QStringLiteral(" from ") + DbConnection::QuoteName(table_) + QStringLiteral(" where ") +
                DbConnection::RowKey() + QStringLiteral(" = ?"));
            statement->Bind(1, rows_->key(row));
            if (!statement->Step())
                error(QStringLiteral(
                    "Row cannot be located. It may have been deleted since it was last read."));
            return statement->Bytes(0);
        } catch (const RecordSetError &e) {
            // rethrow does not return, so a failed read never falls through to the empty cell kept
            // in rows_.
            rethrow(e);
        }
    }
    // Reached by text columns and by blobs of sets without keys, whose bytes fetchInto did read.
    const std::string_view bytes = rows_->cell(row, column, nullptr);
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

void RecordSet::setFieldBytes(int column, const QByteArray &bytes)
{
    checkActive();
    if (state_ != State::Edit && state_ != State::Insert)
        error(QStringLiteral("Dataset not in edit or insert mode"));
    PendingValue &value = pending_[std::size_t(column)];
    value.set = true;
    // An empty array still counts as a value; Clear is the way to NULL.
    value.null = false;
    value.bytes = bytes;
    // A text column is read and posted from this decoded text, so bytes that are not valid UTF-8
    // come back changed.
    value.text = columns_[std::size_t(column)].blob ? QString() : QString::fromUtf8(bytes);
    emit FieldChanged(column);
}

bool RecordSet::fieldChanged(int column) const
{
    checkActive();
    // Being set is what counts, not being different: writing the stored text again is a change
    // too.
    return (state_ == State::Edit || state_ == State::Insert) && pending_[std::size_t(column)].set;
}

void RecordSet::revertField(int column)
{
    if (!fieldChanged(column))
        return;
    // The field reads its stored value again, and Post leaves the column out.
    pending_[std::size_t(column)] = PendingValue();
    emit FieldChanged(column);
}
