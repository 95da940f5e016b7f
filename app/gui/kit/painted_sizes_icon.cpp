#include "app/gui/kit/painted_sizes_icon.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <memory>
#include <optional>
#include <utility>

namespace quillo {
namespace {

// The sizes and what is kept of them, shared by the engine's copies (a copied QIcon that is changed clones its engine).
struct PaintedSizes {
    std::function<QImage(int)> paint;
    QList<int> sides;
    int keptUpTo = 0;
    QHash<int, QIcon> kept;

    // The side an icon holding every size picks for a request: the smallest whose area covers the requested area,
    // else the largest.
    int sideFor(const QSize& requested) const
    {
        const qint64 wanted = qint64(requested.width()) * requested.height();
        int best = 0;
        for (const int side : sides) {
            const qint64 area = qint64(side) * side;
            const qint64 bestArea = qint64(best) * best;
            const bool covers = area >= wanted;
            const bool bestCovers = best > 0 && bestArea >= wanted;
            if (best == 0 || (covers && (!bestCovers || area < bestArea)) ||
                (!covers && !bestCovers && area > bestArea)) {
                best = side;
            }
        }
        return best;
    }

    // A large size asked for as it is, as a new painting: through an icon, Qt's pixmap cache would keep it.
    std::optional<QPixmap> paintedAsItIs(const QSize& requested, QIcon::Mode mode)
    {
        const int side = requested.width();
        if (mode != QIcon::Normal || requested.height() != side || side <= keptUpTo || !sides.contains(side)) {
            return std::nullopt;
        }
        return QPixmap::fromImage(paint(side));
    }

    // An icon of that one side: it answers the request as an icon of every side would.
    QIcon iconFor(const QSize& requested)
    {
        const int side = sideFor(requested);
        if (const auto found = kept.constFind(side); found != kept.constEnd()) {
            return *found;
        }
        const QIcon icon(QPixmap::fromImage(paint(side)));
        if (side <= keptUpTo) {
            kept.insert(side, icon);
        }
        return icon;
    }
};

class PaintedSizesEngine final : public QIconEngine {
public:
    explicit PaintedSizesEngine(std::shared_ptr<PaintedSizes> sizes)
        : m_sizes(std::move(sizes))
    {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        m_sizes->iconFor(rect.size() * ratio).paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_sizes->iconFor(size).actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        if (std::optional<QPixmap> painted = m_sizes->paintedAsItIs(size, mode)) {
            return *painted;
        }
        return m_sizes->iconFor(size).pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        if (std::optional<QPixmap> painted = m_sizes->paintedAsItIs(size, mode)) {
            return *painted; // the icon that asked sets its pixel ratio
        }
        // `size` is in device pixels; the one-size icon multiplies the size it is given by the scale again.
        return m_sizes->iconFor(size).pixmap(QSize(qRound(size.width() / scale), qRound(size.height() / scale)), scale,
                                             mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const int side : m_sizes->sides) {
            sizes.append(QSize(side, side));
        }
        return sizes;
    }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("quillo.paintedSizes"); }
    QIconEngine* clone() const override { return new PaintedSizesEngine(m_sizes); }

private:
    std::shared_ptr<PaintedSizes> m_sizes;
};

} // namespace

QIcon paintedSizesIcon(std::function<QImage(int side)> paint, QList<int> sides, int keptUpTo)
{
    auto sizes = std::make_shared<PaintedSizes>();
    sizes->paint = std::move(paint);
    sizes->sides = std::move(sides);
    sizes->keptUpTo = keptUpTo;
    return QIcon(new PaintedSizesEngine(std::move(sizes)));
}

} // namespace quillo
