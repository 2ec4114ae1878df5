/*
 * Keeps an office file as its zip plus the XML trees parsed from it so far. A package comes from
 * open() or fromZip(), parts are parsed on first use by xml(), and save() turns the trees marked
 * through changed() back into bytes. The three tables share one key, the part name in lower case
 * without its leading slash, so lookups ignore case while the zip keeps the stored spelling. A
 * caller that edits a tree must call changed() for that part, or the save keeps the old bytes.
 * Content types and relationships are themselves XML parts, and the methods that edit them do
 * their own marking.
 */
#include "platform/OfficePackage.h"

#include "platform/OfficeError.h"
#include "platform/WholeFile.h"

#include <QFileInfo>

namespace {

const QString ContentTypesPart = QStringLiteral("[Content_Types].xml");

// Content types and some targets write "/xl/workbook.xml" where the zip says "xl/workbook.xml";
// names are compared without the slash.
QString stripSlash(const QString &part)
{
    return part.startsWith(u'/') ? part.mid(1) : part;
}

// "xl/worksheets/sheet1.xml" gives "xl/worksheets"; a name without a slash lies in the root and
// gives an empty folder.
QString folderOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

} // namespace

// Each way the read can end gets its own error before the zip is looked at; a missing file and a
// failed read share one message.
OfficePackage OfficePackage::open(const QString &path)
{
    QByteArray bytes;
    switch (ReadPlainFile(path, ZipArchive::MaxFileSize, &bytes)) {
    case PlainFileRead::Ok:
        break;
    case PlainFileRead::NotPlain:
        throw OfficeError(OfficeError::Kind::Refused,
                          QStringLiteral("模板“%1”不是普通文件，不能读取!").arg(path));
    case PlainFileRead::TooLarge:
        throw OfficeError(OfficeError::Kind::Refused, QStringLiteral("模板“%1”过大(超过%2 MB)，不能读取!")
                                                          .arg(path)
                                                          .arg(ZipArchive::MaxFileSize / (1024 * 1024)));
    case PlainFileRead::Missing:
    case PlainFileRead::Failed:
        throw OfficeError(OfficeError::Kind::BrokenPackage, QStringLiteral("无法打开文件“%1”").arg(path));
    }
    return fromZip(ZipArchive::fromBytes(bytes, path), path);
}

OfficePackage OfficePackage::fromZip(ZipArchive zip, const QString &what)
{
    OfficePackage package;
    package.what_ = what;
    package.zip_ = std::move(zip);
    // If two stored names differ only in case, the later one wins the key.
    for (const QString &name : package.zip_.names())
        package.names_.insert(name.toLower(), name);
    // A zip without this part is some other archive; the content type lookups below could not work
    // on it.
    if (!package.contains(ContentTypesPart))
        throw OfficeError(OfficeError::Kind::BrokenPackage,
                          QStringLiteral("文件“%1”不是Office文件(缺少%2)").arg(what, ContentTypesPart));
    return package;
}

// Follows the package's own relationship of type officeDocument to the part and compares its
// content type. A template's type is rewritten at once in the content types tree, so the next save
// writes an ordinary file. With no such relationship the type stays empty and the error is thrown.
QString OfficePackage::mainPart(const QString &type, const QString &templateType, const QString &kind)
{
    const QString part = targetPartOfType(QString(), OfficeNs::RelType + QStringLiteral("officeDocument"));
    const QString found = part.isEmpty() ? QString() : contentType(part);
    if (found == templateType)
        setContentType(part, type);
    else if (found != type)
        throw OfficeError(OfficeError::Kind::BrokenPackage,
                          QStringLiteral("文件“%1”不是%2").arg(what_, kind));
    return part;
}

// The spelling under which the zip holds the part, or the given name without its slash when the
// part is new.
QString OfficePackage::canonical(const QString &part) const
{
    const QString key = stripSlash(part).toLower();
    return names_.value(key, stripSlash(part));
}

bool OfficePackage::contains(const QString &part) const
{
    return names_.contains(stripSlash(part).toLower());
}

// A tree is turned into bytes only when it is also marked changed; unmarked edits do not show
// here, just as they do not reach a save.
QByteArray OfficePackage::bytes(const QString &part) const
{
    const QString key = stripSlash(part).toLower();
    if (const auto it = parsed_.find(key); it != parsed_.end() && changed_.contains(key))
        return it.value()->toBytes();
    return zip_.read(canonical(part));
}

void OfficePackage::setBytes(const QString &part, const QByteArray &data)
{
    zip_.write(replacedPart(part), data);
}

