// The ".frf" template file: our own XML, stored in GBK with CR LF line ends
// like every file of the installation folder. Characters that GBK cannot hold are written as XML
// character references, so nothing typed is lost. Files declared UTF-8 (or
// without a declaration) are read as well.
//
//   <?xml version="1.0" encoding="GBK"?>
//   <KovraReport version="1">
//     <Page paperWidth="2100" paperHeight="2970" orientation="portrait"
//           marginLeft="100" marginTop="100" marginRight="100" marginBottom="100">
//       <Memo name="Memo_Caption1" left="297" top="100" width="180" height="40"
//             visible="1" fontName="宋体" fontSize="18" bandAlign="center">
//         <Text>拉伸试验报告</Text>
//       </Memo>
//       <Line name="Line10" left="100" top="210" width="558" height="0" visible="1"/>
//       <Picture name="Picture_LoadTime" ... bandAlign="center">
//         <Image format="png">iVBORw0K...</Image>
//       </Picture>
//     </Page>
//   </KovraReport>
//
// A text line holding characters that XML cannot carry (control characters,
// a carriage return) is stored as <Text encoding="base64"> of its UTF-8 bytes.

#include "platform/Gbk.h"
#include "platform/WholeFile.h"
#include "platform/report/Report.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <optional>

namespace {

// The Writer puts this name on the root element and the Reader refuses any other root, so changing
// it makes existing templates unreadable.
const QString kRoot = QStringLiteral("KovraReport");
// Written into each saved file. The Reader accepts versions from 1 up to this number; a higher one
// gets the "newer program" message instead of a parse attempt. Raise it when the layout changes in
// a way that an older Reader would misread.
const int kFormatVersion = 1;

// Bounds on what a file may ask for, far above any real template.
const qint64 kMaxFileBytes = 64LL * 1024 * 1024;
// The three count limits are tested before an item is added, so exactly 1000 pages load and the
// 1001st is refused.
const int kMaxPages = 1000;
const int kMaxObjectsPerPage = 20000;
const int kMaxLinesPerMemo = 10000;
const int kMaxPictureSide = 10000;
// Needed beside the side limit: 10000 by 10000 passes kMaxPictureSide but is 100 million pixels,
// well over this bound.
const qint64 kMaxPicturePixels = 40LL * 1000 * 1000;
// All pictures of one template together: four A4 pages at 300 dpi. Each picture
// within its own bound, many of them could still ask for tens of GB.
const qint64 kMaxTemplatePixels = 4LL * 2480 * 3508;
// Applies in both directions, from -1000000 to 1000000. Sums such as left + width then stay within
// 2 million, far from overflowing an int.
const int kMaxCoordinate = 1000000;
const int kMaxPaper = 100000; // tenths of a millimetre: 10 m
const int kMaxFontSize = 1000;

// The one table of bandAlign spellings for both directions: the Writer stores the result and
// Reader::align() finds a value by comparing against it. A new BandAlign value needs a case here
// and an entry in the list that align() walks, otherwise it is saved as "none" or cannot be read
// back.
QString alignName(BandAlign align)
{
    switch (align) {
    case BandAlign::Left:
        return QStringLiteral("left");
    case BandAlign::Center:
        return QStringLiteral("center");
    case BandAlign::Right:
        return QStringLiteral("right");
    case BandAlign::None:
        break;
    }
    return QStringLiteral("none");
}

// Tells whether the text can go into the XML as it is. Tab is the one control character let
// through; line feed and carriage return count as unsafe. The callers react differently: a memo
// line switches to base64, while an attribute value makes the save fail.
bool xmlSafe(const QString &text)
{
    for (QChar c : text) {
        if ((c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
            return false;
    }
    // A lone surrogate cannot be written either.
    return QString::fromUtf8(text.toUtf8()) == text;
}

// GBK bytes of the document, with a character reference for every character
// that GBK cannot hold. The XML text holds non-ASCII characters only in
// attribute values and text, where references are allowed.
QByteArray encodeGbk(const QString &xml)
{
    // Works one UTF-16 unit at a time. ASCII, which includes all the markup, is copied unchanged;
    // the rest becomes either GBK bytes or a reference.
    QByteArray out;
    // Only a starting estimate; the array still grows when many characters need more than one
    // byte.
    out.reserve(xml.size() + xml.size() / 4);
    for (qsizetype i = 0; i < xml.size(); ++i) {
        const QChar c = xml.at(i);
        if (c.unicode() < 0x80) {
            out.append(static_cast<char>(c.unicode()));
            continue;
        }
        char32_t codePoint = c.unicode();
        // A surrogate pair is one character outside the 16-bit range. It is joined, its second
        // half is skipped, and it goes straight to a reference without asking GBK: D83D DE00
        // becomes &#x1F600;.
        if (c.isHighSurrogate() && i + 1 < xml.size() && xml.at(i + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(c, xml.at(i + 1));
            ++i;
        } else {
            const QString one(c);
            const QByteArray bytes = toGbk(one);
            // The bytes are used only if they decode to the same character. Whatever toGbk gives
            // for a character it cannot hold, a substitute fails this comparison and the character
            // falls through to the reference below.
            if (fromGbk(bytes) == one) {
                out.append(bytes);
                continue;
            }
        }
        // Only the digits are upper-cased; XML requires the x of a hexadecimal reference to be
        // lower case.
        out.append("&#x" + QByteArray::number(static_cast<uint>(codePoint), 16).toUpper() + ';');
    }
    return out;
}

// Turns one report into XML text. Errors do not stop it: fail() notes the first one, writing goes
// on, and write() returns false at the end, so the text is to be used only after a true result.
// The error state is never reset, so each document needs its own Writer.
class Writer
{
public:
    explicit Writer(QString *text) : xml_(text) { xml_.setAutoFormatting(true); }

    bool write(const Report &report)
    {
        // The declaration is written by hand: a writer into a QString leaves
        // the encoding out.
        xml_.writeStartElement(kRoot);
        xml_.writeAttribute(QStringLiteral("version"), QString::number(kFormatVersion));
        for (int p = 0; p < report.pageCount(); ++p)
            writePage(report.page(p));
        xml_.writeEndElement();
        xml_.writeEndDocument();
        // Can be false with an empty problem() when only the stream writer reports an error;
        // saveToFile() has a general message for that case.
        return ok_ && !xml_.hasError();
    }

    const QString &problem() const { return problem_; }

private:
    // For values that may come from the user, such as object and font names. Attributes have no
    // base64 form, so a control character, line breaks included, fails the whole save. The value
    // is still written afterwards, which does no harm because the text is then discarded.
    void attribute(const QString &name, const QString &value)
    {
        if (!xmlSafe(value))
            fail(QStringLiteral("“%1”含有无法保存的控制字符").arg(value.simplified()));
        xml_.writeAttribute(name, value);
    }
    void attribute(const QString &name, int value) { xml_.writeAttribute(name, QString::number(value)); }

    void fail(const QString &problem)
    {
        // Later problems are dropped, so the message names the first cause.
        if (ok_)
            problem_ = problem;
        ok_ = false;
    }

    void writePage(const ReportPage &page)
    {
        xml_.writeStartElement(QStringLiteral("Page"));
        attribute(QStringLiteral("paperWidth"), page.paperWidth());
        attribute(QStringLiteral("paperHeight"), page.paperHeight());
        attribute(QStringLiteral("orientation"), page.orientation() == ReportOrientation::Landscape
                                                     ? QStringLiteral("landscape")
                                                     : QStringLiteral("portrait"));
        attribute(QStringLiteral("marginLeft"), page.marginLeft);
        attribute(QStringLiteral("marginTop"), page.marginTop);
        attribute(QStringLiteral("marginRight"), page.marginRight);
        attribute(QStringLiteral("marginBottom"), page.marginBottom);
        for (const auto &object : page.objects())
            writeObject(*object);
        xml_.writeEndElement();
    }

    // Must directly follow writeStartElement(), before any child element or text, because
    // attributes can only be added while the start tag is open. readCommon() requires each
    // attribute written here, so the two have to change together.
    void writeCommon(const ReportObject &object)
    {
        attribute(QStringLiteral("name"), object.name());
        attribute(QStringLiteral("left"), object.left);
        attribute(QStringLiteral("top"), object.top);
        attribute(QStringLiteral("width"), object.width);
        attribute(QStringLiteral("height"), object.height);
        attribute(QStringLiteral("visible"), object.visible ? 1 : 0);
    }

    void writeObject(const ReportObject &object)
    {
        // The casts below rely on kind() matching the real class of the object. A new kind needs a
        // case here and a branch in readPage().
        switch (object.kind()) {
        case ReportObject::Kind::Memo: {
            const auto &memo = static_cast<const ReportMemoView &>(object);
            xml_.writeStartElement(QStringLiteral("Memo"));
            writeCommon(memo);
            attribute(QStringLiteral("fontName"), memo.fontName);
            attribute(QStringLiteral("fontSize"), memo.fontSize);
            attribute(QStringLiteral("bandAlign"), alignName(memo.bandAlign));
            // Each line gets its own element, even an empty one, so blank lines and the number of
            // lines survive a save and load.
            for (const QString &line : memo.lines) {
                xml_.writeStartElement(QStringLiteral("Text"));
                if (xmlSafe(line)) {
                    xml_.writeCharacters(line);
                } else {
                    // The line goes out as base64 of its UTF-8 bytes, which is plain ASCII. For
                    // example "a", carriage return, "b" is 61 0D 62 and is stored as YQ1i.
                    xml_.writeAttribute(QStringLiteral("encoding"), QStringLiteral("base64"));
                    xml_.writeCharacters(QString::fromLatin1(line.toUtf8().toBase64()));
                }
                xml_.writeEndElement();
            }
            xml_.writeEndElement();
            break;
        }
        case ReportObject::Kind::Line:
            xml_.writeStartElement(QStringLiteral("Line"));
            writeCommon(object);
            xml_.writeEndElement();
            break;
        case ReportObject::Kind::Picture: {
            const auto &picture = static_cast<const ReportPictureView &>(object);
            xml_.writeStartElement(QStringLiteral("Picture"));
            writeCommon(picture);
            attribute(QStringLiteral("bandAlign"), alignName(picture.bandAlign));
            // A picture object without an image gets no Image child, and the Reader leaves its
            // picture null in turn.
            if (!picture.picture.isNull()) {
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                // PNG is lossless, so repeated saving does not degrade the image. On failure the
                // element is still completed, but write() will return false.
                if (!picture.picture.save(&buffer, "PNG"))
                    fail(QStringLiteral("图片“%1”无法保存").arg(picture.name()));
                xml_.writeStartElement(QStringLiteral("Image"));
                xml_.writeAttribute(QStringLiteral("format"), QStringLiteral("png"));
                xml_.writeCharacters(QString::fromLatin1(png.toBase64()));
                xml_.writeEndElement();
            }
            xml_.writeEndElement();
            break;
        }
        }
    }

    QXmlStreamWriter xml_;
    bool ok_ = true;
    QString problem_;
};

// Reads the document in one forward pass. Each read method is entered with the parser on its own
// start element and, on success, leaves it at the matching end element; the loops over
// readNextStartElement() depend on that. A failure returns an empty result that each caller passes
// upward. The problem text and pixel total build up over the document, so a Reader serves one text
// only.
class Reader
{
public:
    explicit Reader(const QString &text) : xml_(text) {}

    // The report read, or nothing with problem() telling why.
    std::optional<Report> read()
    {
        // Some paths fail without setting a problem, such as a loop that ended on malformed XML.
        // The fallback in the next step covers them: setProblem() ignores it if a problem is
        // already noted, and otherwise prefers the parser's own error text.
        std::optional<Report> report = readDocument();
        if (!report)
            setProblem(QStringLiteral("内容无效"));
        return report;
    }

    const QString &problem() const { return problem_; }

private:
    std::optional<Report> readDocument()
    {
        Report report;
        if (!xml_.readNextStartElement()) {
            setProblem(QStringLiteral("没有报表内容"));
            return std::nullopt;
        }
        if (xml_.name() != kRoot) {
            setProblem(QStringLiteral("不是本程序的报表模板"));
            return std::nullopt;
        }
        // The upper limit here is deliberately far above kFormatVersion: version 2 must pass this
        // check to get the "newer program" message below, whereas 0 is simply out of range.
        const std::optional<int> version = integer(QStringLiteral("version"), 1, 1000000);
        if (!version)
            return std::nullopt;
        if (*version > kFormatVersion) {
            setProblem(QStringLiteral("模板由较新版本的程序保存（格式版本 %1）").arg(*version));
            return std::nullopt;
        }
        // Ends at the closing tag of the root but also on a parse error; the hasError() check
        // after the loop tells the two apart.
        while (xml_.readNextStartElement()) {
            if (xml_.name() != QLatin1String("Page")) {
                unexpected();
                return std::nullopt;
            }
            if (report.pageCount() >= kMaxPages) {
                setProblem(QStringLiteral("页数超过 %1").arg(kMaxPages));
                return std::nullopt;
            }
            // The page is added first and filled in place. If it fails halfway, the unfinished
            // report is thrown away with it.
            if (!readPage(report.addPage()))
                return std::nullopt;
        }
        // Anything after the root, or a document cut short, is an error too.
        while (!xml_.atEnd() && !xml_.hasError())
            xml_.readNext();
        if (xml_.hasError()) {
            setProblem(xml_.errorString());
            return std::nullopt;
        }
        return report;
    }

    // The first problem found is the one reported; a parse error of the XML
    // itself takes precedence over what the caller saw of it.
    void setProblem(const QString &problem)
    {
        if (!problem_.isEmpty())
            return;
        // The line number is where the parser stands now, so a problem should be reported before
        // reading on.
        problem_ = QStringLiteral("第 %1 行：%2")
                       .arg(xml_.lineNumber())
                       .arg(xml_.hasError() ? xml_.errorString() : problem);
    }

    void unexpected() { setProblem(QStringLiteral("意外的元素 <%1>").arg(xml_.name())); }

    // Reads a required integer attribute of the current start element, with both limits included.
    // A missing attribute, an empty or non-numeric value, a number too big for an int and one
    // outside the range all set the problem and return nothing.
    std::optional<int> integer(const QString &name, int min, int max)
    {
        const auto attributes = xml_.attributes();
        if (!attributes.hasAttribute(name)) {
            setProblem(QStringLiteral("<%1> 缺少 %2").arg(xml_.name(), name));
            return std::nullopt;
        }
        bool ok = false;
        const int value = attributes.value(name).toInt(&ok);
        if (!ok || value < min || value > max) {
            setProblem(QStringLiteral("<%1> 的 %2 不是 %3 到 %4 之间的整数")
                           .arg(xml_.name(), name)
                           .arg(min)
                           .arg(max));
            return std::nullopt;
        }
        return value;
    }

    // The attribute must be present but may be empty, so name="" is accepted while a missing name
    // is not.
    std::optional<QString> text(const QString &name)
    {
        const auto attributes = xml_.attributes();
        if (!attributes.hasAttribute(name)) {
            setProblem(QStringLiteral("<%1> 缺少 %2").arg(xml_.name(), name));
            return std::nullopt;
        }
        return attributes.value(name).toString();
    }

    // The comparison is exact, so "Center" is refused although "center" is known.
    std::optional<BandAlign> align()
    {
        const std::optional<QString> value = text(QStringLiteral("bandAlign"));
        if (!value)
            return std::nullopt;
        for (BandAlign align : {BandAlign::None, BandAlign::Left, BandAlign::Center, BandAlign::Right}) {
            if (*value == alignName(align))
                return align;
        }
        setProblem(QStringLiteral("未知的对齐方式“%1”").arg(*value));
        return std::nullopt;
    }

    bool readPage(ReportPage &page)
    {
        // Attributes belong to the current start element, so all of them are fetched before the
        // child loop moves the parser on. They are tested together afterwards; if several are bad,
        // setProblem() has kept the first.
        const auto width = integer(QStringLiteral("paperWidth"), 1, kMaxPaper);
        const auto height = integer(QStringLiteral("paperHeight"), 1, kMaxPaper);
        const auto orientation = text(QStringLiteral("orientation"));
        const auto left = integer(QStringLiteral("marginLeft"), 0, kMaxPaper);
        const auto top = integer(QStringLiteral("marginTop"), 0, kMaxPaper);
        const auto right = integer(QStringLiteral("marginRight"), 0, kMaxPaper);
        const auto bottom = integer(QStringLiteral("marginBottom"), 0, kMaxPaper);
        if (!width || !height || !orientation || !left || !top || !right || !bottom)
            return false;
        // Only landscape is set explicitly; portrait leaves the orientation that addPage() gave
        // the page.
        if (*orientation == QLatin1String("landscape")) {
            page.setOrientation(ReportOrientation::Landscape);
        } else if (*orientation != QLatin1String("portrait")) {
            setProblem(QStringLiteral("未知的纸张方向“%1”").arg(*orientation));
            return false;
        }
        // Set after the orientation, so the stored width and height have the last word whatever
        // setOrientation() does to the size.
        page.setPaperSize(*width, *height);
        page.marginLeft = *left;
        page.marginTop = *top;
        page.marginRight = *right;
        page.marginBottom = *bottom;

        while (xml_.readNextStartElement()) {
            if (page.count() >= kMaxObjectsPerPage) {
                setProblem(QStringLiteral("一页的对象超过 %1 个").arg(kMaxObjectsPerPage));
                return false;
            }
            // Stays null both when the object could not be read and when the element is unknown,
            // so the single check after the branches handles both.
            ReportObjectPtr object;
            if (xml_.name() == QLatin1String("Memo"))
                object = readMemo();
            else if (xml_.name() == QLatin1String("Line"))
                object = readLine();
            else if (xml_.name() == QLatin1String("Picture"))
                object = readPicture();
            else
                unexpected();
            if (!object)
                return false;
            page.append(std::move(object));
        }
        // The child loop also ends on a parse error, which must not pass for the end of the page.
        return !xml_.hasError();
    }

    bool readCommon(ReportObject &object)
    {
        const auto name = text(QStringLiteral("name"));
        const auto left = integer(QStringLiteral("left"), -kMaxCoordinate, kMaxCoordinate);
        const auto top = integer(QStringLiteral("top"), -kMaxCoordinate, kMaxCoordinate);
        // Width and height may be negative or zero; a horizontal line, for instance, has height 0.
        const auto width = integer(QStringLiteral("width"), -kMaxCoordinate, kMaxCoordinate);
        const auto height = integer(QStringLiteral("height"), -kMaxCoordinate, kMaxCoordinate);
        // Only the numbers 0 and 1 are accepted; "true" is an error.
        const auto visible = integer(QStringLiteral("visible"), 0, 1);
        if (!name || !left || !top || !width || !height || !visible)
            return false;
        object.setName(*name);
        object.setBounds(*left, *top, *width, *height);
        object.visible = *visible == 1;
        return true;
    }

    // Attributes first, then one line per Text child. Any other child element rejects the file.
    ReportObjectPtr readMemo()
    {
        auto memo = std::make_shared<ReportMemoView>();
        if (!readCommon(*memo))
            return nullptr;
        const auto fontName = text(QStringLiteral("fontName"));
        const auto fontSize = integer(QStringLiteral("fontSize"), 1, kMaxFontSize);
        const auto bandAlign = align();
        if (!fontName || !fontSize || !bandAlign)
            return nullptr;
        memo->fontName = *fontName;
        memo->fontSize = *fontSize;
        memo->bandAlign = *bandAlign;
        while (xml_.readNextStartElement()) {
            if (xml_.name() != QLatin1String("Text")) {
                unexpected();
                return nullptr;
            }
            if (memo->lines.size() >= kMaxLinesPerMemo) {
                setProblem(QStringLiteral("文本超过 %1 行").arg(kMaxLinesPerMemo));
                return nullptr;
            }
            // Has to be read before readElementText(), which moves the parser to the end tag where
            // these attributes are gone. An encoding value other than base64 is ignored and the
            // text is taken as it stands.
            const bool base64 =
                xml_.attributes().value(QStringLiteral("encoding")) == QLatin1String("base64");
            // A nested element inside Text raises a parser error here, so it is caught by the
            // check that follows.
            const QString line = xml_.readElementText();
            if (xml_.hasError()) {
                setProblem(xml_.errorString());
                return nullptr;
            }
            if (!base64) {
                memo->lines.append(line);
                continue;
            }
            // Decoding is strict. The default mode would skip invalid characters and quietly
            // deliver altered text.
            const auto decoded =
                QByteArray::fromBase64Encoding(line.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded) {
                setProblem(QStringLiteral("文本编码错误"));
                return nullptr;
            }
            memo->lines.append(QString::fromUtf8(*decoded));
        }
        return xml_.hasError() ? nullptr : memo;
    }

    ReportObjectPtr readLine()
    {
        auto line = std::make_shared<ReportLineView>();
        if (!readCommon(*line))
            return nullptr;
        // This call is needed even though a line has no children: it consumes the end tag. Without
        // it the loop in readPage() would take that tag for the end of the page and stop early.
        if (xml_.readNextStartElement()) {
            unexpected();
            return nullptr;
        }
        return xml_.hasError() ? nullptr : line;
    }

    // At most one Image child is allowed, and none is fine. The order inside the loop matters:
    // decode the base64, take the size from the header, check the limits, and only then decode the
    // pixels.
    ReportObjectPtr readPicture()
    {
        auto picture = std::make_shared<ReportPictureView>();
        if (!readCommon(*picture))
            return nullptr;
        const auto bandAlign = align();
        if (!bandAlign)
            return nullptr;
        picture->bandAlign = *bandAlign;
        while (xml_.readNextStartElement()) {
            // A finished Image always leaves a non-null picture, so the null test is what detects
            // a second one.
            if (xml_.name() != QLatin1String("Image") || !picture->picture.isNull()) {
                unexpected();
                return nullptr;
            }
            if (xml_.attributes().value(QStringLiteral("format")) != QLatin1String("png")) {
                setProblem(QStringLiteral("图片“%1”的格式不是 png").arg(picture->name()));
                return nullptr;
            }
            const QString encoded = xml_.readElementText();
            if (xml_.hasError()) {
                setProblem(xml_.errorString());
                return nullptr;
            }
            const auto png =
                QByteArray::fromBase64Encoding(encoded.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!png) {
                setProblem(QStringLiteral("图片“%1”编码错误").arg(picture->name()));
                return nullptr;
            }
            // QBuffer works on this array through a pointer, so it needs a modifiable copy that
            // outlives the buffer and the image reader.
            QByteArray bytes = *png;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader imageReader(&buffer, "PNG");
            // The size comes from the header: refuse a huge picture before
            // anything is allocated for it.
            const QSize size = imageReader.size();
            // The size is invalid when the header cannot be read. The product is computed in 64
            // bits so that it cannot overflow.
            if (!size.isValid() || size.width() > kMaxPictureSide || size.height() > kMaxPictureSide ||
                qint64(size.width()) * size.height() > kMaxPicturePixels) {
                setProblem(QStringLiteral("图片“%1”的尺寸无效或过大").arg(picture->name()));
                return nullptr;
            }
            // Counted before decoding, so the picture that crosses the total is never allocated.
            // The total is 34,799,360 pixels, less than the limit for one picture: 6000 by 6000
            // passes the check above but is refused here even as the first picture.
            pixels_ += qint64(size.width()) * size.height();
            if (pixels_ > kMaxTemplatePixels) {
                setProblem(QStringLiteral("图片总共超过 %1 像素（图片“%2”）")
                               .arg(kMaxTemplatePixels)
                               .arg(picture->name()));
                return nullptr;
            }
            picture->picture = imageReader.read();
            // A valid header does not prove that the pixel data is intact; damage there shows up
            // as a null image.
            if (picture->picture.isNull()) {
                setProblem(QStringLiteral("图片“%1”已损坏").arg(picture->name()));
                return nullptr;
            }
        }
        return xml_.hasError() ? nullptr : picture;
    }

    QXmlStreamReader xml_;
    QString problem_;
    qint64 pixels_ = 0; // of the pictures read so far
};

// Text of a template file by its declared encoding; nothing for a foreign encoding.
std::optional<QString> decodeTemplate(QByteArray bytes)
{
    // A UTF-8 byte order mark outranks any declared encoding. It is cut off so that the text
    // starts with the markup.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    static const QRegularExpression declaration(
        QStringLiteral(R"(^\s*<\?xml[^>]*\bencoding\s*=\s*["']([A-Za-z0-9._-]+)["'])"));
    // The declaration has to be found before the encoding is known. Latin-1 maps every byte to one
    // character, so the search works on the raw bytes as long as the declaration is ASCII and lies
    // within the first 200.
    const QRegularExpressionMatch match = declaration.match(QString::fromLatin1(bytes.left(200)));
    // Upper-casing makes "gbk" and "GBK" equal; a file without a declaration counts as UTF-8.
    const QString encoding = match.hasMatch() ? match.captured(1).toUpper() : QStringLiteral("UTF-8");
    // GB2312 is a subset of GBK, so one decoder serves all three names.
    if (encoding == QLatin1String("GBK") || encoding == QLatin1String("GB2312") ||
        encoding == QLatin1String("CP936"))
        return fromGbk(bytes);
    if (encoding == QLatin1String("UTF-8") || encoding == QLatin1String("UTF8"))
        return QString::fromUtf8(bytes);
    return std::nullopt;
}

// Both values are filled in by a single arg() call, so a file name containing "%2" is not mistaken
// for a placeholder.
QString fileError(const QString &fileName, const QString &problem)
{
    return QStringLiteral("报表模板 %1 无法读取：%2").arg(fileName, problem);
}

} // namespace

// A thin wrapper: the work runs inside ReportCatchingNoMemory(), so changes to loading belong in
// loadFromFileUnguarded().
ReportResult Report::loadFromFile(const QString &fileName)
{
    return ReportCatchingNoMemory([&] { return loadFromFileUnguarded(fileName); });
}

// Checks run from cheap to costly: reading within the size limit, a look at the first characters,
// decoding, then parsing. The report is replaced only by the assignment after a complete parse, so
// any failure leaves its current content alone.
ReportResult Report::loadFromFileUnguarded(const QString &fileName)
{
    QByteArray bytes;
    switch (ReadPlainFile(fileName, kMaxFileBytes, &bytes)) {
    case PlainFileRead::Ok:
        break;
    case PlainFileRead::Missing:
        // A missing file is not an error: the report keeps what it held before the call, and the
        // result does not tell the caller that nothing was loaded.
        return ReportResult::success();
    case PlainFileRead::NotPlain:
        return ReportResult::failure(fileError(fileName, QFileInfo(fileName).isDir()
                                                             ? QStringLiteral("这是一个文件夹")
                                                             : QStringLiteral("不是普通文件")));
    case PlainFileRead::TooLarge:
        return ReportResult::failure(fileError(fileName, QStringLiteral("文件过大")));
    case PlainFileRead::Failed:
        return ReportResult::failure(fileError(fileName, QStringLiteral("无法打开")));
    }
    if (bytes.trimmed().isEmpty())
        return ReportResult::failure(fileError(fileName, QStringLiteral("文件是空的")));
    // Catches files that are not XML at all, so the user gets a clear message instead of a parser
    // error. Leading white space is tolerated, but trimming does not remove a byte order mark, so
    // that form is tested separately and needs the "<" right behind it.
    if (!bytes.trimmed().startsWith('<') && !bytes.startsWith("\xEF\xBB\xBF<"))
        return ReportResult::failure(
            fileError(fileName, QStringLiteral("不是本程序的报表模板（旧版模板文件无法读取）")));
    const std::optional<QString> text = decodeTemplate(bytes);
    if (!text)
        return ReportResult::failure(fileError(fileName, QStringLiteral("不支持的文字编码")));

    // Line numbers in the problem text count lines of this decoded text.
    Reader reader(*text);
    std::optional<Report> loaded = reader.read();
    if (!loaded)
        return ReportResult::failure(fileError(fileName, reader.problem()));
    *this = std::move(*loaded);
    return ReportResult::success();
}

// The whole document is built in memory before the file is opened, so content that cannot be
// stored fails without touching the target.
ReportResult Report::saveToFile(const QString &fileName) const
{
    QString xml;
    Writer writer(&xml);
    if (!writer.write(*this))
        return ReportResult::failure(
            QStringLiteral("报表模板 %1 无法保存：%2")
                .arg(fileName, writer.problem().isEmpty() ? QStringLiteral("内容无效") : writer.problem()));
    // CR LF like every file of the installation folder. A line break inside a
    // value never reaches this text raw: attributes carry it as a character
    // reference and text lines holding one are stored in base64.
    xml.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // The declaration names the encoding that encodeGbk() produces; decodeTemplate() picks its
    // decoder by it, so the two must agree.
    const QByteArray bytes = "<?xml version=\"1.0\" encoding=\"GBK\"?>" + encodeGbk(xml);

    // A temporary file beside the target is renamed over it on commit; on any
    // failure the old file stays as it was. Unbuffered, because a buffered
    // QSaveFile commits a short write (full disk) as if it were whole.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return ReportResult::failure(
            QStringLiteral("报表模板 %1 无法保存：%2").arg(fileName, file.errorString()));
    // After a short write commit() is not reached, and QSaveFile drops the temporary file when it
    // is destroyed. Success is reported only once the rename has worked.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return ReportResult::failure(
            QStringLiteral("报表模板 %1 无法保存：%2").arg(fileName, file.errorString()));
    return ReportResult::success();
}
