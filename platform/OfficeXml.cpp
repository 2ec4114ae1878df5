/*
 * Reads an XML part into a tree of nodes, lets callers look up and edit it, and writes the tree
 * back to bytes. Parsing pulls tokens from QXmlStreamReader and hangs nodes under the current one,
 * starting at a holder node that is not itself written out. Parents own their children through
 * unique_ptr, while raw parent links let a node resolve prefixes by climbing. Edits that need a
 * namespace first look for a usable prefix in scope and add a declaration only when there is none.
 * Writing relies on those stored names and declarations as they stand, so both must be kept in
 * step.
 */
#include "platform/OfficeXml.h"

#include "platform/OfficeError.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// The prefix "xml" is bound to this URI without any declaration, so the lookups below answer for
// it directly instead of searching the tree.
const QString XmlUri = QStringLiteral("http://www.w3.org/XML/1998/namespace");

// Deeper than any office part nests; bounds the recursion of writing and
// freeing a tree from a hostile file.
constexpr int MaxDepth = 256;

bool validXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The element a new namespace declaration goes on: the root of the part
// (the element whose parent is the document holder), or the top of a
// detached subtree.
XmlNode *declaringElement(XmlNode *node)
{
    // Looking two links up stops the climb one level below the parentless holder. A declaration
    // put on the holder would be lost, because toBytes writes only the holder's children.
    while (node->parent && node->parent->parent)
        node = node->parent;
    return node;
}

} // namespace

QString XmlSafeText(const QString &text)
{
    // First pass only decides whether a copy is needed. Any surrogate, even in a proper pair,
    // counts as unclean here and sends the text to the pairwise loop, which keeps good pairs.
    bool clean = true;
    for (QChar c : text) {
        if (c.isSurrogate() || !validXmlChar(c.unicode())) {
            clean = false;
            break;
        }
    }
    if (clean)
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A high surrogate is kept only together with the low one after it, and ++i steps over
        // that second half. For the units 'A', 0x01, 'B' the result is "AB"; a high surrogate at
        // the very end is dropped, since i + 1 is out of range.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out.append(c);
            out.append(text[++i]);
        } else if (!c.isSurrogate() && validXmlChar(c.unicode())) {
            out.append(c);
        }
    }
    return out;
}

// The result points into the attributes list, so it must not be kept across a call that adds or
// removes attributes.
const XmlAttribute *XmlNode::attribute(const QString &name, const QString &uri) const
{
    for (const XmlAttribute &a : attributes) {
        // An attribute that has a namespace is found only through its URI and local name. One
        // written r:id is therefore not matched by "id", nor by "r:id", when no URI is given.
        if (uri.isEmpty() ? (a.namespaceUri.isEmpty() && a.qualifiedName == name)
                          : (a.namespaceUri == uri && a.localName == name))
            return &a;
    }
    return nullptr;
}

QString XmlNode::attributeValue(const QString &name, const QString &uri) const
{
    // A missing attribute and an empty one both read as empty text; hasAttribute tells them apart.
    const XmlAttribute *a = attribute(name, uri);
    return a ? a->value : QString();
}

void XmlNode::setAttribute(const QString &name, const QString &value, const QString &uri,
                           const QString &preferredPrefix)
{
    for (XmlAttribute &a : attributes) {
        if (uri.isEmpty() ? (a.namespaceUri.isEmpty() && a.qualifiedName == name)
                          : (a.namespaceUri == uri && a.localName == name)) {
            // An existing attribute keeps its place and its prefix; preferredPrefix matters only
            // for a new one.
            a.value = value;
            return;
        }
    }
    XmlAttribute a;
    a.localName = name;
    a.value = value;
    a.qualifiedName = name;
    if (!uri.isEmpty()) {
        a.namespaceUri = uri;
        QString prefix;
        // An empty prefix found in scope is not enough here: the default namespace does not apply
        // to attributes, so an unprefixed name would lose its URI.
        if (uri == XmlUri) {
            prefix = QStringLiteral("xml");
        } else if (!prefixInScope(uri, &prefix) || prefix.isEmpty()) {
            prefix = preferredPrefix.isEmpty() ? QStringLiteral("ns") : preferredPrefix;
            // Numbers are added to the original base, not to the last attempt. If "r" and "r1"
            // already mean other URIs here, the new prefix is "r2". Checking from this node
            // upwards ensures that no binding in between hides the one added higher up.
            for (int n = 1; !uriInScope(prefix).isEmpty(); ++n)
                prefix =
                    (preferredPrefix.isEmpty() ? QStringLiteral("ns") : preferredPrefix) + QString::number(n);
            declaringElement(this)->namespaces.append({prefix, uri});
        }
        a.qualifiedName = prefix + u':' + name;
    }
    attributes.append(a);
}

