#include "widgets/settle_guard.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QSGNode>

namespace velmora {

namespace {

SettleGuard::Clock& clockHook()
{
    static SettleGuard::Clock clock;
    return clock;
}

} // namespace

void SettleGuard::setClock(Clock clock)
{
    clockHook() = std::move(clock);
}

qint64 SettleGuard::now()
{
    if (const Clock& clock = clockHook())
        return clock();
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

SettleGuard::SettleGuard(QQuickItem* parent) : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::AllButtons);
    // Draws nothing; the flag only tells it when the scene first shows it.
    setFlag(ItemHasContents);
}

void SettleGuard::componentComplete()
{
    QQuickItem::componentComplete();
    update();
}

QSGNode* SettleGuard::updatePaintNode(QSGNode* node, UpdatePaintNodeData*)
{
    m_shown = true;
    delete node;
    return nullptr;
}

void SettleGuard::setPlace(qreal place)
{
    if (qFuzzyCompare(place + 1, m_place + 1))
        return;
    m_place = place;
    // The view lays a new row out before the scene shows it: only a row already seen moves.
    if (m_shown) {
        m_movedAt = now();
        m_moved = true;
    }
    emit placeChanged();
}

bool SettleGuard::settling() const
{
    return m_moved && now() - m_movedAt < settleMs;
}

void SettleGuard::mousePressEvent(QMouseEvent* event)
{
    // Not settling: the press goes on to the row beneath.
    m_swallowing = settling();
    event->setAccepted(m_swallowing);
}

void SettleGuard::mouseMoveEvent(QMouseEvent* event)
{
    event->setAccepted(m_swallowing);
}

void SettleGuard::mouseReleaseEvent(QMouseEvent* event)
{
    event->setAccepted(m_swallowing);
    m_swallowing = false;
}

void SettleGuard::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click that lands while the row settles is swallowed as well.
    m_swallowing = m_swallowing || settling();
    event->setAccepted(m_swallowing);
}

void SettleGuard::mouseUngrabEvent()
{
    m_swallowing = false;
}

} // namespace velmora
