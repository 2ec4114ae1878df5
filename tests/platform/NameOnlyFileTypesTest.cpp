#include "platform/NameOnlyFileTypes.h"

#include <QAbstractFileIconProvider>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A file is typed by its name even where its content says otherwise: the
// content is never read.
TEST(NameOnlyFileTypes, TypesFilesByTheirNamesAlone)
{
    QTemporaryDir dir;
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    const QString path = dir.filePath("KovraTest.db-wal"); // a name no type claims
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(png);
    file.close();
    ASSERT_EQ(QMimeDatabase().mimeTypeForFile(path).name(), "image/png"); // what the content says
    EXPECT_EQ(MimeTypeByName(path).name(), "application/octet-stream");
    const QString type = NameOnlyIconProvider()->type(QFileInfo(path));
    EXPECT_EQ(type, MimeTypeByName(path).comment());
    EXPECT_FALSE(type.contains("PNG")) << type.toStdString();
    EXPECT_EQ(MimeTypeByName(dir.filePath("curve.txt")).name(), "text/plain");
    EXPECT_EQ(NameOnlyIconProvider()->type(QFileInfo(dir.path())),
              QAbstractFileIconProvider().type(QFileInfo(dir.path()))); // a folder is a folder
}
