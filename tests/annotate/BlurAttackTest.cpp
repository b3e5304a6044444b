#include "support/BlurAttack.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>

using BlurAttack::Kind;

namespace {

constexpr std::array kinds{Kind::phone, Kind::card, Kind::amount, Kind::email};
constexpr int beamWidth = 24;

// Three common sans fonts, each at 1× and 2×, light and dark, one size of 12, 14 and 16 px each
// in turn; one value of every kind on each.
std::vector<BlurAttack::Style> styles()
{
    std::vector<BlurAttack::Style> styles;
    int turn = 0;
    for (const char* family : {"DejaVu Sans", "Liberation Sans", "Noto Sans"})
        for (const int scale : {1, 2})
            for (const bool dark : {false, true})
                styles.push_back({family, 12 + 2 * (turn++ % 3), scale, dark});
    return styles;
}

std::vector<BlurAttack::Scene> scenes()
{
    QRandomGenerator random(26);
    std::vector<BlurAttack::Scene> scenes;
    for (const BlurAttack::Style& style : styles())
        for (const Kind kind : kinds)
            scenes.push_back(BlurAttack::makeScene(kind, style, random));
    return scenes;
}

struct Tally {
    int right = 0;
    int hidden = 0;
    int exact = 0;
    int values = 0;

    void add(const Tally& other)
    {
        right += other.right;
        hidden += other.hidden;
        exact += other.exact;
        values += other.values;
    }
    double share() const { return hidden ? double(right) / hidden : 0; }
};

// Attacks every scene's picture and tallies the readings by kind, printing them.
std::map<Kind, Tally> attackAll(const char* what, const std::function<QImage(const BlurAttack::Scene&)>& picture)
{
    const std::vector<BlurAttack::Scene> all = scenes();
    const std::vector<BlurAttack::Reading> readings = BlurAttack::attackEach(all, picture, beamWidth);
    std::map<Kind, Tally> tallies;
    for (std::size_t i = 0; i < all.size(); ++i)
        tallies[all[i].kind].add({readings[i].right, readings[i].hidden, readings[i].exact ? 1 : 0, 1});
    for (const auto& [kind, tally] : tallies) {
        std::printf("%-28s %-7s characters %4d / %4d = %5.1f %%   values exactly %2d / %2d\n", what,
                    qPrintable(BlurAttack::name(kind)), tally.right, tally.hidden, 100 * tally.share(), tally.exact, tally.values);
    }
    return tallies;
}

// Four standard deviations above what guessing among `alphabet` characters gets over `hidden`.
double ceilingOverChance(int alphabet, int hidden)
{
    const double chance = 1.0 / alphabet;
    return chance + 4 * std::sqrt(chance * (1 - chance) / hidden);
}

}

TEST(BlurAttack, TheFontsOfTheAttackAreThere)
{
    for (const BlurAttack::Style& style : styles())
        EXPECT_EQ(BlurAttack::resolvedFamily(style), style.family);
}

// The attack is real: against squares of their own means, what the program showed before, it
// reads most characters and many whole values back.
TEST(BlurAttack, ReadsTextBackFromSquaresOfTheirOwnMeans)
{
    const auto tallies = attackAll("squares of their own means", BlurAttack::exportedWithSquareMeans);
    Tally numbers;
    for (const Kind kind : {Kind::phone, Kind::card, Kind::amount})
        numbers.add(tallies.at(kind));
    EXPECT_GE(numbers.share(), 0.9);
    EXPECT_GE(numbers.exact, numbers.values / 2);
    EXPECT_GE(tallies.at(Kind::email).share(), 0.6);
}

// Against the program's blur, and against the mean of several exports with fresh shades, the
// same attack reads no more than guessing would.
TEST(BlurAttack, ReadsNoMoreThanChanceFromTheMosaic)
{
    struct Way {
        const char* name;
        std::function<QImage(const BlurAttack::Scene&)> picture;
    };
    const Way ways[] = {
        {"the exported mosaic", BlurAttack::exported},
        {"mean of 4 exports", [](const BlurAttack::Scene& scene) { return BlurAttack::meanOfExports(scene, 4); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const auto tallies = attackAll(way.name, way.picture);
        Tally digits;
        for (const auto& [kind, tally] : tallies) {
            const int alphabet = int(BlurAttack::alphabet(kind).size());
            EXPECT_LE(tally.share(), ceilingOverChance(alphabet, tally.hidden)) << qPrintable(BlurAttack::name(kind));
            EXPECT_EQ(tally.exact, 0) << qPrintable(BlurAttack::name(kind));
            if (kind != Kind::email)
                digits.add(tally);
        }
        EXPECT_LE(digits.share(), ceilingOverChance(10, digits.hidden));
    }
}
