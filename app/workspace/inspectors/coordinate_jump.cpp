/*
 * Content of the coordinate popover: a heading, a field, a hidden error line and Cancel and Jump
 * buttons. Return in the field and the Jump button both run jump(), which parses the text with
 * Geocoder::parseCoordinate; a failure shows the error line and turns the field's border red,
 * while a success picks the coordinate, moves the map focus and asks to close. Cancel only asks to
 * close; the closing itself is left to whoever listens to closeRequested.
 */
#include "app/workspace/inspectors/coordinate_jump.h"

#include "app/appmodel/app_model.h"
#include "app/model/geocoder.h"
#include "app/shell/design/brand_color.h"
#include "app/shell/design/continuous_corners.h"
#include "app/shell/design/hoverable_button.h"
#include "app/shell/design/text_labels.h"
#include "app/shell/design/typography.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace quillo {

CoordinateJump::CoordinateJump(AppModel& model, const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("coordinateJump"));
    setFixedWidth(290);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(12);

    auto* heading = new QVBoxLayout;
    heading->setSpacing(3);
    heading->addWidget(
        new ElidedLabel(QStringLiteral("Jump to coordinates"), brandFont(14, QFont::DemiBold), BrandColor::text, this));
    auto* detail = new ParagraphLabel(QStringLiteral("Paste latitude and longitude, or a Google or Apple Maps link."),
                                      brandFont(12), BrandColor::secondary, 0, this);
    // The paragraph gets the height it needs at the inner width, 290 minus two 16-pixel margins,
    // 258, so its wrapped text is not cut under the fixed width.
    detail->setMinimumHeight(detail->heightForWidth(290 - 32));
    heading->addWidget(detail);
    stack->addLayout(heading);

    m_field = new QLineEdit(text, this);
    m_field->setObjectName(QStringLiteral("coordinateField"));
    m_field->setPlaceholderText(QStringLiteral("35.6595, 139.7004"));
    m_field->setFont(monoFont(13));
    m_field->setFrame(false);
    m_field->setFixedHeight(36);
    m_field->setTextMargins(11, 0, 11, 0);
    // The rounded field is painted behind a transparent edit.
    QPalette clear = m_field->palette();
    // With a transparent base the edit shows the rounded shape that paintEvent draws at its
    // geometry.
    clear.setColor(QPalette::Base, Qt::transparent);
    m_field->setPalette(clear);
    connect(m_field, &QLineEdit::returnPressed, this, &CoordinateJump::jump);
    stack->addWidget(m_field);

    m_errorLine = new QuietTextButton(QStringLiteral("Enter valid coordinates like 35.6595, 139.7004"),
                                      SymbolName("exclamationmark.circle"), BrandColor::error, this);
    m_errorLine->setObjectName(QStringLiteral("coordinateError"));
    m_errorLine->setFocusPolicy(Qt::NoFocus);
    // The error line only displays a message: it takes no focus and lets clicks fall through.
    m_errorLine->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_errorLine->hide();
    stack->addWidget(m_errorLine);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto* cancel = new HoverableButton(QStringLiteral("Cancel"), MiniButtonStyle{false}, this);
    cancel->setObjectName(QStringLiteral("coordinateCancel"));
    auto* go = new HoverableButton(QStringLiteral("Jump"), MiniButtonStyle{true}, this);
    go->setObjectName(QStringLiteral("coordinateJumpButton"));
    buttons->addWidget(cancel);
    buttons->addWidget(go);
    stack->addLayout(buttons);
    connect(cancel, &QAbstractButton::clicked, this, &CoordinateJump::closeRequested);
    connect(go, &QAbstractButton::clicked, this, &CoordinateJump::jump);
}

void CoordinateJump::jump()
{
    const std::optional<Coordinate> coordinate = Geocoder::parseCoordinate(m_field->text());
    if (!coordinate) {
        // Only the popover reports it: the selection and the map stay as they were.
        setError(true);
        return;
    }
    m_model.pick(*coordinate);
    // mapFocus is advanced by one, so it takes a new value even when the same coordinate is jumped
    // to twice.
    m_model.setMapFocus(m_model.mapFocus() + 1);
    // Clears any error left by an earlier failed attempt before asking to close.
    setError(false);
    Q_EMIT closeRequested();
}

void CoordinateJump::setError(bool error)
{
    m_error = error;
    m_errorLine->setVisible(error);
    update();
}

void CoordinateJump::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The field's rectangle is inset by half a pixel so the 1-pixel stroke lies on pixel centres,
    // with a continuous corner of radius 10.
    const QPainterPath shape = continuousRoundedRect(QRectF(m_field->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 10);
    painter.fillPath(shape, ColorRef(BrandColor::surface).resolve(this));
    painter.strokePath(shape, QPen(ColorRef(m_error ? BrandColor::error : BrandColor::border).resolve(this), 1));
}

} // namespace quillo
