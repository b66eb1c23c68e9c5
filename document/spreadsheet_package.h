#pragma once

#include "table_edit.h"

#include <QByteArray>
#include <QString>

namespace padwright {

// The form in which spreadsheets of the OpenDocument family put copied cells on the clipboard:
// a zipped OpenDocument spreadsheet ("Star Embed Source (XML)"). It holds each cell's size,
// colours and emphasis exactly, where the same program's HTML has only the HTML scale's sizes.
inline constexpr char kSpreadsheetPackageX11Target[] =
    "application/x-openoffice-embed-source-xml;windows_formatname=\"Star Embed Source (XML)\"";
// The same form as Qt names it on Windows, where it is a registered clipboard format.
inline constexpr char kSpreadsheetPackageWindowsMime[] =
    "application/x-qt-windows-mime;value=\"Star Embed Source (XML)\"";

// The first table of such a package as cells: texts (paragraphs joined by line breaks, as the
// spreadsheet shows them), and from the cells' styles (the cell's own, else its row's or its
// column's default) the font size in points, the font and background colours and bold. What no
// style gives is not known. At most kMaxLines rows and columns are taken; an empty block when
// the bytes are no spreadsheet package, or it holds no table. Nothing it names is opened, and
// a package that would unpack to more than a bound is refused.
CellBlock cellsFromSpreadsheetPackage(const QByteArray &package);

// A member of a zip archive, unpacked (stored or deflated); empty when there is no such member,
// the archive does not read, or the member would unpack to more than maxSize bytes.
QByteArray zipMember(const QByteArray &archive, const QString &name, qsizetype maxSize);

} // namespace padwright
