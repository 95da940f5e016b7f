// Writes the app icon into an icon theme folder: scalable/apps/<name>.svg and <n>x<n>/apps/<name>.png for every
// size the app draws. Run by the build; the install copies the folder into share/icons/hicolor.
//   quillo_icon_writer <theme folder> <icon name>
#include "app/gui/kit/app_icon.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

#include <cstdio>

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

int main(int argc, char** argv)
{
    using namespace quillo;
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <theme folder> <icon name>\n", argv[0]);
        return 2;
    }
    const QDir theme(QString::fromLocal8Bit(argv[1]));
    const QString name = QString::fromLocal8Bit(argv[2]);

    const QString scalable = theme.filePath(QStringLiteral("scalable/apps"));
    if (!QDir().mkpath(scalable) || !writeFile(QDir(scalable).filePath(name + QStringLiteral(".svg")), appIconSvg())) {
        std::fprintf(stderr, "cannot write the scalable icon into %s\n", qPrintable(scalable));
        return 1;
    }
    for (const int size : appIconSizes) {
        const QString folder = theme.filePath(QStringLiteral("%1x%1/apps").arg(size));
        const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
        if (!QDir().mkpath(folder) || !appIconImage(size).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
