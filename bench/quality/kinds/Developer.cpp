// Screens developers share: a terminal session and a code editor, in the monospace family.

#include "quality/ScreenKinds.h"

#include <QRegularExpression>

using Align = ScreenCanvas::Align;

namespace {

// Needs a length of at least 1, because the last step overwrites one position between 0 and length
// - 1.
QString hexWord(Content& content, int length)
{
    // At least one letter, so a hash is never a run of digits.
    QString word;
    for (int i = 0; i < length; ++i)
        word += QString("0123456789abcdef")[content.between(0, 15)];
    // The letter replaces a digit already drawn instead of being appended, so the word keeps its
    // length.
    word[content.between(0, length - 1)] = QChar(u'a' + content.between(0, 5));
    return word;
}

// Filled by position in terminal, so the order of the members matters. The colours are shared
// beyond their names: path also paints hashes and JSON values, user also paints JSON keys.
struct TerminalColours {
    QColor background, text, user, path, dim, error;
};

// Picks one of six shell sessions and returns its lines, prompt first, each as a list of coloured
// spans. Nothing is drawn here; terminal collects blocks until the window is full. The row counts
// in the loops repeat what the command text promises, so change both together.
QList<QList<Span>> terminalBlock(Content& content, const TerminalColours& c, const QString& user)
{
    const auto prompt = [&](const QString& command) {
        return QList<Span>{{user, c.user}, {":", c.text}, {"~/shop", c.path}, {"$ ", c.text}, {command, c.text}};
    };
    QList<QList<Span>> lines;
    switch (content.between(0, 5)) {
    case 0:
        // pick returns a reference and its list is a temporary, so fill has to use the result
        // within the same expression. A hash holding a digit becomes a decoy unless a pattern
        // matches it.
        lines << prompt("git log --oneline -5");
        for (int i = 0; i < 5; ++i)
            lines << QList<Span>{{hexWord(content, 7) + ' ', c.path},
                {content.fill(content.pick({"Fix rounding of {amount} refunds", "Bump version to {version}", "Merge pull request {short} from feature/cards",
                     "Add contact {email} to notifications", "Виправлено формат телефону {phone}", "Update tests for {date}"})),
                    c.text}};
        break;
    case 1:
        lines << prompt("grep -i kyiv customers.csv | head -5");
        for (int i = 0; i < 5; ++i) {
            // One person per row, so that the e-mail is made for the name beside it.
            const Content::Person person = content.person();
            lines << QList<Span>{{QString::number(content.between(1, 999)) + ',' + person.name + ',' + content.email(person) + ','
                    + content.phone() + ',' + content.amount(), c.text}};
        }
        break;
    case 2:
        lines << prompt("tail -n 5 /var/log/payments.log");
        // The field width of 2 right-aligns the day as syslog does: 7 gives "Mar  7", 12 gives
        // "Mar 12".
        for (int i = 0; i < 5; ++i)
            lines << QList<Span>{{QString("Mar %1 %2 pay-01 payment[%3]: ").arg(content.between(1, 28), 2).arg(content.time()).arg(content.between(1000, 9999)), c.dim},
                {content.fill(content.pick({"accepted {amount} from {email}", "refund {amount} ref {account}", "card {card} declined",
                     "payout {amount} to {long}", "SMS sent to {phone}"})),
                    c.text}};
        break;
    case 3: {
        lines << prompt("psql -c \"select id, email, phone, balance from clients limit 4\"");
        lines << QList<Span>{{" id  | email                         | phone              | balance", c.text}};
        lines << QList<Span>{{"-----+-------------------------------+--------------------+-------------", c.dim}};
        // The widths 3, -29 and -18 line the rows up with the header typed above; negative widths
        // pad on the right. arg only pads, so a longer value is kept whole and pushes the later
        // columns along.
        for (int i = 0; i < 4; ++i)
            lines << QList<Span>{{QString(" %1 | %2 | %3 | %4")
                                       .arg(content.between(10, 999), 3)
                                       .arg(content.email(), -29)
                                       .arg(content.phone(), -18)
                                       .arg(content.amount()),
                c.text}};
        // Must agree with the loop count and with the limit in the query.
        lines << QList<Span>{{"(4 rows)", c.text}};
        break;
    }
    case 4: {
        lines << prompt("curl -s localhost:8080/api/v2/users/" + QString::number(content.between(2, 999)) + " | jq .");
        // The name and the e-mail of the reply belong to this one person.
        const Content::Person person = content.person();
        lines << QList<Span>{{"{", c.text}};
        lines << QList<Span>{{"  \"name\": ", c.user}, {"\"" + person.name + "\",", c.path}};
        lines << QList<Span>{{"  \"email\": ", c.user}, {"\"" + content.email(person) + "\",", c.path}};
        lines << QList<Span>{{"  \"phone\": ", c.user}, {"\"" + content.phone() + "\",", c.path}};
        lines << QList<Span>{{"  \"balance\": ", c.user}, {"\"" + content.amount() + "\",", c.path}};
        // The last member of the object, hence no comma inside its closing quote's span.
        lines << QList<Span>{{"  \"updated\": ", c.user}, {"\"" + content.date() + " " + content.time() + "\"", c.path}};
        lines << QList<Span>{{"}", c.text}};
        break;
    }
    // Takes the remaining draw, 5.
    default:
        lines << prompt("uname -r && python3 --version && df -h /");
        lines << QList<Span>{{QString("6.1.0-%1-amd64").arg(content.between(10, 28)), c.text}};
        lines << QList<Span>{{"Python 3.11." + QString::number(content.between(1, 9)), c.text}};
        lines << QList<Span>{{"Filesystem      Size  Used Avail Use% Mounted on", c.text}};
        // In "%4%" only the first sign starts a place marker, since no digit follows the second:
        // 57 becomes "57%".
        lines << QList<Span>{{QString("/dev/nvme0n1p2  %1G  %2G  %3G  %4% /").arg(content.between(100, 999)).arg(content.between(10, 99))
                                   .arg(content.between(10, 99)).arg(content.between(5, 95)),
            c.text}};
        // An empty span gives a blank row: the canvas records nothing for it, but terminal still
        // moves down one line.
        lines << QList<Span>{{"", c.error}};
        lines << QList<Span>{{"error: contact support at " + content.email() + " (" + content.fill("ticket {short}") + ")", c.error}};
        break;
    }
    return lines;
}

// Splits a line of code into coloured spans: comments, strings, keywords, numbers.
QList<Span> highlighted(const QString& line, const Look& look)
{
    const QColor keyword = look.dark ? QColor(0xc5, 0x86, 0xc0) : QColor(0xaf, 0x00, 0xdb);
    const QColor string = look.dark ? QColor(0xce, 0x91, 0x78) : QColor(0xa3, 0x15, 0x15);
    const QColor comment = look.dark ? QColor(0x6a, 0x99, 0x55) : QColor(0x00, 0x80, 0x00);
    const QColor number = look.dark ? QColor(0xb5, 0xce, 0xa8) : QColor(0x09, 0x86, 0x58);
    // The leftmost match wins, so a # inside a string is swallowed by the string that opened
    // before it, and digits inside a string or comment are not coloured apart. Triple quotes need
    // no rule of their own: they match as an empty string, the quoted text and another empty
    // string, all in one colour.
    static const QRegularExpression token(
        "(#.*$)|(\"[^\"]*\")|\\b(def|import|from|return|if|for|in|class|None|True|False|and|not|with|as)\\b|\\b(\\d+)\\b");
    QList<Span> spans;
    qsizetype last = 0;
    auto matches = token.globalMatch(line);
    while (matches.hasNext()) {
        const auto match = matches.next();
        // Text between two tokens gets the plain colour. For FIXED_FEE = "x"  # per transfer the
        // spans are plain, string, plain blanks and comment.
        if (match.capturedStart() > last)
            spans << Span{line.mid(last, match.capturedStart() - last), look.text};
        // A group that took no part in the match has length 0, and a match without any of the
        // first three groups must be a number.
        const QColor colour = match.capturedLength(1) ? comment : match.capturedLength(2) ? string : match.capturedLength(3) ? keyword : number;
        spans << Span{match.captured(), colour};
        last = match.capturedEnd();
    }
    // With the tail added, the spans joined together give back the line exactly, which the canvas
    // relies on when it matches patterns against the joined text. An empty line gives no spans.
    if (last < line.size())
        spans << Span{line.mid(last), look.text};
    return spans;
}

}

