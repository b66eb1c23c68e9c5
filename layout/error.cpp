#include "error.h"

namespace padwright {

Error::Error(QString message, int line)
    : message_(std::move(message)), utf8_(message_.toStdString()), line_(line) {}

Error notAnIntegerError(QStringView text) {
    return Error(QStringLiteral("''%1'' は整数ではありません").arg(text));
}

Error listIndexError(int index) {
    return Error(QStringLiteral("リストのインデックスが範囲を超えています (%1)").arg(index));
}

Error gridIndexError() {
    return Error(QStringLiteral("グリッドインデックスが範囲を超えています"));
}

Error fileOpenError(const QString &path, const QString &systemText) {
    return Error(QStringLiteral("ファイル %1 は開けません。 %2 ").arg(path, systemText));
}

Error fileCreateError(const QString &path, const QString &systemText) {
    return Error(QStringLiteral("ファイル \"%1\" を作成できません。%2").arg(path, systemText));
}

} // namespace padwright
