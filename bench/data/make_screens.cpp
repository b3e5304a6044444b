// Draws the two dense, UI-like screenshots the auto-redaction benchmark reads: the same window
// at 1440 × 900 (unit 1, 72 dpi) and 2880 × 1800 (unit 2, 144 dpi), with about seventy lines of
// Latin and Cyrillic text holding e-mails, phones, 3-3-4 ids, amounts and long numbers.
//
// Beside each image, screen-unitN.items.tsv lists every sensitive item drawn (what the
// patterns match in each drawn text) with its box in image pixels: x, y, width, height, text.
//
// Usage: make_bench_screens OUTPUT_FOLDER

#include "redact/AutoRedact.h"

#include <QColor>
#include <QFile>
#include <QFontMetricsF>
#include <QTextStream>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>

namespace {

constexpr int logicalWidth = 1440;
constexpr int logicalHeight = 900;

// One row of the client table, as UTF-8 text. drawWindow puts the fields into its cells in this
// same order, under the matching headers.
struct Client {
    const char* name;
    const char* email;
    const char* phone;
    const char* account;
    const char* amount;
    const char* status;
};

// The table's heading and footer state the count of 24 as fixed text, so they must change with
// this list. Rows are 28 pixels apart from baseline 134, so the last of the 24 sits at 778. One
// more would fit at 806, but the next would land on the totals line at 834.
const Client clients[] = {
    {"Олена Коваленко", "olena.kovalenko@example.com", "+380 67 123 45 67", "123-456-7890", "12 500,00 грн", "Оплачено"},
    {"Ivan Petrenko", "ivan.petrenko@firma.ua", "+380 (44) 234-56-78", "234-567-8901", "$1,250.00", "Paid"},
    {"Марія Шевченко", "m.shevchenko@mail.com.ua", "+380 50 765 43 21", "345-678-9012", "3 400 UAH", "Очікує"},
    {"Dmytro Bondar", "d.bondar@studio.io", "+48 601 234 567", "456-789-0123", "899 zł", "Overdue"},
    {"Анна Лисенко", "anna_lysenko@post.org", "+380 93 111 22 33", "567-890-1234", "€ 2 999,90", "Чернетка"},
    {"Serhii Melnyk", "serhii.m@company.net", "+1 (415) 555-0134", "678-901-2345", "450 USD", "Paid"},
    {"Ольга Ткаченко", "olga.t@shop.com.ua", "+380 66 987 65 43", "789-012-3456", "7 850 грн", "Оплачено"},
    {"Pavlo Kravets", "pavlo.kravets@agency.eu", "+49 30 1234 5678", "890-123-4567", "£ 640.00", "Sent"},
    {"Наталія Мороз", "n.moroz@clinic.com", "+380 98 246 80 24", "901-234-5678", "15 000 ₴", "Надіслано"},
    {"Andrii Savchuk", "a.savchuk@dev.team", "+380 63 135 79 13", "012-345-6789", "1 999 PLN", "Draft"},
    {"Юлія Руденко", "yulia.rudenko@inbox.ua", "+7 495 123-45-67", "321-654-0987", "320 EUR", "Прострочено"},
    {"Taras Hnatiuk", "taras@hnatiuk.dev", "+380 73 555 12 34", "432-765-1098", "$ 89.99", "Paid"},
    {"Світлана Кузьменко", "svitlana.k@bank.com.ua", "+380 67 404 40 40", "543-876-2109", "25 600,50 грн", "Оплачено"},
    {"Oleh Marchenko", "oleh.marchenko@cloud.app", "+44 20 7946 0958", "654-987-3210", "1 100 UAH", "Pending"},
    {"Ірина Павленко", "iryna.pavlenko@edu.ua", "+380 95 321 65 87", "765-098-4321", "€ 45,00", "Очікує"},
    {"Viktor Boiko", "v.boiko@logistics.com", "+380 50 909 09 09", "876-109-5432", "5 499 zł", "Overdue"},
    {"Тетяна Олійник", "tetiana.oliinyk@media.ua", "+380 68 777 88 99", "987-210-6543", "640 грн", "Чернетка"},
    {"Yurii Kovalchuk", "yurii.kovalchuk@retail.eu", "+380 99 123 98 76", "198-321-7654", "£ 1,020.40", "Sent"},
    {"Людмила Ковальчук", "l.kovalchuk@travel.com", "+380 97 654 32 10", "219-432-8765", "9 990 ₴", "Надіслано"},
    {"Maksym Tkachuk", "maksym.t@fintech.io", "+1 (212) 555-0199", "321-543-9876", "$ 15,300.00", "Paid"},
    {"Оксана Романенко", "oksana.romanenko@gov.ua", "+380 44 200 30 40", "432-654-0198", "18 200 UAH", "Оплачено"},
    {"Bohdan Lytvyn", "bohdan.lytvyn@farm.ua", "+380 66 246 13 57", "543-765-1209", "730 EUR", "Pending"},
    {"Вікторія Савенко", "vika.savenko@beauty.shop", "+380 93 864 20 86", "654-876-2310", "2 150 грн", "Очікує"},
    {"Roman Zakharchenko", "roman.z@constructions.ua", "+48 22 555 66 77", "765-987-3421", "12 750 PLN", "Overdue"},
};

const char* sidebar[] = {
    "Огляд", "Вхідні (12)", "Клієнти", "Рахунки", "Платежі", "Звіти", "Dashboard", "Invoices",
    "Customers", "Settings", "Архів", "Підтримка", "Help center", "Вийти",
};

// Each note is wrapped to the panel's width before it is drawn, and the patterns see one wrapped
// line at a time. An item that a wrap splits is therefore matched, and listed, only as far as its
// separate parts match.
const char* notes[] = {
    "Платіж $1,250.00 отримано від ivan.petrenko@firma.ua",
    "Рахунок № 26001234567890 сплачено 14.03",
    "Передзвонити: +380 (67) 765-43-21 до 18:00",
    "Invoice 2024-0318 total € 480,00 due Friday",
    "Support ticket 5531 from help@tavelin.example",
    "Переказ 3 200 грн на картку 4149 6090 1234 5678",
    "Телефон бухгалтерії: +380 44 593 12 00",
    "Account 123-456-7890 linked to ads@brand.com",
    "Знижка 15% для замовлень від 5 000 грн",
    "Refund $ 75.50 issued to order 7750213",
    "Договір 884-213-5570 підписано 02.04",
    "Менеджер: sales.kyiv@company.com.ua",
    "Deposit 1 000 EUR received from IBAN UA213223130000026007233566001",
    "Залишок на рахунку 48 903,17 грн",
    "Call back Marta: +48 512 345 678",
    "Комісія банку 25 ₴ за переказ",
    "Підписка Pro: 299 UAH / місяць",
    "Newsletter sent to 18 430 contacts",
};

// Equality compares both the box and the text, so the same text drawn in two places counts as two
// items, while two matches of the same stretch of one text count as one.
struct Item {
    QRectF box; // where its ink is, in logical pixels
    QString text;
    bool operator==(const Item&) const = default;
};

// Every sensitive item drawn so far, in the order drawn.
QList<Item> drawnItems;

// Draws one text with its baseline at the given height and records the sensitive items in it. All
// of the window's text goes through here, which is what keeps the list in step with the picture.
// Text drawn directly with the painter would be missing from the list.
void drawText(QPainter& painter, int x, int baseline, const QString& text, const QFont& font, QColor colour)
{
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QPointF(x, baseline), text);
    // The metrics come from the font alone and not from the scaled painter, so the boxes are in
    // logical pixels at either unit. main() multiplies them by the unit when it writes them.
    const QFontMetricsF metrics(font);
    for (const AutoRedact::TextRange& range : AutoRedact::sensitiveRanges(text)) {
        // The item begins where the text before it ends, so the advance width of that prefix is
        // added to x. A range that starts at 0 has an empty prefix and begins at x itself.
        const double left = x + metrics.horizontalAdvance(text.left(range.start));
        const QString item = text.mid(range.start, range.length);
        // tightBoundingRect measures from the baseline origin, so the top of the ink is normally
        // negative. Moving it by left and baseline gives window coordinates: a top of -10 on
        // baseline 134 becomes 124.
        const Item drawn{metrics.tightBoundingRect(item).translated(left, baseline), item};
        // An item two patterns match is listed once.
        if (!drawnItems.contains(drawn))
            drawnItems << drawn;
    }
}

