/*
 * Checks that a file made by WriteOfficeSkeleton is a working starting point: each of the four
 * supported names is written, its content type is compared with the extension, and the file is
 * opened with the matching document class. A second test covers the launcher double, which takes
 * over OpenDocument for as long as it lives.
 */
#include "platform/OfficeSkeleton.h"
#include "platform/OfficeDocx.h"
#include "platform/OfficeError.h"
#include "platform/OfficeLauncher.h"
#include "platform/OfficeTestFiles.h"
#include "platform/OfficeXlsx.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace office_test;

TEST(OfficeSkeletonTest, EmptyFilesOfEachKindOpenAndFill)
{
    QTemporaryDir dir;
    // The upper-case XLTX shows that the kind follows from the extension whatever its case.
    for (const char *name : {"新建.xlsx", "新建.XLTX"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString::fromUtf8(name));
        WriteOfficeSkeleton(path);
        EXPECT_EQ(partText(path, "[Content_Types].xml").contains("spreadsheetml.template.main"),
                  path.endsWith("XLTX"));
        XlsxDocument book = XlsxDocument::open(path);
        EXPECT_EQ(book.worksheetCount(), 1);
        EXPECT_TRUE(book.setCellText(0, {1, 1}, "最大力"));
        book.save(path + ".out.xlsx");
        EXPECT_EQ(XlsxDocument::open(path + ".out.xlsx").cell(0, {1, 1}).text, "最大力");
        // Empty when the machine has no zip tool, so the check is left out instead of failing.
        if (const std::optional<bool> accepted = externalZipCheck(path)) {
            EXPECT_TRUE(*accepted);
        }
    }
    for (const char *name : {"新建.docx", "新建.dotx"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString::fromUtf8(name));
        WriteOfficeSkeleton(path);
        EXPECT_EQ(partText(path, "[Content_Types].xml").contains("wordprocessingml.template.main"),
                  path.endsWith("dotx"));
        DocxDocument doc = DocxDocument::open(path);
        EXPECT_EQ(doc.paragraphTexts(), QStringList{""});
    }
    try {
        // An unsupported extension must be refused before anything is created, hence the look at
        // the disk below.
        WriteOfficeSkeleton(dir.filePath("新建.doc"));
        ADD_FAILURE() << "written";
    } catch (const OfficeError &e) {
        EXPECT_EQ(e.kind(), OfficeError::Kind::BadRequest);
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("新建.doc")));
}

TEST(OfficeSkeletonTest, LauncherDoubleRecordsAndAnswers)
{
    {
        RecordingDocumentLauncher launcher;
        launcher.result = false;
        EXPECT_FALSE(OpenDocument("/tmp/报表.xlsx"));
        EXPECT_EQ(launcher.opened, QStringList{"/tmp/报表.xlsx"});
        // Nested doubles stack: launcher keeps its one entry while inner takes the second call.
        RecordingDocumentLauncher inner; // the innermost one answers while it lives
        EXPECT_TRUE(OpenDocument("/tmp/b.docx"));
        EXPECT_EQ(inner.opened, QStringList{"/tmp/b.docx"});
        EXPECT_EQ(launcher.opened.size(), 1);
    }
}