void XmlNode::removeAttribute(const QString &name, const QString &uri)
{
    // Only the attribute goes; a namespace declaration made for it stays, as other names may use
    // it.
    attributes.removeIf([&](const XmlAttribute &a) {
        return uri.isEmpty() ? (a.namespaceUri.isEmpty() && a.qualifiedName == name)
                             : (a.namespaceUri == uri && a.localName == name);
    });
}

XmlNode *XmlNode::firstChild(const QString &uri, const QString &local) const
{
    for (const auto &child : children) {
        if (child->is(uri, local))
            return child.get();
    }
    return nullptr;
}

std::vector<XmlNode *> XmlNode::childElements(const QString &uri, const QString &local) const
{
    std::vector<XmlNode *> found;
    for (const auto &child : children) {
        if (child->is(uri, local))
            found.push_back(child.get());
    }
    return found;
}

int XmlNode::indexOf(const XmlNode *child) const
{
    // Compares addresses, not content, and looks at direct children only. The -1 for "not found"
    // would mean "append" if passed on as an insert position.
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i].get() == child)
            return int(i);
    }
    return -1;
}

bool XmlNode::prefixInScope(const QString &uri, QString *prefix) const
{
    if (uri == XmlUri) {
        *prefix = QStringLiteral("xml");
        return true;
    }
    // Climbs from the nearest element outwards, so an inner binding wins over an outer one.
    // *prefix is written only when the result is true, and may be set to empty, which means the
    // default namespace.
    for (const XmlNode *node = this; node; node = node->parent) {
        for (const XmlNamespace &ns : node->namespaces) {
            // A prefix bound here may be rebound further down; it only counts
            // when it still means this URI where we stand.
            if (ns.uri == uri && uriInScope(ns.prefix) == uri) {
                *prefix = ns.prefix;
                return true;
            }
        }
    }
    return false;
}

QString XmlNode::uriInScope(const QString &prefix) const
{
    if (prefix == QLatin1String("xml"))
        return XmlUri;
    // The first match ends the search even when its URI is empty, so xmlns="" on an inner element
    // hides a default namespace further out. Callers see the same empty result for a prefix that
    // was never bound.
    for (const XmlNode *node = this; node; node = node->parent) {
        for (const XmlNamespace &ns : node->namespaces) {
            if (ns.prefix == prefix)
                return ns.uri;
        }
    }
    return {};
}

XmlNode *XmlNode::insertElement(int position, const QString &uri, const QString &local,
                                const QString &preferredPrefix)
{
    auto node = std::make_unique<XmlNode>(Kind::Element);
    node->namespaceUri = uri;
    node->localName = local;
    QString prefix;
    if (uri.isEmpty()) {
        // An unqualified name must not fall into a default namespace in scope.
        if (!uriInScope(QString()).isEmpty())
            node->namespaces.append({QString(), QString()});
    } else if (!prefixInScope(uri, &prefix)) {
        const QString base = preferredPrefix;
        prefix = base;
        // With no preferred prefix the first try is the empty one, that is, a default namespace,
        // and "ns1" follows if a default is already in force. A default is declared on the new
        // node itself, since on the root it would also capture unprefixed elements elsewhere. A
        // node without a parent cannot pass the declaration up either, so the new child carries
        // it.
        for (int n = 1; !uriInScope(prefix).isEmpty(); ++n)
            prefix = (base.isEmpty() ? QStringLiteral("ns") : base) + QString::number(n);
        // Declared once on the part's root, so that later additions share it.
        if (prefix.isEmpty() || !isElement() || !parent)
            node->namespaces.append({prefix, uri});
        else
            declaringElement(this)->namespaces.append({prefix, uri});
    }
    node->qualifiedName = prefix.isEmpty() ? local : prefix + u':' + local;
    return insertNode(position, std::move(node));
}

