#pragma once
// The small painted parts of the guide's column: the step eyebrow, instruction rows, the ready summary card and the
// live status pill.
#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/focusable_button.h"
#include "app/gui/kit/motion.h"
#include "app/gui/kit/painted_text.h"
#include "app/gui/onboarding/guide_rules.h"

#include <QAbstractButton>
#include <QFont>
#include <QWidget>

#include <optional>

namespace quillo {

class Spinner;
class Tween;

// "STEP 2 OF 5" on a surface capsule.
class StepEyebrow final : public QWidget, public PaintedText {
    Q_OBJECT
public:
    explicit StepEyebrow(const QString& text, QWidget* parent = nullptr);
    QString text() const { return m_text; }
    QString spokenText() const override { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

// An instruction: a number badge beside a title and a wrapping detail. The clickable form picks a phone screen and
// shows as selected (card fill, strong outline, shadow, accent badge) while its screen is shown.
class InstructionRow final : public FocusableButton {
    Q_OBJECT
public:
    InstructionRow(int number, const QString& title, const QString& detail, bool clickable, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // 0 to 1 while the selected look fades in or out; the column paints the row's shadow at this strength.
    qreal selectionAmount() const;
    QString title() const { return m_title; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QRectF shape() const;
    void repaintWithShadow();

    int m_number;
    QString m_title;
    QString m_detail;
    bool m_clickable;
    bool m_selected = false;
    Tween* m_selection;
};

// The ready step's summary: phone, system, cable and Developer Mode lines, each with a green check.
class ReadySummaryCard final : public QWidget, public PaintedText {
    Q_OBJECT
public:
    explicit ReadySummaryCard(QWidget* parent = nullptr);
    void setRows(const QList<GuideReadyRow>& rows);
    const QList<GuideReadyRow>& rows() const { return m_rows; }
    // Each line as "label: value", one to a line.
    QString spokenText() const override;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<GuideReadyRow> m_rows;
};

// The live status: a check, a spinner or an idle dot beside the status sentence, tinted by state.
class GuideStatusPill final : public QWidget, public PaintedText {
    Q_OBJECT
public:
    explicit GuideStatusPill(QWidget* parent = nullptr);
    void setState(GuidePill state, const QString& text);
    GuidePill state() const { return m_state; }
    QString text() const { return m_text; }
    QString spokenText() const override { return m_text; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    qreal textWidthFor(int width) const;

    GuidePill m_state = GuidePill::idle;
    QString m_text;
    Spinner* m_spinner;
};

} // namespace quillo
