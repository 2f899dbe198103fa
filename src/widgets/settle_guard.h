#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <atomic>
#include <functional>

namespace velmora {

// Laid over a list's row: a row that has just moved in the list (a row above it went, came back or
// changed height) takes no press until it has stood still for settleMs, so the second of two quick
// clicks meant for the row that went lands on nothing. Scrolling moves no row within the list, and
// the row's first placing, before it is shown, is no move.
class SettleGuard : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // Where the row stands in the list (its y); a change after it was first shown is a move.
    Q_PROPERTY(qreal place READ place WRITE setPlace NOTIFY placeChanged)
    // The row moved less than settleMs ago (by the clock at the time asked).
    Q_PROPERTY(bool settling READ settling)

public:
    static constexpr qint64 settleMs = 300;
    using Clock = std::function<qint64()>;  // milliseconds, never going back
    // Tests move the time themselves; an empty clock is the steady clock again.
    static void setClock(Clock clock);

    explicit SettleGuard(QQuickItem* parent = nullptr);

    qreal place() const { return m_place; }
    void setPlace(qreal place);
    bool settling() const;

signals:
    void placeChanged();

protected:
    void componentComplete() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;

private:
    static qint64 now();

    qreal m_place = 0;
    // Set on the render thread while the GUI thread waits for it, read on the GUI thread.
    std::atomic<bool> m_shown{false};
    qint64 m_movedAt = 0;
    bool m_moved = false;
    bool m_swallowing = false;  // a press taken while settling: its release and double click too
};

} // namespace velmora
