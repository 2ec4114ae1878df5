#include "platform/OfficeLauncher.h"

#include <QDir>
#include <QFileInfo>

#include <QDesktopServices>
#include <QUrl>

namespace {

class DesktopLauncher : public DocumentLauncher
{
public:
    bool openDocument(const QString &path) override
    {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
};

DesktopLauncher desktopLauncher;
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
    opened.append(path);
    return result;
}

QString NoViewerText(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    const QString kind = suffix.isEmpty() ? QStringLiteral("这类") : QStringLiteral("“.%1”").arg(suffix);
    return QStringLiteral("已写入文件：%1\n本机没有设置打开%2文件的应用程序，请用能打开它的程序查看。")
        .arg(QDir::toNativeSeparators(path), kind);
}
