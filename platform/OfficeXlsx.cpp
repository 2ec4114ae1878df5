/*
 * Edits a workbook in place through its XML trees: cells, names, column widths, pictures, charts
 * and tabs. XlsxDocument::open lists the tabs, and later calls take a worksheet number that counts
 * worksheets alone, which position() turns into a tab. Cells are reached through an index of rows
 * and cells that is built for a sheet on first use. Editing methods mark the parts they touch, and
 * flags set while cells are written tell save() to drop the calculation chain and request a
 * recalculation. The node pointers kept here belong to trees owned by the package, so those parts
 * must not be replaced while in use.
 */
#include "platform/OfficeXlsx.h"

#include "platform/OfficeError.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <functional>

namespace {

// Elements are matched by namespace URI and local name, so the prefixes a file happens to use do
// not matter.
const QString Sml = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
const QString Xdr = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing");
const QString ChartNs = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/chart");
const QString MarkupCompat = QStringLiteral("http://schemas.openxmlformats.org/markup-compatibility/2006");
const QString WorkbookType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
const QString TemplateType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml");
const QString DrawingType = QStringLiteral("application/vnd.openxmlformats-officedocument.drawing+xml");
const QString ChartType = QStringLiteral("application/vnd.openxmlformats-officedocument.drawingml.chart+xml");

const QString StylesType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml");
// Used by showDecimals when a workbook has no styles part. Its one cellXfs entry is style 0, the
// base that number formats are copied from.
const QString MinimalStyles = QStringLiteral(
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<fonts count="1"><font><sz val="11"/></font></fonts>)"
    R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
    R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
    R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
    R"(<cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/></cellXfs>)"
    R"(</styleSheet>)");

// An inch is 914400 EMU and has 72 points: 914400 / 72 = 12700.
constexpr qint64 EmuPerPoint = 12700;
// 914400 / 96 = 9525, so a picture 100 pixels wide spans 952500 EMU.
constexpr qint64 EmuPerPixel = 9525; // at 96 dpi

// Worksheet children in schema order; new ones go in their place.
const QStringList WorksheetOrder = {"sheetPr",
                                    "dimension",
                                    "sheetViews",
                                    "sheetFormatPr",
                                    "cols",
                                    "sheetData",
                                    "sheetCalcPr",
                                    "sheetProtection",
                                    "protectedRanges",
                                    "scenarios",
                                    "autoFilter",
                                    "sortState",
                                    "dataConsolidate",
                                    "customSheetViews",
                                    "mergeCells",
                                    "phoneticPr",
                                    "conditionalFormatting",
                                    "dataValidations",
                                    "hyperlinks",
                                    "printOptions",
                                    "pageMargins",
                                    "pageSetup",
                                    "headerFooter",
                                    "rowBreaks",
                                    "colBreaks",
                                    "customProperties",
                                    "cellWatches",
                                    "ignoredErrors",
                                    "smartTags",
                                    "drawing",
                                    "legacyDrawing",
                                    "legacyDrawingHF",
                                    "drawingHF",
                                    "picture",
                                    "oleObjects",
                                    "controls",
                                    "webPublishItems",
                                    "tableParts",
                                    "extLst"};

// The same for the children of the workbook element. A name's place in the list is its rank, so
// the order of entries matters.
const QStringList WorkbookOrder = {"fileVersion",    "fileSharing",
                                   "workbookPr",     "workbookProtection",
                                   "bookViews",      "sheets",
                                   "functionGroups", "externalReferences",
                                   "definedNames",   "calcPr",
                                   "oleSize",        "customWorkbookViews",
                                   "pivotCaches",    "smartTagPr",
                                   "smartTagTypes",  "webPublishing",
                                   "fileRecoveryPr", "webPublishObjects",
                                   "extLst"};

// Marked noreturn so that functions such as position() may end with this call and no return
// statement.
[[noreturn]] void badRequest(const QString &why)
{
    throw OfficeError(OfficeError::Kind::BadRequest, why);
}

// The schema rank of a child; an mc:AlternateContent takes that of what it wraps.
int rankOf(const XmlNode *node, const QStringList &order)
{
    // The wrapper has no rank of its own, yet a new element must still land on the right side of
    // what it holds.
    if (node->is(MarkupCompat, QStringLiteral("AlternateContent"))) {
        for (const auto &choice : node->children) {
            for (const auto &inner : choice->children) {
                if (inner->isElement())
                    return rankOf(inner.get(), order);
            }
        }
        return -1;
    }
    // Foreign and unknown elements get -1, which is never above another rank, so insertInOrder
    // passes over them.
    return node->namespaceUri == Sml ? int(order.indexOf(node->localName)) : -1;
}

// Puts the new element before the first child of higher rank, or at the end when there is none.
// Inserting "cols" (rank 4) into a sheet holding sheetViews (2) and sheetData (5) places it right
// before sheetData.
XmlNode *insertInOrder(XmlNode *parent, const QString &local, const QStringList &order)
{
    const int rank = int(order.indexOf(local));
    int at = -1;
    for (size_t i = 0; i < parent->children.size(); ++i) {
        const XmlNode *child = parent->children[i].get();
        if (child->isElement() && rankOf(child, order) > rank) {
            at = int(i);
            break;
        }
    }
    return parent->insertElement(at, Sml, local);
}

// Creating a child does not mark the part as changed; that is left to the caller.
XmlNode *childOrCreate(XmlNode *parent, const QString &local, const QStringList &order)
{
    if (XmlNode *found = parent->firstChild(Sml, local))
        return found;
    return insertInOrder(parent, local, order);
}

// Base 26 with digits from 1 to 26: "AA" is 26 + 1 = 27 and "XFD" is 16384. Expects letters only,
// and returns 0 once the column limit is passed, which callers take as invalid.
int columnNumber(const QString &letters)
{
    int n = 0;
    for (QChar c : letters) {
        n = n * 26 + (c.toUpper().unicode() - 'A' + 1);
        if (n > XlsxDocument::MaxColumns)
            return 0;
    }
    return n;
}

QString columnLetters(int column)
{
    QString letters;
    while (column > 0) {
        // There is no zero digit, hence the minus one: 28 gives rest 1, "B", then 27 / 26 = 1
        // gives "A", so the result is "AB".
        const int rest = (column - 1) % 26;
        letters.prepend(QChar(u'A' + rest));
        column = (column - 1) / 26;
    }
    return letters;
}

// Texts are escaped the way Excel stores characters XML cannot carry:
// "_xHHHH_", with a literal "_x" sequence of that shape guarded by "_x005F".
QString escapeCellText(const QString &text)
{
    static const QRegularExpression escapeLike(QStringLiteral("_x[0-9A-Fa-f]{4}_"));
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Matched exactly at position i, so an underscore is guarded only when it begins such a
        // sequence itself.
        if (c == u'_' && escapeLike
                             .match(text, i, QRegularExpression::NormalMatch,
                                    QRegularExpression::AnchorAtOffsetMatchOption)
                             .hasMatch()) {
            // The text "_x0041_" becomes "_x005F_x0041_"; without the guard it would be read back
            // as "A".
            out += QStringLiteral("_x005F");
            out += c;
        } else if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') {
            // Character 1F becomes "_x001F_". The upper-casing is for the hex digits and also hits
            // the "x", which is put back.
            out += QStringLiteral("_x%1_").arg(c.unicode(), 4, 16, QChar(u'0')).toUpper().replace("_X", "_x");
        } else {
            out += c;
        }
    }
    return out;
}

