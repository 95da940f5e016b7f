/*
 * Builds the About sheet inside a SheetFrame: an identity block (logo mark, name, version and a
 * one-line description), a card of two facts separated by an inset hairline, and a titled box of
 * open-source notices. The notices box is made in the initialiser list, so noticesSection only
 * configures and places it, and noticesBox can hand it out. identity, factsCard and noticesSection
 * each return a new layout or widget, which the constructor adds to the frame's body in that
 * order, the top-to-bottom order on screen. doneButton reaches the frame's button through the
 * stored frame.
 */
#include "app/gui/library/about_sheet.h"

#include "app/gui/kit/brand_logo_mark.h"
#include "app/gui/kit/display_components.h"
#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/radii.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/strokes.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/kit/typography.h"
#include "app/gui/library/notices_text.h"
#include "app/gui/library/settings_texts.h"
#include "app/gui/library/sheet_parts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace quillo {
namespace {

// The facts card: surface at 0.6 in a rounded rectangle with a border.
class FactsCard : public QWidget {
public:
    // The object name lets the card be looked up by name, for example with findChild.
    FactsCard() { setObjectName(QStringLiteral("aboutFacts")); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Insetting by half a pixel keeps a stroke centred on the edge inside the widget rather
        // than half outside it.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // drawPath fills with this brush and strokes the border with the pen in the same call.
        painter.setBrush(withOpacity(brandColor(BrandColor::surface, this), 0.6));
        painter.setPen(QPen(brandColor(BrandColor::border, this), style::Stroke::hairline));
        painter.drawPath(preparedRoundedRect(box, style::Radius::sheetSection));
    }
};

// One fact row: an icon chip beside a title stacked over a paragraph, padded evenly on all four
// sides.
QWidget* fact(SymbolName symbol, const QString& title, const QString& text)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(style::Spacing::aboutFactPadding, style::Spacing::aboutFactPadding,
                               style::Spacing::aboutFactPadding, style::Spacing::aboutFactPadding);
    layout->setSpacing(style::Spacing::aboutFactChipGap);
    // AlignTop keeps the chip level with the title when the paragraph wraps onto several lines.
    layout->addWidget(new IconChip(symbol, BrandColor::text, 32), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(style::Spacing::aboutFactTextGap);
    texts->addWidget(new ElidedLabel(title, brandFont(style::TypeScale::settingsRowTitle), BrandColor::text));
    texts->addWidget(new ParagraphLabel(text, brandFont(style::TypeScale::settingsRowDetail), BrandColor::secondary));
    // Stretch 1 gives the text column all the width the chip leaves, which the paragraph needs in
    // order to wrap.
    layout->addLayout(texts, 1);
    return row;
}

} // namespace

AboutSheet::AboutSheet(std::function<void()> close, QWidget* parent)
    : QWidget(parent)
    , m_notices(new TextBox(style::TypeScale::noticesText, TextBox::Sizing::boxExactly, 150))
{
    setObjectName(QStringLiteral("aboutSheet"));
    // Screen readers name the sheet as the command that opens it does: "Quillo" alone would say no more than the
    // window's own name.
    setWindowTitle(QStringLiteral("About Quillo"));
    // The close callback moves into the frame.
    auto* frame = new SheetFrame(520, std::move(close));
    // Kept as a QWidget; doneButton casts it back to the SheetFrame it always holds.
    m_frame = frame;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    // The order of these three calls is the order of the sections on screen.
    frame->body()->addLayout(identity());
    frame->body()->addWidget(factsCard());
    frame->body()->addLayout(noticesSection());
}

QVBoxLayout* AboutSheet::identity()
{
    auto* identity = new QVBoxLayout;
    // Only a top margin; the sides come from the frame's body.
    identity->setContentsMargins(0, style::Spacing::aboutIdentityTop, 0, 0);
    identity->setSpacing(style::Spacing::aboutIdentityGap);
    auto* mark = new BrandLogoMark(style::Controls::panels.aboutBrandMark);
    mark->setObjectName(QStringLiteral("aboutLogoMark"));
    identity->addWidget(mark, 0, Qt::AlignHCenter);
    auto* names = new QVBoxLayout;
    names->setSpacing(style::Spacing::aboutNameGap);
    auto* name = new ElidedLabel(QStringLiteral("Quillo"), brandFont(style::TypeScale::aboutAppName), BrandColor::text);
    name->setObjectName(QStringLiteral("aboutName"));
    // The heading role lets screen readers announce the name as a heading rather than as plain
    // text.
    name->setAccessibleRole(QAccessible::Heading);
    name->setAlignment(Qt::AlignCenter);
    auto* version = new ElidedLabel(QStringLiteral("Version ") + appVersion(),
                                    brandFont(style::TypeScale::aboutVersion), BrandColor::secondary);
    version->setObjectName(QStringLiteral("aboutVersion"));
    version->setAlignment(Qt::AlignCenter);
    names->addWidget(name);
    names->addWidget(version);
    identity->addLayout(names);
    auto* description = new ParagraphLabel(QStringLiteral("Location simulation for your iPhone, from your computer."),
                                           brandFont(style::TypeScale::aboutDescription), BrandColor::secondary);
    description->setAlignment(Qt::AlignHCenter);
    identity->addWidget(description);
    return identity;
}

QWidget* AboutSheet::factsCard()
{
    auto* facts = new FactsCard;
    auto* factStack = new QVBoxLayout(facts);
    factStack->setContentsMargins(0, 0, 0, 0);
    // No spacing and no margins: each fact row carries its own padding, and the separator row sits
    // flush between them.
    factStack->setSpacing(0);
    factStack->addWidget(fact(SymbolName("lock.shield"), QStringLiteral("Private by design"),
                              QStringLiteral("Your places and routes stay on this computer. Coordinates are never "
                                             "sent to our servers.")));
    // The hairline gets a row widget of its own, so a left-only margin can inset it while its
    // right end still reaches the card's edge.
    auto* separator = new QWidget;
    auto* inset = new QHBoxLayout(separator);
    inset->setContentsMargins(style::Spacing::aboutSeparatorInset, 0, 0, 0);
    inset->addWidget(new Hairline);
    factStack->addWidget(separator);
    factStack->addWidget(fact(SymbolName("exclamationmark.circle"), QStringLiteral("Know the limits"),
                              QStringLiteral("USB only for now. The system marks the location as simulated, and "
                                             "other apps may behave differently.")));
    return facts;
}

QVBoxLayout* AboutSheet::noticesSection()
{
    auto* notices = new QVBoxLayout;
    notices->setSpacing(style::Spacing::sectionItemGap);
    const QString noticesTitle = QStringLiteral("Open source licences");
    notices->addWidget(new SectionEyebrow(noticesTitle));
    m_notices->setObjectName(QStringLiteral("aboutNotices"));
    // The same title string serves both as the visible eyebrow and as the box's name.
    m_notices->setName(noticesTitle);
    // In a short window the notices give up height; every gap and padding of the sheet keeps its size.
    m_notices->setShrinksTo(100);
    m_notices->setText(readNotices());
    notices->addWidget(m_notices);
    return notices;
}

HoverableButton* AboutSheet::doneButton() const
{
    // The static_cast holds because the constructor always stores the SheetFrame it made in
    // m_frame.
    return static_cast<SheetFrame*>(m_frame)->doneButton();
}

} // namespace quillo
