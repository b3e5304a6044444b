// Screens of panels and cards: an account settings page, a low-contrast grey admin page, and a
// dashboard of coloured cards, badges and chips.

#include "quality/ScreenKinds.h"

#include <QLinearGradient>

using Align = ScreenCanvas::Align;

namespace Kinds {

// Paints three stacked cards beside the navigation, with a few loose lines below. The vertical
// positions are fixed: the cards span 50 to 270, 290 to 440 and 460 to 630, and the last baseline
// is 714, so the canvas must be taller than that. Only widths follow the canvas.
void settings(ScreenCanvas& canvas, Content& content, const Look& look)
{
    // Painted first, because each later fill covers what is already there; the same holds for
    // every card and its text.
    canvas.fill(QRectF(0, 0, canvas.width(), canvas.height()), look.background);
    ScreenParts::titleBar(canvas, look, content.chance(0.5) ? "Settings" : "Налаштування");
    ScreenParts::navigation(canvas, look, QRectF(0, 32, 230, canvas.height() - 32),
        {"Account", "Безпека", "Notifications", "Billing", "Privacy", "Про програму"}, 0);
    // Kept in a variable so that the avatar, the name and the first address all come from one
    // person.
    const Content::Person person = content.person();
    const double left = 270;
    // The cards reach 10 beyond this span on both sides. At a canvas width of 1280 it is 970, and
    // the cards run from 260 to 1250.
    const double width = canvas.width() - left - 40;
    canvas.fill(QRectF(left - 10, 50, width + 20, 220), look.surface, 12);
    ScreenParts::avatar(canvas, look, QPointF(left + 40, 100), 34, person.name);
    canvas.text(QPointF(left + 90, 96), person.name, look.font(20, QFont::DemiBold), look.text);
    canvas.text(QPointF(left + 90, 118), content.email(person), look.font(14), look.muted);
    double y = ScreenParts::field(canvas, look, QPointF(left + 10, 150), width / 2 - 20, "Phone", content.phone());
    // The two fields share the card with a gap of 20: at width 970 the first covers 280 to 745 and
    // this one 765 to 1220.
    ScreenParts::field(canvas, look, QPointF(left + width / 2 + 10, 150), width / 2 - 30, "Recovery e-mail", content.email());

    y = 300;
    canvas.fill(QRectF(left - 10, y - 10, width + 20, 150), look.surface, 12);
    canvas.text(QPointF(left + 10, y + 20), content.chance(0.5) ? "Billing" : "Оплата", look.font(17, QFont::DemiBold), look.text);
    canvas.text(QPointF(left + 10, y + 50), "Plan: Pro — " + content.amount() + " / month", look.font(14), look.text);
    canvas.text(QPointF(left + 10, y + 74), "Next payment " + content.date() + " from card " + content.maskedCard(), look.font(14), look.muted);
    canvas.text(QPointF(left + 10, y + 98), "Billing account " + content.accountId(), look.font(14), look.muted);
    ScreenParts::chip(canvas, QPointF(left + width - 110, y + 30), "Change plan", look.font(13, QFont::DemiBold), look.accent, Qt::white, 32);

    y = 470;
    canvas.fill(QRectF(left - 10, y - 10, width + 20, 170), look.surface, 12);
    const QStringList options = {"Two-factor authentication", "Email receipts to " + content.email(), "SMS alerts to " + content.phone(),
        "Сповіщення о " + content.time()};
    // Rows are 38 apart, so the four baselines are 494, 532, 570 and 608, inside the card that
    // ends at 630. A fifth option would need a taller card.
    for (int i = 0; i < options.size(); ++i) {
        canvas.text(QPointF(left + 10, y + 24 + i * 38), options[i], look.font(14), look.text);
        ScreenParts::toggle(canvas, QPointF(left + width - 50, y + 8 + i * 38), content.chance(0.6), look.accent, look.border);
    }
    y = 670;
    canvas.text(QPointF(left + 10, y), "Version " + content.version() + " (build " + QString::number(content.between(100, 9999)) + ")",
        look.font(13), look.muted);
    // The whole part is at most 49 and the decimal one digit, so the figure stays below the 50 GB
    // it is compared with.
    canvas.text(QPointF(left + 10, y + 22), "Storage: " + QString::number(content.between(1, 49)) + "." + QString::number(content.between(0, 9))
        + " GB of 50 GB used", look.font(13), look.muted);
    canvas.text(QPointF(left + 10, y + 44), "Last sync " + content.date() + " " + content.time() + " · Device ID " + content.longNumber(),
        look.font(13), look.muted);
}

// Takes only the fonts and the dark flag from the look; the colours are its own, so a change of
// theme colours does not reach this screen.
void greyOnGrey(ScreenCanvas& canvas, Content& content, const Look& look)
{
    // Small grey text on grey: the hardest contrast a real admin page has.
    const QColor background = look.dark ? QColor(0x2b, 0x2c, 0x2e) : QColor(0xd6, 0xd9, 0xdd);
    const QColor panel = look.dark ? QColor(0x34, 0x35, 0x38) : QColor(0xca, 0xce, 0xd3);
    const QColor ink = look.dark ? QColor(0x6c, 0x70, 0x76) : QColor(0x86, 0x8c, 0x93);
    // Closer to the panel than ink is, in both themes. In the red channel the light panel is 202,
    // ink 134 and faint 155; the dark ones are 52, 108 and 88.
    const QColor faint = look.dark ? QColor(0x58, 0x5b, 0x60) : QColor(0x9b, 0xa0, 0xa6);
    canvas.fill(QRectF(0, 0, canvas.width(), canvas.height()), background);
    canvas.fill(QRectF(0, 0, canvas.width(), 40), panel);
    canvas.text(QPointF(20, 26), "Admin · " + content.company(), look.font(13, QFont::DemiBold), ink);
    canvas.text(QPointF(canvas.width() - 20, 26), content.email() + "  ·  " + content.version(), look.font(12), ink, Align::right);

    // Recent sign-ins on the left, an activity log on the right.
    canvas.fill(QRectF(20, 60, 520, canvas.height() - 120), panel, 6);
    canvas.text(QPointF(36, 86), content.chance(0.5) ? "Recent sign-ins" : "Останні входи", look.font(13, QFont::DemiBold), ink);
    double y = 114;
    // The panel ends at height - 60, so the last baseline keeps more than 20 clear of its edge. At
    // height 800 the rows run from 114 to 714, which makes 26.
    while (y < canvas.height() - 80) {
        canvas.text(QPointF(36, y), content.email(), look.font(12), ink);
        canvas.text(QPointF(330, y), content.date(), look.font(11), faint);
        canvas.text(QPointF(524, y), content.time(), look.font(11), faint, Align::right);
        y += 24;
    }
    const double right = 570;
    canvas.fill(QRectF(right, 60, canvas.width() - right - 20, 300), panel, 6);
    canvas.text(QPointF(right + 16, 86), "Activity", look.font(13, QFont::DemiBold), ink);
    y = 114;
    // Ten rows of 24 put the last baseline at 330, inside the panel that ends at 360. This count
    // is fixed, unlike the sign-in list.
    for (int i = 0; i < 10; ++i) {
        canvas.text(QPointF(right + 16, y), content.time(), look.font(11), faint);
        canvas.text(QPointF(right + 90, y), content.person().name, look.font(12), ink);
        // Picks one template, then content.fill works on its text; the braces mark where generated
        // values go. It is unrelated to canvas.fill, which paints.
        canvas.text(QPointF(right + 290, y), content.fill(content.pick({"refund {amount}", "changed phone to {phone}", "payout {amount}",
                                                    "exported {short} rows", "opened account {account}", "order {long} paid"})),
            look.font(12), ink);
        y += 24;
    }
    // Disabled fields: light grey values in grey boxes.
    y = 390;
    canvas.fill(QRectF(right, y - 10, canvas.width() - right - 20, 260), panel, 6);
    const QStringList labels = {"Billing e-mail", "Phone", "Tax number", "Monthly limit", "Bank account"};
    const QStringList values = {content.email(), content.phone(), content.longNumber(), content.amount(), content.accountId()};
    // Labels and values are matched by position and the loop counts labels only, so a new label
    // needs a value at the same index.
    for (int i = 0; i < labels.size(); ++i) {
        canvas.text(QPointF(right + 16, y + 20 + i * 46), labels[i], look.font(11), faint);
        // The box takes the page background to stand out from the panel. It spans 730 to 1130
        // whatever the canvas width, so it stays within the panel only from a width of 1150.
        canvas.fill(QRectF(right + 160, y + i * 46, 400, 30), background, 4);
        canvas.text(QPointF(right + 172, y + 20 + i * 46), values[i], look.font(12), faint);
    }
    canvas.text(QPointF(canvas.width() / 2.0, canvas.height() - 24),
        "© " + QString::number(content.between(2019, 2026)) + " " + content.company() + " · " + content.email() + " · " + content.phone(),
        look.font(11), faint, Align::centre);
}

// Draws a row of four figure cards, then four columns of deal cards that fill the remaining
// height.
void badges(ScreenCanvas& canvas, Content& content, const Look& look)
{
    canvas.fill(QRectF(0, 0, canvas.width(), canvas.height()), look.background);
    ScreenParts::titleBar(canvas, look, "Dashboard — " + content.company());
    // Key figures on gradient cards, light text on colour.
    const QStringList titles = {"Revenue", "Виручка", "Refunds", "Середній чек", "Payouts", "Orders"};
    // Four cards, three gaps of 20 and a margin of 20 at each side: a width of 1280 gives 295 per
    // card. The columns below use the same sum, so they line up.
    const double cardWidth = (canvas.width() - 40 - 3 * 20) / 4.0;
    for (int i = 0; i < 4; ++i) {
        const QRectF box(20 + i * (cardWidth + 20), 52, cardWidth, 120);
        // The gradient's end points are canvas coordinates, so each card needs its own.
        QLinearGradient gradient(box.topLeft(), box.bottomRight());
        const int colour = content.between(0, 8);
        gradient.setColorAt(0, ScreenParts::palette(colour).lighter(115));
        gradient.setColorAt(1, ScreenParts::palette(colour + 1));
        canvas.fill(box, gradient, 14);
        // Titles can repeat between cards. The pick is stored because the figure depends on it:
        // "Orders" gets a plain count, the others an amount.
        const QString title = content.pick(titles);
        canvas.text(QPointF(box.x() + 20, box.y() + 34), title, look.font(14), QColor(255, 255, 255, 225));
        canvas.text(QPointF(box.x() + 20, box.y() + 78), title == "Orders" ? QString::number(content.between(10, 9999)) : content.amount(),
            look.font(28, QFont::Bold), Qt::white);
        canvas.text(QPointF(box.x() + 20, box.y() + 104), "+" + QString::number(content.between(1, 40)) + "% vs " + content.date(),
            look.font(12), QColor(255, 255, 255, 210));
    }

    // A board of deals: each card with coloured chips.
    const QStringList columns = {"New", "В роботі", "Awaiting payment", "Done"};
    const double columnWidth = (canvas.width() - 40 - 3 * 20) / 4.0;
    const QFont chipFont = look.font(12, QFont::DemiBold);
    for (int c = 0; c < 4; ++c) {
        const double x = 20 + c * (columnWidth + 20);
        canvas.text(QPointF(x + 4, 206), columns[c] + "  " + QString::number(content.between(1, 30)), look.font(14, QFont::DemiBold), look.text);
        double y = 222;
        // Adds cards while a whole one fits. At height 800 they start at 222, 374 and 526; one at
        // 678 would need 828.
        while (y + 150 < canvas.height()) {
            const bool solid = content.chance(0.35);
            const QColor colour = ScreenParts::palette(content.between(0, 8));
            canvas.fill(QRectF(x, y, columnWidth, 142), solid ? QBrush(colour) : QBrush(look.surface), 10);
            const QColor ink = solid ? QColor(Qt::white) : look.text;
            const Content::Person person = content.person();
            canvas.text(QPointF(x + 16, y + 28), person.name, look.font(14, QFont::DemiBold), ink);
            canvas.text(QPointF(x + 16, y + 50), content.company(), look.font(12), solid ? QColor(255, 255, 255, 215) : look.muted);
            // A solid card darkens its own colour for the chip, since a random palette colour
            // could match the card and hide the chip's outline.
            const QColor chipColour = solid ? colour.darker(130) : ScreenParts::palette(content.between(0, 8));
            ScreenParts::chip(canvas, QPointF(x + 14, y + 62), content.email(person), chipFont, chipColour, Qt::white, 24);
            double chipX = x + 14;
            // The value chip returns serves as the width drawn, so the next chip starts 8 after
            // this one.
            chipX += ScreenParts::chip(canvas, QPointF(chipX, y + 94),
                         content.pick({"Paid ", "Overdue ", "Оплачено ", "Борг "}) + content.amount(), chipFont,
                         ScreenParts::palette(content.between(0, 8)), Qt::white, 24)
                + 8;
            // The second chip is left out when 60 or less remains to the column's edge, as after a
            // long amount. In the first column at width 295 it must start before 255.
            if (chipX + 60 < x + columnWidth)
                ScreenParts::chip(canvas, QPointF(chipX, y + 94), content.pick({"VIP", "B2B", "#" + QString::number(content.between(10, 999)), "Q3"}),
                    chipFont, look.dark ? QColor(0x50, 0x55, 0x5e) : QColor(0x9a, 0xa1, 0xab), Qt::white, 24);
            // The plus signs bind tighter than the conditional, so the line shows either a phone
            // number or the time and date together.
            canvas.text(QPointF(x + 16, y + 134), content.chance(0.5) ? content.phone() : content.time() + " · " + content.date(), look.font(12),
                solid ? QColor(255, 255, 255, 215) : look.muted);
            // Card height 142 plus a gap of 10.
            y += 152;
        }
    }
}

}