// The size is in pixels because a point size would depend on the resolution set on the image, and
// the layout would then differ between the units. Without hinting the glyphs are not fitted to the
// pixel grid, so the text keeps its proportions when the painter scales it.
QFont uiFont(int pixelSize, bool bold = false)
{
    QFont font("DejaVu Sans");
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Draws the window in logical (unit 1) coordinates; the painter's scale makes the unit.
void drawWindow(QPainter& painter)
{
    const QColor ink(0x22, 0x25, 0x2b);
    const QColor muted(0x5f, 0x66, 0x70);
    // A new QImage holds uninitialised pixels. This fill covers the whole window, so nothing
    // undefined is left between the panels.
    painter.fillRect(QRect(0, 0, logicalWidth, logicalHeight), QColor(0xfa, 0xfb, 0xfc));

    // Title bar, light text on dark.
    painter.fillRect(QRect(0, 0, logicalWidth, 44), QColor(0x2b, 0x2f, 0x36));
    drawText(painter, 16, 28, "Tavelin CRM — Клієнти та рахунки", uiFont(15, true), Qt::white);
    drawText(painter, 1080, 28, "admin@tavelin.example   Вихід", uiFont(13), QColor(0xe8, 0xea, 0xed));

    // Sidebar.
    painter.fillRect(QRect(0, 44, 200, logicalHeight - 44), QColor(0xee, 0xf0, 0xf3));
    int y = 78;
    for (const char* item : sidebar) {
        drawText(painter, 20, y, QString::fromUtf8(item), uiFont(13), ink);
        y += 30;
    }
    drawText(painter, 20, 834, "Підтримка:", uiFont(12), muted);
    drawText(painter, 20, 854, "+380 800 300 500", uiFont(12), muted);

    // Client table.
    const int columns[] = {216, 392, 624, 790, 900, 1030};
    const char* headers[] = {"Клієнт", "E-mail", "Телефон", "Рахунок", "Сума", "Статус"};
    drawText(painter, 216, 74, "Клієнти (24) · Customers", uiFont(17, true), ink);
    for (int c = 0; c < 6; ++c)
        drawText(painter, columns[c], 104, QString::fromUtf8(headers[c]), uiFont(12, true), muted);
    painter.fillRect(QRect(208, 112, 920, 1), QColor(0xd0, 0xd4, 0xda));
    y = 134;
    int row = 0;
    for (const Client& client : clients) {
        // Odd rows get a band from 17 above the baseline to 11 below it. That is 28 pixels, the
        // same as the row step, so a band meets its neighbours without a gap. It is filled before
        // the cells, or it would hide them.
        if (row % 2 == 1)
            painter.fillRect(QRect(208, y - 17, 920, 28), QColor(0xf0, 0xf3, 0xf7));
        const char* cells[] = {client.name, client.email, client.phone, client.account, client.amount, client.status};
        for (int c = 0; c < 6; ++c)
            drawText(painter, columns[c], y, QString::fromUtf8(cells[c]), uiFont(13), c == 0 ? ink : muted);
        y += 28;
        ++row;
    }
    drawText(painter, 216, 834, "Разом до сплати: 128 430,75 грн · Total due $ 4,870.20", uiFont(14, true), ink);
    drawText(painter, 216, 862, "Показано 24 з 24 записів · Останнє оновлення 09:41", uiFont(12), muted);

    // Notes panel.
    painter.fillRect(QRect(1140, 44, logicalWidth - 1140, logicalHeight - 44), Qt::white);
    painter.fillRect(QRect(1140, 44, 1, logicalHeight - 44), QColor(0xd0, 0xd4, 0xda));
    drawText(painter, 1152, 74, "Нотатки", uiFont(16, true), ink);
    y = 106;
    for (const char* note : notes) {
        // The panel is narrow: long notes wrap onto a second line at a word.
        const QString text = QString::fromUtf8(note);
        const QFont font = uiFont(12);
        const QFontMetrics metrics(font);
        QStringList words = text.split(' ');
        QString lineText;
        for (const QString& word : words) {
            const QString candidate = lineText.isEmpty() ? word : lineText + ' ' + word;
            // 276 pixels from x 1152 end at 1428, which leaves the same 12 pixel margin as on the
            // panel's left side. The check for an empty line lets a single word wider than that
            // stay on a line of its own, instead of drawing an empty line before it.
            if (metrics.horizontalAdvance(candidate) > 276 && !lineText.isEmpty()) {
                drawText(painter, 1152, y, lineText, font, ink);
                y += 18;
                lineText = word;
            } else {
                lineText = candidate;
            }
        }
        // The loop draws a line only when the next word overflows it, so the last line, or the
        // only one, is still waiting here. A note on two lines takes 18 + 24 = 42 pixels in all.
        drawText(painter, 1152, y, lineText, font, ink);
        y += 24;
    }
}

QImage renderScreen(int unit)
{
    QImage image(logicalWidth * unit, logicalHeight * unit, QImage::Format_RGB32);
    // Converts dots per inch to the dots per metre that QImage stores: 72 / 0.0254 rounds to 2835
    // for unit 1, and 144 / 0.0254 to 5669 for unit 2.
    const int dotsPerMeter = qRound(72.0 * unit / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(unit, unit);
    drawWindow(painter);
    return image;
}

}

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QGuiApplication is constructed, so this has to be set
    // before it. The offscreen platform needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The exit status is 2 when the output folder is not given and 1 when a file cannot be
    // written. The folder is not created here, so it must already exist.
    if (argc < 2)
        return 2;
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (int unit : {1, 2}) {
        // Both renders add to the same global list. It is emptied first so that each file
        // describes only its own image, and it is filled by the render below, which must therefore
        // run before the list is written.
        drawnItems.clear();
        const QString name = QString("screen-unit%1").arg(unit);
        if (!renderScreen(unit).save(folder.filePath(name + ".png"), "PNG"))
            return 1;
        QFile list(folder.filePath(name + ".items.tsv"));
        if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        // Declared after the file, so it is destroyed first and flushes its buffered text while
        // the file is still open.
        QTextStream out(&list);
        for (const Item& item : drawnItems) {
            // Position and size both scale from logical to image pixels: at unit 2 a box at (216,
            // 124) starts at (432, 248).
            const QRectF box(item.box.topLeft() * unit, item.box.size() * unit);
            out << box.x() << '\t' << box.y() << '\t' << box.width() << '\t' << box.height() << '\t' << item.text << '\n';
        }
    }
    return 0;
}
