#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace velmora::platform {

// A library the program is built with, and its licence as the build system's packages ship it.
struct Library {
    QString name;
    QString version;
    QString licence;   // short name, "LGPL-3.0"
    QStringList files;  // resource paths of the licence texts, in reading order
};

const std::vector<Library>& libraries();
// The library's licence texts, one after the other.
QString licenceText(const Library& library);

} // namespace velmora::platform
