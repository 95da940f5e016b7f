#pragma once
// What the help sheets share: the fixed-width frame with its Done button on Return, the header with an optional
// chip, and the bounded box of selectable monospaced text.
#include "app/gui/kit/focus_ring.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/symbols.h"

#include <QWidget>

#include <functional>
#include <optional>

class QPlainTextEdit;
class QVBoxLayout;

namespace quillo {

class HoverableButton;

// A sheet's content: the sheet's padding and gaps between elements, a fixed width, and a closing row whose "Done"
// button is the default action (Return). It paints nothing: the sheet host's rounded window-coloured panel shows
// through.
class SheetFrame : public QWidget {
    Q_OBJECT
public:
    SheetFrame(int width, std::function<void()> onDone, QWidget* parent = nullptr);
    QVBoxLayout* body() const { return m_body; }
    HoverableButton* doneButton() const { return m_done; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QVBoxLayout* m_body;
    HoverableButton* m_done;
};

// A title over a wrapping subtitle, after an optional chip.
QWidget* makeSheetHeader(std::optional<SymbolName> icon, const QString& title, const QString& subtitle);

// A rounded surface box holding read-only, selectable monospaced text that scrolls within a height, under the
// window's slim scroll indicator. The text takes the keyboard (to select and scroll); the box shows the ring.
class TextBox : public QWidget {
    Q_OBJECT
public:
    enum class Sizing {
        // The padding stays put around a scrolling view at most `height` tall.
        viewAtMost,
        // The box is exactly `height` tall and its padding scrolls with the text.
        boxExactly,
    };
    static constexpr int padding = style::Spacing::textBoxPadding;

    TextBox(const style::TextRole& role, Sizing sizing, int height, QWidget* parent = nullptr);
    // A box exactly `height` tall that gives up height, down to this, where its sheet lacks the room for it.
    void setShrinksTo(int minimumHeight);
    void setText(const QString& text);
    QString text() const;
    QPlainTextEdit* edit() const { return m_edit; }
    // What screen readers call the text (the box has no label of its own).
    void setName(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyColors();
    QPlainTextEdit* m_edit;
    KeyboardFocus m_keyboardFocus;
};

} // namespace quillo
