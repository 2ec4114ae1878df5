#include "platform/WholeFile.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool WriteWholeFile(const QString &path, const QByteArray &bytes)
{
    if (path.isEmpty())
        return false;
    // Unbuffered: a buffered QSaveFile commits a short write as if it were whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

PlainFileRead ReadPlainFile(const QString &path, qint64 maxBytes, QByteArray *bytes)
{
    if (path.isEmpty())
        return PlainFileRead::Missing;
    // Opened without waiting (a FIFO's open blocks until a writer comes), then
    // checked on the open descriptor, so nothing can swap the file between.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? PlainFileRead::Missing : PlainFileRead::Failed;
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return PlainFileRead::Failed;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return PlainFileRead::NotPlain;
    }
    if (maxBytes >= 0 && info.st_size > maxBytes) {
        ::close(fd);
        return PlainFileRead::TooLarge;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return PlainFileRead::Failed;
    }
    // A file that grew since the check is read no further than the bound.
    QByteArray read = maxBytes >= 0 ? file.read(maxBytes + 1) : file.readAll();
    if (file.error() != QFileDevice::NoError)
        return PlainFileRead::Failed;
    if (maxBytes >= 0 && read.size() > maxBytes)
        return PlainFileRead::TooLarge;
    *bytes = std::move(read);
    return PlainFileRead::Ok;
}