namespace Kinds {

void terminal(ScreenCanvas& canvas, Content& content, const Look& look)
{
    const TerminalColours colours = look.dark
        ? TerminalColours{QColor(0x1d, 0x1f, 0x21), QColor(0xd0, 0xd4, 0xd8), QColor(0x8a, 0xe2, 0x34), QColor(0x72, 0x9f, 0xcf),
              QColor(0x8a, 0x8f, 0x98), QColor(0xef, 0x29, 0x29)}
        : TerminalColours{QColor(0xfd, 0xf6, 0xe3), QColor(0x3b, 0x44, 0x4b), QColor(0x4e, 0x9a, 0x06), QColor(0x20, 0x4a, 0x87),
              QColor(0x8a, 0x8f, 0x98), QColor(0xcc, 0x00, 0x00)};
    const Content::Person person = content.person();
    // The Latin first name keeps the prompt plain even when the person's shown name is Cyrillic.
    // The host number puts a digit in the title and in every prompt.
    const QString user = person.latinFirst + "@build-" + QString::number(content.between(1, 40));
    canvas.fill(QRectF(0, 0, canvas.width(), canvas.height()), colours.background);
    ScreenParts::titleBar(canvas, look, user + ": ~/shop");
    const QFont font = look.mono(14);
    const double lineHeight = 19;
    double baseline = 58;
    QList<QList<Span>> lines;
    // Whole blocks are added until the window is full: at height 800 that is 740 / 19 = 38.9, so
    // at least 39 lines. The last block usually runs over.
    while (lines.size() < (canvas.height() - 60) / lineHeight)
        lines << terminalBlock(content, colours, user);
    for (const QList<Span>& line : lines) {
        // Drops the surplus before it is drawn, so cut lines never enter the truth lists. At
        // height 800 the last baseline is 58 + 38 * 19 = 780, within the limit of 786.
        if (baseline > canvas.height() - 14)
            break;
        canvas.spans(QPointF(12, baseline), line, font);
        baseline += lineHeight;
    }
}

void codeEditor(ScreenCanvas& canvas, Content& content, const Look& look)
{
    const QColor editorBackground = look.dark ? QColor(0x1e, 0x1e, 0x1e) : Qt::white;
    canvas.fill(QRectF(0, 0, canvas.width(), canvas.height()), editorBackground);
    ScreenParts::titleBar(canvas, look, "settings.py — billing-service");
    // The 56 taken off the height are the title bar's 32 and the status bar's 24. The activity
    // strip ends at 48, the file list at 298, and the editor takes the rest.
    canvas.fill(QRectF(0, 32, 48, canvas.height() - 56), look.dark ? QColor(0x33, 0x33, 0x33) : QColor(0xe8, 0xe8, 0xe8));
    canvas.fill(QRectF(48, 32, 250, canvas.height() - 56), look.dark ? QColor(0x25, 0x25, 0x26) : QColor(0xf3, 0xf3, 0xf3));
    canvas.text(QPointF(64, 56), "EXPLORER", look.font(11, QFont::DemiBold), look.muted);
    const QStringList files = {"billing-service", "  config", "    settings.py", "    contacts.yaml", "  tests", "    test_refunds.py",
        "  README.md", "  CHANGELOG.md", "  requirements.txt", "  Dockerfile"};
    double y = 84;
    for (int i = 0; i < files.size(); ++i) {
        // Index 2 is settings.py, the file shown in the open tab; keep the two in step when the
        // list changes.
        if (i == 2)
            canvas.fill(QRectF(48, y - 16, 250, 22), look.dark ? QColor(0x37, 0x37, 0x3d) : QColor(0xe4, 0xe6, 0xf1));
        canvas.text(QPointF(62, y), files[i], look.font(13), look.text);
        y += 22;
    }
    canvas.fill(QRectF(298, 32, canvas.width() - 298, 34), look.dark ? QColor(0x25, 0x25, 0x26) : QColor(0xf3, 0xf3, 0xf3));
    // Painted over the tab strip in the editor's colour, so the open tab merges with the code
    // below it.
    canvas.fill(QRectF(298, 32, 150, 34), editorBackground);
    canvas.text(QPointF(316, 54), "settings.py", look.font(13), look.text);
    canvas.text(QPointF(466, 54), "contacts.yaml", look.font(13), look.muted);

    // The entries are evaluated in order from one random stream, so adding one that draws from
    // content changes the values after it for a given seed. The lines are not passed through fill,
    // so {amount} in the sms call stays as literal Python.
    const QStringList code = {
        "# Billing settings for " + content.company(),
        "import os",
        "from decimal import Decimal",
        "",
        "SUPPORT_EMAIL = \"" + content.email() + "\"",
        "SUPPORT_PHONE = \"" + content.phone() + "\"",
        "ADMINS = [(\"" + content.person().name + "\", \"" + content.email() + "\")]",
        "DEFAULT_CURRENCY = \"UAH\"",
        "MIN_PAYOUT = \"" + content.amount() + "\"",
        "FIXED_FEE = \"" + content.amount() + "\"  # per transfer",
        "SETTLEMENT_ACCOUNT = \"" + content.accountId() + "\"",
        "MERCHANT_ID = " + content.longNumber(),
        "API_VERSION = \"" + content.version() + "\"",
        "TIMEOUT_SECONDS = " + QString::number(content.between(5, 120)),
        "RETRY_LIMIT = " + QString::number(content.between(2, 9)),
        "",
        "",
        "def notify(customer, amount):",
        "    \"\"\"Send the receipt; copies go to " + content.email() + ".\"\"\"",
        "    if amount > " + QString::number(content.between(100, 9999)) + ":",
        "        send_mail(to=customer.email, cc=\"" + content.email() + "\")",
        "    sms(customer.phone, f\"Paid {amount} — thanks!\")",
        "    # Escalations: " + content.person().name + ", " + content.phone(),
        "    return audit.log(\"refund\", ref=\"" + content.accountId() + "\", total=\"" + content.amount() + "\")",
        "",
        "",
        "class Tariff:",
        "    basic = \"" + content.amount() + "\"",
        "    pro = \"" + content.amount() + "\"  # since " + content.date(),
        "    vat_percent = 20",
        "    card_for_tests = \"" + content.cardNumber() + "\"",
        "    release = \"" + content.version() + "\"",
        "    # Updated " + content.date() + " " + content.time() + " by " + content.email(),
        "    iban = \"" + content.iban() + "\"",
        "    tax_id = \"" + content.longNumber() + "\"",
        "    window = \"" + content.time() + "-" + content.time() + "\"",
        "    limit = " + QString::number(content.between(1, 99)),
        "    phone_backup = \"" + content.phone() + "\"",
    };
    const QFont mono = look.mono(14);
    const QFont gutter = look.mono(13);
    const double lineHeight = 20;
    double baseline = 88;
    // The file looks scrolled: numbering starts anywhere from 1 to 40, and the status bar's line
    // number is derived from it.
    const int firstLine = content.between(1, 40);
    // Stopping 34 above the bottom keeps the code clear of the status bar. At height 900 there is
    // room for 39 baselines, 88 to 848, and the list has 38 lines.
    for (int i = 0; i < code.size() && baseline < canvas.height() - 34; ++i) {
        // Numbers end at 350 and code starts at 370, so longer numbers grow to the left. Each is
        // recorded as a line of its own, apart from the code beside it.
        canvas.text(QPointF(350, baseline), QString::number(firstLine + i), gutter, look.faint, Align::right);
        // Blank lines keep their number and their height but need no drawing.
        if (!code[i].isEmpty())
            canvas.spans(QPointF(370, baseline), highlighted(code[i], look), mono);
        baseline += lineHeight;
    }
    canvas.fill(QRectF(0, canvas.height() - 24, canvas.width(), 24), look.accent);
    const QFont status = look.font(12);
    canvas.text(QPointF(12, canvas.height() - 7), "main*  " + QString::number(content.between(1, 9)) + "↓ " + QString::number(content.between(1, 9)) + "↑",
        status, Qt::white);
    // The cursor lies 0 to 30 lines below the first one, so it points at a line of the 38 listed.
    canvas.text(QPointF(canvas.width() - 12, canvas.height() - 7),
        QString("Ln %1, Col %2   Spaces: 4   UTF-8   LF   Python 3.11.%3").arg(firstLine + content.between(0, 30)).arg(content.between(1, 80))
            .arg(content.between(1, 9)),
        status, Qt::white, Align::right);
}

}
