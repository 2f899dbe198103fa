#include "services/section_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/logging.h"

namespace velmora {

const SectionCatalogue& builtInSections()
{
    static const SectionCatalogue catalogue = [] {
        std::vector<std::pair<std::string, std::string>> tables;
        const QDir folder(QStringLiteral(":/sections"));
        for (const QString& name : folder.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name)) {
            QFile file(folder.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            tables.emplace_back(QFileInfo(name).completeBaseName().toStdString(), file.readAll().toStdString());
        }
        try {
            return SectionCatalogue(tables);
        } catch (const CatalogueError& e) {
            qCWarning(lcVelmora).noquote() << "Standard sizes could not be read:" << e.what();
            return SectionCatalogue({});
        }
    }();
    return catalogue;
}

} // namespace velmora