void OfficePackage::setStreamed(const QString &part, ZipArchive::Stream stream, int level)
{
    zip_.writeStreamed(replacedPart(part), std::move(stream), level);
}

// Dropping the tree frees its nodes, so pointers taken from xml() for this part must not be used
// afterwards. An existing part keeps its stored spelling: replacing "XL/Styles.xml" under the name
// "xl/styles.xml" writes to the old entry and adds no second one.
QString OfficePackage::replacedPart(const QString &part)
{
    const QString key = stripSlash(part).toLower();
    parsed_.remove(key);
    changed_.remove(key);
    const QString name = canonical(part);
    names_.insert(key, name);
    return name;
}

// Takes out the part, its Override entry and its relationships part. Relationships of other parts
// that point here stay; callers remove those with removeRelationshipsTo.
void OfficePackage::removePart(const QString &part)
{
    const QString key = stripSlash(part).toLower();
    // Must come before the key leaves names_, because canonical() finds the stored spelling there.
    zip_.remove(canonical(part));
    names_.remove(key);
    parsed_.remove(key);
    changed_.remove(key);
    XmlNode *types = contentTypes().root();
    for (XmlNode *o : types->childElements(OfficeNs::ContentTypes, QStringLiteral("Override"))) {
        if (stripSlash(o->attributeValue(QStringLiteral("PartName"))).toLower() == key) {
            types->removeChild(o);
            changed(ContentTypesPart);
        }
    }
    // A part's own relationships go with it.
    const QString rels = relationshipsPart(part);
    if (contains(rels))
        removePart(rels);
}

// Returns the first gap: with image1.png and image3.png present, the answer is image2.png. The
// name is not reserved, so the part must be written before the next name is asked for.
QString OfficePackage::unusedPartName(const QString &pattern) const
{
    for (int n = 1;; ++n) {
        const QString name = pattern.arg(n);
        if (!contains(name))
            return name;
    }
}

// The tree is parsed from the zip once and then shared; the reference holds until the part is
// replaced or removed.
XmlDocument &OfficePackage::xml(const QString &part)
{
    const QString key = stripSlash(part).toLower();
    auto it = parsed_.find(key);
    if (it == parsed_.end()) {
        if (!contains(part))
            throw OfficeError(
                OfficeError::Kind::BrokenPackage,
                QStringLiteral("文件“%1”不是有效的Office文件(缺少“%2”)").arg(what_, stripSlash(part)));
        std::shared_ptr<XmlDocument> doc =
            XmlDocument::parse(zip_.read(canonical(part)), what_ + QStringLiteral(":") + stripSlash(part));
        it = parsed_.insert(key, doc);
    }
    return *it.value();
}

XmlDocument &OfficePackage::createXml(const QString &part, const QString &contentType, const QString &uri,
                                      const QString &local, const QString &prefix)
{
    const QString name = stripSlash(part);
    std::shared_ptr<XmlDocument> doc = XmlDocument::create(uri, local, prefix);
    // The empty entry puts the name into the zip, so partNames() and contains() know the part at
    // once. The mark set below makes save() fill in the real content.
    zip_.write(name, QByteArray());
    names_.insert(name.toLower(), name);
    parsed_.insert(name.toLower(), doc);
    changed(name);
    setContentType(name, contentType);
    return *doc;
}

// Only notes the name; the tree is read at save time, so later edits to a marked part are saved
// too.
void OfficePackage::changed(const QString &part)
{
    changed_.insert(stripSlash(part).toLower());
}

XmlDocument &OfficePackage::contentTypes()
{
    return xml(ContentTypesPart);
}

// An Override for the exact part wins over a Default for its extension; a part covered by neither
// gives an empty string.
QString OfficePackage::contentType(const QString &part)
{
    const QString name = stripSlash(part);
    const XmlNode *types = contentTypes().root();
    for (const XmlNode *o : types->childElements(OfficeNs::ContentTypes, QStringLiteral("Override"))) {
        if (stripSlash(o->attributeValue(QStringLiteral("PartName"))).compare(name, Qt::CaseInsensitive) == 0)
            return o->attributeValue(QStringLiteral("ContentType"));
    }
    const QString extension = QFileInfo(name).suffix();
    for (const XmlNode *d : types->childElements(OfficeNs::ContentTypes, QStringLiteral("Default"))) {
        if (d->attributeValue(QStringLiteral("Extension")).compare(extension, Qt::CaseInsensitive) == 0)
            return d->attributeValue(QStringLiteral("ContentType"));
    }
    return {};
}

