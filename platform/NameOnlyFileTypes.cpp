/*
 * Works out icons and type names from an entry's status and file name, leaving the content unread.
 * The provider handles roots and folders by status and asks MimeTypeByName about the rest;
 * TypeFilesByName attaches the one shared provider to a model or dialog.
 */
#include "platform/NameOnlyFileTypes.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIcon>
#include <QMimeDatabase>
#include <QMimeType>

namespace {

class NameOnlyProvider final : public QFileIconProvider
{
public:
    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo &info) const override
    {
        // Tested before isDir(), as a root is a directory too.
        if (info.isRoot())
            return icon(Drive);
        if (info.isDir())
            return icon(Folder);
        const QMimeType mime = MimeTypeByName(info.fileName());
        // The specific icon goes first, then the generic one; a theme with neither leaves the
        // plain file icon.
        for (const QString &name : {mime.iconName(), mime.genericIconName()}) {
            const QIcon themed = QIcon::fromTheme(name);
            if (!themed.isNull())
                return themed;
        }
        return icon(File);
    }

    QString type(const QFileInfo &info) const override
    {
        // Drives, folders and links are told apart by their status alone.
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType mime = MimeTypeByName(info.fileName());
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }
};

} // namespace

QAbstractFileIconProvider *NameOnlyIconProvider()
{
    // Never destroyed: a model may ask it until the program ends.
    static NameOnlyProvider *const provider = new NameOnlyProvider;
    return provider;
}

void TypeFilesByName(QFileSystemModel &model)
{
    model.setIconProvider(NameOnlyIconProvider());
}

void TypeFilesByName(QFileDialog &dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(NameOnlyIconProvider());
}

QMimeType MimeTypeByName(const QString &path)
{
    // MatchExtension limits the lookup to name patterns; the default mode may read the content.
    return QMimeDatabase().mimeTypeForFile(QFileInfo(path).fileName(), QMimeDatabase::MatchExtension);
}