XmlNode *XmlNode::insertNode(int position, std::unique_ptr<XmlNode> node)
{
    // Adds no declarations, so the prefixes used in the node's names must already be bound here or
    // inside the node.
    node->parent = this;
    // Fetched before the move, which leaves node empty. The address stays valid when the children
    // vector grows, because only the owning pointers are moved.
    XmlNode *raw = node.get();
    // A position outside the list, not just -1, appends.
    if (position < 0 || position > int(children.size()))
        children.push_back(std::move(node));
    else
        children.insert(children.begin() + position, std::move(node));
    return raw;
}

std::unique_ptr<XmlNode> XmlNode::take(XmlNode *child)
{
    // A node that is not a direct child gives null and leaves the tree unchanged. On success the
    // caller owns the subtree, and dropping the result destroys it, which is how removeChild
    // works.
    const int at = indexOf(child);
    if (at < 0)
        return nullptr;
    std::unique_ptr<XmlNode> taken = std::move(children[size_t(at)]);
    children.erase(children.begin() + at);
    taken->parent = nullptr;
    return taken;
}

QString XmlNode::innerText() const
{
    QString out;
    // Comments and instructions add nothing; text inside nested elements is joined in document
    // order without separators.
    for (const auto &child : children) {
        if (child->kind == Kind::Text || child->kind == Kind::CData)
            out += child->text;
        else if (child->kind == Kind::Element)
            out += child->innerText();
    }
    return out;
}

void XmlNode::setInnerText(const QString &value)
{
    // Destroys the old subtree, so pointers to nodes in it become invalid.
    children.clear();
    auto text = std::make_unique<XmlNode>(Kind::Text);
    text->text = value;
    insertNode(-1, std::move(text));
}

void XmlNode::forEachElement(const std::function<bool(XmlNode *)> &visit)
{
    // Index-based, so that a visitor may append children of the node it visits.
    for (size_t i = 0; i < children.size(); ++i) {
        // The child is used again after visit returns true, so a visitor must not remove the node
        // it was given in that case. Children it appends to that node are then visited as well.
        XmlNode *child = children[i].get();
        if (child->kind == Kind::Element && visit(child))
            child->forEachElement(visit);
    }
}

std::unique_ptr<XmlDocument> XmlDocument::parse(const QByteArray &bytes, const QString &what)
{
    const auto refuse = [&](const QString &why) {
        throw OfficeError(OfficeError::Kind::Refused, QStringLiteral("模板“%1”%2，不能读取!").arg(what, why));
    };
    // Checked before any parsing, so an oversized part costs no tree. Exactly 32 MB still passes.
    if (bytes.size() > MaxPartBytes)
        refuse(QStringLiteral("的内容过大(超过%1 MB)").arg(MaxPartBytes / (1024 * 1024)));
    // Uses new because the constructor is private, out of reach of make_unique. The document stays
    // at one heap address, which the parent links to top_ depend on.
    std::unique_ptr<XmlDocument> doc(new XmlDocument);
    QXmlStreamReader reader(bytes);
    XmlNode *current = &doc->top_;
    int depth = 0;
    qsizetype nodes = 0;
    // Always throws; the return type only lets the cases below leave with a return statement.
    auto fail = [&](const QString &why) -> std::unique_ptr<XmlDocument> {
        throw OfficeError(OfficeError::Kind::BrokenPackage,
                          QStringLiteral("“%1”的XML内容损坏(%2)").arg(what, why));
    };
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token != QXmlStreamReader::EndElement && token != QXmlStreamReader::Invalid) {
            // Attributes count like nodes, as each takes memory of its own: an element with three
            // attributes adds 4. The check comes before the node is built.
            nodes += 1 + (token == QXmlStreamReader::StartElement ? reader.attributes().size() : 0);
            if (nodes > MaxNodes)
                refuse(QStringLiteral("的元素过多(超过%1个)").arg(MaxNodes));
        }
        switch (token) {
        case QXmlStreamReader::StartDocument:
            doc->standalone_ = reader.isStandaloneDocument();
            break;
        case QXmlStreamReader::DTD:
            return fail(QStringLiteral("含有DTD"));
        case QXmlStreamReader::StartElement: {
            // The root is at depth 1, so 256 nested levels are accepted and the 257th fails.
            if (++depth > MaxDepth)
                return fail(QStringLiteral("嵌套过深"));
            auto node = std::make_unique<XmlNode>(XmlNode::Kind::Element);
            node->qualifiedName = reader.qualifiedName().toString();
            node->namespaceUri = reader.namespaceUri().toString();
            node->localName = reader.name().toString();
            for (const QXmlStreamNamespaceDeclaration &ns : reader.namespaceDeclarations())
                node->namespaces.append({ns.prefix().toString(), ns.namespaceUri().toString()});
            for (const QXmlStreamAttribute &a : reader.attributes()) {
                node->attributes.append({a.qualifiedName().toString(), a.namespaceUri().toString(),
                                         a.name().toString(), a.value().toString()});
            }
            XmlNode *added = current->insertNode(-1, std::move(node));
            // Only an element added directly to the holder becomes the root; current then moves
            // down so that what follows lands inside the new element.
            if (current == &doc->top_)
                doc->root_ = added;
            current = added;
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            // The reader reports mismatched end tags as errors, so this cannot climb above the
            // holder.
            current = current->parent;
            break;
        case QXmlStreamReader::Characters: {
            if (current == &doc->top_)
                break; // whitespace around the root
            auto node =
                std::make_unique<XmlNode>(reader.isCDATA() ? XmlNode::Kind::CData : XmlNode::Kind::Text);
            node->text = reader.text().toString();
            current->insertNode(-1, std::move(node));
            break;
        }
        case QXmlStreamReader::Comment: {
            auto node = std::make_unique<XmlNode>(XmlNode::Kind::Comment);
            node->text = reader.text().toString();
            current->insertNode(-1, std::move(node));
            break;
        }
        case QXmlStreamReader::ProcessingInstruction: {
            auto node = std::make_unique<XmlNode>(XmlNode::Kind::Instruction);
            node->qualifiedName = reader.processingInstructionTarget().toString();
            node->text = reader.processingInstructionData().toString();
            current->insertNode(-1, std::move(node));
            break;
        }
        case QXmlStreamReader::EntityReference:
            return fail(QStringLiteral("未知实体“%1”").arg(reader.name().toString()));
        default:
            break;
        }
    }
    // An error also ends the loop, including input that stops too early, so a partly built tree
    // must be rejected here before it is returned.
    if (reader.hasError())
        return fail(reader.errorString());
    if (!doc->root_)
        return fail(QStringLiteral("没有根元素"));
    return doc;
}

