/*
 * Builds small office packages as lists of named parts and writes them to disk as zip files. A
 * test fills a layout, workbookParts or documentParts turns it into Parts, and writeZip stores
 * them; part and partText then read single parts back out of a saved file. Texts from a layout go
 * into the XML as they are, so they must already be escaped, while para escapes its runs itself.
 * externalZipCheck asks a program outside this code whether a saved file is a sound zip.
 */
#pragma once
// Small workbooks and documents built by the tests themselves (no binary
// fixtures), written with ZipArchive, and ways to look inside outputs.

#include "platform/OfficeZip.h"
#include "platform/TestFiles.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace office_test {

using Parts = std::vector<std::pair<QString, QByteArray>>;

inline const char *const XmlHead = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
inline const char *const SmlNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline const char *const RelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// Ends in a slash because the kind of relationship is appended to it: "%1calcChain" becomes the
// full type ending in relationships/calcChain.
inline const char *const RelType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
inline const char *const WNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

inline QByteArray u8(const QString &text)
{
    return text.toUtf8();
}

// Parts are handed over in list order, and both builders put [Content_Types].xml first.
inline void writeZip(const QString &path, const Parts &parts)
{
    ZipArchive zip;
    for (const auto &[name, data] : parts)
        zip.write(name, data);
    zip.saveFile(path);
}

// Opens the archive anew on each call, so it shows what is on disk at that moment and not what an
// open document holds in memory.
inline QByteArray part(const QString &path, const QString &name)
{
    return ZipArchive::readFile(path).read(name);
}

inline QString partText(const QString &path, const QString &name)
{
    return QString::fromUtf8(part(path, name));
}

// Tests fill this by position, name first and then body, so the order of the fields matters. With
// the name alone the sheet is empty but valid.
struct SheetLayout
{
    QString name;
    QString body = QStringLiteral("<sheetData/>"); // everything inside <worksheet>
};

// A workbook: sheets in order, the inner XML of <definedNames>, and extra
// parts (with their workbook relationships and content-type overrides).
struct WorkbookLayout
{
    // One sheet by default, so a WorkbookLayout left untouched already gives a complete workbook
    // and sheets[0] can be changed directly.
    std::vector<SheetLayout> sheets{{QStringLiteral("Sheet1")}};
    QString definedNames;
    bool isTemplate = false;
    bool calcChain = false;
    QString workbookExtra; // after </sheets> and the names (e.g. <calcPr/>)
    QStringList sharedStrings;
    // Added after the generated parts. A part listed here is not reachable by itself: its content
    // type belongs in extraOverrides and its relationship in sheetRels.
    Parts extraParts;
    QStringList extraOverrides; // "<Override .../>"
    // May be shorter than sheets; sheets past its end get no .rels part.
    QStringList sheetRels;      // per sheet index i: the inner XML of its .rels, or empty
};

