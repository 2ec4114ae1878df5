#pragma once
// A small XML tree for the parts of office packages: everything read is kept
// (namespace declarations, prefixes, comments, processing instructions), so a
// part written back differs only where the layer changed it. Elements are
// matched by namespace URI and local name, whatever prefix a producer chose.

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

struct XmlAttribute
{
    QString qualifiedName;
    QString namespaceUri;
    QString localName;
    QString value;
};

struct XmlNamespace
{
    QString prefix; // empty: the default namespace
    QString uri;
};

class XmlNode
{
public:
    enum class Kind { Element, Text, CData, Comment, Instruction };

    explicit XmlNode(Kind kind) : kind(kind) {}

    Kind kind;
    QString qualifiedName; // element; the target of an instruction
    QString namespaceUri;
    QString localName;
    QString text; // text, comment and instruction data
    QList<XmlNamespace> namespaces;
    QList<XmlAttribute> attributes;
    std::vector<std::unique_ptr<XmlNode>> children;
    XmlNode *parent = nullptr;

    bool isElement() const { return kind == Kind::Element; }
    bool is(const QString &uri, const QString &local) const
    {
        return kind == Kind::Element && localName == local && namespaceUri == uri;
    }

    // Attributes without a namespace are named by their plain name.
    const XmlAttribute *attribute(const QString &name, const QString &uri = {}) const;
    QString attributeValue(const QString &name, const QString &uri = {}) const;
    bool hasAttribute(const QString &name, const QString &uri = {}) const
    {
        return attribute(name, uri) != nullptr;
    }
    // Sets (or adds) an attribute; a namespaced one gets a prefix bound in scope
    // here, declared on this element when none is.
    void setAttribute(const QString &name, const QString &value, const QString &uri = {},
                      const QString &preferredPrefix = {});
    void removeAttribute(const QString &name, const QString &uri = {});

    XmlNode *firstChild(const QString &uri, const QString &local) const;
    std::vector<XmlNode *> childElements(const QString &uri, const QString &local) const;
    int indexOf(const XmlNode *child) const;

    // New element child of the given name in that namespace, at `position`
    // (-1: the end). Its prefix is one bound in scope, or a new declaration.
    XmlNode *insertElement(int position, const QString &uri, const QString &local,
                           const QString &preferredPrefix = {});
    XmlNode *appendElement(const QString &uri, const QString &local, const QString &preferredPrefix = {})
    {
        return insertElement(-1, uri, local, preferredPrefix);
    }
    XmlNode *insertNode(int position, std::unique_ptr<XmlNode> node);
    std::unique_ptr<XmlNode> take(XmlNode *child);
    void removeChild(XmlNode *child) { take(child); }

    // The concatenated text of the element's descendants.
    QString innerText() const;
    // Replaces every child by one text.
    void setInnerText(const QString &value);

    // The prefix bound to `uri` here (from this element up), or nothing.
    bool prefixInScope(const QString &uri, QString *prefix) const;
    // The URI bound to `prefix` here, or empty.
    QString uriInScope(const QString &prefix) const;

    // Calls `visit` for every element below this one in document order;
    // returning false from `visit` skips that element's descendants.
    void forEachElement(const std::function<bool(XmlNode *)> &visit);
};

class XmlDocument
{
public:
    // What one part may hold. A tree costs some fifty times its part's bytes,
    // so a part that inflates to hundreds of MB would take gigabytes; a real
    // template's parts are far below both bounds.
    static constexpr qsizetype MaxPartBytes = 32 * 1024 * 1024;
    static constexpr qsizetype MaxNodes = 250000; // elements, texts, attributes ...

    // Parses a part; OfficeError (BrokenPackage) naming `what` on bad XML or a
    // DTD, (Refused) beyond the bounds above.
    static std::unique_ptr<XmlDocument> parse(const QByteArray &bytes, const QString &what);
    // A new document whose root element is declared with its namespace as default.
    static std::unique_ptr<XmlDocument> create(const QString &uri, const QString &local,
                                               const QString &prefix = {});

    XmlNode *root() const { return root_; }
    QByteArray toBytes() const;

private:
    XmlDocument() : top_(XmlNode::Kind::Element) {}

    XmlNode top_; // holds the root and any comments or instructions around it
    XmlNode *root_ = nullptr;
    bool standalone_ = true;
};

// Removes characters that XML 1.0 cannot carry (controls other than tab, line
// feed and carriage return; lone surrogates).
QString XmlSafeText(const QString &text);
