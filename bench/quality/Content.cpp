/*
 * Produces random but repeatable names, contact details, sums, dates and sentences in several
 * languages and formats. The methods build their text from between(), chance(), pick() and
 * digits(), which all draw on one seeded generator, so within one build the same seed and the same
 * sequence of calls give the same content. Phones and amounts also step through their formats in
 * turn, using counters kept in the object. fill() ties the parts together by replacing
 * placeholders in a pattern with fresh values, and it moves the same generator and counters as
 * direct calls do.
 */
#include "quality/Content.h"

#include <QRegularExpression>

namespace {

// A name as it is shown, in UTF-16, with its lower-case Latin spelling for use in e-mail
// addresses.
struct NamePair {
    const char16_t* shown;
    const char* latin;
};

const NamePair cyrillicFirst[] = {
    {u"Олена", "olena"}, {u"Марія", "maria"}, {u"Анна", "anna"}, {u"Ольга", "olga"}, {u"Наталія", "natalia"},
    {u"Юлія", "yulia"}, {u"Ірина", "iryna"}, {u"Тетяна", "tetiana"}, {u"Оксана", "oksana"}, {u"Світлана", "svitlana"},
    {u"Дмитро", "dmytro"}, {u"Сергій", "serhii"}, {u"Андрій", "andrii"}, {u"Богдан", "bohdan"}, {u"Тарас", "taras"},
    {u"Олександр", "oleksandr"}, {u"Євген", "yevhen"}, {u"Віктор", "viktor"}, {u"Михайло", "mykhailo"}, {u"Алексей", "aleksei"},
    {u"Екатерина", "ekaterina"}, {u"Игорь", "igor"},
};
const NamePair cyrillicLast[] = {
    {u"Коваленко", "kovalenko"}, {u"Шевченко", "shevchenko"}, {u"Бондаренко", "bondarenko"}, {u"Лисенко", "lysenko"},
    {u"Ткаченко", "tkachenko"}, {u"Мельник", "melnyk"}, {u"Кравець", "kravets"}, {u"Мороз", "moroz"},
    {u"Руденко", "rudenko"}, {u"Гнатюк", "hnatiuk"}, {u"Кузьменко", "kuzmenko"}, {u"Марченко", "marchenko"},
    {u"Павленко", "pavlenko"}, {u"Бойко", "boiko"}, {u"Олійник", "oliinyk"}, {u"Савчук", "savchuk"},
    {u"Захарченко", "zakharchenko"}, {u"Литвин", "lytvyn"}, {u"Соколов", "sokolov"}, {u"Иванова", "ivanova"},
};
// These names have no separate Latin spelling: person() lower-cases them for addresses, so they
// should stay plain ASCII.
const char* latinFirst[] = {"Ivan", "Anna", "Piotr", "Katarzyna", "John", "Emily", "Lukas", "Sophie", "Marco", "Julia",
    "Oleh", "Yuliia", "Tomasz", "Agnieszka", "David", "Sarah", "Jonas", "Laura", "Pavlo", "Mariana"};
const char* latinLast[] = {"Petrenko", "Nowak", "Kowalski", "Miller", "Schmidt", "Wright", "Rossi", "Fischer", "Novak",
    "Brown", "Wisniewski", "Hoffmann", "Bianchi", "Kovalchuk", "Taylor", "Lewandowska", "Weber", "Moreau", "Hrytsenko", "Clark"};

const QStringList domains = {"gmail.com", "ukr.net", "i.ua", "meta.ua", "outlook.com", "proton.me", "firma.com.ua",
    "example.org", "company.de", "wp.pl", "acme.io", "studio.dev", "mail.co.uk", "bank.com.ua", "uni.edu.ua",
    "kyivstar.net", "shop.example.com", "logistics.eu", "clinic.org.ua", "yahoo.com"};

const QStringList companies = {"Acme Logistics", "ТОВ «Сонячна Енергія»", "Nova Retail", "ФОП Коваленко О. М.",
    "Blue River Studio", "Kyiv Digital", "ПрАТ «Будмаш»", "Northwind Traders", "Gamma Fintech", "Zielony Ogród Sp. z o.o.",
    "Brightline GmbH", "Смарт Клінік", "Orbit Software", "Львівська кава", "Harbor & Co"};

const QStringList streets = {"вул. Хрещатик, 22, кв. 15", "ul. Marszałkowska 104/122", "12 Baker Street", "вул. Шевченка, 7",
    "Friedrichstraße 43", "просп. Перемоги, 41", "221 Market St, Suite 400", "вул. Городоцька, 88"};

const QStringList cities = {"Київ", "Львів", "Одеса", "Харків", "Warszawa", "Berlin", "London", "Dnipro", "Kraków", "Вінниця"};

const QStringList products = {"Wireless headphones", "Кавоварка Delonghi", "USB-C cable 2 m", "Футболка, розмір M",
    "Office chair", "Підписка Pro", "Mechanical keyboard", "Книга «Кобзар»", "Running shoes", "Чай зелений 100 г",
    "Monitor 27\"", "Рюкзак міський", "Cloud storage plan", "Навушники JBL"};

// Each word in braces must be a key that fill() knows. Lines without braces come out unchanged.
const QStringList sentences = {
    "My new number is {phone}", "Мій новий номер {phone}", "Send the contract to {email} please",
    "Надішли, будь ласка, на {email}", "I transferred {amount} just now", "Переказала {amount} за квитки",
    "Order {long} arrives on {date}", "Рахунок {account} — перевір, будь ласка", "Call me after {time}, ok?",
    "Зустріч перенесли на {date} о {time}", "Thanks! See you at {time}", "Дякую, все отримала!",
    "Version {version} is out, please update", "Total is {amount}, including delivery", "Сума до сплати {amount}",
    "Her e-mail is {email}, phone {phone}", "Ось мій e-mail: {email}", "Reference {account} for the refund",
    "Tracking number {long}", "Номер замовлення {long}", "Invoice for {amount} is attached", "Room {short}, floor {short}",
    "Звони на {phone} після {time}", "Payment of {amount} received from {name}", "Квиток на {date}, вагон {short}",
    "Card ending {card}", "Ok, agreed", "Добре, домовились", "Can you check account {account}?",
    "Залишок {amount} на {date}", "Write to {email} or call {phone}",
};

// Groups of three separated as the locale writes them.
QString grouped(qint64 whole, const QString& separator)
{
    // The value must not be negative, because a minus sign would be counted as a digit when the
    // groups are placed.
    QString digits = QString::number(whole);
    // Works from the right, so an insertion does not shift the positions still to come. 1234567
    // gets a separator at 4 and then at 1, giving 1,234,567. With three digits or fewer the loop
    // does not run.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, separator);
    return digits;
}

}