// Undoes escapeCellText. In "_x005F_x0041_" the first match uses up the underscore it ends with,
// so the rest "x0041_" no longer matches and the result is "_x0041_".
QString unescapeCellText(const QString &text)
{
    // Most texts hold no such sequence and skip the regular expression.
    if (!text.contains(QStringLiteral("_x")))
        return text;
    static const QRegularExpression escaped(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    auto it = escaped.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

// Wholly a decimal number.
std::optional<double> typedNumber(const QString &text)
{
    static const QRegularExpression decimal(
        QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    // A number too large for a double gives nothing, and setCellText then stores it as text.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The digits after the point of a plain decimal number: an optional minus,
// no leading zero before another digit, at most one point with digits after
// it, at most 15 significant digits (what a double keeps). Anything else
// (a batch number "0012", "1e5", ".5", "12,5", a longer number): nothing.
std::optional<int> plainDecimals(const QString &text)
{
    static const QRegularExpression plain(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.([0-9]+))?$"));
    const QRegularExpressionMatch m = plain.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // "0.050" gives the digits "0050"; two leading zeros are skipped, leaving 2 significant
    // digits, and the answer is 3 decimals.
    const QString digits = m.captured(1) + m.captured(3);
    qsizetype lead = 0;
    // Stops before the last digit, so "0" and "0.00" count as one significant digit.
    while (lead < digits.size() - 1 && digits[lead] == u'0')
        ++lead;
    if (digits.size() - lead > 15)
        return std::nullopt;
    return int(m.captured(3).size());
}

// A copy of an element and everything below it.
std::unique_ptr<XmlNode> deepCopy(const XmlNode &node)
{
    // Copies names, text, namespaces and attributes, then the children in order, so the copy
    // shares no nodes with its source and can be edited alone.
    auto copy = std::make_unique<XmlNode>(node.kind);
    copy->qualifiedName = node.qualifiedName;
    copy->namespaceUri = node.namespaceUri;
    copy->localName = node.localName;
    copy->text = node.text;
    copy->namespaces = node.namespaces;
    copy->attributes = node.attributes;
    for (const auto &child : node.children)
        copy->insertNode(-1, deepCopy(*child));
    return copy;
}

// Letters of any script count, so a Chinese sheet name may stand unquoted. "$", ":" and "!" do
// not, and so they end a name.
bool nameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'\\';
}

// What firstArea could read. An empty `cell` means the formula starts with something other than a
// plain area.
struct AreaStart
{
    QString sheet; // empty when the area names no sheet
    bool hasSheet = false;
    std::optional<CellRef> cell;
};

// The sheet and top-left cell of the first area of a defined name's formula.
AreaStart firstArea(QString formula)
{
    AreaStart area;
    formula = formula.trimmed();
    if (formula.startsWith(u'='))
        formula.remove(0, 1);
    // An area list may be put in brackets; only its first area matters here.
    while (formula.startsWith(u'('))
        formula.remove(0, 1);
    qsizetype i = 0;
    // In a quoted name a doubled apostrophe stands for one: 'Bob''s'!A1 names the sheet Bob's.
    if (formula.startsWith(u'\'')) {
        QString name;
        for (i = 1; i < formula.size(); ++i) {
            if (formula[i] == u'\'') {
                if (i + 1 < formula.size() && formula[i + 1] == u'\'') {
                    name += u'\'';
                    ++i;
                } else {
                    break;
                }
            } else {
                name += formula[i];
            }
        }
        // No "!" after the closing quote, or no closing quote at all: the area goes back without a
        // cell.
        if (i + 1 >= formula.size() || formula[i + 1] != u'!')
            return area;
        area.sheet = name;
        area.hasSheet = true;
        i += 2;
    } else if (const qsizetype bang = formula.indexOf(u'!'); bang > 0) {
        // Other characters before the "!" mean a function call or another workbook, as in
        // "SUM(Sheet1!A1)" or "[1]Sheet1!A1", and no cell is given for those.
        area.sheet = formula.left(bang);
        for (QChar c : area.sheet) {
            if (!nameChar(c))
                return area;
        }
        area.hasSheet = true;
        i = bang + 1;
    }
    // Three shapes are tried in turn: "$B$3:$D$9" gives row 3, column 2; whole columns "$B:$D"
    // give row 1, column 2; whole rows "$3:$5" give row 3, column 1.
    static const QRegularExpression cellRe(QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?(\\d{1,7})"));
    static const QRegularExpression columnsRe(QStringLiteral("^\\$?([A-Za-z]{1,3}):\\$?[A-Za-z]{1,3}"));
    static const QRegularExpression rowsRe(QStringLiteral("^\\$?(\\d{1,7}):\\$?\\d{1,7}"));
    const QString rest = formula.mid(i);
    if (const auto m = cellRe.match(rest); m.hasMatch()) {
        area.cell = CellRef::fromA1(m.captured(1) + m.captured(2));
    } else if (const auto c = columnsRe.match(rest); c.hasMatch()) {
        const int column = columnNumber(c.captured(1));
        if (column > 0)
            area.cell = CellRef{1, column};
    } else if (const auto r = rowsRe.match(rest); r.hasMatch()) {
        const int row = r.captured(1).toInt();
        if (row >= 1 && row <= XlsxDocument::MaxRows)
            area.cell = CellRef{row, 1};
    }
    return area;
}

} // namespace

// Accepts "B3", "$B$3" and small letters, with blanks around them. A row may not start with zero,
// and its seven digits at most keep toInt within range before the limits are checked.
std::optional<CellRef> CellRef::fromA1(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?([1-9]\\d{0,6})$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const int column = columnNumber(m.captured(1));
    const int row = m.captured(2).toInt();
    if (column < 1 || row > XlsxDocument::MaxRows)
        return std::nullopt;
    return CellRef{row, column};
}

QString CellRef::toA1() const
{
    return columnLetters(column) + QString::number(row);
}

// A name stays bare only if a formula could not read it as something else. "Data" stays, while "My
// Data", "2024", "A1" and "R1C1" are quoted, and "Bob's" becomes 'Bob''s'.
QString FormulaSheetName(const QString &name)
{
    // Names shaped like a cell address, an R1C1 reference or a truth value would change the
    // meaning of the formula if left bare.
    static const QRegularExpression looksLikeReference(
        QStringLiteral("^([A-Za-z]{1,3}\\d+|[RrCc]|[Rr]\\d*[Cc]\\d*|TRUE|FALSE)$"),
        QRegularExpression::CaseInsensitiveOption);
    bool plain = !name.isEmpty() && !name[0].isDigit() && !name.startsWith(u'.') &&
                 !looksLikeReference.match(name).hasMatch();
    for (QChar c : name)
        plain = plain && (c.isLetterOrNumber() || c == u'_' || c == u'.');
    if (plain)
        return name;
    QString quoted = name;
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

// Walks through the formula once and copies it piece by piece, replacing `from` only where it
// stands as a sheet name before "!". Texts in quotes, bracketed parts and references to other
// workbooks are copied as they are. If nothing matches, the result equals the input, and callers
// compare the two to learn whether the sheet was mentioned.
QString RenameSheetInFormula(const QString &formula, const QString &from, const QString &to)
{
    auto same = [&](const QString &name) { return name.compare(from, Qt::CaseInsensitive) == 0; };
    QString out;
    out.reserve(formula.size() + 8);
    const qsizetype n = formula.size();
    qsizetype i = 0;
    bool external = false; // after "[1]": the sheet belongs to another workbook
    while (i < n) {
        const QChar c = formula[i];
        // A text literal is copied whole, so "Sheet1!" inside quotes is left alone. Two quotes in
        // a row are one quote within the text and do not end it.
        if (c == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (formula[j] == u'"') {
                    if (j + 1 < n && formula[j + 1] == u'"') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += formula.mid(i, j + 1 - i);
            i = j + 1;
            external = false;
        } else if (c == u'[') {
            // Brackets hold a workbook number or a table's columns and may be nested, as in
            // Table1[[#All],[Qty]], so the depth is counted to find the one that closes.
            int depth = 0;
            qsizetype j = i;
            for (; j < n; ++j) {
                if (formula[j] == u'[')
                    ++depth;
                else if (formula[j] == u']' && --depth == 0)
                    break;
            }
            out += formula.mid(i, j + 1 - i);
            i = j + 1;
            external = true;
        } else if (c == u'\'') {
            QString name;
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                if (formula[j] == u'\'') {
                    if (j + 1 < n && formula[j + 1] == u'\'') {
                        name += u'\'';
                        ++j;
                        continue;
                    }
                    break;
                }
                name += formula[j];
            }
            // Quotes matter only when "!" follows; other quoted pieces are copied as they stand.
            const bool sheetRef = j + 1 < n && formula[j + 1] == u'!';
            // Another workbook shows either as a bracket before the quote or as one that opens the
            // quoted name, as in '[1]Sheet1'!A1.
            if (sheetRef && !external && !name.startsWith(u'[')) {
                // A sheet name cannot contain ":", so a colon here separates the two ends of a
                // range of sheets.
                QStringList sheets = name.split(u':');
                bool hit = false;
                for (QString &sheet : sheets) {
                    if (same(sheet)) {
                        sheet = to;
                        hit = true;
                    }
                }
                if (hit && sheets.size() == 1) {
                    out += FormulaSheetName(to);
                } else if (hit) {
                    // A range is quoted as a whole: renaming Jan to "Jan 1" in 'Jan:Mar 1'!A1
                    // gives 'Jan 1:Mar 1'!A1.
                    QString joined = sheets.join(u':');
                    joined.replace(u'\'', QStringLiteral("''"));
                    out += u'\'' + joined + u'\'';
                } else {
                    out += formula.mid(i, j + 1 - i);
                }
            } else {
                out += formula.mid(i, j + 1 - i);
            }
            i = j + 1;
            external = false;
        } else if (nameChar(c) && (i == 0 || !nameChar(formula[i - 1]))) {
            // An unquoted word may be a sheet, a function, a name or a cell; only a "!" right
            // after it makes it a sheet.
            qsizetype j = i;
            while (j < n && nameChar(formula[j]))
                ++j;
            QString first = formula.mid(i, j - i);
            // "Sheet1:Sheet3!A1" names a range of sheets.
            QString second;
            qsizetype end = j;
            if (j + 1 < n && formula[j] == u':' && nameChar(formula[j + 1])) {
                qsizetype k = j + 1;
                while (k < n && nameChar(formula[k]))
                    ++k;
                // Without the "!", as in "A1:B2", the colon belongs to a range of cells, and `end`
                // stays after the first word.
                if (k < n && formula[k] == u'!') {
                    second = formula.mid(j + 1, k - j - 1);
                    end = k;
                }
            }
            if (end < n && formula[end] == u'!' && !external) {
                const bool hit = same(first) || (!second.isEmpty() && same(second));
                if (hit && second.isEmpty()) {
                    out += FormulaSheetName(to);
                } else if (hit) {
                    const QString a = same(first) ? to : first;
                    const QString b = same(second) ? to : second;
                    const QString plainA = FormulaSheetName(a), plainB = FormulaSheetName(b);
                    // If either end needs quotes, the pair gets one set around it: Sheet1 renamed
                    // to "My Data" turns Sheet1:Sheet3!A1 into 'My Data:Sheet3'!A1.
                    if (plainA == a && plainB == b) {
                        out += a + u':' + b;
                    } else {
                        QString joined = a + u':' + b;
                        joined.replace(u'\'', QStringLiteral("''"));
                        out += u'\'' + joined + u'\'';
                    }
                } else {
                    out += formula.mid(i, end - i);
                }
            } else {
                out += formula.mid(i, end - i);
            }
            i = end;
            external = false;
        } else {
            out += c;
            ++i;
            // A "!" straight after the bracket, as in "[1]!Total", keeps the mark for the name
            // that follows; another character ends it.
            if (c != u'!')
                external = false;
        }
    }
    return out;
}

XlsxDocument::XlsxDocument(OfficePackage package) : package_(std::move(package)) {}

// Reads the package, checks that its main part is a workbook and lists the tabs in file order. On
// success there is at least one worksheet, which later methods such as activeWorksheet rely on.
XlsxDocument XlsxDocument::open(const QString &path)
{
    XlsxDocument doc(OfficePackage::open(path));
    OfficePackage &package = doc.package_;
    doc.workbookPart_ =
        package.mainPart(WorkbookType, TemplateType, QStringLiteral("Excel工作簿或模板(.xlsx/.xltx)"));
    // Stays valid while the document is moved, because the tree lives on the heap behind the
    // package's shared pointer.
    doc.workbook_ = package.xml(doc.workbookPart_).root();
    if (!doc.workbook_->is(Sml, QStringLiteral("workbook")))
        throw OfficeError(OfficeError::Kind::BrokenPackage,
                          QStringLiteral("文件“%1”不是Excel工作簿或模板(.xlsx/.xltx)").arg(path));
    const XmlNode *sheets = doc.workbook_->firstChild(Sml, QStringLiteral("sheets"));
    if (sheets) {
        for (XmlNode *s : sheets->childElements(Sml, QStringLiteral("sheet"))) {
            // The sheet element holds a relationship id, not a file name; the part is found
            // through the workbook's relationships.
            const QString id = s->attributeValue(QStringLiteral("id"), OfficeNs::Relationships);
            Sheet sheet;
            sheet.element = s;
            sheet.part = package.targetPart(doc.workbookPart_, id);
            for (const OfficePackage::Relationship &r : package.relationships(doc.workbookPart_)) {
                // Chart sheets and the like stand in the same list with another relationship type.
                // They stay in sheets_ so that tab positions come out right, but are not counted
                // as worksheets.
                if (r.id == id)
                    sheet.worksheet = r.type == OfficeNs::RelType + QStringLiteral("worksheet");
            }
            // Found out now and not halfway through an edit, when the part would first be parsed.
            if (sheet.worksheet && !package.contains(sheet.part))
                throw OfficeError(OfficeError::Kind::BrokenPackage,
                                  QStringLiteral("文件“%1”不是有效的Office文件(缺少工作表“%2”)")
                                      .arg(path, s->attributeValue(QStringLiteral("name"))));
            doc.sheets_.push_back(sheet);
        }
    }
    if (doc.worksheetCount() == 0)
        throw OfficeError(OfficeError::Kind::BrokenPackage,
                          QStringLiteral("文件“%1”不是有效的Office文件(没有工作表)").arg(path));
    return doc;
}

int XlsxDocument::worksheetCount() const
{
    return int(std::count_if(sheets_.begin(), sheets_.end(), [](const Sheet &s) { return s.worksheet; }));
}

// Turns a worksheet number into its place among all tabs: with the tabs worksheet, chart sheet,
// worksheet, number 1 gives tab 2. A number out of range, a negative one too, is a bad request,
// counted from 1 in the message.
int XlsxDocument::position(int sheet) const
{
    int seen = -1;
    for (size_t i = 0; i < sheets_.size(); ++i) {
        if (sheets_[i].worksheet && ++seen == sheet)
            return int(i);
    }
    badRequest(QStringLiteral("没有第%1个工作表").arg(sheet + 1));
}

const XlsxDocument::Sheet &XlsxDocument::worksheet(int sheet) const
{
    return sheets_[size_t(position(sheet))];
}

QString XlsxDocument::worksheetName(int sheet) const
{
    return worksheet(sheet).element->attributeValue(QStringLiteral("name"));
}

// Ignores case, as Excel does for sheet names; -1 when no worksheet has the name.
int XlsxDocument::worksheetIndex(const QString &name) const
{
    for (int i = 0; i < worksheetCount(); ++i) {
        if (worksheetName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The sheet's tree, parsed on first use. The root is checked here, so the other methods need not
// check it again.
XmlNode *XlsxDocument::worksheetRoot(int sheet)
{
    XmlNode *root = package_.xml(worksheet(sheet).part).root();
    if (!root->is(Sml, QStringLiteral("worksheet")))
        throw OfficeError(OfficeError::Kind::BrokenPackage,
                          QStringLiteral("工作表“%1”的内容损坏").arg(worksheetName(sheet)));
    return root;
}

// Changes the name and then the formulas that mention it: defined names, cells, conditional
// formats, validations and chart series.
void XlsxDocument::renameWorksheet(int sheet, const QString &name)
{
    const Sheet &target = worksheet(sheet);
    const QString old = target.element->attributeValue(QStringLiteral("name"));
    // Before the first change, so a refused name leaves the workbook as it was.
    checkNewSheetName(name, &target);
    if (old == name)
        return;
    target.element->setAttribute(QStringLiteral("name"), name);
    package_.changed(workbookPart_);

    if (XmlNode *names = definedNames(false)) {
        for (XmlNode *dn : names->childElements(Sml, QStringLiteral("definedName"))) {
            const QString text = dn->innerText();
            // Compared with the text it came from, so names that do not mention the sheet keep
            // their node untouched.
            const QString renamed = RenameSheetInFormula(text, old, name);
            if (renamed != text)
                dn->setInnerText(renamed);
        }
    }
    // Cells use "f", conditional formats "formula", and data validations "formula1" and
    // "formula2".
    const QStringList formulaElements = {QStringLiteral("f"), QStringLiteral("formula"),
                                         QStringLiteral("formula1"), QStringLiteral("formula2")};
    // Rewrites the formulas of one part, found by `isFormula`.
    auto renameIn = [&](const QString &part, const std::function<bool(const XmlNode *)> &isFormula) {
        // Only parts in which a formula really changed are marked, so the others keep their
        // original bytes at save.
        bool touched = false;
        package_.xml(part).root()->forEachElement([&](XmlNode *node) {
            if (!isFormula(node))
                return true;
            const QString text = node->innerText();
            const QString renamed = RenameSheetInFormula(text, old, name);
            if (renamed != text) {
                node->setInnerText(renamed);
                touched = true;
            }
            return false;
        });
        if (touched)
            package_.changed(part);
    };
    // Other tabs are skipped here; their charts are separate parts and are reached by the loop
    // over part names below.
    for (const Sheet &s : sheets_) {
        if (s.worksheet)
            renameIn(s.part, [&](const XmlNode *node) {
                return node->namespaceUri == Sml && formulaElements.contains(node->localName);
            });
    }
    // Charts keep their series' ranges as formulas too.
    for (const QString &part : package_.partNames()) {
        if (part.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) &&
            package_.contentType(part) == ChartType)
            renameIn(part, [](const XmlNode *node) { return node->is(ChartNs, QStringLiteral("f")); });
    }
}

void XlsxDocument::checkNewSheetName(const QString &name, const Sheet *renamed) const
{
    static const QRegularExpression forbidden(QStringLiteral("[:\\\\/?*\\[\\]]"));
    if (name.isEmpty() || name.size() > 31 || name.contains(forbidden) || name.startsWith(u'\'') ||
        name.endsWith(u'\''))
        badRequest(QStringLiteral("工作表名称“%1”无效").arg(name));
    for (const Sheet &other : sheets_) {
        // Compared by address, so a sheet may change just the case of its own name, "data" to
        // "Data". Tabs that are no worksheets count as well.
        if (&other != renamed &&
            other.element->attributeValue(QStringLiteral("name")).compare(name, Qt::CaseInsensitive) == 0)
            badRequest(QStringLiteral("工作表名称“%1”已被使用").arg(name));
    }
}

// Adds a name for one cell, valid in the whole workbook because no localSheetId is set. The
// worksheet number and the name are checked before the workbook is touched.
void XlsxDocument::defineName(const QString &name, int sheet, CellRef cell)
{
    const Sheet &target = worksheet(sheet);
    if (name.isEmpty())
        throw OfficeError(OfficeError::Kind::BadRequest, QStringLiteral("empty name"));
    XmlNode *entry = definedNames(true)->appendElement(Sml, QStringLiteral("definedName"));
    entry->setAttribute(QStringLiteral("name"), name);
    // The address is made absolute, so it does not shift with the cell that uses the name: "B3"
    // loses its digits and becomes "$B$3".
    const QString absolute = QStringLiteral("$") +
                             cell.toA1().remove(QRegularExpression(QStringLiteral("[0-9]+$"))) +
                             QStringLiteral("$") + QString::number(cell.row);
    entry->setInnerText(FormulaSheetName(target.element->attributeValue(QStringLiteral("name"))) +
                        QLatin1Char('!') + absolute);
    package_.changed(workbookPart_);
}

QStringList XlsxDocument::definedNameList()
{
    QStringList list;
    if (XmlNode *names = definedNames(false))
        for (const XmlNode *dn : names->childElements(Sml, QStringLiteral("definedName")))
            list << dn->attributeValue(QStringLiteral("name"));
    return list;
}

namespace {

// The columns a <col> element spans; nothing when it does not say.
std::optional<std::pair<int, int>> colSpan(const XmlNode *col)
{
    // A missing or unreadable number, a start below 1 or an end before the start gives nothing,
    // and callers skip such an element.
    bool minOk = false, maxOk = false;
    const int first = col->attributeValue(QStringLiteral("min")).toInt(&minOk);
    const int last = col->attributeValue(QStringLiteral("max")).toInt(&maxOk);
    if (!minOk || !maxOk || first < 1 || last < first)
        return std::nullopt;
    return std::make_pair(first, last);
}

} // namespace

// Gives the columns one <col> element of their own, trimming or splitting the elements that
// overlapped them.
void XlsxDocument::setColumnWidth(int sheet, int firstColumn, int lastColumn, double width)
{
    if (firstColumn < 1 || lastColumn < firstColumn || lastColumn > MaxColumns)
        badRequest(QStringLiteral("列%1到%2无效").arg(firstColumn).arg(lastColumn));
    // Written as a negated range so that NaN, which fails each comparison, is refused as well.
    if (!(width >= 0 && width <= 255))
        badRequest(QStringLiteral("列宽%1无效").arg(width));
    XmlNode *root = worksheetRoot(sheet);
    XmlNode *cols = childOrCreate(root, QStringLiteral("cols"), WorksheetOrder);
    // Columns must not be described twice: an element over the new range
    // keeps only its parts outside it.
    for (XmlNode *col : cols->childElements(Sml, QStringLiteral("col"))) {
        const auto span = colSpan(col);
        if (!span || span->second < firstColumn || span->first > lastColumn)
            continue;
        const int at = cols->indexOf(col);
        // The old element is taken out but kept alive until the end of this round, since `keep`
        // copies its attributes to the parts that remain.
        std::unique_ptr<XmlNode> taken = cols->take(col);
        auto keep = [&](int position, int from, int to) {
            XmlNode *part = cols->insertElement(position, Sml, QStringLiteral("col"));
            part->attributes = taken->attributes;
            part->setAttribute(QStringLiteral("min"), QString::number(from));
            part->setAttribute(QStringLiteral("max"), QString::number(to));
        };
        // With columns 2 to 6 in one element and a width set for column 4, the pieces 2 to 3 and 5
        // to 6 go in here, in that order, at the old place.
        int position = at;
        if (span->first < firstColumn)
            keep(position++, span->first, firstColumn - 1);
        if (span->second > lastColumn)
            keep(position, lastColumn + 1, span->second);
    }
    // In the order of their columns, as Excel requires.
    int position = -1;
    for (XmlNode *col : cols->childElements(Sml, QStringLiteral("col"))) {
        const auto span = colSpan(col);
        if (span && span->first > lastColumn) {
            position = cols->indexOf(col);
            break;
        }
    }
    XmlNode *col = cols->insertElement(position, Sml, QStringLiteral("col"));
    col->setAttribute(QStringLiteral("min"), QString::number(firstColumn));
    col->setAttribute(QStringLiteral("max"), QString::number(lastColumn));
    col->setAttribute(QStringLiteral("width"), QString::number(width, 'g', 15));
    // Marks the width as set by hand; without it Excel may treat the column as having the default
    // width.
    col->setAttribute(QStringLiteral("customWidth"), QStringLiteral("1"));
    package_.changed(worksheet(sheet).part);
}

// Nothing when no <col> covers the column or the one that does has no readable width; the sheet
// then uses its default, which is not looked up here.
std::optional<double> XlsxDocument::columnWidth(int sheet, int column)
{
    const XmlNode *cols = worksheetRoot(sheet)->firstChild(Sml, QStringLiteral("cols"));
    if (!cols)
        return std::nullopt;
    for (const XmlNode *col : cols->childElements(Sml, QStringLiteral("col"))) {
        const auto span = colSpan(col);
        if (!span || column < span->first || column > span->second)
            continue;
        bool ok = false;
        const double width = col->attributeValue(QStringLiteral("width")).toDouble(&ok);
        return ok ? std::optional<double>(width) : std::nullopt;
    }
    return std::nullopt;
}

// With `create` false the result may be null, so merely looking never adds an empty element to the
// workbook.
XmlNode *XlsxDocument::definedNames(bool create)
{
    if (XmlNode *names = workbook_->firstChild(Sml, QStringLiteral("definedNames")))
        return names;
    return create ? insertInOrder(workbook_, QStringLiteral("definedNames"), WorkbookOrder) : nullptr;
}

// Resolves a defined name, or a plain address, to a cell on the given worksheet. Nothing comes
// back when the name is unknown, belongs to another sheet or does not start with a plain area.
std::optional<CellRef> XlsxDocument::namedCell(int sheet, const QString &name)
{
    // A wrong sheet number is an ordinary "not found" here, unlike in the methods that throw.
    if (sheet < 0 || sheet >= worksheetCount())
        return std::nullopt;
    // The table maps each case-folded name to its elements, since one name may exist once for the
    // workbook and again for single sheets. It is built on first use and again after
    // keepOnlyWorksheet.
    if (!namesIndexed_) {
        names_.clear();
        if (XmlNode *names = definedNames(false)) {
            for (XmlNode *dn : names->childElements(Sml, QStringLiteral("definedName")))
                names_[dn->attributeValue(QStringLiteral("name")).toCaseFolded()].append(dn);
        }
        namesIndexed_ = true;
    }
    const auto it = names_.constFind(name.trimmed().toCaseFolded());
    if (it == names_.constEnd()) {
        // A defined name never looks like an address, so an address is itself.
        return CellRef::fromA1(name);
    }
    // localSheetId counts all tabs, chart sheets included, so the worksheet number has to be
    // converted first.
    const QString local = QString::number(position(sheet));
    const XmlNode *chosen = nullptr;
    for (const XmlNode *dn : *it) {
        const XmlAttribute *scope = dn->attribute(QStringLiteral("localSheetId"));
        // A name scoped to this sheet hides the one of the workbook and ends the search; otherwise
        // the first unscoped entry is used.
        if (scope && scope->value.trimmed() == local) {
            chosen = dn;
            break;
        }
        if (!scope && !chosen)
            chosen = dn;
    }
    // The name exists, but only for other sheets.
    if (!chosen)
        return std::nullopt;
    const AreaStart area = firstArea(chosen->innerText());
    // An area without a sheet name is accepted for the sheet asked about; one that names a sheet
    // must name this one.
    if (!area.cell || (area.hasSheet && area.sheet.compare(worksheetName(sheet), Qt::CaseInsensitive) != 0))
        return std::nullopt;
    return area.cell;
}

// Maps row numbers to rows, and column numbers to cells, so a lookup need not walk the tree. It is
// kept per worksheet number, so it must be thrown away when those numbers shift. Positions filled
// in here do not mark the sheet as changed, so just reading causes no rewrite.
XlsxDocument::SheetIndex &XlsxDocument::index(int sheet)
{
    auto found = indexes_.find(sheet);
    if (found != indexes_.end())
        return found->second;
    // Built whole before it is kept: a sheet that cannot be read (refused,
    // damaged) leaves no index behind that a later call would take as read.
    SheetIndex idx;
    XmlNode *root = worksheetRoot(sheet);
    idx.sheetData = childOrCreate(root, QStringLiteral("sheetData"), WorksheetOrder);
    // Rows and cells may leave out their position (it then follows the one
    // before); it is written out, so that inserting never shifts them.
    int lastRow = 0;
    for (XmlNode *row : idx.sheetData->childElements(Sml, QStringLiteral("row"))) {
        bool ok = false;
        int r = row->attributeValue(QStringLiteral("r")).toInt(&ok);
        // After a row numbered 4, a row without a usable number becomes 5.
        if (!ok || r < 1 || r > MaxRows) {
            r = lastRow + 1;
            row->setAttribute(QStringLiteral("r"), QString::number(r));
        }
        lastRow = r;
        Row &entry = idx.rows[r];
        if (entry.element)
            continue; // a repeated row number: the first one counts
        entry.element = row;
        int lastColumn = 0;
        for (XmlNode *c : row->childElements(Sml, QStringLiteral("c"))) {
            std::optional<CellRef> ref = CellRef::fromA1(c->attributeValue(QStringLiteral("r")));
            // A cell whose address is missing or names another row follows the cell before it:
            // after C3 it becomes D3, and first in its row it becomes A3.
            if (!ref || ref->row != r) {
                ref = CellRef{r, lastColumn + 1};
                c->setAttribute(QStringLiteral("r"), ref->toA1());
            }
            lastColumn = ref->column;
            // emplace keeps an entry that is already there, so the first of two cells with the
            // same address counts.
            entry.cells.emplace(ref->column, c);
        }
    }
    return indexes_.emplace(sheet, std::move(idx)).first->second;
}

// Null when the cell is not in the file; nothing is created.
XmlNode *XlsxDocument::findCell(int sheet, CellRef ref)
{
    SheetIndex &idx = index(sheet);
    const auto row = idx.rows.find(ref.row);
    if (row == idx.rows.end())
        return nullptr;
    const auto cell = row->second.cells.find(ref.column);
    return cell == row->second.cells.end() ? nullptr : cell->second;
}

// Returns the cell, creating it and its row when needed. Both go in at their sorted place, because
// Excel expects rows and cells in ascending order.
XmlNode *XlsxDocument::cellForWrite(int sheet, CellRef ref)
{
    // Checked before the index is used, so a bad position leaves no row behind.
    if (ref.row < 1 || ref.row > MaxRows || ref.column < 1 || ref.column > MaxColumns)
        badRequest(QStringLiteral("单元格位置无效"));
    // An existing cell comes back as it is, with its own format.
    if (XmlNode *existing = findCell(sheet, ref))
        return existing;
    SheetIndex &idx = index(sheet);
    auto rowAt = idx.rows.find(ref.row);
    if (rowAt == idx.rows.end()) {
        // The row goes before the next higher one: with rows 2 and 7 present, row 5 is inserted at
        // the place of row 7. -1 appends.
        const auto next = idx.rows.upper_bound(ref.row);
        const int at = next == idx.rows.end() ? -1 : idx.sheetData->indexOf(next->second.element);
        XmlNode *element = idx.sheetData->insertElement(at, Sml, QStringLiteral("row"));
        element->setAttribute(QStringLiteral("r"), QString::number(ref.row));
        // Entered in the index right away; otherwise the next write to this row would add a second
        // element for it.
        rowAt = idx.rows.emplace(ref.row, Row{element, {}}).first;
    }
    Row &row = rowAt->second;
    // Spans are only a loading hint; a stale one would mislead.
    row.element->removeAttribute(QStringLiteral("spans"));
    const auto next = row.cells.upper_bound(ref.column);
    const int at = next == row.cells.end() ? -1 : row.element->indexOf(next->second);
    XmlNode *cell = row.element->insertElement(at, Sml, QStringLiteral("c"));
    cell->setAttribute(QStringLiteral("r"), ref.toA1());
    // A new cell takes the format the row or the column gives typed input.
    QString style;
    // A row's own format goes before that of the column, and it counts only when customFormat says
    // so.
    if (row.element->attributeValue(QStringLiteral("customFormat")) == QLatin1String("1") ||
        row.element->attributeValue(QStringLiteral("customFormat")) == QLatin1String("true")) {
        style = row.element->attributeValue(QStringLiteral("s"));
    } else if (const XmlNode *cols = worksheetRoot(sheet)->firstChild(Sml, QStringLiteral("cols"))) {
        for (const XmlNode *col : cols->childElements(Sml, QStringLiteral("col"))) {
            const int min = col->attributeValue(QStringLiteral("min")).toInt();
            const int max = col->attributeValue(QStringLiteral("max")).toInt();
            if (ref.column >= min && ref.column <= max) {
                style = col->attributeValue(QStringLiteral("style"));
                break;
            }
        }
    }
    // Style 0 is the default for a cell without the attribute, so it is not written.
    if (!style.isEmpty() && style != QLatin1String("0"))
        cell->setAttribute(QStringLiteral("s"), style);
    row.cells.emplace(ref.column, cell);
    return cell;
}

// Replaces the content of a cell and keeps its format. A text over the length limit returns false
// with nothing changed. An empty text empties the cell but leaves it in place.
bool XlsxDocument::setCellText(int sheet, CellRef ref, const QString &text, bool number)
{
    if (text.size() > MaxCellText)
        return false;
    XmlNode *cell = cellForWrite(sheet, ref);
    // Runs backwards, because removing a child shifts the ones after it. Children other than
    // formula, value and inline text are kept.
    for (size_t i = cell->children.size(); i-- > 0;) {
        XmlNode *child = cell->children[i].get();
        // Remembered for save(), which then drops the calculation chain.
        if (child->is(Sml, QStringLiteral("f")))
            formulaDropped_ = true;
        if (child->is(Sml, QStringLiteral("f")) || child->is(Sml, QStringLiteral("v")) ||
            child->is(Sml, QStringLiteral("is")))
            cell->removeChild(child);
    }
    // These attributes describe the old content: its type and its links to cell and value
    // metadata. Left behind, they would make the new value be read wrongly.
    cell->removeAttribute(QStringLiteral("t"));
    cell->removeAttribute(QStringLiteral("cm"));
    cell->removeAttribute(QStringLiteral("vm"));
    if (const std::optional<double> value = number ? typedNumber(text) : std::nullopt) {
        XmlNode *v = cell->insertElement(0, Sml, QStringLiteral("v"));
        // The shortest digits that read back as the same double. "0.10" is stored as 0.1, and the
        // second decimal comes back through the number format set below.
        v->setInnerText(QString::number(*value, 'g', QLocale::FloatingPointShortest));
        // Numbers written in other ways, such as "1e5", keep the format the cell has.
        if (const std::optional<int> decimals = plainDecimals(text))
            showDecimals(cell, *decimals);
    } else if (!text.isEmpty()) {
        // The text is stored in the cell itself, so the shared string table never has to change
        // and the list cached by sharedString() stays right.
        cell->setAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
        XmlNode *t =
            cell->insertElement(0, Sml, QStringLiteral("is"))->appendElement(Sml, QStringLiteral("t"));
        t->setInnerText(escapeCellText(text));
        // XML readers may drop outer blanks unless told to keep them. The text is not empty here,
        // so front() and back() may be called.
        if (text.front().isSpace() || text.back().isSpace() || text.contains(u'\n'))
            t->setAttribute(QStringLiteral("space"), QStringLiteral("preserve"),
                            QStringLiteral("http://www.w3.org/XML/1998/namespace"));
    }
    // Formulas elsewhere may depend on this cell, so save() asks for a full recalculation.
    valuesChanged_ = true;
    package_.changed(worksheet(sheet).part);
    return true;
}

// Also stores a text as a number when it is written as a plain decimal: "12.50" becomes a number,
// while "0012" stays text unless the caller asks for a number.
bool XlsxDocument::setCellValue(int sheet, CellRef ref, const QString &text, bool number)
{
    return setCellText(sheet, ref, text, number || plainDecimals(text).has_value());
}

// Gives the cell a format that shows as many decimals as its text had, so "1.50" does not show as
// 1.5. It applies only where the cell's format is General; a date or a currency format from the
// template is left alone.
void XlsxDocument::showDecimals(XmlNode *cell, int decimals)
{
    QString part = package_.targetPartOfType(workbookPart_, OfficeNs::RelType + QStringLiteral("styles"));
    if (part.isEmpty() || !package_.contains(part)) {
        // A workbook may leave its formats out; it then gets the least one
        // that Excel accepts.
        part = package_.contains(QStringLiteral("xl/styles.xml"))
                   ? package_.unusedPartName(QStringLiteral("xl/styles%1.xml"))
                   : QStringLiteral("xl/styles.xml");
        // The part, its content type and the relationship from the workbook belong together; Excel
        // finds the styles through the relationship.
        package_.setBytes(part, MinimalStyles.toUtf8());
        package_.setContentType(part, StylesType);
        package_.addRelationship(workbookPart_, OfficeNs::RelType + QStringLiteral("styles"), part);
    }
    XmlNode *styleSheet = package_.xml(part).root();
    XmlNode *cellXfs = styleSheet->firstChild(Sml, QStringLiteral("cellXfs"));
    if (!cellXfs)
        return;
    const std::vector<XmlNode *> xfs = cellXfs->childElements(Sml, QStringLiteral("xf"));
    // A cell without the attribute gives 0, the default style.
    int base = cell->attributeValue(QStringLiteral("s")).toInt();
    // If "1.50" turned style 0 into a new style 5, writing "3" next starts again from 0. Style 5
    // is no longer General and would keep its two decimals.
    if (const auto made = decimalStyleBase_.find(base); made != decimalStyleBase_.end())
        base = made->second; // written again: decimals of the new text
    // A style number outside the list has nothing to copy from, so the cell keeps what it has.
    if (base < 0 || base >= int(xfs.size()))
        return;
    // Cells with the same base and the same decimals share one style, so a long column adds one
    // entry and not one for each cell.
    if (const auto made = decimalStyles_.find({base, decimals}); made != decimalStyles_.end()) {
        cell->setAttribute(QStringLiteral("s"), QString::number(made->second));
        return;
    }
    // General is format 0, or a format of its own that says General (as
    // LibreOffice writes it).
    XmlNode *numFmts = styleSheet->firstChild(Sml, QStringLiteral("numFmts"));
    const int baseFormat = xfs[size_t(base)]->attributeValue(QStringLiteral("numFmtId")).toInt();
    int lastId = 163; // ids below 164 are built in
    // "0" and "0.00" are the built-in formats 1 and 2; other counts need a format of the file's
    // own, searched for by its code below.
    int formatId = decimals == 0 ? 1 : decimals == 2 ? 2 : -1;
    const QString code = decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, u'0');
    bool general = baseFormat == 0;
    if (numFmts) {
        for (const XmlNode *format : numFmts->childElements(Sml, QStringLiteral("numFmt"))) {
            const int id = format->attributeValue(QStringLiteral("numFmtId")).toInt();
            const QString formatCode = format->attributeValue(QStringLiteral("formatCode"));
            // The highest id in use is tracked in the same pass, so a new format cannot clash with
            // an existing one.
            lastId = std::max(lastId, id);
            if (id == baseFormat && formatCode.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
                general = true;
            if (formatId < 0 && formatCode == code)
                formatId = id;
        }
    }
    if (!general)
        return;
    if (formatId < 0) {
        if (!numFmts) {
            // The first child of the style sheet.
            int first = -1;
            for (size_t i = 0; i < styleSheet->children.size() && first < 0; ++i)
                if (styleSheet->children[i]->isElement())
                    first = int(i);
            numFmts = styleSheet->insertElement(first, Sml, QStringLiteral("numFmts"));
        }
        // The first custom format of a file gets 164; if the file already uses ids up to 170, the
        // new one is 171.
        formatId = lastId + 1;
        XmlNode *format = numFmts->appendElement(Sml, QStringLiteral("numFmt"));
        format->setAttribute(QStringLiteral("numFmtId"), QString::number(formatId));
        format->setAttribute(QStringLiteral("formatCode"), code);
        numFmts->setAttribute(QStringLiteral("count"),
                              QString::number(numFmts->childElements(Sml, QStringLiteral("numFmt")).size()));
    }
    // The whole entry is copied, so font, fill, border and alignment stay as they were and only
    // the number format differs.
    XmlNode *xf = cellXfs->insertNode(-1, deepCopy(*xfs[size_t(base)]));
    xf->setAttribute(QStringLiteral("numFmtId"), QString::number(formatId));
    xf->setAttribute(QStringLiteral("applyNumberFormat"), QStringLiteral("1"));
    // Styles are numbered by position from 0: with 5 entries before, the new one is number 5 and
    // the count becomes 6.
    const int made = int(xfs.size());
    cellXfs->setAttribute(QStringLiteral("count"), QString::number(made + 1));
    // Both tables are needed: one finds the style for the next such cell, the other leads back to
    // the base when a cell is written again.
    decimalStyles_[{base, decimals}] = made;
    decimalStyleBase_[made] = base;
    cell->setAttribute(QStringLiteral("s"), QString::number(made));
    package_.changed(part);
}

// The table is read once and kept; a number outside it gives an empty text.
QString XlsxDocument::sharedString(int at)
{
    if (!sharedStrings_) {
        // Set before the part is looked for, so a workbook without shared strings is not searched
        // again for each cell.
        sharedStrings_ = QStringList();
        const QString part =
            package_.targetPartOfType(workbookPart_, OfficeNs::RelType + QStringLiteral("sharedStrings"));
        if (!part.isEmpty() && package_.contains(part)) {
            for (const XmlNode *si : package_.xml(part).root()->childElements(Sml, QStringLiteral("si"))) {
                QString text;
                // Plain text, or rich-text runs; phonetic hints are not text.
                for (const auto &child : si->children) {
                    if (child->is(Sml, QStringLiteral("t")))
                        text += child->innerText();
                    else if (child->is(Sml, QStringLiteral("r")))
                        if (const XmlNode *t = child->firstChild(Sml, QStringLiteral("t")))
                            text += t->innerText();
                }
                // Appended even when empty, because cells refer to strings by position.
                sharedStrings_->append(unescapeCellText(text));
            }
        }
    }
    return at >= 0 && at < sharedStrings_->size() ? sharedStrings_->at(at) : QString();
}

// Reads the stored value and the formula without calculating; a formula cell gives the result last
// saved with it.
XlsxDocument::CellContent XlsxDocument::cell(int sheet, CellRef ref)
{
    CellContent content;
    const XmlNode *c = findCell(sheet, ref);
    if (!c)
        return content;
    content.exists = true;
    if (const XmlNode *f = c->firstChild(Sml, QStringLiteral("f")))
        content.formula = f->innerText();
    const QString type = c->attributeValue(QStringLiteral("t"));
    const XmlNode *v = c->firstChild(Sml, QStringLiteral("v"));
    // The text is in the cell itself, either plain or as rich-text runs that are joined here.
    if (type == QLatin1String("inlineStr")) {
        if (const XmlNode *is = c->firstChild(Sml, QStringLiteral("is"))) {
            for (const auto &child : is->children) {
                if (child->is(Sml, QStringLiteral("t")))
                    content.text += child->innerText();
                else if (child->is(Sml, QStringLiteral("r")))
                    if (const XmlNode *t = child->firstChild(Sml, QStringLiteral("t")))
                        content.text += t->innerText();
            }
            content.text = unescapeCellText(content.text);
        }
    } else if (type == QLatin1String("s")) {
        // Here the value is a position in the shared string table, not the text.
        content.text = v ? sharedString(v->innerText().trimmed().toInt()) : QString();
    } else if (v) {
        content.text = v->innerText();
        // A missing type means number. Truth values and errors come back as stored, with `number`
        // false.
        content.number = type.isEmpty() || type == QLatin1String("n");
        // "str" marks the text result of a formula, which uses the same escapes as other texts.
        if (type == QLatin1String("str"))
            content.text = unescapeCellText(content.text);
    }
    return content;
}

// Returns the sheet's drawing part and its root element, creating both when the sheet has none.
// The part name is needed for the relationships of what is inserted and for marking the drawing as
// changed.
std::pair<QString, XmlNode *> XlsxDocument::drawingOf(int sheet)
{
    const QString sheetPart = worksheet(sheet).part;
    XmlNode *root = worksheetRoot(sheet);
    QString drawingPart;
    if (const XmlNode *drawing = root->firstChild(Sml, QStringLiteral("drawing")))
        drawingPart = package_.targetPart(
            sheetPart, drawing->attributeValue(QStringLiteral("id"), OfficeNs::Relationships));
    XmlNode *wsDr = nullptr;
    if (!drawingPart.isEmpty() && package_.contains(drawingPart)) {
        wsDr = package_.xml(drawingPart).root();
        // Stops at a root that is no drawing, so nothing is appended to a tree of another kind.
        if (!wsDr->is(Xdr, QStringLiteral("wsDr")))
            throw OfficeError(OfficeError::Kind::BrokenPackage,
                              QStringLiteral("工作表“%1”的绘图内容损坏").arg(worksheetName(sheet)));
    } else {
        // The element points at a part that is not there. A sheet may have only one drawing
        // element, so it goes before the new one is added.
        if (XmlNode *stale = root->firstChild(Sml, QStringLiteral("drawing")))
            root->removeChild(stale);
        drawingPart = package_.unusedPartName(QStringLiteral("xl/drawings/drawing%1.xml"));
        wsDr =
            package_.createXml(drawingPart, DrawingType, Xdr, QStringLiteral("wsDr"), QStringLiteral("xdr"))
                .root();
        // Declared once on the root, because the shapes added later use the prefix "a" many times.
        wsDr->namespaces.append({QStringLiteral("a"), OfficeNs::DrawingMain});
        const QString id =
            package_.addRelationship(sheetPart, OfficeNs::RelType + QStringLiteral("drawing"), drawingPart);
        // The link takes two steps: the relationship names the part, and this element in the sheet
        // names the relationship.
        XmlNode *drawing = insertInOrder(root, QStringLiteral("drawing"), WorksheetOrder);
        drawing->setAttribute(QStringLiteral("id"), id, OfficeNs::Relationships, QStringLiteral("r"));
        package_.changed(sheetPart);
    }
    return {drawingPart, wsDr};
}

// Appends an anchor fixed to one cell, with a size of its own, so it does not stretch with rows
// and columns. Offsets are in points, sizes in EMU. The caller adds the shape and then clientData,
// in that order, and uses shapeId as the id of the shape.
XmlNode *XlsxDocument::cellAnchor(XmlNode *wsDr, CellRef at, double offsetX, double offsetY, qint64 cx,
                                  qint64 cy, int &shapeId)
{
    // One more than the highest id in the drawing, or 1 when it has no shapes. Looking at local
    // names alone finds ids of all kinds of shapes.
    shapeId = 1;
    wsDr->forEachElement([&](XmlNode *node) {
        if (node->localName == QLatin1String("cNvPr"))
            shapeId = qMax(shapeId, node->attributeValue(QStringLiteral("id")).toInt() + 1);
        return true;
    });
    auto text = [](XmlNode *parent, const QString &local, qint64 value) {
        parent->appendElement(Xdr, local, QStringLiteral("xdr"))->setInnerText(QString::number(value));
    };
    XmlNode *anchor = wsDr->appendElement(Xdr, QStringLiteral("oneCellAnchor"), QStringLiteral("xdr"));
    XmlNode *from = anchor->appendElement(Xdr, QStringLiteral("from"), QStringLiteral("xdr"));
    // Anchors count from 0, cells from 1: B3 is written as column 1 and row 2.
    text(from, QStringLiteral("col"), at.column - 1);
    // Points to EMU: 1.5 points are 19050.
    text(from, QStringLiteral("colOff"), std::llround(offsetX * EmuPerPoint));
    text(from, QStringLiteral("row"), at.row - 1);
    text(from, QStringLiteral("rowOff"), std::llround(offsetY * EmuPerPoint));
    XmlNode *ext = anchor->appendElement(Xdr, QStringLiteral("ext"), QStringLiteral("xdr"));
    ext->setAttribute(QStringLiteral("cx"), QString::number(cx));
    ext->setAttribute(QStringLiteral("cy"), QString::number(cy));
    return anchor;
}

// Places a PNG at its pixel size, taken at 96 dpi, with its corner at the given cell plus the
// offsets in points.
void XlsxDocument::insertPicture(int sheet, const QByteArray &png, CellRef at, double offsetX, double offsetY)
{
    // Read first, so data that is no PNG throws before a drawing or a media part is created.
    const QSize pixels = PngPixelSize(png);
    const auto [drawingPart, wsDr] = drawingOf(sheet);

    const QString mediaPart = package_.unusedPartName(QStringLiteral("xl/media/image%1.png"));
    package_.setBytes(mediaPart, png);
    // Images are typed by their extension, so one Default entry serves all PNG parts of the
    // package.
    package_.ensureDefaultContentType(QStringLiteral("png"), QStringLiteral("image/png"));
    // The relationship belongs to the drawing part, not to the sheet, because the picture element
    // that uses the id is in the drawing.
    const QString imageId =
        package_.addRelationship(drawingPart, OfficeNs::RelType + QStringLiteral("image"), mediaPart);

    // 200 pixels become 1905000 EMU, which is 150 points.
    const qint64 cx = qint64(pixels.width()) * EmuPerPixel;
    const qint64 cy = qint64(pixels.height()) * EmuPerPixel;
    int nextId = 1;
    XmlNode *anchor = cellAnchor(wsDr, at, offsetX, offsetY, cx, cy, nextId);
    XmlNode *pic = anchor->appendElement(Xdr, QStringLiteral("pic"), QStringLiteral("xdr"));
    XmlNode *nv = pic->appendElement(Xdr, QStringLiteral("nvPicPr"), QStringLiteral("xdr"));
    XmlNode *cNvPr = nv->appendElement(Xdr, QStringLiteral("cNvPr"), QStringLiteral("xdr"));
    cNvPr->setAttribute(QStringLiteral("id"), QString::number(nextId));
    cNvPr->setAttribute(QStringLiteral("name"), QStringLiteral("Picture %1").arg(nextId));
    nv->appendElement(Xdr, QStringLiteral("cNvPicPr"), QStringLiteral("xdr"))
        ->appendElement(OfficeNs::DrawingMain, QStringLiteral("picLocks"), QStringLiteral("a"))
        ->setAttribute(QStringLiteral("noChangeAspect"), QStringLiteral("1"));
    XmlNode *fill = pic->appendElement(Xdr, QStringLiteral("blipFill"), QStringLiteral("xdr"));
    // The picture names its image by relationship id; the bytes stay in the media part.
    fill->appendElement(OfficeNs::DrawingMain, QStringLiteral("blip"), QStringLiteral("a"))
        ->setAttribute(QStringLiteral("embed"), imageId, OfficeNs::Relationships, QStringLiteral("r"));
    fill->appendElement(OfficeNs::DrawingMain, QStringLiteral("stretch"), QStringLiteral("a"))
        ->appendElement(OfficeNs::DrawingMain, QStringLiteral("fillRect"), QStringLiteral("a"));
    XmlNode *spPr = pic->appendElement(Xdr, QStringLiteral("spPr"), QStringLiteral("xdr"));
    // The shape repeats the size given in the anchor, so both have to come from the same cx and
    // cy.
    XmlNode *xfrm = spPr->appendElement(OfficeNs::DrawingMain, QStringLiteral("xfrm"), QStringLiteral("a"));
    XmlNode *off = xfrm->appendElement(OfficeNs::DrawingMain, QStringLiteral("off"), QStringLiteral("a"));
    off->setAttribute(QStringLiteral("x"), QStringLiteral("0"));
    off->setAttribute(QStringLiteral("y"), QStringLiteral("0"));
    XmlNode *size = xfrm->appendElement(OfficeNs::DrawingMain, QStringLiteral("ext"), QStringLiteral("a"));
    size->setAttribute(QStringLiteral("cx"), QString::number(cx));
    size->setAttribute(QStringLiteral("cy"), QString::number(cy));
    XmlNode *geometry =
        spPr->appendElement(OfficeNs::DrawingMain, QStringLiteral("prstGeom"), QStringLiteral("a"));
    geometry->setAttribute(QStringLiteral("prst"), QStringLiteral("rect"));
    geometry->appendElement(OfficeNs::DrawingMain, QStringLiteral("avLst"), QStringLiteral("a"));
    anchor->appendElement(Xdr, QStringLiteral("clientData"), QStringLiteral("xdr"));
    package_.changed(drawingPart);
}

// Adds a finished chart part and a frame for it. The chart XML is stored as it comes, without
// being parsed here; width and height are in points.
void XlsxDocument::insertChart(int sheet, const QByteArray &chartXml, CellRef at, double offsetX,
                               double offsetY, double width, double height)
{
    const auto [drawingPart, wsDr] = drawingOf(sheet);
    const QString chartPart = package_.unusedPartName(QStringLiteral("xl/charts/chart%1.xml"));
    package_.setBytes(chartPart, chartXml);
    // Needed for each chart, because the extension "xml" alone does not say that the part is a
    // chart. renameWorksheet also finds charts by this type.
    package_.setContentType(chartPart, ChartType);
    const QString chartId =
        package_.addRelationship(drawingPart, OfficeNs::RelType + QStringLiteral("chart"), chartPart);

    // A negative size counts as 0; 360 points become 4572000 EMU.
    const qint64 cx = std::llround(std::max(width, 0.0) * EmuPerPoint);
    const qint64 cy = std::llround(std::max(height, 0.0) * EmuPerPoint);
    int shapeId = 1;
    XmlNode *anchor = cellAnchor(wsDr, at, offsetX, offsetY, cx, cy, shapeId);
    XmlNode *frame = anchor->appendElement(Xdr, QStringLiteral("graphicFrame"), QStringLiteral("xdr"));
    frame->setAttribute(QStringLiteral("macro"), QString());
    XmlNode *nv = frame->appendElement(Xdr, QStringLiteral("nvGraphicFramePr"), QStringLiteral("xdr"));
    XmlNode *cNvPr = nv->appendElement(Xdr, QStringLiteral("cNvPr"), QStringLiteral("xdr"));
    cNvPr->setAttribute(QStringLiteral("id"), QString::number(shapeId));
    cNvPr->setAttribute(QStringLiteral("name"), QStringLiteral("Chart %1").arg(shapeId));
    nv->appendElement(Xdr, QStringLiteral("cNvGraphicFramePr"), QStringLiteral("xdr"));
    XmlNode *xfrm = frame->appendElement(Xdr, QStringLiteral("xfrm"), QStringLiteral("xdr"));
    XmlNode *off = xfrm->appendElement(OfficeNs::DrawingMain, QStringLiteral("off"), QStringLiteral("a"));
    off->setAttribute(QStringLiteral("x"), QStringLiteral("0"));
    off->setAttribute(QStringLiteral("y"), QStringLiteral("0"));
    XmlNode *size = xfrm->appendElement(OfficeNs::DrawingMain, QStringLiteral("ext"), QStringLiteral("a"));
    // Zero here, as the size of the frame comes from the ext of the anchor.
    size->setAttribute(QStringLiteral("cx"), QStringLiteral("0"));
    size->setAttribute(QStringLiteral("cy"), QStringLiteral("0"));
    XmlNode *data =
        frame->appendElement(OfficeNs::DrawingMain, QStringLiteral("graphic"), QStringLiteral("a"))
            ->appendElement(OfficeNs::DrawingMain, QStringLiteral("graphicData"), QStringLiteral("a"));
    // Tells the reader what kind of graphic follows; the chart element inside then names the part
    // by relationship id.
    data->setAttribute(QStringLiteral("uri"), ChartNs);
    data->appendElement(ChartNs, QStringLiteral("chart"), QStringLiteral("c"))
        ->setAttribute(QStringLiteral("id"), chartId, OfficeNs::Relationships, QStringLiteral("r"));
    anchor->appendElement(Xdr, QStringLiteral("clientData"), QStringLiteral("xdr"));
    package_.changed(drawingPart);
}

// Removes the other tabs with their parts and their names, after which the kept worksheet is
// number 0 and the only tab.
void XlsxDocument::keepOnlyWorksheet(int sheet)
{
    // The old tab position has to be taken now; the scopes of defined names are compared with it
    // after the list has been replaced.
    const int keptTab = position(sheet);
    // A copy, because sheets_ is overwritten below while this entry is still needed.
    const Sheet kept = worksheet(sheet);
    QStringList removedNames;
    for (int tab = 0; tab < int(sheets_.size()); ++tab) {
        if (tab == keptTab)
            continue;
        const Sheet &gone = sheets_[size_t(tab)];
        removedNames << gone.element->attributeValue(QStringLiteral("name"));
        if (!gone.part.isEmpty()) {
            // Relationship first, then the part, so the workbook is not left pointing at a part
            // that has gone.
            package_.removeRelationshipsTo(workbookPart_, gone.part);
            if (package_.contains(gone.part))
                package_.removePart(gone.part);
        }
        // The element must not be used after this, which is why its name was put aside above.
        gone.element->parent->removeChild(gone.element);
    }
    sheets_ = {kept};
    // The indexes are filed under the old worksheet numbers and partly point into removed sheets.
    indexes_.clear();
    if (XmlNode *names = definedNames(false)) {
        for (XmlNode *dn : names->childElements(Sml, QStringLiteral("definedName"))) {
            const XmlAttribute *scope = dn->attribute(QStringLiteral("localSheetId"));
            // A name scoped to a removed tab goes with it.
            bool drop = scope && scope->value.trimmed().toInt() != keptTab;
            const QString formula = dn->innerText();
            // The rename serves as a test: if putting a control character in place of the sheet's
            // name changes the formula, the formula mentions that sheet. "Sheet2!$A$1" goes when
            // Sheet2 was removed.
            for (const QString &name : removedNames)
                drop = drop || RenameSheetInFormula(formula, name, QStringLiteral("\x01")) != formula;
            if (drop)
                names->removeChild(dn);
            else if (scope)
                dn->setAttribute(QStringLiteral("localSheetId"), QStringLiteral("0"));
        }
        // The schema does not allow an empty definedNames element.
        if (names->childElements(Sml, QStringLiteral("definedName")).empty())
            workbook_->removeChild(names);
    }
    // The table may hold pointers to names that were just removed; the next namedCell() builds it
    // again.
    names_.clear();
    namesIndexed_ = false;
    // The chain lists cells of the sheets that went; Excel rebuilds it.
    dropCalcChain();
    if (XmlNode *views = workbook_->firstChild(Sml, QStringLiteral("bookViews")))
        for (XmlNode *view : views->childElements(Sml, QStringLiteral("workbookView"))) {
            // Both attributes are tab positions from before; one beyond the single tab left would
            // be invalid.
            view->removeAttribute(QStringLiteral("firstSheet"));
            view->setAttribute(QStringLiteral("activeTab"), QStringLiteral("0"));
        }
    package_.changed(workbookPart_);
    setActiveWorksheet(0);
}

// Wraps finished XML as a stream with a single piece, so both ways of adding a sheet share the
// code below.
int XlsxDocument::addWorksheet(const QString &name, const QByteArray &sheetXml)
{
    return addWorksheet(name, [sheetXml] {
        // Each call of the outer function makes a producer that starts from the beginning. The
        // producer holds its own QByteArray, so the view it returns stays valid while the producer
        // lives.
        return [sheetXml, done = false]() mutable {
            // The first call hands out the whole text and the next an empty view, which marks the
            // end.
            const QByteArrayView piece = done ? QByteArrayView() : QByteArrayView(sheetXml);
            done = true;
            return piece;
        };
    });
}

// Adds a worksheet as the last tab and returns its number. The content is produced only when the
// package is saved, so what the stream refers to must live until then.
int XlsxDocument::addWorksheet(const QString &name, ZipArchive::Stream sheetPart, int level)
{
    // Checked first, so a refused name leaves neither a part nor a relationship behind.
    checkNewSheetName(name, nullptr);
    XmlNode *sheets = childOrCreate(workbook_, QStringLiteral("sheets"), WorkbookOrder);
    // Ids must be unique among all tabs but need not be in order: with 1 and 4 in use, the new
    // sheet gets 5.
    int sheetId = 0;
    for (const Sheet &s : sheets_)
        sheetId = qMax(sheetId, s.element->attributeValue(QStringLiteral("sheetId")).toInt());
    const QString part = package_.unusedPartName(QStringLiteral("xl/worksheets/sheet%1.xml"));
    package_.setStreamed(part, std::move(sheetPart), level);
    package_.setContentType(
        part, QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"));
    const QString id =
        package_.addRelationship(workbookPart_, OfficeNs::RelType + QStringLiteral("worksheet"), part);
    // The sheet element joins name, id and relationship; its place in the list is its place among
    // the tabs.
    XmlNode *element = sheets->appendElement(Sml, QStringLiteral("sheet"));
    element->setAttribute(QStringLiteral("name"), name);
    element->setAttribute(QStringLiteral("sheetId"), QString::number(sheetId + 1));
    element->setAttribute(QStringLiteral("id"), id, OfficeNs::Relationships, QStringLiteral("r"));
    package_.changed(workbookPart_);
    // Added at the end, so the numbers of the other sheets, and with them the indexes and name
    // scopes, stay valid.
    sheets_.push_back({element, part, true});
    return worksheetCount() - 1;
}

// The number of the active worksheet, or -1 when the active tab is no worksheet, such as a chart
// sheet.
int XlsxDocument::activeWorksheet()
{
    int tab = 0;
    if (const XmlNode *views = workbook_->firstChild(Sml, QStringLiteral("bookViews")))
        if (const XmlNode *view = views->firstChild(Sml, QStringLiteral("workbookView")))
            tab = view->attributeValue(QStringLiteral("activeTab")).toInt();
    // A position outside the list, or a view that is missing, is read as the first tab.
    if (tab < 0 || tab >= int(sheets_.size()))
        tab = 0;
    if (!sheets_[size_t(tab)].worksheet)
        return -1;
    // Turns the tab position back into a worksheet number, the reverse of position(): with
    // worksheet, chart sheet, worksheet and tab 2 active, the answer is 1.
    int sheet = 0;
    for (int i = 0; i < tab; ++i)
        sheet += sheets_[size_t(i)].worksheet ? 1 : 0;
    return sheet;
}

// Sets the active tab in the workbook and the selected mark in the sheets, which have to agree. It
// goes through all worksheets, so each of them gets parsed.
void XlsxDocument::setActiveWorksheet(int sheet)
{
    const int tab = position(sheet);
    XmlNode *views = childOrCreate(workbook_, QStringLiteral("bookViews"), WorkbookOrder);
    XmlNode *view = views->firstChild(Sml, QStringLiteral("workbookView"));
    if (!view)
        view = views->appendElement(Sml, QStringLiteral("workbookView"));
    view->setAttribute(QStringLiteral("activeTab"), QString::number(tab));
    // firstSheet is the leftmost tab shown; if it lay to the right of the active tab, that tab
    // would be scrolled out of sight.
    if (view->attributeValue(QStringLiteral("firstSheet")).toInt() > tab)
        view->setAttribute(QStringLiteral("firstSheet"), QString::number(tab));
    package_.changed(workbookPart_);
    for (int i = 0; i < worksheetCount(); ++i) {
        XmlNode *root = worksheetRoot(i);
        XmlNode *sheetViews = root->firstChild(Sml, QStringLiteral("sheetViews"));
        XmlNode *first = sheetViews ? sheetViews->firstChild(Sml, QStringLiteral("sheetView")) : nullptr;
        if (i == sheet) {
            // A sheet without a view gets one, because the selected mark has nowhere else to go.
            if (!first) {
                sheetViews = childOrCreate(root, QStringLiteral("sheetViews"), WorksheetOrder);
                first = sheetViews->appendElement(Sml, QStringLiteral("sheetView"));
                first->setAttribute(QStringLiteral("workbookViewId"), QStringLiteral("0"));
            }
            first->setAttribute(QStringLiteral("tabSelected"), QStringLiteral("1"));
            package_.changed(worksheet(i).part);
        } else if (first && first->hasAttribute(QStringLiteral("tabSelected"))) {
            // Several selected tabs form a group in Excel, and typing would then go into all of
            // them.
            first->removeAttribute(QStringLiteral("tabSelected"));
            package_.changed(worksheet(i).part);
        }
    }
}

// Sets the selected cell of one sheet without making that sheet the active one.
void XlsxDocument::setActiveCell(int sheet, CellRef ref)
{
    XmlNode *root = worksheetRoot(sheet);
    XmlNode *sheetViews = childOrCreate(root, QStringLiteral("sheetViews"), WorksheetOrder);
    XmlNode *view = sheetViews->firstChild(Sml, QStringLiteral("sheetView"));
    if (!view) {
        view = sheetViews->appendElement(Sml, QStringLiteral("sheetView"));
        // The attribute is required; 0 is the first view of the workbook.
        view->setAttribute(QStringLiteral("workbookViewId"), QStringLiteral("0"));
    }
    // With split or frozen panes each pane has its own selection; the one of
    // the active pane is what Excel shows.
    QString pane = QStringLiteral("topLeft");
    if (const XmlNode *p = view->firstChild(Sml, QStringLiteral("pane")))
        if (p->hasAttribute(QStringLiteral("activePane")))
            pane = p->attributeValue(QStringLiteral("activePane"));
    XmlNode *selection = nullptr;
    // Ends up just after the pane and the last selection, the place where the schema wants another
    // selection.
    int after = 0;
    for (size_t i = 0; i < view->children.size(); ++i) {
        XmlNode *child = view->children[i].get();
        if (child->is(Sml, QStringLiteral("pane")) || child->is(Sml, QStringLiteral("selection")))
            after = int(i) + 1;
        if (child->is(Sml, QStringLiteral("selection"))) {
            // A selection without the attribute belongs to the top left pane, so it is compared
            // under that name.
            const QString its = child->hasAttribute(QStringLiteral("pane"))
                                    ? child->attributeValue(QStringLiteral("pane"))
                                    : QStringLiteral("topLeft");
            if (its == pane && !selection)
                selection = child;
        }
    }
    if (!selection) {
        selection = view->insertElement(after, Sml, QStringLiteral("selection"));
        // "topLeft" is the default and is left out.
        if (pane != QLatin1String("topLeft"))
            selection->setAttribute(QStringLiteral("pane"), pane);
    }
    selection->setAttribute(QStringLiteral("activeCell"), ref.toA1());
    // The selected range has to contain the active cell, so it is set to that one cell; an old
    // range could lie elsewhere.
    selection->setAttribute(QStringLiteral("sqref"), ref.toA1());
    // It counts ranges within sqref, and now there is just one.
    selection->removeAttribute(QStringLiteral("activeCellId"));
    package_.changed(worksheet(sheet).part);
}

// Removes the relationship and the part. Does nothing when the workbook has no chain, so it may be
// called more than once.
void XlsxDocument::dropCalcChain()
{
    const QString chain =
        package_.targetPartOfType(workbookPart_, OfficeNs::RelType + QStringLiteral("calcChain"));
    if (chain.isEmpty())
        return;
    package_.removeRelationshipsTo(workbookPart_, chain);
    if (package_.contains(chain))
        package_.removePart(chain);
}

// Settles what earlier edits left open, then has the package write the file. The flags stay set,
// so a second save does the same work again without harm to the result.
void XlsxDocument::save(const QString &path)
{
    if (formulaDropped_) {
        // The calculation chain lists formula cells; one that lost its formula
        // would make Excel call the file damaged. Excel rebuilds the chain.
        dropCalcChain();
    }
    // Values were written without recalculating, so results stored in formula cells may be out of
    // date. fullCalcOnLoad makes Excel work them out when it opens the file.
    if (valuesChanged_) {
        childOrCreate(workbook_, QStringLiteral("calcPr"), WorkbookOrder)
            ->setAttribute(QStringLiteral("fullCalcOnLoad"), QStringLiteral("1"));
        package_.changed(workbookPart_);
    }
    package_.save(path);
}
