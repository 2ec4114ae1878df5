#pragma once
// The one place where text meets the 8-bit code page 936 (GBK) that every
// file of the system is stored in. Inside the programs text is QString.

#include <QByteArray>
#include <QString>

// Characters GBK cannot hold come out as '?', as code page 936 writes them.
QByteArray toGbk(const QString &text);
// Bytes that are not valid GBK never stop the decoding: they are replaced
// (a lead byte cut off at the very end is dropped).
QString fromGbk(const QByteArray &bytes);
