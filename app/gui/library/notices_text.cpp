#include "app/gui/library/notices_text.h"

#include <QFile>
#include <QStringDecoder>

namespace quillo {

QString noticesFallback()
{
    // The program carries the file among its built-in resources; there is no application bundle to point at.
    return QStringLiteral("Open source licences are bundled inside Quillo as THIRD_PARTY_NOTICES.txt.");
}

QString readNotices(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return noticesFallback();
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return noticesFallback();
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError() || text.isEmpty()) {
        return noticesFallback();
    }
    return text;
}

} // namespace quillo
