#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>

namespace velmora {

// The application's icon: the beam's cross-section, as its shape tile shows it, on the tile's teal.
// One drawing gives the window icon, the PNGs of the icon theme and the scalable SVG.
inline constexpr int kAppLogoSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

QImage appLogoImage(int size);
QByteArray appLogoSvg();
QIcon appLogoIcon();

} // namespace velmora
