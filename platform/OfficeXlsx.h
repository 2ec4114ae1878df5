#pragma once
// Excel workbooks (.xlsx, and .xltx templates, which become workbooks) filled
// directly: sheet names, defined names, cell texts, pictures, the active sheet
// and cell. The package is changed in memory and written once by save().

#include "platform/OfficePackage.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <utility>

// A cell by its 1-based row and column (A is column 1).
struct CellRef
{
    int row = 1;
    int column = 1;

    // "B3", "$B$3"; nothing for anything else or beyond the sheet's bounds.
    static std::optional<CellRef> fromA1(const QString &text);
    QString toA1() const;
    bool operator==(const CellRef &) const = default;
};

class XlsxDocument
{
public:
    // The parsed parts are shared by pointer: a copy would edit the same trees.
    XlsxDocument(const XlsxDocument &) = delete;
    XlsxDocument &operator=(const XlsxDocument &) = delete;
    XlsxDocument(XlsxDocument &&) = default;
    XlsxDocument &operator=(XlsxDocument &&) = default;

    static constexpr int MaxCellText = 32767; // what one cell holds
    static constexpr int MaxRows = 1048576;
    static constexpr int MaxColumns = 16384;

    // Opens a workbook or a workbook template; OfficeError when the file is an
    // old binary workbook, no sound package or not a workbook.
    static XlsxDocument open(const QString &path);

    // Worksheets, numbered from 0 in the workbook's order (chart sheets aside).
    int worksheetCount() const;
    QString worksheetName(int sheet) const;
    // The worksheet of that name (any letter case), or -1.
    int worksheetIndex(const QString &name) const;
    // Renames, rewriting references to the sheet in defined names, cell
    // formulas and charts. BadRequest for a missing sheet or a name Excel
    // refuses (empty, over 31 characters, one of : \ / ? * [ ], taken).
    void renameWorksheet(int sheet, const QString &name);

    // The top-left cell of the first area of a defined name (letter case
    // ignored; a name of that sheet before a workbook name) when that area is
    // on `sheet`. A plain address ("B3") names itself.
    std::optional<CellRef> namedCell(int sheet, const QString &name);

    // Writes a value: as text ("0012" stays "0012"), or, for a numeric value
    // (`number`) that is wholly a decimal number, as a number; empty clears the
    // value. The cell keeps its style and loses its formula. A text over
    // MaxCellText characters is not written (false).
    // A number written into a cell of General format gets a format with the
    // text's decimals, so "479.40" still shows 479.40; a cell the template
    // formats keeps its format.
    bool setCellText(int sheet, CellRef cell, const QString &text, bool number = false);
    // Writes a report's value: a plain decimal number ("12.5", "-3", "479.40";
    // no leading zero, at most 15 significant digits) as a number, so sums
    // over results work, and anything else ("0012", "B4-01", "1e5", "") as
    // setCellText writes it. `number` as for setCellText.
    bool setCellValue(int sheet, CellRef cell, const QString &text, bool number = false);

    struct CellContent
    {
        QString text; // the value as text ("" for an empty cell)
        bool number = false;
        QString formula;
        bool exists = false;
    };
    CellContent cell(int sheet, CellRef cell);

    // A PNG picture anchored at a cell: its top-left corner `offsetX`/`offsetY`
    // points right and down of the cell's corner, shown at its pixel size.
    void insertPicture(int sheet, const QByteArray &png, CellRef at, double offsetX, double offsetY);

    // A chart part (its bytes as written) shown on a worksheet: its top-left
    // corner `offsetX`/`offsetY` points right and down of the cell's corner,
    // `width` x `height` points.
    void insertChart(int sheet, const QByteArray &chartXml, CellRef at, double offsetX, double offsetY,
                     double width, double height);

