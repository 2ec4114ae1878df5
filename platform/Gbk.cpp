#include "platform/Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <stdexcept>

namespace {

// Qt reaches GBK through ICU; without it every file would be unreadable, so
// a build without the codec fails loudly on first use.
const char *const kCodecName = "GBK";

void requireValid(bool valid)
{
    if (!valid)
        throw std::runtime_error("the GBK text codec is not available in this Qt build");
}

} // namespace

QByteArray toGbk(const QString &text)
{
    QStringEncoder encoder(kCodecName, QStringConverter::Flag::Stateless);
    requireValid(encoder.isValid());
    return encoder.encode(text);
}

QString fromGbk(const QByteArray &bytes)
{
    QStringDecoder decoder(kCodecName, QStringConverter::Flag::Stateless);
    requireValid(decoder.isValid());
    return decoder.decode(bytes);
}
