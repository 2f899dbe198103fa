// Writes the application icon for installing: velmora_icons <folder> <application id>
//   <folder>/scalable/apps/<id>.svg and <folder>/<n>x<n>/apps/<id>.png for every size.
#include <QDir>
#include <QFile>
#include <cstdio>

#include "widgets/app_logo.h"

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: velmora_icons <folder> <application id>\n");
        return 2;
    }
    // Painting into a QImage needs no application object and no display.
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const QString id = QString::fromLocal8Bit(argv[2]);
    const auto write = [&](const QString& folder, const QString& file, const auto& save) {
        if (!root.mkpath(folder) || !save(root.filePath(folder + QLatin1Char('/') + file))) {
            std::fprintf(stderr, "velmora_icons: cannot write %s/%s\n", qPrintable(folder), qPrintable(file));
            return false;
        }
        return true;
    };
    bool ok = write(QStringLiteral("scalable/apps"), id + QStringLiteral(".svg"), [](const QString& path) {
        QFile f(path);
        const QByteArray svg = velmora::appLogoSvg();
        return f.open(QIODevice::WriteOnly) && f.write(svg) == svg.size() && f.flush();
    });
    for (int size : velmora::kAppLogoSizes) {
        ok = ok && write(QStringLiteral("%1x%1/apps").arg(size), id + QStringLiteral(".png"), [size](const QString& path) {
            return velmora::appLogoImage(size).save(path, "PNG");
        });
    }
    return ok ? 0 : 1;
}
