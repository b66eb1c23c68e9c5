// The system's reasons in the program's words: one table for both platforms (Windows' error
// codes come here by their errno counterparts).
#include "file_system.h"

#include <cerrno>

namespace padwright {

QString systemErrorText(int error) {
    switch (error) {
    case ENOENT:
        return QStringLiteral("ファイルまたはフォルダーが見つかりません");
    case EACCES:
    case EPERM:
        return QStringLiteral("アクセスが拒否されました");
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("ディスクに空きがありません");
    case EROFS:
        return QStringLiteral("読み取り専用のファイルシステムです");
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
        return QStringLiteral("ほかのプログラムが使用中です");
    case ENAMETOOLONG:
        return QStringLiteral("名前が長すぎます");
    case EISDIR:
        return QStringLiteral("ファイルではなくフォルダーです");
    case ENOTDIR:
        return QStringLiteral("フォルダーではありません");
    case EEXIST:
        return QStringLiteral("同じ名前のものがすでにあります");
    case EFBIG:
        return QStringLiteral("ファイルが大きすぎます");
#ifdef ELOOP
    case ELOOP:
        return QStringLiteral("リンクをたどりきれません");
#endif
    case EIO:
        return QStringLiteral("読み書きの途中でエラーが起きました");
    default:
        return QStringLiteral("(エラー番号 %1)").arg(error);
    }
}

} // namespace padwright
