// Screens about money: a web shop's checkout form and a banking app.

#include "quality/ScreenKinds.h"

#include <QLinearGradient>

using Align = ScreenCanvas::Align;

namespace Kinds {

// Two columns at fixed positions: the form from 120 to 680 and the summary from 780 to 1320, so a
// narrower canvas cuts the summary off. Each column has its own running position, y for the form
// and row for the summary.
void checkout(ScreenCanvas& canvas, Content& content, const Look& look)
{
    canvas.fill(QRectF(0, 0, canvas.width(), canvas.height()), look.background);
    canvas.fill(QRectF(0, 0, canvas.width(), 64), look.surface);
    canvas.text(QPointF(120, 40), content.company(), look.font(20, QFont::Bold), look.text);
    canvas.text(QPointF(canvas.width() - 120, 40), "Cart (" + QString::number(content.between(1, 9)) + ")", look.font(14), look.text, Align::right);
    canvas.text(QPointF(120, 100), "Cart  ›  Information  ›  Payment  ›  Review", look.font(13), look.muted);

    // Kept for the whole form, so that the e-mail under the contact heading and the full name
    // under the address come from one person.
    const Content::Person person = content.person();
    const double left = 120;
    const double width = 560;
    double y = 130;
    canvas.text(QPointF(left, y + 14), content.chance(0.5) ? "Contact" : "Контактні дані", look.font(18, QFont::DemiBold), look.text);
    y += 30;
    // field returns the position for what comes next, so y has to be taken from each call that
    // ends a line of the form.
    y = ScreenParts::field(canvas, look, QPointF(left, y), width, "Email", content.email(person));
    y = ScreenParts::field(canvas, look, QPointF(left, y), width, content.chance(0.5) ? "Phone" : "Телефон", content.phone());
    canvas.text(QPointF(left, y + 14), content.chance(0.5) ? "Shipping address" : "Адреса доставки", look.font(18, QFont::DemiBold), look.text);
    y += 30;
    y = ScreenParts::field(canvas, look, QPointF(left, y), width, "Full name", person.name);
    y = ScreenParts::field(canvas, look, QPointF(left, y), width, "Street", content.street());
    // The result is dropped because the postal code shares this line and needs the same y; only
    // the second call moves y on. Two fields of 270 px and a gap of 20 make up the full width of
    // 560.
    ScreenParts::field(canvas, look, QPointF(left, y), 270, "City", content.city());
    y = ScreenParts::field(canvas, look, QPointF(left + 290, y), 270, "Postal code", content.digits(5));
    canvas.text(QPointF(left, y + 14), content.chance(0.5) ? "Payment" : "Оплата", look.font(18, QFont::DemiBold), look.text);
    y += 30;
    y = ScreenParts::field(canvas, look, QPointF(left, y), width, "Card number", content.cardNumber());
    // The month is padded with a zero to two digits: 3 and 28 give "03/28". As with the city, y
    // stays put for the field beside it.
    ScreenParts::field(canvas, look, QPointF(left, y), 270, "Expiry", QString("%1/%2").arg(content.between(1, 12), 2, 10, QChar('0')).arg(content.between(26, 31)));
    y = ScreenParts::field(canvas, look, QPointF(left + 290, y), 270, "CVC", "•••");

    // The summary beside the form.
    const double panel = 780;
    canvas.fill(QRectF(panel, 120, 540, 620), look.surface, 12);
    double row = 170;
    // Taken once because the total line and the pay button must show the same sum. It is
    // independent of the item prices.
    QString total = content.amount();
    for (int i = 0; i < content.between(2, 4); ++i) {
        // The square spans row - 28 to row + 20, so the two text lines at row - 6 and row + 14 sit
        // beside it. lighter(160) raises the brightness by a factor of 1.6, for a paler tone than
        // the palette's own.
        canvas.fill(QRectF(panel + 24, row - 28, 48, 48), ScreenParts::palette(content.between(0, 8)).lighter(160), 8);
        canvas.text(QPointF(panel + 88, row - 6), content.product(), look.font(14, QFont::DemiBold), look.text);
        canvas.text(QPointF(panel + 88, row + 14), "Qty " + QString::number(content.between(1, 5)), look.font(12), look.muted);
        canvas.text(QPointF(panel + 516, row - 6), content.amount(), look.font(14), look.text, Align::right);
        // Everything below moves with the number of items. With four, row reaches 450 here and the
        // last caption lands at 726, just inside the panel's bottom edge at 740; a fifth would
        // push it out, as the panel's height is fixed.
        row += 70;
    }
    canvas.fill(QRectF(panel + 24, row, 360, 36), look.surfaceAlt, 6);
    canvas.text(QPointF(panel + 36, row + 23), "Gift card or discount code", look.font(13), look.faint);
    // Starts 12 px after the input box, which ends at panel + 384, and uses the box's height of 36
    // so that the two line up.
    ScreenParts::chip(canvas, QPointF(panel + 396, row), "Apply", look.font(13, QFont::DemiBold), look.muted, Qt::white, 36);
    row += 70;
    for (const char* label : {"Subtotal", "Shipping", "Taxes"}) {
        canvas.text(QPointF(panel + 24, row), label, look.font(14), look.muted);
        canvas.text(QPointF(panel + 516, row), content.chance(0.2) ? "Free" : content.amount(), look.font(14), look.text, Align::right);
        row += 28;
    }
    // row has already moved past the last label, so the line goes 10 px back up to sit between the
    // labels and the total.
    canvas.fill(QRectF(panel + 24, row - 10, 492, 1), look.border);
    canvas.text(QPointF(panel + 24, row + 22), "Total", look.font(18, QFont::DemiBold), look.text);
    canvas.text(QPointF(panel + 516, row + 22), total, look.font(20, QFont::Bold), look.text, Align::right);
    canvas.fill(QRectF(panel + 24, row + 50, 492, 48), look.accent, 8);
    // The centre is 24 + 492 / 2 = 270, the middle of the button, and serves for the caption below
    // too.
    canvas.text(QPointF(panel + 270, row + 80), "Pay " + total, look.font(16, QFont::DemiBold), Qt::white, Align::centre);
    canvas.text(QPointF(panel + 270, row + 122), "Orders ship within " + QString::number(content.between(1, 5)) + " days · support " + content.phone(),
        look.font(12), look.muted, Align::centre);
}

// The upper part is a block of fixed size, the card and four tiles between 130 and 360. Below it,
// two panels stretch to the canvas's bottom: transactions fill theirs by height, while the
// transfer list has a set length.
void banking(ScreenCanvas& canvas, Content& content, const Look& look)
{
    canvas.fill(QRectF(0, 0, canvas.width(), canvas.height()), look.background);
    ScreenParts::titleBar(canvas, look, "Bank");
    ScreenParts::navigation(canvas, look, QRectF(0, 32, 220, canvas.height() - 32),
        {"Головна", "Cards", "Платежі", "Savings", "History", "Support"}, 0);
    const Content::Person person = content.person();
    const double left = 252;
    // section(' ', 0, 0) keeps what comes before the first space, so "First Last" is greeted as
    // "First". A name without a space is used whole.
    canvas.text(QPointF(left, 82), (content.chance(0.5) ? "Доброго ранку, " : "Good morning, ") + person.name.section(' ', 0, 0),
        look.font(24, QFont::DemiBold), look.text);
    canvas.text(QPointF(left, 106), content.date() + ", " + content.time(), look.font(13), look.muted);

    // The card: light text on a gradient.
    QLinearGradient gradient(left, 130, left + 440, 360);
    const QColor start = ScreenParts::palette(content.between(0, 8));
    gradient.setColorAt(0, start);
    // darker(140) divides the brightness by 1.4, so the far corner is deeper than the palette's
    // colour even if both picks are the same.
    gradient.setColorAt(1, ScreenParts::palette(content.between(0, 8)).darker(140));
    canvas.fill(QRectF(left, 130, 440, 230), gradient, 18);
    canvas.text(QPointF(left + 28, 170), content.chance(0.5) ? "Balance" : "Баланс", look.font(14), QColor(255, 255, 255, 210));
    canvas.text(QPointF(left + 28, 218), content.amount(), look.font(34, QFont::Bold), Qt::white);
    canvas.text(QPointF(left + 28, 262), "IBAN " + content.iban(), look.font(12), QColor(255, 255, 255, 220));
    canvas.text(QPointF(left + 28, 332), content.maskedCard(), look.font(16, QFont::DemiBold), Qt::white);
    canvas.text(QPointF(left + 412, 332), QString("%1/%2").arg(content.between(1, 12), 2, 10, QChar('0')).arg(content.between(26, 31)),
        look.font(14), Qt::white, Align::right);

    const QStringList smallTitles = {"Savings", "Credit limit", "Скарбничка"};
    for (int i = 0; i < 2; ++i) {
        // The tiles start 30 px right of the card and repeat every 250 px, which leaves 20 px
        // between them.
        const QRectF box(left + 470 + i * 250, 130, 230, 110);
        canvas.fill(box, ScreenParts::palette(content.between(0, 8)), 14);
        canvas.text(QPointF(box.x() + 20, box.y() + 36), content.pick(smallTitles), look.font(13), QColor(255, 255, 255, 220));
        canvas.text(QPointF(box.x() + 20, box.y() + 76), content.amount(), look.font(22, QFont::Bold), Qt::white);
    }
    for (int i = 0; i < 2; ++i) {
        // Same columns as the tiles above, 10 px lower than their end. 250 + 110 = 360 makes the
        // lower edge flush with the card's.
        const QRectF box(left + 470 + i * 250, 250, 230, 110);
        canvas.fill(box, look.surface, 14);
        canvas.text(QPointF(box.x() + 20, box.y() + 36), i == 0 ? "Cashback" : "Рахунок", look.font(13), look.muted);
        canvas.text(QPointF(box.x() + 20, box.y() + 76), i == 0 ? content.amount() : content.accountId(), look.font(20, QFont::DemiBold), look.text);
    }

    canvas.text(QPointF(left, 404), content.chance(0.5) ? "Recent transactions" : "Останні операції", look.font(18, QFont::DemiBold), look.text);
    canvas.fill(QRectF(left, 420, 710, canvas.height() - 440), look.surface, 14);
    const QStringList merchants = {"Сільпо", "Uber", "Нова пошта", "Netflix", "АТБ", "Rozetka", "Bolt Food", "Apple", "Переказ на картку",
        "Comfy", "Steam", "Київстар"};
    double y = 456;
    // y is the middle of a row. The second text line is at y + 15, so the limit keeps it more than
    // 5 px above the panel's lower edge at height - 20. A height of 900 gives eight rows, from 456
    // to 820.
    while (y < canvas.height() - 40) {
        // Decides three things that have to agree: a payer's name or a merchant, the sign, and the
        // amount's colour.
        const bool income = content.chance(0.3);
        const QString merchant = income ? "Від: " + content.person().name : content.pick(merchants);
        // Hashing the shown text gives repeated merchants the same colour throughout the list. The
        // cast can yield a negative number, which palette must cope with.
        canvas.circle(QPointF(left + 34, y), 16, ScreenParts::palette(int(qHash(merchant))));
        canvas.text(QPointF(left + 62, y - 3), merchant, look.font(14, QFont::DemiBold), look.text);
        canvas.text(QPointF(left + 62, y + 15), content.date() + " · " + content.time(), look.font(12), look.muted);
        canvas.text(QPointF(left + 690, y + 4), (income ? "+" : "−") + content.amount(), look.font(15, QFont::DemiBold),
            income ? QColor(0x1e, 0xa0, 0x50) : look.text, Align::right);
        y += 52;
    }

    // Quick transfer to saved contacts.
    const double right = left + 740;
    canvas.text(QPointF(right, 404), content.chance(0.5) ? "Quick transfer" : "Швидкий переказ", look.font(18, QFont::DemiBold), look.text);
    canvas.fill(QRectF(right, 420, canvas.width() - right - 24, canvas.height() - 440), look.surface, 14);
    y = 460;
    // Unlike the transactions, this loop does not look at the height. Five rows of 56 px bring y
    // to 740 and the button down to 780, so the canvas needs 800 px or more for it to stay in the
    // panel.
    for (int i = 0; i < 5; ++i) {
        const Content::Person friendPerson = content.person();
        ScreenParts::avatar(canvas, look, QPointF(right + 36, y), 18, friendPerson.name);
        canvas.text(QPointF(right + 66, y - 3), friendPerson.name, look.font(14, QFont::DemiBold), look.text);
        canvas.text(QPointF(right + 66, y + 15), content.chance(0.5) ? content.phone() : content.cardNumber(), look.font(12), look.muted);
        y += 56;
    }
    // The radius is half the height of 40, which rounds the ends fully. The label's centre is 20 +
    // 200 / 2 = 120 from the panel's edge.
    canvas.fill(QRectF(right + 20, y, 200, 40), look.accent, 20);
    canvas.text(QPointF(right + 120, y + 26), content.chance(0.5) ? "Send money" : "Надіслати", look.font(14, QFont::DemiBold), Qt::white, Align::centre);
}

}
