#include "app/gui/kit/painted_text.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace quillo {
namespace {

class PaintedTextAccessible final : public QAccessibleWidget {
public:
    PaintedTextAccessible(QWidget* widget, const PaintedText* text)
        : QAccessibleWidget(widget, text->spokenRole())
        , m_text(text)
    {}

    QAccessible::Role role() const override { return m_text->spokenRole(); }

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name:
            return widget()->accessibleName().isEmpty() ? m_text->spokenText() : widget()->accessibleName();
        case QAccessible::Description:
            // Not the tooltip, as a plain widget's would be: a cut label's tooltip is its name again.
            return widget()->accessibleDescription().isEmpty() ? m_text->spokenDescription()
                                                               : widget()->accessibleDescription();
        default:
            return QAccessibleWidget::text(kind);
        }
    }

private:
    const PaintedText* m_text;
};

QAccessibleInterface* paintedTextAccessible(const QString& className, QObject* object)
{
    // Asked once for the object's own class first; its base classes are asked only when no one answers.
    if (!object || !object->isWidgetType() || className != QLatin1StringView(object->metaObject()->className())) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    const auto* text = dynamic_cast<const PaintedText*>(widget);
    return text ? new PaintedTextAccessible(widget, text) : nullptr;
}

} // namespace

void readPaintedTexts()
{
    QAccessible::installFactory(&paintedTextAccessible);
}

void announceWords(QWidget* widget)
{
    QAccessibleEvent changed(widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

} // namespace quillo