// The seed also sets where the two format cycles begin, so sets with different seeds can open with
// different formats. Seed 16 starts amounts at form 1 and phones at form 2. The divisors match the
// number of forms in amount() and phone().
Content::Content(quint32 seed)
    : random(seed)
    , currencyTurn(int(seed % 15))
    , phoneTurn(int(seed % 14))
{
}

// Both ends are included: between(70, 99) has 30 possible results. high must not be below low,
// since a range of zero values would divide by zero.
int Content::between(int low, int high)
{
    return low + int(random() % quint32(high - low + 1));
}

// Works in steps of one ten-thousandth: 0.25 is true for the remainders 0 to 2499. It draws one
// number whatever the probability, so changing a probability does not by itself shift the draws
// that follow.
bool Content::chance(double probability)
{
    return random() % 10000 < quint32(probability * 10000);
}

// The list must not be empty, or between() would get an empty range. The result refers into the
// list, so when the list is a temporary it has to be used or copied within the same expression.
const QString& Content::pick(const QStringList& list)
{
    return list[between(0, int(list.size()) - 1)];
}

// The first digit is 1 to 9, so the text always has count significant digits: digits(3) lies
// between 100 and 999. A count of 0 gives an empty text.
QString Content::digits(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QChar(u'0' + between(i == 0 ? 1 : 0, 9));
    return text;
}