std::unique_ptr<XmlDocument> XmlDocument::create(const QString &uri, const QString &local,
                                                 const QString &prefix)
{
    std::unique_ptr<XmlDocument> doc(new XmlDocument);
    // The holder has no parent, so insertElement puts the declaration on the new root itself, as a
    // default namespace when prefix is empty.
    doc->root_ = doc->top_.insertElement(-1, uri, local, prefix);
    return doc;
}

namespace {

void writeNode(QXmlStreamWriter &writer, const XmlNode &node)
{
    switch (node.kind) {
    case XmlNode::Kind::Element:
        writer.writeStartElement(node.qualifiedName);
        // Declarations are written as ordinary attributes with their stored prefixes. The writer
        // is given finished qualified names and so has no prefixes of its own to invent.
        for (const XmlNamespace &ns : node.namespaces) {
            writer.writeAttribute(
                ns.prefix.isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + ns.prefix, ns.uri);
        }
        for (const XmlAttribute &a : node.attributes)
            writer.writeAttribute(a.qualifiedName, XmlSafeText(a.value));
        for (const auto &child : node.children)
            writeNode(writer, *child);
        writer.writeEndElement();
        break;
    case XmlNode::Kind::Text:
        writer.writeCharacters(XmlSafeText(node.text));
        break;
    case XmlNode::Kind::CData:
        writer.writeCDATA(XmlSafeText(node.text));
        break;
    case XmlNode::Kind::Comment:
        writer.writeComment(XmlSafeText(node.text));
        break;
    case XmlNode::Kind::Instruction:
        writer.writeProcessingInstruction(node.qualifiedName, XmlSafeText(node.text));
        break;
    }
}

} // namespace

QByteArray XmlDocument::toBytes() const
{
    QByteArray out;
    QXmlStreamWriter writer(&out);
    writer.writeStartDocument(QStringLiteral("1.0"), standalone_);
    // Going through the holder's children puts comments and instructions before and after the root
    // back in their places.
    for (const auto &child : top_.children)
        writeNode(writer, *child);
    writer.writeEndDocument();
    if (writer.hasError())
        throw OfficeError(OfficeError::Kind::WriteFailed, QStringLiteral("XML内容无法写出"));
    return out;
}
