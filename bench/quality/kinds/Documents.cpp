// Screens of tabular documents: a spreadsheet at 11 px, an invoice in a document viewer, a
// dense contacts table whose columns sit close together.

#include "quality/ScreenKinds.h"

using Align = ScreenCanvas::Align;

namespace Kinds {

// Paints from back to front: ground and bars, then grid, cell text and finally the tab strip. The
// whole table is generated before the grid is placed, because each column's width depends on the
// longest text in it.
void spreadsheet(ScreenCanvas& canvas, Content& content, const Look& look)
{
    const QColor cell = look.dark ? QColor(0x1f, 0x1f, 0x1f) : Qt::white;
    const QColor grid = look.dark ? QColor(0x3a, 0x3a, 0x3a) : QColor(0xe1, 0xe1, 0xe1);
    const QColor header = look.dark ? QColor(0x2d, 0x2d, 0x2d) : QColor(0xf3, 0xf3, 0xf3);
    canvas.fill(QRectF(0, 0, canvas.width(), canvas.height()), cell);
    ScreenParts::titleBar(canvas, look, "Клієнти_" + QString::number(content.between(2022, 2026)) + ".xlsx — Spreadsheet");
    canvas.fill(QRectF(0, 32, canvas.width(), 56), look.surfaceAlt);
    double x = 12;
    // The value returned by canvas.text moves x on, plus a 22 px gap, so the entries follow one
    // another whatever the font's width.
    for (const char* entry : {"File", "Home", "Insert", "Формули", "Data", "View"}) {
        x += canvas.text(QPointF(x, 54), entry, look.font(12), look.text) + 22;
    }
    canvas.text(QPointF(12, 78), look.family + "   11   B  I  U   ₴  %  ,00", look.font(12), look.muted);

    const QFont font = look.font(11);
    const QFont bold = look.font(11, QFont::Bold);
    const QStringList titles = {"№", "Name", "E-mail", "Phone", "City", "Date", "Qty", "Amount", "Account", "Status", "Order"};
    const int rows = 36;
    QList<QStringList> table;
    for (int r = 0; r < rows; ++r) {
        // The person is kept for the row so that the name and the e-mail are made from the same
        // one. A braced list is evaluated left to right, so content is called in column order.
        const Content::Person person = content.person();
        table << QStringList{QString::number(r + 1), person.name, content.email(person), content.phone(), content.city(), content.date(),
            QString::number(content.between(1, 40)), content.amount(), content.accountId(),
            content.pick({"Paid", "Оплачено", "Pending", "Очікує", "Overdue"}), content.longNumber()};
    }
    // Parallel to titles and to each row of table: all have 11 entries and are indexed by the same
    // c. A new column needs an entry in all three, at the same position.
    const QList<bool> numeric = {true, false, false, false, false, false, true, true, false, false, true};
    QList<double> widths;
    for (int c = 0; c < titles.size(); ++c) {
        // Starts from the title in bold, the font it is drawn in, so a column of short values such
        // as "Qty" still has room for its heading.
        double width = ScreenCanvas::advance(titles[c], bold);
        for (const QStringList& row : table)
            width = std::max(width, ScreenCanvas::advance(row[c], font));
        // The 10 px are the 5 px insets left and right of the text when the cells are drawn below.
        // A widest text of 80 px gives a column of 90.
        widths << width + 10;
    }

    // The formula bar shows the selected cell.
    const double formulaTop = 88;
    canvas.fill(QRectF(0, formulaTop, canvas.width(), 26), cell);
    canvas.frame(QRectF(4, formulaTop + 3, 70, 20), grid);
    canvas.text(QPointF(10, formulaTop + 17), "C" + QString::number(content.between(2, 30)), font, look.text);
    canvas.text(QPointF(86, formulaTop + 17), "fx", look.font(11, QFont::Bold), look.faint);
    // Index 2 is the E-mail column, which is column C on screen, matching the letter in the name
    // box. The upper bound rows - 1 keeps the index inside table.
    canvas.text(QPointF(110, formulaTop + 17), table[content.between(0, rows - 1)][2], font, look.text);

    const double top = formulaTop + 28;
    const double rowHeight = 19;
    const double rowHeaderWidth = 36;
    canvas.fill(QRectF(0, top, canvas.width(), rowHeight), header);
    // The column of row numbers is filled down to the canvas's bottom edge, beyond the last row.
    // It must come before the numbers, which would otherwise be painted over.
    canvas.fill(QRectF(0, top, rowHeaderWidth, canvas.height() - top), header);
    x = rowHeaderWidth;
    // The letters run from A to K for the 11 titles. This loop goes on while a column's left edge
    // is visible, so the last letter may belong to a column that is cut off at the right.
    for (int c = 0; c < titles.size() && x < canvas.width(); ++c) {
        canvas.text(QPointF(x + widths[c] / 2, top + 14), QString(QChar(u'A' + c)), font, look.muted, Align::centre);
        x += widths[c];
        canvas.fill(QRectF(x, top, 1, canvas.height() - top), grid);
    }
    // Row 0 holds the titles, so there are rows + 1 lines and the bound is inclusive. The second
    // test keeps a line's lower edge above the 28 px tab strip: with a height of 800, 116 + (r +
    // 2) * 19 must stay below 772, so r = 32 is the last.
    for (int r = 0; r <= rows && top + (r + 2) * rowHeight < canvas.height() - 28; ++r) {
        const double rowTop = top + (r + 1) * rowHeight;
        canvas.fill(QRectF(0, rowTop + rowHeight - 1, canvas.width(), 1), grid);
        canvas.text(QPointF(rowHeaderWidth / 2, rowTop + 14), QString::number(r + 1), font, look.muted, Align::centre);
        x = rowHeaderWidth;
        // Stricter than the loop for the letters: a column gets text only if its whole width fits,
        // so no cell text starts in a column that is cut off.
        for (int c = 0; c < titles.size() && x + widths[c] < canvas.width(); ++c) {
            // Screen row r shows table[r - 1], because the titles take the first line. The line
            // numbered 2 therefore holds the first person, whose "№" is 1.
            const QString text = r == 0 ? titles[c] : table[r - 1][c];
            // Titles stay left-aligned even over numeric columns; only data cells are set against
            // the right edge.
            if (numeric[c] && r > 0)
                canvas.text(QPointF(x + widths[c] - 5, rowTop + 14), text, font, look.text, Align::right);
            else
                canvas.text(QPointF(x + 5, rowTop + 14), text, r == 0 ? bold : font, look.text);
            x += widths[c];
        }
    }
    // Painted after the grid on purpose of order: the vertical lines and the row header run to the
    // bottom edge, and this strip covers their ends.
    canvas.fill(QRectF(0, canvas.height() - 28, canvas.width(), 28), header);
    x = 50;
    for (const QString& tab : QStringList{"Клієнти", "Sheet2", "Звіт " + QString::number(content.between(2022, 2026))}) {
        x += canvas.text(QPointF(x, canvas.height() - 10), tab, look.font(12), look.text) + 30;
    }
    // Both figures are fresh values from content, not computed from the table above.
    canvas.text(QPointF(canvas.width() - 16, canvas.height() - 10), "Sum: " + content.amount() + "   Count: " + QString::number(content.between(2, 36)),
        look.font(12), look.muted, Align::right);
}

// Lays out a fixed 800 px page centred under the viewer's toolbar. After the two party blocks, y
// runs down the page through the items, the sums and the payment terms, so a change in one step's
// height moves all that follows.
void invoice(ScreenCanvas& canvas, Content& content, const Look& look)
{
    canvas.fill(QRectF(0, 0, canvas.width(), canvas.height()), look.dark ? QColor(0x3b, 0x3d, 0x41) : QColor(0xe4, 0xe5, 0xe7));
    // Taken once and reused in the window title, the heading and the payment terms, so that the
    // three agree.
    const QString number = QString::number(content.between(100, 9999));
    ScreenParts::titleBar(canvas, look, "invoice-" + number + ".pdf");
    canvas.fill(QRectF(0, 32, canvas.width(), 40), look.surface);
    canvas.text(QPointF(20, 57), "1 / 2", look.font(13), look.text);
    canvas.text(QPointF(canvas.width() / 2.0, 57), QString::number(content.between(75, 200)) + "%", look.font(13), look.text, Align::centre);
    canvas.text(QPointF(canvas.width() - 20, 57), "Download   Print", look.font(13), look.muted, Align::right);

    // The page stays black on white whatever the viewer's theme.
    const QColor ink(0x1a, 0x1a, 0x1a);
    const QColor grey(0x60, 0x60, 0x60);
    // On a canvas 1400 px wide the page starts at 300. Below 800 px this turns negative and both
    // page edges fall outside the canvas.
    const double left = (canvas.width() - 800) / 2.0;
    // Starting at 92 with the full canvas height, the page runs past the bottom edge, so no lower
    // page border is seen.
    canvas.fill(QRectF(left, 92, 800, canvas.height()), Qt::white);
    const double l = left + 56;
    // With l, this sets margins of 56 px and a text width of 688 px. Right-aligned text and
    // full-width rules end at r.
    const double r = left + 800 - 56;
    canvas.text(QPointF(l, 150), content.chance(0.5) ? "INVOICE № " + number : "РАХУНОК № " + number, look.font(26, QFont::Bold), ink);
    canvas.text(QPointF(r, 134), "Date: " + content.date(), look.font(13), grey, Align::right);
    canvas.text(QPointF(r, 154), "Due: " + content.date(), look.font(13), grey, Align::right);

    // Each call takes new company data from content, so the two parties differ in more than their
    // title. The last line sits at y + 80, that is 280 for both blocks, which leaves 26 px before
    // the IBAN line at 306.
    const auto party = [&](double x, double y, const QString& title) {
        canvas.text(QPointF(x, y), title, look.font(12, QFont::Bold), grey);
        canvas.text(QPointF(x, y + 22), content.company(), look.font(14, QFont::DemiBold), ink);
        canvas.text(QPointF(x, y + 42), content.street() + ", " + content.city(), look.font(13), ink);
        canvas.text(QPointF(x, y + 61), content.chance(0.5) ? "ЄДРПОУ " + content.digits(8) : "Tax ID " + content.longNumber(), look.font(13), ink);
        canvas.text(QPointF(x, y + 80), content.email() + "  ·  " + content.phone(), look.font(13), ink);
    };
    party(l, 200, content.chance(0.5) ? "FROM" : "ПОСТАЧАЛЬНИК");
    party(l + 360, 200, content.chance(0.5) ? "BILL TO" : "ПОКУПЕЦЬ");
    canvas.text(QPointF(l, 306), "IBAN " + content.iban(), look.font(13), ink);

    double y = 350;
    // Text is placed by its baseline, so the band starts 20 px above y and ends 10 px below it to
    // enclose the headings.
    canvas.fill(QRectF(l, y - 20, r - l, 30), QColor(0xf0, 0xf1, 0xf3));
    const QFont head = look.font(12, QFont::Bold);
    canvas.text(QPointF(l + 10, y), "#", head, grey);
    canvas.text(QPointF(l + 40, y), "Description", head, grey);
    canvas.text(QPointF(l + 430, y), "Qty", head, grey, Align::right);
    canvas.text(QPointF(l + 560, y), "Unit price", head, grey, Align::right);
    canvas.text(QPointF(r - 10, y), "Amount", head, grey, Align::right);
    y += 36;
    const QFont cellFont = look.font(13);
    for (int i = 1; i <= content.between(4, 7); ++i) {
        canvas.text(QPointF(l + 10, y), QString::number(i), cellFont, ink);
        canvas.text(QPointF(l + 40, y), content.product(), cellFont, ink);
        canvas.text(QPointF(l + 430, y), QString::number(content.between(1, 12)), cellFont, ink, Align::right);
        canvas.text(QPointF(l + 560, y), content.amount(), cellFont, ink, Align::right);
        canvas.text(QPointF(r - 10, y), content.amount(), cellFont, ink, Align::right);
        // The rule lies 12 px under this baseline and 20 px above the next one. The first item at
        // 386 has its rule at 398 and the second item follows at 418.
        canvas.fill(QRectF(l, y + 12, r - l, 1), QColor(0xe3, 0xe4, 0xe6));
        y += 32;
    }
    y += 16;
    for (const char* label : {"Subtotal", "VAT 20%", "Shipping"}) {
        // The labels end at the right edge of the "Unit price" column and the sums at that of
        // "Amount". With four items the first label is at 386 + 4 * 32 + 16 = 530. The sums are
        // separate values from content, not added up from the items.
        canvas.text(QPointF(l + 560, y), label, cellFont, grey, Align::right);
        canvas.text(QPointF(r - 10, y), content.amount(), cellFont, ink, Align::right);
        y += 24;
    }
    canvas.text(QPointF(l + 560, y + 10), "Total due", look.font(16, QFont::Bold), ink, Align::right);
    canvas.text(QPointF(r - 10, y + 10), content.amount(), look.font(16, QFont::Bold), ink, Align::right);
    y += 60;
    y = canvas.paragraph(QPointF(l, y), r - l, 19,
        "Payment terms: " + QString::number(content.between(7, 30)) + " days. Please quote invoice " + number + " and account "
            + content.accountId() + ". Questions: " + content.email() + " or " + content.phone() + ".",
        look.font(12), grey);
    canvas.text(QPointF(canvas.width() / 2.0, canvas.height() - 16), "Page 1 of 2", look.font(11), grey, Align::centre);
}

// Collects all rows first, derives the column positions from them, then paints line by line until
// the rows or the height run out.
void contactsTable(ScreenCanvas& canvas, Content& content, const Look& look)
{
    canvas.fill(QRectF(0, 0, canvas.width(), canvas.height()), look.surface);
    ScreenParts::titleBar(canvas, look, "CRM — Contacts");
    ScreenParts::navigation(canvas, look, QRectF(0, 32, 200, canvas.height() - 32),
        {"Dashboard", "Контакти", "Deals", "Рахунки", "Reports", "Settings"}, 1);
    const double left = 224;
    // Shown beside the heading and again in the footer, so it is taken once. The lower bound of 40
    // keeps it above the 15 rows that the footer speaks of.
    const int total = content.between(40, 2400);
    canvas.text(QPointF(left, 76), content.chance(0.5) ? "Contacts" : "Контакти", look.font(22, QFont::DemiBold), look.text);
    canvas.text(QPointF(left + 150, 76), QString::number(total) + " total", look.font(13), look.muted);
    canvas.fill(QRectF(canvas.width() - 340, 52, 200, 32), look.surfaceAlt, 8);
    canvas.text(QPointF(canvas.width() - 326, 73), "Search…", look.font(13), look.faint);
    ScreenParts::chip(canvas, QPointF(canvas.width() - 128, 52), "+ New contact", look.font(13, QFont::DemiBold), look.accent, Qt::white, 32);

    // Columns sized to their text with a narrow gutter, as dense tables are.
    const QFont font = look.font(13);
    const QFont head = look.font(12, QFont::DemiBold);
    QList<QStringList> rows;
    for (int i = 0; i < 15; ++i) {
        const Content::Person person = content.person();
        rows << QStringList{person.name, content.email(person), content.phone(), content.company(), content.amount(),
            content.date(), content.pick({"VIP", "Lead", "Клієнт", "Partner", "Новий"})};
    }
    const QStringList titles = {"Name", "E-mail", "Phone", "Company", "Balance", "Last contact", "Tag"};
    // The first column starts 70 px in, leaving room for the check box at 12 to 26 px and the
    // avatar around 50 px.
    QList<double> x = {left + 70};
    // Fills x[c + 1] from column c, so the last column is not measured and x ends up with one
    // position per title. A widest name of 120 px puts the second column at 294 + 120 + 16 = 430.
    for (int c = 0; c + 1 < titles.size(); ++c) {
        double width = 0;
        for (const QStringList& row : rows)
            width = std::max(width, ScreenCanvas::advance(row[c], font));
        x << x.last() + width + 16;
    }
    double y = 120;
    canvas.fill(QRectF(left, y - 20, canvas.width() - left - 16, 30), look.surfaceAlt);
    for (int c = 0; c < titles.size(); ++c)
        canvas.text(QPointF(x[c], y), titles[c].toUpper(), head, look.muted);
    y += 40;
    for (const QStringList& row : rows) {
        // Stops before a row can reach the footer: the row's rule lies at y + 14, so it stays at
        // least 36 px above the bottom edge.
        if (y > canvas.height() - 50)
            break;
        canvas.frame(QRectF(left + 12, y - 13, 14, 14), look.border, 3);
        ScreenParts::avatar(canvas, look, QPointF(left + 50, y - 5), 13, row[0]);
        // Leaves out the last entry, the tag, which is drawn as a chip instead.
        for (int c = 0; c + 1 < titles.size(); ++c)
            canvas.text(QPointF(x[c], y), row[c], c == 0 ? look.font(13, QFont::DemiBold) : font, c == 0 ? look.text : look.muted);
        // The colour is derived from the tag's text, so equal tags have equal colours in all rows.
        // The unsigned hash may turn negative when cast to int, so palette has to accept any int.
        ScreenParts::chip(canvas, QPointF(x.last(), y - 15), row.last(), look.font(11, QFont::DemiBold),
            ScreenParts::palette(int(qHash(row.last()))), Qt::white, 20);
        canvas.fill(QRectF(left, y + 14, canvas.width() - left - 16, 1), look.border);
        y += 44;
    }
    // The 15 is written out here and in the loop that fills rows; changing one calls for changing
    // the other.
    canvas.text(QPointF(canvas.width() - 24, canvas.height() - 18), "1–15 of " + QString::number(total), look.font(12), look.muted, Align::right);
}

}