// Half the people have Cyrillic names and half Latin ones. First and last names are drawn
// separately but from the same script, and the Latin forms are returned along with the name so
// that email() can build a matching address.
Content::Person Content::person()
{
    if (chance(0.5)) {
        const NamePair& first = cyrillicFirst[between(0, std::size(cyrillicFirst) - 1)];
        const NamePair& last = cyrillicLast[between(0, std::size(cyrillicLast) - 1)];
        return {QString::fromUtf16(first.shown) + u' ' + QString::fromUtf16(last.shown), first.latin, last.latin};
    }
    const QString first = latinFirst[between(0, std::size(latinFirst) - 1)];
    const QString last = latinLast[between(0, std::size(latinLast) - 1)];
    return {first + u' ' + last, first.toLower(), last.toLower()};
}

// Invents a new person for the address. To match a name already shown, pass that person to the
// other overload.
QString Content::email()
{
    return email(person());
}

QString Content::email(const Person& person)
{
    const QString& f = person.latinFirst;
    const QString& l = person.latinLast;
    // All fifteen forms are built before one is chosen, so the number in the seventh is drawn even
    // when another form wins. For "anna" and "weber" the first forms are anna.weber, a.weber and
    // annaweber. The last five are shared mailboxes that ignore the person.
    const QString locals[] = {f + u'.' + l, f.left(1) + u'.' + l, f + l, f + u'_' + l, l + u'.' + f, f,
        f + u'.' + l + QString::number(between(70, 99)), f + u'-' + l, f + u'+' + QStringLiteral("news"), f.left(1) + l, QStringLiteral("info"), QStringLiteral("support"),
        QStringLiteral("billing"), QStringLiteral("hr"), QStringLiteral("sales.kyiv")};
    QString address = locals[between(0, std::size(locals) - 1)] + u'@' + pick(domains);
    // A few addresses start with a capital, as when a phone keyboard capitalises the first letter.
    // Forms that begin with a letter are the only ones in the list, so this always has an effect.
    if (chance(0.06))
        address[0] = address[0].toUpper();
    return address;
}

QString Content::phone()
{
    const QStringList operators = {"50", "63", "66", "67", "68", "73", "93", "95", "96", "97", "98", "99"};
    // Takes the formats in turn, so any 14 calls in a row on one object show each of them once.
    // Only the digits are random.
    const int format = phoneTurn++ % 14;
    // Drawn on every call, though only some of the formats use it. With 67, case 2 gives +38067
    // and seven more digits, and case 4 starts with (067).
    const QString op = pick(operators);
    switch (format) {
    case 0: return "+380 " + op + ' ' + digits(3) + ' ' + digits(2) + ' ' + digits(2);
    case 1: return "+380 (44) " + digits(3) + '-' + digits(2) + '-' + digits(2);
    case 2: return "+380" + op + digits(7);
    case 3: return '0' + op + ' ' + digits(3) + ' ' + digits(2) + ' ' + digits(2);
    case 4: return "(0" + op + ") " + digits(3) + '-' + digits(2) + '-' + digits(2);
    case 5: return "+48 " + digits(3) + ' ' + digits(3) + ' ' + digits(3);
    case 6: return "+48 22 " + digits(3) + ' ' + digits(2) + ' ' + digits(2);
    case 7: return "+1 (" + digits(3) + ") " + digits(3) + '-' + digits(4);
    case 8: return "+44 20 " + digits(4) + ' ' + digits(4);
    case 9: return "+49 30 " + digits(4) + ' ' + digits(4);
    case 10: return "+7 495 " + digits(3) + '-' + digits(2) + '-' + digits(2);
    case 11: return "+33 6 " + digits(2) + ' ' + digits(2) + ' ' + digits(2) + ' ' + digits(2);
    case 12: return "+380-" + op + '-' + digits(3) + '-' + digits(4);
    default: return "+44 7" + digits(3) + ' ' + digits(6);
    }
}

