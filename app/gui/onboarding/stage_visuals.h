#pragma once
// The illustrations on the guide's stage, one widget per step: welcome cards, the cable diagram, the drawn phone
// with its screen switcher (trust and Developer Mode) and the ready badge. They draw what they are given and
// hold no model state; only the switcher under the phone is clickable. Screen readers read the words each one
// paints, where it paints them.
#include "app/gui/kit/color_scheme.h"
#include "app/gui/kit/painted_text.h"
#include "app/gui/onboarding/guide_rules.h"

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>

#include <functional>

class QPainter;

namespace quillo {

// The row of labelled capsules under the phone. Clicking one reports its position; the owner stores it and calls
// setSelected (a position that matches no capsule marks none).
class ScreenSwitcher final : public QWidget {
    Q_OBJECT
public:
    explicit ScreenSwitcher(const QStringList& labels, QWidget* parent = nullptr);
    void setSelected(int index);
    int selected() const { return m_selected; }
    QAbstractButton* capsule(int index) const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void chosen(int index);

private:
    QList<QAbstractButton*> m_capsules;
    int m_selected = 0;
};

// The drawn phone and its switcher. The painter paints the screen for the shown index; readers hear the screen's
// words, one to a line, on the phone's screen.
class PhoneStage final : public QWidget, public PaintedParts {
    Q_OBJECT
public:
    using ScreenPainter = std::function<void(QPainter&, const QRectF& content, int index, ColorScheme scheme)>;
    using ScreenWords = std::function<QStringList(int index)>;
    PhoneStage(const QStringList& labels, ScreenPainter screen, ScreenWords words, QWidget* parent = nullptr);
    void setScreen(int index);
    int screen() const { return m_screen; }
    ScreenSwitcher* switcher() const { return m_switcher; }
    // Where the phone is drawn, in the widget.
    QRectF phoneRect() const;
    QList<SpokenPart> spokenParts() const override;
    bool spokenPartsFirst() const override { return true; }

Q_SIGNALS:
    void screenChosen(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ScreenPainter m_paintScreen;
    ScreenWords m_words;
    ScreenSwitcher* m_switcher;
    int m_screen = 0;
};

class WelcomeVisual final : public QWidget, public PaintedParts {
    Q_OBJECT
public:
    explicit WelcomeVisual(QWidget* parent = nullptr);
    QList<SpokenPart> spokenParts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Layout;
    Layout layout() const;
};

class ConnectVisual final : public QWidget, public PaintedParts {
    Q_OBJECT
public:
    explicit ConnectVisual(QWidget* parent = nullptr);
    void setDiagram(const ConnectDiagram& diagram);
    const ConnectDiagram& diagram() const { return m_diagram; }
    QList<SpokenPart> spokenParts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Layout;
    Layout layout() const;
    qreal statusHeight() const;
    // The status under the card, a line at a time: where each is drawn and its words (whole, where the painting cuts
    // them).
    QList<SpokenPart> statusLines(qreal top, qreal height) const;
    void paintCable(QPainter& painter, const QRectF& cable);
    void paintStatus(QPainter& painter, qreal top, qreal height);

    ConnectDiagram m_diagram;
};

class ReadyVisual final : public QWidget, public PaintedParts {
    Q_OBJECT
public:
    explicit ReadyVisual(QWidget* parent = nullptr);
    QList<SpokenPart> spokenParts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Layout;
    Layout layout() const;
};

} // namespace quillo
