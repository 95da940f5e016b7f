#pragma once
// Stands in for the desktop's handler of a kind of address (QDesktopServices::setUrlHandler): records what it is asked
// to open.
#include <QList>
#include <QObject>
#include <QUrl>

namespace desktoptest {

class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url);
};

} // namespace desktoptest