QString Content::accountId()
{
    return digits(3) + '-' + digits(3) + '-' + digits(4);
}

QString Content::amount()
{
    // The size of the sum spans pocket money to a salary; cents half the time.
    const int magnitude = between(1, 5);
    // One leading digit from 1 to 9 and then one to five more, so the whole part lies between 10
    // and 999999.
    qint64 whole = between(1, 9);
    for (int i = 0; i < magnitude; ++i)
        whole = whole * 10 + between(0, 9);
    const bool cents = chance(0.5);
    // Padded to two digits, so 5 becomes 05. It is drawn even when the cents are left out.
    const QString fraction = QString::number(between(0, 99)).rightJustified(2, u'0');
    // An ordinary space, a no-break space and a narrow no-break space. They look much alike on
    // screen but are different characters to a pattern.
    const QString blanks[] = {" ", QString(QChar(0x00a0)), QString(QChar(0x202f))};
    // The same sum in four notations. 12500 with 05 cents becomes 12 500,05, then 12,500.05, then
    // 12.500,05 and finally 12500.05.
    const QString ukrainian = grouped(whole, blanks[between(0, 2)]) + (cents ? ',' + fraction : QString());
    const QString english = grouped(whole, ",") + (cents ? '.' + fraction : QString());
    const QString german = grouped(whole, ".") + (cents ? ',' + fraction : QString());
    const QString plain = QString::number(whole) + (cents ? '.' + fraction : QString());
    const QString gap = chance(0.5) ? " " : "";
    // Each currency form in turn, so every one appears on every set.
    switch (currencyTurn++ % 15) {
    case 0: return "$" + gap + english;
    case 1: return "€" + gap + (chance(0.5) ? english : ukrainian);
    case 2: return "£" + gap + english;
    case 3: return "₴" + gap + ukrainian;
    case 4: return ukrainian + " грн";
    case 5: return ukrainian + gap + "₴";
    case 6: return plain + " $";
    case 7: return german + " €";
    case 8: return english + " USD";
    case 9: return ukrainian + " UAH";
    case 10: return german + " EUR";
    case 11: return ukrainian + " PLN";
    case 12: return ukrainian + " zł";
    case 13: return english + " £";
    default: return plain + ' ' + pick({"usd", "uah", "Грн", "eur", "pln", "ГРН"});
    }
}

QString Content::smallAmount()
{
    return pick({"$", "€", "£", "₴"}) + QString::number(between(1, 9));
}

// Gives 6, 7, 8, 10 or 14 digits without separators; the 14 come from the fixed 2045 and ten more.
QString Content::longNumber()
{
    switch (between(0, 4)) {
    case 0: return digits(7);
    case 1: return digits(8);
    case 2: return digits(10);
    case 3: return "2045" + digits(10);
    default: return digits(6);
    }
}

// Four groups of four with a fixed first group. The other digits are random and no check digit is
// worked out.
QString Content::cardNumber()
{
    return pick({"4149", "5168", "5375", "4441"}) + ' ' + digits(4) + ' ' + digits(4) + ' ' + digits(4);
}

QString Content::maskedCard()
{
    return "•••• " + digits(4);
}

// 27 digits after the country code, which makes the 29 characters of a Ukrainian IBAN once the
// spaces are removed. The check digits are random too.
QString Content::iban()
{
    return "UA" + digits(2) + ' ' + digits(4) + ' ' + digits(4) + ' ' + digits(4) + ' ' + digits(4) + ' ' + digits(4) + ' '
        + digits(4) + ' ' + digits(1);
}

