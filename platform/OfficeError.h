#pragma once
// The one failure of the office file layer: a file that is an old binary
// office document, a package that is broken or of the wrong kind, an output
// that could not be written, or a request the layer does not carry out.

#include <QString>

#include <stdexcept>

class OfficeError : public std::runtime_error
{
public:
    enum class Kind {
        OldBinaryFile, // .xls/.xlt/.doc (compound document), whatever its name
        BrokenPackage, // not a zip, a part missing or damaged, not the expected kind
        WriteFailed,   // the output file could not be written whole
        BadRequest,    // an argument the layer refuses (sheet name, find pattern ...)
        Refused,       // a template beyond what is read (size, element count) or no plain
                       // file; the message names the template and says why
    };

    OfficeError(Kind kind, const QString &message)
        : std::runtime_error(message.toStdString()), kind_(kind), message_(message)
    {
    }

    Kind kind() const { return kind_; }
    const QString &message() const { return message_; }

private:
    Kind kind_;
    QString message_;
};

// A program's own message with the layer's reason on the line below it: the
// operator keeps the message he knows and learns what failed.
inline QString WithOfficeReason(const QString &text, const OfficeError &error)
{
    return text + QLatin1Char('\n') + error.message();
}
