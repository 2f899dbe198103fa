#pragma once

#include <QColor>

namespace velmora {

// One complete theme: the key colours and measures the screens draw with.
struct Theme {
    bool dark = false;
    QColor seed;
    QColor primary;
    QColor surface;
    QColor background;     // window background behind the screens
    QColor titleBar;
    QColor titleBarText;
    QColor card;
    QColor fieldFill;
    QColor divider;
    QColor text;           // body text on cards and the background
    QColor textSecondary;
    QColor fieldOutline;   // idle text-field outline: primary at alpha 51
    // The table's accents are too light for text on white (3.8:1) and the pink too light for an
    // icon; these readable variants keep 4.5:1 on cards and fields, and 3:1 for outlines.
    QColor emphasisText;   // texts and icons in the emphasis colour (#0090AC family)
    QColor signalIcon;     // small signal icons (#F06292 family)
    QColor inputOutline;   // idle outline of a field, drop-down or segment
    QColor focusOutline;   // focused field outline and focus rings
    QColor error;          // error texts
    QColor filledButton;   // fill of the emphasised button
    QColor onFilledButton; // its text
    QColor snackBackground;
    QColor snackText;
    qreal fieldOutlineWidth = 1.0;
    qreal fieldFocusWidth = 1.6;
    qreal fieldRadius = 10;
    qreal cardRadius = 16;
    qreal titleSize = 20;
};

// The two themes. Stateless: each is built once from its key colours.
struct ThemeManager {
    ThemeManager() = delete;
    static const Theme& light();
    static const Theme& dark();

    // Colours that are the same in both themes.
    static QColor tileStart() { return QColor(0x00, 0xB8, 0xD8); }
    static QColor tileEnd() { return QColor(0x00, 0x90, 0xAC); }
    static QColor historyTile() { return QColor(0x00, 0xB8, 0xD8); }
    static QColor emphasis() { return QColor(0x00, 0x90, 0xAC); }
    static QColor densityBackground() { return QColor::fromRgbF(0.0f, 0xB8 / 255.0f, 0xD8 / 255.0f, 0.15f); }
    static QColor signal() { return QColor(0xF0, 0x62, 0x92); }
};

} // namespace velmora