QString Content::date()
{
    const QStringList monthsEn = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QStringList monthsUk = {"січня", "лютого", "березня", "квітня", "травня", "червня", "липня", "серпня", "вересня",
        "жовтня", "листопада", "грудня"};
    // Stopping at 28 keeps the day valid in every month, February included.
    const int day = between(1, 28);
    const int month = between(1, 12);
    const int year = between(2022, 2026);
    // 5 March 2024 comes out as 05.03.2024, 5 березня 2024, Mar 5, 2024, 05/03/24 or 5 Mar. The
    // slashed form also puts the day first.
    switch (between(0, 4)) {
    case 0: return QString("%1.%2.%3").arg(day, 2, 10, QChar('0')).arg(month, 2, 10, QChar('0')).arg(year);
    case 1: return QString("%1 %2 %3").arg(day).arg(monthsUk[month - 1]).arg(year);
    case 2: return QString("%1 %2, %3").arg(monthsEn[month - 1]).arg(day).arg(year);
    case 3: return QString("%1/%2/%3").arg(day, 2, 10, QChar('0')).arg(month, 2, 10, QChar('0')).arg(year % 100);
    default: return QString("%1 %2").arg(day).arg(monthsEn[month - 1]);
    }
}

QString Content::time()
{
    // A quarter of the times use the 12-hour clock with an unpadded hour, as in 9:05 PM. The rest
    // are 24-hour with a padded hour, as in 09:05, and a fifth of those add seconds.
    if (chance(0.25))
        return QString("%1:%2 %3").arg(between(1, 12)).arg(between(0, 59), 2, 10, QChar('0')).arg(chance(0.5) ? "AM" : "PM");
    const QString hm = QString("%1:%2").arg(between(0, 23), 2, 10, QChar('0')).arg(between(0, 59), 2, 10, QChar('0'));
    return chance(0.2) ? hm + QString(":%1").arg(between(0, 59), 2, 10, QChar('0')) : hm;
}

QString Content::version()
{
    const QString core = QString("%1.%2.%3").arg(between(1, 17)).arg(between(0, 24)).arg(between(0, 12));
    return chance(0.4) ? 'v' + core : core;
}

// No form has more than five digits, so these stay shorter than anything from longNumber().
QString Content::shortNumber()
{
    switch (between(0, 4)) {
    case 0: return QString::number(between(1, 99));
    case 1: return '#' + QString::number(between(100, 9999));
    case 2: return QString::number(between(1, 100)) + '%';
    case 3: return QString::number(between(2, 512)) + " GB";
    default: return QString::number(between(100, 99999));
    }
}

QString Content::company()
{
    return pick(companies);
}

QString Content::street()
{
    return pick(streets);
}

QString Content::city()
{
    return pick(cities);
}

QString Content::product()
{
    return pick(products);
}

// Copies the pattern and puts a new value in place of each placeholder. Repeated keys get separate
// values, and a name and an e-mail in one pattern belong to unrelated people. Inserted text is not
// searched for placeholders again.
QString Content::fill(const QString& pattern)
{
    static const QRegularExpression placeholder("\\{(\\w+)\\}");
    QString result;
    qsizetype last = 0;
    auto matches = placeholder.globalMatch(pattern);
    while (matches.hasNext()) {
        const auto match = matches.next();
        // Copies the plain text since the previous placeholder. In "Send the contract to {email}
        // please" that is the first 21 characters; last then moves to 28, and the rest is added
        // after the loop.
        result += pattern.mid(last, match.capturedStart() - last);
        const QString key = match.captured(1);
        // A key that matches no branch adds nothing, so its placeholder disappears from the
        // result.
        if (key == "email") result += email();
        else if (key == "phone") result += phone();
        else if (key == "amount") result += amount();
        else if (key == "account") result += accountId();
        else if (key == "long") result += longNumber();
        else if (key == "card") result += chance(0.5) ? maskedCard() : cardNumber();
        else if (key == "date") result += date();
        else if (key == "time") result += time();
        else if (key == "version") result += version();
        else if (key == "short") result += shortNumber();
        else if (key == "name") result += person().name;
        else if (key == "company") result += company();
        else if (key == "product") result += product();
        last = match.capturedEnd();
    }
    // Adds the text after the last placeholder, or the whole pattern if there was none.
    return result + pattern.mid(last);
}

QString Content::sentence()
{
    return fill(pick(sentences));
}
