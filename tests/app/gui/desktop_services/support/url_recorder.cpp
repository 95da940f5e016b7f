/*
 * Appends each address it is asked to open to opened, in call order.
 */
#include "url_recorder.h"

namespace desktoptest {

void UrlRecorder::open(const QUrl& url)
{
    opened.append(url);
}

} // namespace desktoptest
