/*
 * Opens finished files through one replaceable launcher and words the message shown when nothing
 * could open them. OpenDocument calls through the shared pointer `installed`, which starts at the
 * desktop launcher and which setDocumentLauncher or a living recording double redirects. The
 * pointer owns nothing and has no locking, so whoever installs a launcher must keep it alive until
 * another is set.
 */
#include "platform/OfficeLauncher.h"

#include "platform/MessageBox.h"
#include "platform/NameOnlyFileTypes.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMimeType>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <new>

namespace {

class DesktopLauncher : public DocumentLauncher
{
public:
    bool openDocument(const QString &path) override
    {
        // xdg-open is started whether or not anything is set up for the
        // file's type, and its failure never comes back: ask the desktop's
        // associations first where they can be asked.
        const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
        // Only a query that ended normally within 5 seconds and printed nothing counts as "no
        // application". A timeout, a crash or a missing xdg-mime falls through to openUrl.
        if (!xdgMime.isEmpty()) {
            QProcess query;
            query.start(xdgMime,
                        {QStringLiteral("query"), QStringLiteral("default"), MimeTypeByName(path).name()});
            // No desktop file named: nothing is set up for the type.
            if (query.waitForFinished(5000) && query.exitStatus() == QProcess::NormalExit &&
                query.readAllStandardOutput().trimmed().isEmpty())
                return false;
        }
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
};

DesktopLauncher desktopLauncher;
// Never null, since setDocumentLauncher turns nullptr back into the desktop launcher; OpenDocument
// relies on that.
DocumentLauncher *installed = &desktopLauncher;

} // namespace

bool OpenDocument(const QString &path)
{
    return installed->openDocument(path);
}

void setDocumentLauncher(DocumentLauncher *launcher)
{
    installed = launcher ? launcher : &desktopLauncher;
}

// previous_ is taken before the body installs this object, so doubles can nest if they are
// destroyed in reverse order.
RecordingDocumentLauncher::RecordingDocumentLauncher() : previous_(installed)
{
    setDocumentLauncher(this);
}

RecordingDocumentLauncher::~RecordingDocumentLauncher()
{
    setDocumentLauncher(previous_);
}

bool RecordingDocumentLauncher::openDocument(const QString &path)
{
    // Thrown before the path is recorded, so `opened` lists only calls that got an answer.
    if (outOfMemory)
        throw std::bad_alloc();
    opened.append(path);
    return result;
}

QString NoViewerText(const QString &path, bool written)
{
    const QString suffix = QFileInfo(path).suffix();
    const QString kind = suffix.isEmpty() ? QStringLiteral("这类") : QStringLiteral("“.%1”").arg(suffix);
    return (written ? QStringLiteral("已写入文件：%1") : QStringLiteral("未能打开文件：%1"))
               .arg(QDir::toNativeSeparators(path)) +
           QStringLiteral("\n本机没有设置打开%1文件的应用程序，请用能打开它的程序查看。").arg(kind);
}

void ShowNoViewerMessage(const QString &path, bool written)
{
    if (written)
        MessageBox(NoViewerText(path), QStringLiteral("提示信息"), MsgButtons::Ok, MsgIcon::Information);
    else
        MessageBox(NoViewerText(path, false), QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
}