// Collects four things side by side in one pass over the sheets: content types, <sheet> entries,
// workbook relationships and the parts themselves. The package files that list them can be closed
// only after the optional parts have added their entries, so they are assembled at the end and put
// in front.
inline Parts workbookParts(const WorkbookLayout &layout)
{
    QString types =
        QString::fromLatin1(XmlHead) +
        R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        R"(<Default Extension="xml" ContentType="application/xml"/>)";
    types +=
        QStringLiteral(
            R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.%1.main+xml"/>)")
            .arg(layout.isTemplate ? "template" : "sheet");
    QString sheets, rels;
    Parts parts;
    for (size_t i = 0; i < layout.sheets.size(); ++i) {
        // Part names, sheetId and rId count from 1, while the vector counts from 0: sheets[0]
        // becomes sheet1.xml with rId1.
        const int n = int(i) + 1;
        types +=
            QStringLiteral(
                R"(<Override PartName="/xl/worksheets/sheet%1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)")
                .arg(n);
        sheets +=
            QStringLiteral(R"(<sheet name="%1" sheetId="%2" r:id="rId%2"/>)").arg(layout.sheets[i].name).arg(n);
        // The Id must equal the r:id given to <sheet> above, since that is the link from a sheet's
        // name to its part.
        rels +=
            QStringLiteral(R"(<Relationship Id="rId%1" Type="%2worksheet" Target="worksheets/sheet%1.xml"/>)")
                .arg(n)
                .arg(RelType);
        // The r prefix is declared on the root so that a body may hold elements such as <drawing
        // r:id="rId1"/>.
        parts.push_back({QStringLiteral("xl/worksheets/sheet%1.xml").arg(n),
                         u8(QString::fromLatin1(XmlHead) +
                            QStringLiteral(R"(<worksheet xmlns="%1" xmlns:r="%2">)").arg(SmlNs, RelNs) +
                            layout.sheets[i].body + QStringLiteral("</worksheet>"))});
        if (int(i) < layout.sheetRels.size() && !layout.sheetRels[int(i)].isEmpty())
            parts.push_back(
                {QStringLiteral("xl/worksheets/_rels/sheet%1.xml.rels").arg(n),
                 u8(QString::fromLatin1(XmlHead) +
                    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)" +
                    layout.sheetRels[int(i)] + "</Relationships>")});
    }
    // Ids 90 and 91 for the two optional parts stay clear of the sheets' ids, which run from rId1
    // upwards, as long as a layout has fewer than 90 sheets.
    if (layout.calcChain) {
        types +=
            R"(<Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/>)";
        rels += QStringLiteral(R"(<Relationship Id="rId90" Type="%1calcChain" Target="calcChain.xml"/>)")
                    .arg(RelType);
        parts.push_back(
            {QStringLiteral("xl/calcChain.xml"),
             u8(QString::fromLatin1(XmlHead) +
                QStringLiteral(R"(<calcChain xmlns="%1"><c r="B3" i="1"/></calcChain>)").arg(SmlNs))});
    }
    // A cell with t="s" refers to these strings by position, so the first one is index 0.
    if (!layout.sharedStrings.isEmpty()) {
        types +=
            R"(<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>)";
        rels +=
            QStringLiteral(R"(<Relationship Id="rId91" Type="%1sharedStrings" Target="sharedStrings.xml"/>)")
                .arg(RelType);
        QString sst = QString::fromLatin1(XmlHead) + QStringLiteral(R"(<sst xmlns="%1">)").arg(SmlNs);
        for (const QString &s : layout.sharedStrings)
            sst += QStringLiteral("<si><t>%1</t></si>").arg(s);
        parts.push_back({QStringLiteral("xl/sharedStrings.xml"), u8(sst + "</sst>")});
    }
    types += layout.extraOverrides.join(QString()) + "</Types>";
    QString workbook = QString::fromLatin1(XmlHead) +
                       QStringLiteral(R"(<workbook xmlns="%1" xmlns:r="%2"><sheets>)").arg(SmlNs, RelNs) +
                       sheets + "</sheets>";
    // Left out when there are no names, so that the workbook has no empty <definedNames> element.
    if (!layout.definedNames.isEmpty())
        workbook += "<definedNames>" + layout.definedNames + "</definedNames>";
    workbook += layout.workbookExtra + "</workbook>";
    Parts all = {
        {QStringLiteral("[Content_Types].xml"), u8(types)},
        {QStringLiteral("_rels/.rels"),
         u8(QString::fromLatin1(XmlHead) +
            QStringLiteral(
                R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="%1officeDocument" Target="xl/workbook.xml"/></Relationships>)")
                .arg(RelType))},
        {QStringLiteral("xl/workbook.xml"), u8(workbook)},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         u8(QString::fromLatin1(XmlHead) +
            R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)" + rels +
            "</Relationships>")},
    };
    all.insert(all.end(), parts.begin(), parts.end());
    all.insert(all.end(), layout.extraParts.begin(), layout.extraParts.end());
    return all;
}

// A document whose body holds `body` (then a section break).
inline Parts documentParts(const QString &body, bool isTemplate = false)
{
    // Three parts are enough for a document: the content types, the package relationship and the
    // document itself. The body goes in unescaped, ready for the output of para.
    return {
        {QStringLiteral("[Content_Types].xml"),
         u8(QString::fromLatin1(XmlHead) +
            QStringLiteral(
                R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.%1.main+xml"/></Types>)")
                .arg(isTemplate ? "template" : "document"))},
        {QStringLiteral("_rels/.rels"),
         u8(QString::fromLatin1(XmlHead) +
            QStringLiteral(
                R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="%1officeDocument" Target="word/document.xml"/></Relationships>)")
                .arg(RelType))},
        {QStringLiteral("word/document.xml"),
         u8(QString::fromLatin1(XmlHead) +
            QStringLiteral(R"(<w:document xmlns:w="%1" xmlns:r="%2"><w:body>)").arg(WNs, RelNs) + body +
            R"(<w:sectPr><w:pgSz w:w="11906" w:h="16838"/></w:sectPr></w:body></w:document>)")},
    };
}

// Paragraph of plain runs.
inline QString para(const QStringList &runs, const QString &runProperties = {})
{
    QString p = QStringLiteral("<w:p>");
    // Both values go into one arg call, so a "%1" or "%2" within them is not replaced again.
    // Escaping keeps < and & as text, and xml:space keeps blanks at the ends of a run.
    for (const QString &r : runs)
        p += QStringLiteral(R"(<w:r>%1<w:t xml:space="preserve">%2</w:t></w:r>)")
                 .arg(runProperties, r.toHtmlEscaped());
    return p + QStringLiteral("</w:p>");
}

// Whether an independent zip reader accepts the file (unzip -t, else
// python's zipfile); nothing when neither is installed.
inline std::optional<bool> externalZipCheck(const QString &path)
{
    // Three outcomes: no tool gives nothing, a tool that rejects the file gives false, and one
    // that accepts it gives true. Callers skip their check on nothing.
    QProcess process;
    if (!QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()) {
        process.start(QStringLiteral("unzip"), {QStringLiteral("-tqq"), path});
    } else if (!QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty()) {
        // testzip returns the name of the first bad entry or None, turned here into exit code 1 or
        // 0. A file that zipfile cannot open raises an exception, which also ends python with a
        // non-zero code.
        process.start(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral(
                 "import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1])\nsys.exit(1 if z.testzip() else 0)"),
             path});
    } else {
        return std::nullopt;
    }
    // False after 30 seconds or when the program could not be started. A process still running is
    // killed when process is destroyed.
    if (!process.waitForFinished(30000))
        return false;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A PNG of that size, made by Qt.
QByteArray pngOfSize(int width, int height);

} // namespace office_test