    // Leaves the workbook holding only this worksheet, as a copy of the sheet
    // in a new workbook would: the other sheets go, with the names scoped to
    // them or referring to them and the calculation chain; the kept sheet is
    // active. Its own names stay.
    void keepOnlyWorksheet(int sheet);
    // A worksheet added at the end whose part is `sheetXml` as given (a large
    // sheet is written by its producer, not cell by cell); returns its index.
    // BadRequest for a name Excel refuses or one that is taken.
    int addWorksheet(const QString &name, const QByteArray &sheetXml);
    // The same with the sheet's part streamed by its producer when the
    // workbook is saved (level: deflate's 1..9, 0 its default).
    int addWorksheet(const QString &name, ZipArchive::Stream sheetPart, int level = 0);

    // The active worksheet, or -1 when a chart sheet is active.
    int activeWorksheet();
    void setActiveWorksheet(int sheet);
    void setActiveCell(int sheet, CellRef cell);

    // Defines a workbook name for one cell of a worksheet ("批号" → Sheet1!$B$2);
    // BadRequest for a missing sheet or an empty name.
    void defineName(const QString &name, int sheet, CellRef cell);
    // Every defined name of the workbook, as written, in the workbook's order.
    QStringList definedNameList();

    // The width of the columns first to last (1-based), in characters of the
    // default font as Excel counts them; what the sheet said of these columns
    // before goes, its other columns keep theirs. BadRequest for columns
    // beyond the sheet or a width outside 0 to 255.
    void setColumnWidth(int sheet, int firstColumn, int lastColumn, double width);
    // A column's width as the sheet sets it; nothing for one of default width.
    std::optional<double> columnWidth(int sheet, int column);

    // Writes the workbook (never a template) to `path` through a temporary
    // file; WriteFailed leaves any file there as it was.
    void save(const QString &path);

private:
    struct Sheet
    {
        XmlNode *element = nullptr; // <sheet> in the workbook
        QString part;
        bool worksheet = false;
    };
    struct Row
    {
        XmlNode *element = nullptr;
        std::map<int, XmlNode *> cells;
    };
    struct SheetIndex
    {
        XmlNode *sheetData = nullptr;
        std::map<int, Row> rows;
    };

    explicit XlsxDocument(OfficePackage package);
    const Sheet &worksheet(int sheet) const;
    int position(int sheet) const; // among all sheets
    XmlNode *worksheetRoot(int sheet);
    SheetIndex &index(int sheet);
    XmlNode *findCell(int sheet, CellRef ref);
    XmlNode *cellForWrite(int sheet, CellRef ref);
    QString sharedString(int index);
    XmlNode *definedNames(bool create);
    void checkNewSheetName(const QString &name, const Sheet *renamed) const;
    void dropCalcChain();
    // Gives a number cell of General format a format of `decimals` decimals.
    void showDecimals(XmlNode *cell, int decimals);
    // The sheet's drawing part and its root, made when the sheet has none.
    std::pair<QString, XmlNode *> drawingOf(int sheet);
    // An anchor at a cell in the drawing, with the first free shape id.
    XmlNode *cellAnchor(XmlNode *wsDr, CellRef at, double offsetX, double offsetY, qint64 cx, qint64 cy,
                        int &shapeId);

    OfficePackage package_;
    QString workbookPart_;
    XmlNode *workbook_ = nullptr;
    std::vector<Sheet> sheets_;
    std::map<int, SheetIndex> indexes_;
    QHash<QString, QList<XmlNode *>> names_; // by case-folded name
    bool namesIndexed_ = false;
    std::optional<QStringList> sharedStrings_;
    bool valuesChanged_ = false;
    bool formulaDropped_ = false;
    // Cell formats made for shown decimals: by (template's format, decimals),
    // and each made one's template format.
    std::map<std::pair<int, int>, int> decimalStyles_;
    std::map<int, int> decimalStyleBase_;
};

// Rewrites every reference to sheet `from` (any letter case) in a formula to
// sheet `to`, quoting the new name where a formula needs it. Strings,
// external references and other sheets are left alone.
QString RenameSheetInFormula(const QString &formula, const QString &from, const QString &to);
// A sheet name as formulas write it: quoted when it is not a plain name.
QString FormulaSheetName(const QString &name);
