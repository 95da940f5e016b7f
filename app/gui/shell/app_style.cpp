#include "app/gui/shell/app_style.h"

#include "app/gui/kit/deferred_icon.h"

#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>

namespace quillo {
namespace {

// The menu bar asks for its overflow button's icon as it is made. Fusion reads it from an image file, and
// reading the first image file makes Qt try every image-format plugin it has (loading each, and the libraries
// behind them) on the window's first frame, for a button that shows only when the bar is too narrow for its menus.
class AppStyle final : public QProxyStyle {
public:
    explicit AppStyle(QStyle* fusion)
        : QProxyStyle(fusion)
    {}

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        const bool overflow =
            which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton;
        if (!overflow || option) {
            return QProxyStyle::standardIcon(which, option, widget);
        }
        // Fusion draws these from the layout direction alone, never from the widget.
        const QPointer<QStyle> base(baseStyle());
        return deferredIcon([base, which] { return base ? base->standardIcon(which) : QIcon(); });
    }
};

} // namespace

QStyle* makeAppStyle()
{
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    return fusion ? new AppStyle(fusion) : nullptr;
}

} // namespace quillo
