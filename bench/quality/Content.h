#pragma once

#include <QString>
#include <QStringList>

#include <random>

// Random but repeatable screen content: people, e-mails, phones in many national formats,
// amounts in every currency form the patterns know, ids, and the digit-bearing decoys that must
// stay sharp. One seed gives one set; another seed gives screens nothing was tuned on.
class Content {
public:
    explicit Content(quint32 seed);

    struct Person {
        QString name; // as shown, Latin or Cyrillic
        QString latinFirst;
        QString latinLast;
    };
    Person person();
    QString email();
    QString email(const Person& person);
    QString phone();
    QString accountId(); // 3-3-4 digit groups
    QString amount();
    QString smallAmount(); // too short to be an amount: a decoy
    QString longNumber(); // order, tax, tracking numbers
    QString cardNumber();
    QString maskedCard(); // a decoy
    QString iban();
    QString date();
    QString time();
    QString version();
    QString shortNumber();
    QString company();
    QString street();
    QString city();
    QString product();

    // Fills {email} {phone} {amount} {account} {long} {card} {date} {time} {version} {short}
    // {name} {company} {product} with fresh values.
    QString fill(const QString& pattern);
    // A chat or mail sentence holding one or two sensitive values or decoys, Latin or Cyrillic.
    QString sentence();

    int between(int low, int high); // inclusive
    bool chance(double probability);
    const QString& pick(const QStringList& list);
    QString digits(int count);

private:
    std::mt19937 random;
    int currencyTurn = 0;
    int phoneTurn = 0;
};
