/*
 * Gives screen readers an interface for widgets that paint their own words, through one factory.
 * The factory answers only for the exact class asked about. A PaintedText widget reads as a label,
 * with role, name and description taken from it unless the widget sets its own. A PaintedParts
 * widget adds one child interface per spoken part after or before its child widgets. Each part
 * interface is registered when first asked for and is held by id until the parent interface is
 * destroyed, and it reads the widget's parts again at every question. announceWords() and
 * announceParts() post the events that tell readers to ask again.
 */
#include "app/gui/kit/painted_text.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>

namespace quillo {
namespace {

class PaintedTextAccessible final : public QAccessibleWidget {
public:
    // The role given here is the starting one; role() asks the widget each time, so a role changed
    // before announceWords() is heard.
    PaintedTextAccessible(QWidget* widget, const PaintedText* text)
        : QAccessibleWidget(widget, text->spokenRole())
        , m_text(text)
    {}

    QAccessible::Role role() const override { return m_text->spokenRole(); }

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name:
            // A name set on the widget itself wins over the painted words.
            return widget()->accessibleName().isEmpty() ? m_text->spokenText() : widget()->accessibleName();
        case QAccessible::Description:
            // Not the tooltip, as a plain widget's would be: a cut label's tooltip is its name again.
            return widget()->accessibleDescription().isEmpty() ? m_text->spokenDescription()
                                                               : widget()->accessibleDescription();
        default:
            // Every other kind of text comes from the plain widget interface.
            return QAccessibleWidget::text(kind);
        }
    }

private:
    const PaintedText* m_text;
};

// One painted stretch of words: a child with no object of its own, read afresh from its widget at every question.
class PaintedPartAccessible final : public QAccessibleInterface {
public:
    PaintedPartAccessible(QWidget* widget, const PaintedParts* parts, int index)
        : m_widget(widget)
        , m_parts(parts)
        , m_index(index)
    {}

    // When the widget's parts shrink, an interface past the new count turns invalid rather than
    // being deleted.
    bool isValid() const override { return m_widget && m_index < m_parts->spokenParts().size(); }
    // With no object, the interface is known only by the id it is registered under.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_widget ? m_widget->window()->windowHandle() : nullptr; }

    QAccessibleInterface* parent() const override
    {
        return m_widget ? QAccessible::queryAccessibleInterface(m_widget) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override { return kind == QAccessible::Name ? part().text : QString(); }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return part().role; }

    QRect rect() const override
    {
        if (!m_widget) {
            return {};
        }
        // Rounded outward to whole pixels, then moved to screen coordinates.
        const QRect box = part().rect.toAlignedRect();
        return QRect(m_widget->mapToGlobal(box.topLeft()), box.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !m_widget || !m_widget->isVisible();
        state.offscreen = state.invisible;
        state.readOnly = true;
        return state;
    }

private:
    SpokenPart part() const
    {
        // Worked out again on every call, so a part always shows what the widget has now.
        const QList<SpokenPart> parts = m_widget ? m_parts->spokenParts() : QList<SpokenPart>();
        // An index past the current parts gives empty words in the default StaticText role.
        return m_index < parts.size() ? parts[m_index] : SpokenPart{};
    }

    QPointer<QWidget> m_widget;
    const PaintedParts* m_parts;
    int m_index;
};

// A widget that paints parts: its child widgets and its parts, each part a child interface kept while the widget
// lives (a reader's bridge holds on to what it was given).
class PaintedPartsAccessible final : public QAccessibleWidget {
public:
    PaintedPartsAccessible(QWidget* widget, const PaintedParts* parts)
        : QAccessibleWidget(widget)
        , m_parts(parts)
    {}

    ~PaintedPartsAccessible() override
    {
        // Part interfaces are registered by id, so they are deleted with the parent interface and
        // not before.
        for (const QAccessible::Id id : std::as_const(m_partIds)) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    int childCount() const override { return QAccessibleWidget::childCount() + partCount(); }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        // `before` is the size of the first group. Example: with 2 parts first and 3 child
        // widgets, index 3 is child widget 1.
        const int before = m_parts->spokenPartsFirst() ? partCount() : QAccessibleWidget::childCount();
        if (m_parts->spokenPartsFirst()) {
            return index < before ? part(index) : QAccessibleWidget::child(index - before);
        }
        return index < before ? QAccessibleWidget::child(index) : part(index - before);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const int parts = partCount();
        const int widgets = QAccessibleWidget::childCount();
        // Only ids already made can match, and only those still within the current part count.
        for (int i = 0; i < parts && i < m_partIds.size(); ++i) {
            if (QAccessible::accessibleInterface(m_partIds[i]) == child) {
                return m_parts->spokenPartsFirst() ? i : widgets + i;
            }
        }
        const int widget = QAccessibleWidget::indexOfChild(child);
        // With parts first, a child widget's index moves up by the part count. Example: widget 0
        // with 2 parts becomes index 2.
        return widget < 0 || !m_parts->spokenPartsFirst() ? widget : parts + widget;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Scanned from the last child down, so where rectangles overlap the later child wins.
        for (int i = childCount() - 1; i >= 0; --i) {
            QAccessibleInterface* face = child(i);
            if (face && face->isValid() && face->rect().contains(x, y)) {
                return face;
            }
        }
        return nullptr;
    }

private:
    int partCount() const { return int(m_parts->spokenParts().size()); }

    QAccessibleInterface* part(int index) const
    {
        // Ids are made in order up to the one asked for, and each keeps its index. Later questions
        // about the same index get the same interface.
        while (m_partIds.size() <= index) {
            m_partIds.append(QAccessible::registerAccessibleInterface(
                new PaintedPartAccessible(widget(), m_parts, int(m_partIds.size()))));
        }
        return QAccessible::accessibleInterface(m_partIds[index]);
    }

    const PaintedParts* m_parts;
    mutable QList<QAccessible::Id> m_partIds;
};

QAccessibleInterface* paintedTextAccessible(const QString& className, QObject* object)
{
    // Asked once for the object's own class first; its base classes are asked only when no one answers.
    if (!object || !object->isWidgetType() || className != QLatin1StringView(object->metaObject()->className())) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    // A widget that implements both PaintedText and PaintedParts is read as text.
    if (const auto* text = dynamic_cast<const PaintedText*>(widget)) {
        return new PaintedTextAccessible(widget, text);
    }
    if (const auto* parts = dynamic_cast<const PaintedParts*>(widget)) {
        return new PaintedPartsAccessible(widget, parts);
    }
    return nullptr;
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

void announceParts(QWidget* widget)
{
    // ObjectReorder tells readers the list of children changed, so they count the parts again.
    QAccessibleEvent changed(widget, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&changed);
}

} // namespace quillo
