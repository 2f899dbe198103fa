#include <gtest/gtest.h>

#include "widgets/app_icon.h"

using namespace velmora;

TEST(SvgPath, AbsoluteRelativeAndShorthandCommands)
{
    // A 2 × 2 square, relative and absolute forms.
    EXPECT_EQ(pathFromSvg("M3 3h2v2H3z").boundingRect(), QRectF(3, 3, 2, 2));
    EXPECT_EQ(pathFromSvg("m3 3l2 0 0 2-2 0z").boundingRect(), QRectF(3, 3, 2, 2));
    // Numbers packed without separators (".07.14") and implicit repeats.
    EXPECT_EQ(pathFromSvg("M1 1l.5.5.5.5").currentPosition(), QPointF(2, 2));
    // S reflects the previous control point.
    const QPainterPath s = pathFromSvg("M0 0C0 1 1 1 1 0S2-1 2 0");
    ASSERT_EQ(s.elementCount(), 7);
    EXPECT_EQ(QPointF(s.elementAt(4)), QPointF(1, -1));
    // Garbage ends the parse but keeps what came before.
    EXPECT_EQ(pathFromSvg("M0 0L4 0X9 9").currentPosition(), QPointF(4, 0));
}

TEST(SvgPath, EveryBuiltInIconParsesToTheWholeDrawing)
{
    for (const char* name : {"view_list", "grid_view", "history", "settings", "drag_handle", "arrow_back",
                             "check_circle"}) {
        const QRectF bounds = AppIcon::iconPath(QString::fromLatin1(name)).boundingRect();
        // A parse that stopped early leaves a fragment; every icon spans most of its 24 × 24 grid.
        EXPECT_GE(bounds.width(), 15) << name;
        EXPECT_TRUE(QRectF(0, 0, 24, 24).contains(bounds)) << name;
    }
    EXPECT_TRUE(AppIcon::iconPath(QStringLiteral("no_such_icon")).isEmpty());
}