// Rewrites the part's Override if it has one, so a part never gets a second entry from here.
void OfficePackage::setContentType(const QString &part, const QString &type)
{
    const QString name = stripSlash(part);
    XmlNode *types = contentTypes().root();
    changed(ContentTypesPart);
    for (XmlNode *o : types->childElements(OfficeNs::ContentTypes, QStringLiteral("Override"))) {
        if (stripSlash(o->attributeValue(QStringLiteral("PartName"))).compare(name, Qt::CaseInsensitive) ==
            0) {
            o->setAttribute(QStringLiteral("ContentType"), type);
            return;
        }
    }
    XmlNode *o = types->appendElement(OfficeNs::ContentTypes, QStringLiteral("Override"));
    o->setAttribute(QStringLiteral("PartName"), u'/' + name);
    o->setAttribute(QStringLiteral("ContentType"), type);
}

// An existing Default for the extension is left alone, even when it names another type, because
// other parts may depend on it.
void OfficePackage::ensureDefaultContentType(const QString &extension, const QString &type)
{
    XmlNode *types = contentTypes().root();
    for (const XmlNode *d : types->childElements(OfficeNs::ContentTypes, QStringLiteral("Default"))) {
        if (d->attributeValue(QStringLiteral("Extension")).compare(extension, Qt::CaseInsensitive) == 0)
            return;
    }
    // Defaults come before overrides in the schema.
    int at = 0;
    // Stops at the first Override, or at the end when there is none.
    while (at < int(types->children.size()) &&
           !types->children[size_t(at)]->is(OfficeNs::ContentTypes, QStringLiteral("Override")))
        ++at;
    XmlNode *d = types->insertElement(at, OfficeNs::ContentTypes, QStringLiteral("Default"));
    d->setAttribute(QStringLiteral("Extension"), extension);
    d->setAttribute(QStringLiteral("ContentType"), type);
    changed(ContentTypesPart);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and the empty source, the package itself,
// gives "_rels/.rels".
QString OfficePackage::relationshipsPart(const QString &source)
{
    const QString name = stripSlash(source);
    const QString folder = folderOf(name);
    const QString file = name.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") + file +
           QStringLiteral(".rels");
}

// Relative targets start in the source's folder: from "xl/worksheets/sheet1.xml",
// "../drawings/drawing1.xml" drops "worksheets" and gives "xl/drawings/drawing1.xml". A leading
// slash starts at the root, and a ".." above the root is ignored.
QString OfficePackage::resolve(const QString &source, const QString &target)
{
    QStringList parts;
    if (!target.startsWith(u'/')) {
        const QString folder = folderOf(stripSlash(source));
        if (!folder.isEmpty())
            parts = folder.split(u'/');
    }
    for (const QString &piece : stripSlash(target).split(u'/', Qt::SkipEmptyParts)) {
        if (piece == QLatin1String(".."))
            parts.isEmpty() ? void() : parts.removeLast();
        else if (piece != QLatin1String("."))
            parts.append(piece);
    }
    return parts.join(u'/');
}

// The reverse of resolve(): folders shared at the start are dropped and each one left in the
// source becomes "..". From "xl/worksheets/sheet1.xml" to "xl/drawings/drawing1.xml" that leaves
// "../drawings/drawing1.xml".
QString OfficePackage::relativeTarget(const QString &source, const QString &targetPart)
{
    QStringList from = folderOf(stripSlash(source)).split(u'/', Qt::SkipEmptyParts);
    QStringList to = stripSlash(targetPart).split(u'/', Qt::SkipEmptyParts);
    // The size check keeps the target's file name from being eaten as if it were a folder.
    while (!from.isEmpty() && to.size() > 1 && from.first() == to.first()) {
        from.removeFirst();
        to.removeFirst();
    }
    QStringList path;
    for (qsizetype i = 0; i < from.size(); ++i)
        path.append(QStringLiteral(".."));
    path.append(to);
    return path.join(u'/');
}

// Without `create`, a missing part ends in the error of xml(), so callers check contains() first.
// The part is built here and not by createXml because relationships are typed by a Default for
// "rels", not by an Override each.
XmlDocument &OfficePackage::relationshipsXml(const QString &source, bool create)
{
    const QString part = relationshipsPart(source);
    if (!contains(part) && create) {
        std::shared_ptr<XmlDocument> doc =
            XmlDocument::create(OfficeNs::PackageRels, QStringLiteral("Relationships"));
        parsed_.insert(part.toLower(), doc);
        names_.insert(part.toLower(), part);
        zip_.write(part, QByteArray());
        changed(part);
        ensureDefaultContentType(QStringLiteral("rels"),
                                 QStringLiteral("application/vnd.openxmlformats-package.relationships+xml"));
    }
    return xml(part);
}

// Returns copies, so the list stays usable while relationships are added or removed. A source
// without a relationships part has an empty list.
QList<OfficePackage::Relationship> OfficePackage::relationships(const QString &source)
{
    QList<Relationship> list;
    if (!contains(relationshipsPart(source)))
        return list;
    const XmlNode *root = relationshipsXml(source, false).root();
    for (const XmlNode *r : root->childElements(OfficeNs::PackageRels, QStringLiteral("Relationship"))) {
        list.append({r->attributeValue(QStringLiteral("Id")), r->attributeValue(QStringLiteral("Type")),
                     r->attributeValue(QStringLiteral("Target")),
                     r->attributeValue(QStringLiteral("TargetMode"))
                             .compare(QLatin1String("External"), Qt::CaseInsensitive) == 0});
    }
    return list;
}

QString OfficePackage::targetPart(const QString &source, const QString &id)
{
    for (const Relationship &r : relationships(source)) {
        if (r.id == id && !r.external)
            return resolve(source, r.target);
    }
    return {};
}

// Several relationships may share a type; the first internal one in file order counts.
QString OfficePackage::targetPartOfType(const QString &source, const QString &type)
{
    for (const Relationship &r : relationships(source)) {
        if (r.type == type && !r.external)
            return resolve(source, r.target);
    }
    return {};
}

QString OfficePackage::addRelationship(const QString &source, const QString &type, const QString &targetPart)
{
    QSet<QString> used;
    for (const Relationship &r : relationships(source))
        used.insert(r.id);
    QString id;
    // Takes the lowest free number: with rId1 and rId3 in use, the new id is rId2.
    for (int n = 1; id.isEmpty() || used.contains(id); ++n)
        id = QStringLiteral("rId%1").arg(n);
    XmlNode *root = relationshipsXml(source, true).root();
    XmlNode *r = root->appendElement(OfficeNs::PackageRels, QStringLiteral("Relationship"));
    r->setAttribute(QStringLiteral("Id"), id);
    r->setAttribute(QStringLiteral("Type"), type);
    r->setAttribute(QStringLiteral("Target"), relativeTarget(source, targetPart));
    changed(relationshipsPart(source));
    return id;
}

void OfficePackage::removeRelationshipsTo(const QString &source, const QString &targetPart)
{
    if (!contains(relationshipsPart(source)))
        return;
    XmlNode *root = relationshipsXml(source, false).root();
    for (XmlNode *r : root->childElements(OfficeNs::PackageRels, QStringLiteral("Relationship"))) {
        // External targets are addresses outside the package; resolving one could match a part
        // name by accident.
        if (r->attributeValue(QStringLiteral("TargetMode")) != QLatin1String("External") &&
            resolve(source, r->attributeValue(QStringLiteral("Target")))
                    .compare(stripSlash(targetPart), Qt::CaseInsensitive) == 0) {
            root->removeChild(r);
            changed(relationshipsPart(source));
        }
    }
}

void OfficePackage::save(const QString &path)
{
    // Written into a copy of the zip, so that a failed save leaves this
    // package as it was and the caller may try another path.
    ZipArchive out = zip_;
    // changed_ keeps its entries, so a second save to another path writes the same parts again. A
    // marked name without a tree is skipped, its bytes being in the zip already.
    for (const QString &key : changed_) {
        if (const auto it = parsed_.find(key); it != parsed_.end())
            out.write(names_.value(key, key), it.value()->toBytes());
    }
    out.saveFile(path);
}

// The header is fixed: 8 signature bytes, 4 of length, "IHDR" at 12, width at 16 and height at 20,
// which is why 24 bytes are the least accepted.
QSize PngPixelSize(const QByteArray &png)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (png.size() < 24 || !png.startsWith(signature) || png.mid(12, 4) != "IHDR")
        throw OfficeError(OfficeError::Kind::BadRequest, QStringLiteral("图片不是PNG格式"));
    // Big-endian: the bytes 00 00 01 2C give 256 + 44 = 300. The quint8 cast stops bytes above 7F
    // from being extended as negative numbers.
    auto be32 = [&](int at) {
        return quint32(quint8(png[at])) << 24 | quint32(quint8(png[at + 1])) << 16 |
               quint32(quint8(png[at + 2])) << 8 | quint32(quint8(png[at + 3]));
    };
    const quint32 width = be32(16);
    const quint32 height = be32(20);
    // Checked while still unsigned, so a huge value cannot turn negative in the conversion to int.
    if (width == 0 || height == 0 || width > 65535 || height > 65535)
        throw OfficeError(OfficeError::Kind::BadRequest, QStringLiteral("PNG图片的尺寸无效"));
    return QSize(int(width), int(height));
}
