#include "services/theme_manager.h"

namespace velmora {

namespace {

Theme base(bool dark)
{
    Theme t;
    t.dark = dark;
    t.seed = QColor(0x00, 0xB8, 0xD8);
    t.primary = t.seed;
    t.fieldOutline = t.primary;
    t.fieldOutline.setAlpha(51);
    return t;
}

Theme buildLight()
{
    Theme t = base(false);
    t.surface = QColor(0xFF, 0xFF, 0xFF);
    t.background = QColor(0xDF, 0xF3, 0xF7);
    t.titleBar = QColor(0xDF, 0xF3, 0xF7);
    t.titleBarText = QColor(0x1D, 0x5F, 0x8A);
    t.card = QColor(0xFF, 0xFF, 0xFF);
    t.fieldFill = QColor(0xF2, 0xFA, 0xFC);
    t.divider = QColor(0xDC, 0xE6, 0xEA);
    t.text = QColor(0x19, 0x1C, 0x1D);
    t.textSecondary = QColor(0x3F, 0x48, 0x4B);
    t.emphasisText = QColor(0x00, 0x6E, 0x83);
    t.signalIcon = QColor(0xC2, 0x18, 0x5B);
    t.inputOutline = QColor(0x6F, 0x86, 0x8E);
    t.focusOutline = QColor(0x00, 0x6E, 0x83);
    t.error = QColor(0xBA, 0x1A, 0x1A);
    t.filledButton = QColor(0x00, 0x6E, 0x83);
    t.onFilledButton = QColor(0xFF, 0xFF, 0xFF);
    t.snackBackground = QColor(0x2E, 0x31, 0x33);
    t.snackText = QColor(0xF1, 0xF3, 0xF4);
    return t;
}

Theme buildDark()
{
    Theme t = base(true);
    t.surface = QColor(0x1A, 0x24, 0x30);
    t.background = QColor(0x0F, 0x16, 0x20);
    t.titleBar = QColor(0x0F, 0x16, 0x20);
    t.titleBarText = QColor(0xFF, 0xFF, 0xFF);
    t.card = QColor(0x1A, 0x24, 0x30);
    t.fieldFill = QColor(0x12, 0x1A, 0x24);
    t.divider = QColor(0x25, 0x31, 0x3F);
    t.text = QColor(0xE1, 0xE3, 0xE3);
    t.textSecondary = QColor(0xBF, 0xC8, 0xCB);
    t.emphasisText = QColor(0x3C, 0xD3, 0xF0);
    t.signalIcon = QColor(0xF0, 0x62, 0x92);
    t.inputOutline = QColor(0x7D, 0x90, 0x9C);
    t.focusOutline = QColor(0x3C, 0xD3, 0xF0);
    t.error = QColor(0xFF, 0xB4, 0xAB);
    t.filledButton = QColor(0x3C, 0xD3, 0xF0);
    t.onFilledButton = QColor(0x00, 0x23, 0x2B);
    t.snackBackground = QColor(0xE1, 0xE6, 0xE9);
    t.snackText = QColor(0x19, 0x1C, 0x1D);
    return t;
}

} // namespace

const Theme& ThemeManager::light()
{
    static const Theme theme = buildLight();
    return theme;
}

const Theme& ThemeManager::dark()
{
    static const Theme theme = buildDark();
    return theme;
}

} // namespace velmora
