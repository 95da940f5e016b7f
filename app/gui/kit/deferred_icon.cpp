/*
 * Hands out a QIcon whose engine builds the real icon only when it is first painted, measured or
 * turned into a pixmap. Every copy of the engine holds the same shared source, so the maker runs
 * once for all of them. Each engine call then forwards to the built icon.
 */
#include "app/gui/kit/deferred_icon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <memory>
#include <utility>

namespace quillo {
namespace {

// The made icon, shared by the engine's copies (a copied QIcon that is changed clones its engine).
struct DeferredIconSource {
    std::function<QIcon()> make;
    QIcon made;
    bool isMade = false;

    const QIcon& icon()
    {
        if (!isMade) {
            made = make();
            isMade = true;
            // Dropping the maker once it has run frees whatever it captured.
            make = nullptr;
        }
        return made;
    }
};

class DeferredIconEngine final : public QIconEngine {
public:
    DeferredIconEngine(std::shared_ptr<DeferredIconSource> source, QList<QSize> sizes)
        : m_source(std::move(source))
        , m_sizes(std::move(sizes))
    {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        made().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return made().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // Asked without a scale, the pixmap is made at a device pixel ratio of 1.
        return made().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // The made icon multiplies the size by the scale again.
        return made().pixmap(QSize(qRound(size.width() / scale), qRound(size.height() / scale)), scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        // Sizes given up front answer without building the icon; with none given, the icon is
        // built so it can be asked.
        return m_sizes.isEmpty() ? made().availableSizes(mode, state) : m_sizes;
    }
    // Fixed at false, so a check for null never runs the maker.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("quillo.deferred"); }
    // The copy shares the same source, so a cloned engine uses the same built icon.
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    const QIcon& made() { return m_source->icon(); }

    std::shared_ptr<DeferredIconSource> m_source;
    QList<QSize> m_sizes;
};

} // namespace

QIcon deferredIcon(std::function<QIcon()> make, QList<QSize> sizes)
{
    auto source = std::make_shared<DeferredIconSource>();
    source->make = std::move(make);
    return QIcon(new DeferredIconEngine(std::move(source), std::move(sizes)));
}

} // namespace quillo
