#pragma once
// An office package (the zip of .xlsx/.docx): parts by name, their content
// types and relationships. XML parts are parsed once when first used and
// written back once at save; parts never touched are copied untouched.

#include "platform/OfficeXml.h"
#include "platform/OfficeZip.h"

#include <QHash>
#include <QSet>
#include <QSize>

#include <memory>

namespace OfficeNs {
inline const QString ContentTypes =
    QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types");
inline const QString PackageRels =
    QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
inline const QString Relationships =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
inline const QString RelType = Relationships + QStringLiteral("/");
inline const QString DrawingMain = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main");
inline const QString Picture = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/picture");
} // namespace OfficeNs

class OfficePackage
{
public:
    // The parsed parts are shared by pointer: a copy would edit the same trees.
    OfficePackage(const OfficePackage &) = delete;
    OfficePackage &operator=(const OfficePackage &) = delete;
    OfficePackage(OfficePackage &&) = default;
    OfficePackage &operator=(OfficePackage &&) = default;

    struct Relationship
    {
        QString id;
        QString type;
        QString target; // as written
        bool external = false;
    };

    // Reads a package; OfficeError when it is no sound zip or an old binary
    // file, Refused when it is no plain file or larger than a zip is read.
    static OfficePackage open(const QString &path);
    static OfficePackage fromZip(ZipArchive zip, const QString &what);

    const QString &what() const { return what_; }

    // The package's main part when its content type is `type` or `templateType`;
    // a template's becomes `type`, so that a save writes no template. Another
    // kind of package: BrokenPackage, saying it is no `kind`.
    QString mainPart(const QString &type, const QString &templateType, const QString &kind);

    bool contains(const QString &part) const;
    QStringList partNames() const { return zip_.names(); }
    QByteArray bytes(const QString &part) const;
    void setBytes(const QString &part, const QByteArray &data);
    // The same with the part's content streamed by its producer when the
    // package is saved (level: deflate's 1..9, 0 its default).
    void setStreamed(const QString &part, ZipArchive::Stream stream, int level = 0);
    void removePart(const QString &part);
    // A part name not used yet, from a pattern with one "%1" (a number from 1).
    QString unusedPartName(const QString &pattern) const;

    // The part parsed as XML (BrokenPackage when it is missing or bad). Calls
    // to xml() mark nothing; changed() says the part must be written back.
    XmlDocument &xml(const QString &part);
    void changed(const QString &part);
    // A new XML part of that content type, with an empty root element.
    XmlDocument &createXml(const QString &part, const QString &contentType, const QString &uri,
                           const QString &local, const QString &prefix = {});

    QString contentType(const QString &part);
    void setContentType(const QString &part, const QString &type);
    void ensureDefaultContentType(const QString &extension, const QString &type);

    // Relationships of a part ("" for the package's own).
    QList<Relationship> relationships(const QString &source);
    // The part a relationship points at, by id or by type (first of that
    // type); empty when there is none or it points outside the package.
    QString targetPart(const QString &source, const QString &id);
    QString targetPartOfType(const QString &source, const QString &type);
    QString addRelationship(const QString &source, const QString &type, const QString &targetPart);
    void removeRelationshipsTo(const QString &source, const QString &targetPart);

    // Writes every changed part into the zip, then the zip atomically to `path`.
    void save(const QString &path);

    static QString relationshipsPart(const QString &source);
    static QString resolve(const QString &source, const QString &target);
    static QString relativeTarget(const QString &source, const QString &targetPart);

private:
    OfficePackage() = default;
    QString canonical(const QString &part) const;
    // Forgets the part's parsed content before it is replaced; its stored name.
    QString replacedPart(const QString &part);
    XmlDocument &contentTypes();
    XmlDocument &relationshipsXml(const QString &source, bool create);

    QString what_;
    ZipArchive zip_;
    QHash<QString, std::shared_ptr<XmlDocument>> parsed_; // by lower-case name
    QSet<QString> changed_;                               // lower-case names
    QHash<QString, QString> names_;                       // lower-case -> stored name
};

// The pixel size of a PNG (from its header); BadRequest when it is no PNG.
QSize PngPixelSize(const QByteArray &png);
