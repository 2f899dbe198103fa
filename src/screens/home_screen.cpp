#include "screens/home_screen.h"

#include <algorithm>
#include <cmath>

#include "services/settings_store.h"

namespace velmora {

namespace {

// The saved order first (unknown and repeated ids skipped), then the rest in catalogue order.
std::vector<const ShapeDef*> ordered(const QStringList& savedOrder)
{
    std::vector<const ShapeDef*> result;
    result.reserve(shapeDefs().size());
    const auto contains = [&](const ShapeDef* def) {
        return std::find(result.begin(), result.end(), def) != result.end();
    };
    for (const QString& id : savedOrder) {
        const ShapeDef* def = shapeDefById(id.toStdString());
        if (def && !contains(def))
            result.push_back(def);
    }
    for (const ShapeDef& def : shapeDefs()) {
        if (!contains(&def))
            result.push_back(&def);
    }
    return result;
}

} // namespace

QString ShapeCatalogue::nameOf(const QString& shapeId)
{
    const ShapeDef* def = shapeDefById(shapeId.toStdString());
    return def ? QString::fromStdString(def->name) : QString();
}

int ShapeListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_shapes.size());
}

QVariant ShapeListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ShapeDef& def = *m_shapes[static_cast<std::size_t>(index.row())];
    switch (role) {
    case ShapeIdRole: return QString::fromStdString(def.id());
    case NameRole:
    case Qt::DisplayRole: return QString::fromStdString(def.name);
    case HomeRole: return QVariant::fromValue(parent());
    default: return {};
    }
}

QHash<int, QByteArray> ShapeListModel::roleNames() const
{
    return {{ShapeIdRole, "shapeId"}, {NameRole, "name"}, {HomeRole, "home"}};
}

void ShapeListModel::reset(std::vector<const ShapeDef*> shapes)
{
    beginResetModel();
    m_shapes = std::move(shapes);
    endResetModel();
}

void ShapeListModel::move(int from, int to)
{
    if (from == to)
        return;
    // Qt's destination counts rows before the move, so moving down names the row after it.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    const ShapeDef* moved = m_shapes[static_cast<std::size_t>(from)];
    m_shapes.erase(m_shapes.begin() + from);
    m_shapes.insert(m_shapes.begin() + to, moved);
    endMoveRows();
}

HomeScreenState::HomeScreenState(QObject* parent) : HomeScreenState(SettingsStore::instance(), parent) {}

HomeScreenState::HomeScreenState(SettingsStore& settings, QObject* parent)
    : QObject(parent), m_settings(settings), m_model(this)
{
    m_model.reset(ordered(m_settings.shapeOrder()));
    // The order is computed once; later notifications only redraw the layout.
    connect(&m_settings, &SettingsStore::changed, this, &HomeScreenState::layoutChanged);
}

bool HomeScreenState::isGrid() const
{
    return m_settings.homeIsGrid();
}

QString HomeScreenState::layoutToggleIcon() const
{
    return isGrid() ? QStringLiteral("view_list") : QStringLiteral("grid_view");
}

QString HomeScreenState::layoutToggleTooltip() const
{
    return isGrid() ? QStringLiteral("List view") : QStringLiteral("Grid view");
}

QStringList HomeScreenState::shapeIds() const
{
    QStringList ids;
    for (const ShapeDef* def : m_model.shapes())
        ids << QString::fromStdString(def->id());
    return ids;
}

QString HomeScreenState::shapeIdAt(int row) const
{
    const auto& shapes = m_model.shapes();
    if (row < 0 || row >= static_cast<int>(shapes.size()))
        return {};
    return QString::fromStdString(shapes[static_cast<std::size_t>(row)]->id());
}

void HomeScreenState::toggleLayout()
{
    m_settings.setHomeIsGrid(!m_settings.homeIsGrid());
}

void HomeScreenState::move(int from, int to)
{
    const int count = m_model.rowCount();
    if (from < 0 || from >= count || to < 0 || to > count)
        return;
    if (from < to)
        --to;
    m_model.move(from, to);
    persistOrder();
}

void HomeScreenState::persistOrder()
{
    m_settings.setShapeOrder(shapeIds());
}

} // namespace velmora

namespace velmora {

void HomeScreenState::beginDrag(int row)
{
    m_dragFrom = m_dropTo = (row >= 0 && row < m_model.rowCount()) ? row : -1;
    emit dragChanged();
}

void HomeScreenState::dragOver(qreal centreY, qreal rowHeight)
{
    if (m_dragFrom < 0 || rowHeight <= 0)
        return;
    const int over = std::clamp(static_cast<int>(std::floor(centreY / rowHeight)), 0, m_model.rowCount() - 1);
    // Targets count rows before the dragged one is taken out.
    const int to = over > m_dragFrom ? over + 1 : over;
    if (to != m_dropTo) {
        m_dropTo = to;
        emit dragChanged();
    }
}

void HomeScreenState::endDrag()
{
    const int from = m_dragFrom;
    const int to = m_dropTo;
    // Dropped where it started: nothing moved, nothing to write.
    if (from >= 0 && to >= 0 && to != from && to != from + 1)
        move(from, to);
    m_dragFrom = m_dropTo = -1;
    emit dragChanged();
}

int HomeScreenState::displacement(int row) const
{
    if (m_dragFrom < 0 || m_dropTo < 0 || row == m_dragFrom)
        return 0;
    const int landing = m_dropTo > m_dragFrom ? m_dropTo - 1 : m_dropTo;
    if (row > m_dragFrom && row <= landing)
        return -1;
    if (row < m_dragFrom && row >= landing)
        return 1;
    return 0;
}

void HomeScreenState::open(int row)
{
    const QString id = shapeIdAt(row);
    if (!id.isEmpty())
        emit openRequested(id);
}

} // namespace velmora
