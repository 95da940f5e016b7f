#pragma once
// The open-source notices the About sheet shows.
#include <QString>

namespace quillo {

// Where the build puts the notices.
inline constexpr const char* noticesResourcePath = ":/THIRD_PARTY_NOTICES.txt";

// Shown when the notices are missing, unreadable, not UTF-8 or empty.
QString noticesFallback();

// The whole file as UTF-8 text, or the fallback sentence.
QString readNotices(const QString& path = QString::fromLatin1(noticesResourcePath));

} // namespace quillo
