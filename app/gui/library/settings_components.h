#pragma once
// The pieces of the Settings page: a label/value fact row, a whole-row link with chip and chevron, the card
// that holds link rows (clipping their hover fill to its corners), and one appearance tile with its drawn
// mini window.
#include "app/core/model/modes.h"
#include "app/gui/kit/card_surface.h"
#include "app/gui/kit/focusable_button.h"
#include "app/gui/kit/style/radii.h"
#include "app/gui/kit/style/strokes.h"
#include "app/gui/kit/symbols.h"

#include <QAbstractButton>
#include <QWidget>

namespace quillo {

class ChoiceState;
class ParagraphLabel;

class InfoRow : public QWidget {
    Q_OBJECT
public:
    InfoRow(const QString& label, const QString& value, QWidget* parent = nullptr);
    QString value() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ParagraphLabel* m_value;
};

class LinkRow : public FocusableButton {
    Q_OBJECT
public:
    LinkRow(SymbolName icon, const QString& title, const QString& subtitle, const QString& actionTitle,
            QWidget* parent = nullptr);
    bool hovering() const { return m_hovering; }
    QString subtitle() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovering(bool hovering);
    bool m_hovering = false;
    ParagraphLabel* m_subtitle;
};

// The help card: link rows with hairlines between them, hover fills cut by the card's rounded corners.
class LinkCard : public CardSurface {
    Q_OBJECT
public:
    explicit LinkCard(QWidget* parent = nullptr);
    void addRow(LinkRow* row);
    // The card inside its outline, and that shape's corner radius: the rows' hover fills and rings keep within it.
    QRectF insideOutline() const;
    static constexpr qreal insideOutlineRadius = style::Radius::settingsCard - style::Stroke::hairline;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<LinkRow*> m_rows;
};

class AppearanceTile : public FocusableButton {
    Q_OBJECT
public:
    explicit AppearanceTile(AppearanceMode mode, QWidget* parent = nullptr);
    AppearanceMode mode() const { return m_mode; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // It shows its owner's choice (see choice_state.h): a click never flips it.
    void nextCheckState() override {}

private:
    AppearanceMode m_mode;
    bool m_selected = false;
    ChoiceState* m_choice;
};

} // namespace quillo
