// Screens people write on: a messenger, a mail client, a desktop's notification centre.

#include "quality/ScreenKinds.h"

#include <QLinearGradient>

using Align = ScreenCanvas::Align;

namespace Kinds {

// The left list and the open conversation share the people list, whose first entry is the selected
// chat. Messages are then added from the top down until one no longer fits above the input bar.
void chat(ScreenCanvas& canvas, Content& content, const Look& look)
{
    canvas.fill(QRectF(0, 0, canvas.width(), canvas.height()), look.background);
    ScreenParts::titleBar(canvas, look, "Messenger");
    const double listWidth = 330;
    canvas.fill(QRectF(0, 32, listWidth, canvas.height() - 32), look.surface);
    canvas.fill(QRectF(listWidth, 32, 1, canvas.height() - 32), look.border);
    canvas.fill(QRectF(14, 44, listWidth - 28, 34), look.surfaceAlt, 17);
    canvas.text(QPointF(34, 66), content.chance(0.5) ? "Search" : "Пошук", look.font(13), look.faint);

    // Filled before any painting, since entry 0 is needed twice: in the highlighted row and in the
    // header of the conversation.
    QList<Content::Person> people;
    for (int i = 0; i < 9; ++i)
        people << content.person();
    const QFont nameFont = look.font(14, QFont::DemiBold);
    const QFont previewFont = look.font(13);
    double y = 90;
    for (int i = 0; i < people.size(); ++i) {
        // The highlight has to be painted before the avatar and the texts of its row, or it would
        // cover them.
        if (i == 0)
            canvas.fill(QRectF(0, y, listWidth, 72), look.dark ? QColor(0x35, 0x3a, 0x45) : QColor(0xe8, 0xf0, 0xfe));
        ScreenParts::avatar(canvas, look, QPointF(40, y + 36), 23, people[i].name);
        canvas.text(QPointF(74, y + 30), people[i].name, nameFont, look.text);
        canvas.text(QPointF(listWidth - 16, y + 30), content.chance(0.6) ? content.time() : content.date(), look.font(12), look.faint,
            Align::right);
        // Cut to 210 px, so text starting at 74 ends by 284 and stays clear of the unread badge,
        // which starts at 292.
        canvas.text(QPointF(74, y + 52), ScreenCanvas::elided(content.sentence(), previewFont, listWidth - 120), previewFont, look.muted);
        if (content.chance(0.3))
            ScreenParts::chip(canvas, QPointF(listWidth - 38, y + 38), QString::number(content.between(1, 9)), look.font(11, QFont::Bold),
                look.accent, Qt::white, 20);
        y += 72;
    }

    // The open conversation.
    const double left = listWidth + 1;
    canvas.fill(QRectF(left, 32, canvas.width() - left, 60), look.surface);
    ScreenParts::avatar(canvas, look, QPointF(left + 36, 62), 20, people[0].name);
    canvas.text(QPointF(left + 66, 58), people[0].name, nameFont, look.text);
    canvas.text(QPointF(left + 66, 78), content.chance(0.5) ? "last seen at " + content.time() : "онлайн", look.font(12), look.muted);
    canvas.fill(QRectF(left, 92, canvas.width() - left, 1), look.border);

    const QFont messageFont = look.font(14);
    const double maxBubble = 430;
    y = 112;
    // Ends only through the break below. Each pass adds at least the bubble's 30 px of padding and
    // a 12 px gap to y, so the limit is reached on any canvas.
    while (true) {
        const bool outgoing = content.chance(0.5);
        const QString message = content.chance(0.35) ? content.sentence() + ". " + content.sentence() : content.sentence();
        // maxBubble limits the wrapping, not the final bubble: lines may take 430 - 28 = 402 px,
        // and the 60 px added below can bring the bubble to 462.
        const QStringList lines = ScreenCanvas::wrap(message, messageFont, maxBubble - 28);
        double width = 0;
        for (const QString& line : lines)
            width = std::max(width, ScreenCanvas::advance(line, messageFont));
        const QString stamp = content.time();
        // Measured by the longest line, with extra room for the insets. The minimum of 110 gives a
        // very short message space for its time stamp. The width must be final here, because an
        // outgoing bubble's x is computed from it.
        width = std::max(width + 60, 110.0);
        // Each line takes 20 px and the other 30 hold the top inset and the stamp. Two lines give
        // 70: baselines at y + 24 and y + 44, the stamp at y + 62.
        const double height = lines.size() * 20 + 30;
        // Tested before anything of the bubble is painted, so a message that does not fit leaves
        // no trace. The 76 px are the 64 px input bar and a gap of 12.
        if (y + height > canvas.height() - 76)
            break;
        // Outgoing bubbles keep their right edge 24 px from the canvas's edge, incoming ones their
        // left edge 24 px from the list.
        const double x = outgoing ? canvas.width() - 24 - width : left + 24;
        const QColor bubble = outgoing ? look.accent : look.surface;
        const QColor ink = outgoing ? QColor(Qt::white) : look.text;
        canvas.fill(QRectF(x, y, width, height), bubble, 14);
        double baseline = y + 24;
        for (const QString& line : lines) {
            canvas.text(QPointF(x + 14, baseline), line, messageFont, ink);
            baseline += 20;
        }
        canvas.text(QPointF(x + width - 12, y + height - 8), stamp, look.font(11), outgoing ? QColor(0xdd, 0xe6, 0xff) : look.faint,
            Align::right);
        y += height + 12;
    }
    canvas.fill(QRectF(left, canvas.height() - 64, canvas.width() - left, 64), look.surface);
    canvas.fill(QRectF(left + 20, canvas.height() - 50, canvas.width() - left - 40, 36), look.surfaceAlt, 18);
    canvas.text(QPointF(left + 40, canvas.height() - 27), content.chance(0.5) ? "Write a message…" : "Напишіть повідомлення…",
        look.font(14), look.faint);
}

// The message list is built first and hands over the sender and subject of its second row, which
// the reading pane on the right then shows in full.
void mail(ScreenCanvas& canvas, Content& content, const Look& look)
{
    canvas.fill(QRectF(0, 0, canvas.width(), canvas.height()), look.surface);
    ScreenParts::titleBar(canvas, look, "Inbox — " + content.email());
    canvas.fill(QRectF(0, 32, canvas.width(), 52), look.surfaceAlt);
    canvas.fill(QRectF(230, 42, 480, 32), look.surface, 8);
    canvas.text(QPointF(250, 63), "Search mail", look.font(13), look.faint);
    ScreenParts::navigation(canvas, look, QRectF(0, 84, 210, canvas.height() - 84),
        {"Inbox (" + QString::number(content.between(2, 99)) + ")", "Starred", "Sent", "Drafts 3", "Вхідні рахунки", "Spam", "Кошик"}, 0);

    const double listLeft = 210;
    const double listWidth = 430;
    canvas.fill(QRectF(listLeft + listWidth, 84, 1, canvas.height() - 84), look.border);
    const QFont bold = look.font(14, QFont::DemiBold);
    const QFont small = look.font(13);
    double y = 84;
    // Set by the second row of the loop below. That row exists only if the canvas is higher than
    // 244 px; otherwise both stay as constructed here and the pane has no sender or subject to
    // show.
    Content::Person opened;
    QString openedSubject;
    // A row is added only if all of its 80 px fit. At a height of 900 the tenth row starts at 804
    // and is the last.
    for (int i = 0; y + 80 < canvas.height(); ++i) {
        const Content::Person sender = content.person();
        // The placeholders in braces are filled once, before the subject is stored, so the list
        // and the opened mail show the same numbers.
        const QString subject = content.fill(content.pick({"Invoice {long}", "Рахунок на оплату {amount}", "Your order {long} has shipped",
            "Re: contract draft", "Зустріч {date}", "Payment received {amount}", "Security alert", "Новий пароль", "Weekly report {short}"}));
        if (i == 1) {
            opened = sender;
            openedSubject = subject;
            canvas.fill(QRectF(listLeft, y, listWidth, 80), look.dark ? QColor(0x33, 0x3a, 0x48) : QColor(0xe8, 0xf0, 0xfe));
        }
        canvas.text(QPointF(listLeft + 18, y + 24), sender.name, bold, look.text);
        canvas.text(QPointF(listLeft + listWidth - 16, y + 24), content.chance(0.5) ? content.time() : content.date(), look.font(12),
            look.muted, Align::right);
        // Shortened here to 390 px for the list, while openedSubject keeps the full text for the
        // pane.
        canvas.text(QPointF(listLeft + 18, y + 45), ScreenCanvas::elided(subject, small, listWidth - 40), small, look.text);
        canvas.text(QPointF(listLeft + 18, y + 65), ScreenCanvas::elided(content.sentence(), small, listWidth - 40), small, look.muted);
        // Lies on the row's last pixel line, so the next row's background, starting at y + 80,
        // would not cover it.
        canvas.fill(QRectF(listLeft, y + 79, listWidth, 1), look.border);
        y += 80;
    }

    const double left = listLeft + listWidth + 36;
    // Measured from the pane's left edge at 676, so 1440 px of canvas leave 724 for text, with 40
    // px free on the right. The date line and the paragraphs use the same right edge.
    const double width = canvas.width() - left - 40;
    canvas.text(QPointF(left, 130), openedSubject, look.font(21, QFont::DemiBold), look.text);
    ScreenParts::avatar(canvas, look, QPointF(left + 22, 178), 22, opened.name);
    // The header and the signature both use opened, so the mail is signed by the person it came
    // from.
    canvas.text(QPointF(left + 56, 172), opened.name + " <" + content.email(opened) + ">", bold, look.text);
    canvas.text(QPointF(left + 56, 194), "to me, cc " + content.email(), look.font(12), look.muted);
    canvas.text(QPointF(left + width, 172), content.date() + ", " + content.time(), look.font(12), look.muted, Align::right);
    const QFont body = look.font(15);
    y = 250;
    canvas.text(QPointF(left, y), content.chance(0.5) ? "Hello," : "Добрий день!", body, look.text);
    y += 34;
    for (int p = 0; p < 3; ++p) {
        const QString paragraph = content.sentence() + ". " + content.sentence() + ". " + content.sentence() + ".";
        // paragraph returns where the text ended, so the next one follows it however many lines
        // were needed. The height is not checked, so on a low canvas the text runs out at the
        // bottom.
        y = canvas.paragraph(QPointF(left, y), width, 23, paragraph, body, look.text) + 12;
    }
    y += 10;
    canvas.text(QPointF(left, y), "--", body, look.muted);
    canvas.text(QPointF(left, y + 24), opened.name, body, look.text);
    canvas.text(QPointF(left, y + 46), content.company(), look.font(13), look.muted);
    canvas.text(QPointF(left, y + 66), "Tel. " + content.phone() + "  ·  " + content.email(opened), look.font(13), look.muted);
    canvas.text(QPointF(left, y + 86), content.street() + ", " + content.city(), look.font(13), look.muted);
}

// The wallpaper must be painted first, because the top bar and the panel are translucent and let
// it show through. Cards are then stacked in the panel as far as the height allows.
void notifications(ScreenCanvas& canvas, Content& content, const Look& look)
{
    QLinearGradient wallpaper(0, 0, canvas.width(), canvas.height());
    wallpaper.setColorAt(0, look.dark ? QColor(0x1b, 0x26, 0x4a) : QColor(0x7f, 0xb2, 0xf0));
    wallpaper.setColorAt(1, look.dark ? QColor(0x4a, 0x1b, 0x4f) : QColor(0xf6, 0xb3, 0xc8));
    canvas.fill(QRectF(0, 0, canvas.width(), canvas.height()), wallpaper);
    // The top bar and a clock, light on the wallpaper.
    canvas.fill(QRectF(0, 0, canvas.width(), 28), QColor(0, 0, 0, 90));
    canvas.text(QPointF(14, 19), content.chance(0.5) ? "Activities" : "Дії", look.font(13, QFont::DemiBold), Qt::white);
    canvas.text(QPointF(canvas.width() / 2.0, 19), content.date() + "  " + content.time(), look.font(13, QFont::DemiBold), Qt::white,
        Align::centre);
    canvas.text(QPointF(380, 300), content.time(), look.font(96, QFont::Light), Qt::white, Align::centre);
    canvas.text(QPointF(380, 345), content.date(), look.font(22), Qt::white, Align::centre);

    // The panel is 420 px wide, which leaves 20 px to the canvas's right edge. All card positions
    // are offsets from this value.
    const double panelLeft = canvas.width() - 440;
    canvas.fill(QRectF(panelLeft, 44, 420, canvas.height() - 60), look.dark ? QColor(0x20, 0x22, 0x28, 225) : QColor(0xf7, 0xf7, 0xf9, 225), 16);
    canvas.text(QPointF(panelLeft + 20, 80), content.chance(0.5) ? "Notifications" : "Сповіщення", look.font(17, QFont::DemiBold), look.text);
    canvas.text(QPointF(panelLeft + 400, 80), "Clear all", look.font(13), look.accent, Align::right);
    const QStringList apps = {"Monobank", "Gmail", "Telegram", "Nova Poshta", "Calendar", "PrivatBank", "Slack", "Viber", "Software Update"};
    // Titles and bodies are templates, picked independently of each other and of the app. A new
    // one may have any length, as bodies are elided; titles are drawn uncut.
    const QStringList titles = {"Payment received", "Зарахування {amount}", "New message from {name}", "Missed call", "Посилку доставлено",
        "Sign-in from a new device", "Reminder: {date}", "Your code", "Update {version} is ready"};
    const QStringList bodies = {"{amount} from {name}", "Card {card}: {amount} at {company}", "{name}: {sentence}",
        "Missed call from {phone}", "Посилка {long} чекає у відділенні № {short}", "Your verification code is {long}",
        "{email} signed in at {time}", "Meeting with {name} at {time}, room {short}", "Списання {amount}, баланс {amount}",
        "Reply to {email} before {date}"};
    double y = 100;
    // 110 is the card's 96 px plus 14 of space, so the last card ends well above the panel's lower
    // edge. At a height of 900 the cards start at 100, 206 and so on to 736, seven in all.
    for (int i = 0; y + 110 < canvas.height() - 20; ++i) {
        const double cardHeight = 96;
        canvas.fill(QRectF(panelLeft + 14, y, 392, cardHeight), look.surface, 12);
        // One index selects both the name and the palette colour, so an app keeps its colour from
        // card to card.
        const int app = content.between(0, int(apps.size()) - 1);
        canvas.circle(QPointF(panelLeft + 36, y + 22), 10, ScreenParts::palette(app));
        canvas.text(QPointF(panelLeft + 54, y + 27), apps[app], look.font(12, QFont::DemiBold), look.muted);
        canvas.text(QPointF(panelLeft + 392, y + 27), content.chance(0.5) ? content.time() : QString::number(content.between(2, 59)) + " min ago",
            look.font(12), look.faint, Align::right);
        canvas.text(QPointF(panelLeft + 30, y + 52), content.fill(content.pick(titles)), look.font(14, QFont::DemiBold), look.text);
        QString body = content.pick(bodies);
        // Replaced before fill runs on the body. The sentence is generated for each card, even if
        // the picked template has no place for it, so content is called equally often here for
        // every template.
        body.replace("{sentence}", content.sentence());
        const QFont bodyFont = look.font(13);
        // Elided only after filling, since the placeholders and their values differ in width. The
        // 360 px end at panelLeft + 390, inside the card's edge at 406.
        canvas.text(QPointF(panelLeft + 30, y + 74), ScreenCanvas::elided(content.fill(body), bodyFont, 360), bodyFont, look.muted);
        y += cardHeight + 10;
    }
}

}
