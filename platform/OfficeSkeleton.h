#pragma once
// Empty workbooks and documents for a template the operator starts anew.

#include <QString>

// Writes an empty workbook (.xlsx), workbook template (.xltx), document
// (.docx) or document template (.dotx), chosen by the suffix of `path`;
// OfficeError BadRequest for another suffix, WriteFailed when it cannot be
// written (any file there stays as it was).
void WriteOfficeSkeleton(const QString &path);
