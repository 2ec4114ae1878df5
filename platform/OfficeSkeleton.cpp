/*
 * Builds a minimal workbook or text document from fixed XML texts and saves it as a zip. The
 * suffix of the path chooses the set of parts, and a template differs from an ordinary file only
 * in the content type of its main part. The texts refer to each other by part name and
 * relationship id, so a name or id changed in one must be changed in the others too. Everything is
 * put together in memory and the target path is touched only by the final save.
 */
#include "platform/OfficeSkeleton.h"

#include "platform/OfficeError.h"
#include "platform/OfficeZip.h"

#include <QFileInfo>

namespace {

// %1 is the main part, written relative to the package root. OfficePackage::mainPart looks for
// this officeDocument relationship.
const char *const Rels = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="%1"/></Relationships>)";

// %1 becomes "sheet" or "template", giving the two workbook types. The Override names must match
// the part names written below.
const char *const WorkbookTypes = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.%1.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/></Types>)";

// The sheet's r:id is looked up in WorkbookRels, where rId1 leads to the worksheet part.
const char *const Workbook = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><bookViews><workbookView/></bookViews><sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)";

// Targets are relative to the folder "xl", so "styles.xml" means "xl/styles.xml".
const char *const WorkbookRels = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>)";

// workbookViewId 0 is the single workbookView of the workbook part. The empty sheetData is where
// rows go later.
const char *const Sheet = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetViews><sheetView tabSelected="1" workbookViewId="0"/></sheetViews><sheetData/></worksheet>)";

// The single cellXfs entry is style 0, which cells without a style use. The count attributes must
// match the number of children, and the fills "none" and "gray125" hold the first two places,
// which Excel reserves for them.
const char *const Styles = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><fonts count="1"><font><sz val="11"/><name val="宋体"/><charset val="134"/></font></fonts><fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills><borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders><cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs><cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/></cellXfs><cellStyles count="1"><cellStyle name="常规" xfId="0" builtinId="0"/></cellStyles></styleSheet>)";

// %1 becomes "document" or "template", as in the workbook's types.
const char *const DocumentTypes = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.%1.main+xml"/></Types>)";

// Sizes are in twentieths of a point: 11906 by 16838 is an A4 page, and the margin of 1440 is one
// inch. The section properties must stay the last child of the body.
const char *const Document = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body><w:p/><w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" w:right="1800" w:bottom="1440" w:left="1800" w:header="851" w:footer="992" w:gutter="0"/></w:sectPr></w:body></w:document>)";

// Fills in %1 only when an argument is given; QString::arg warns about a text that has no place
// marker.
QByteArray utf8(const char *text, const QString &arg = {})
{
    const QString s = QString::fromUtf8(text);
    return (arg.isEmpty() ? s : s.arg(arg)).toUtf8();
}

} // namespace

void WriteOfficeSkeleton(const QString &path)
{
    // Lower case, so "Report.XLSX" is taken as a workbook as well.
    const QString suffix = QFileInfo(path).suffix().toLower();
    ZipArchive zip;
    if (suffix == QLatin1String("xlsx") || suffix == QLatin1String("xltx")) {
        zip.write(QStringLiteral("[Content_Types].xml"),
                  utf8(WorkbookTypes, suffix == QLatin1String("xltx") ? QStringLiteral("template")
                                                                      : QStringLiteral("sheet")));
        zip.write(QStringLiteral("_rels/.rels"), utf8(Rels, QStringLiteral("xl/workbook.xml")));
        zip.write(QStringLiteral("xl/workbook.xml"), utf8(Workbook));
        zip.write(QStringLiteral("xl/_rels/workbook.xml.rels"), utf8(WorkbookRels));
        zip.write(QStringLiteral("xl/worksheets/sheet1.xml"), utf8(Sheet));
        zip.write(QStringLiteral("xl/styles.xml"), utf8(Styles));
    } else if (suffix == QLatin1String("docx") || suffix == QLatin1String("dotx")) {
        zip.write(QStringLiteral("[Content_Types].xml"),
                  utf8(DocumentTypes, suffix == QLatin1String("dotx") ? QStringLiteral("template")
                                                                      : QStringLiteral("document")));
        zip.write(QStringLiteral("_rels/.rels"), utf8(Rels, QStringLiteral("word/document.xml")));
        zip.write(QStringLiteral("word/document.xml"), utf8(Document));
    } else {
        // Thrown before the save, so an unsupported suffix leaves the path untouched.
        throw OfficeError(OfficeError::Kind::BadRequest,
                          QStringLiteral("“%1”不是.xlsx/.xltx/.docx/.dotx文件").arg(path));
    }
    zip.saveFile(path);
}
