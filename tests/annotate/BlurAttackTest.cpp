#include "support/BlurAttack.h"

#include "annotate/Renderer.h"
#include "io/ParallelTasks.h"
#include "io/PngWriter.h"

#include <QThread>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>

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

// What a viewer of the shared file gets: the picture through the program's PNG writer.
QImage throughPng(const QImage& image)
{
    return QImage::fromData(PngWriter::encode(image), "PNG").convertToFormat(QImage::Format_RGB32);
}

// The screen as the editor exports it with the value blurred.
QImage exported(const BlurAttack::Scene& scene, const QImage& screen)
{
    const std::optional<QImage> image = Renderer::exportImage(
        screen, Renderer::pixelate(screen, scene.block), {{Annotation::Blur{scene.blurred}}}, scene.style.scale);
    return image ? throughPng(*image) : QImage();
}

// The mean of `copies` exports, each from an editor of its own and so with shades of its own:
// what an attacker who collects copies of one screenshot can make of them.
QImage averageOfExports(const BlurAttack::Scene& scene, const QImage& screen, int copies)
{
    std::vector<double> sums(std::size_t(screen.width()) * std::size_t(screen.height()) * 3);
    for (int copy = 0; copy < copies; ++copy) {
        const QImage picture = exported(scene, screen);
        std::size_t i = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb pixel = picture.pixel(x, y);
                sums[i++] += qRed(pixel);
                sums[i++] += qGreen(pixel);
                sums[i++] += qBlue(pixel);
            }
        }
    }
    QImage average(screen.size(), QImage::Format_RGB32);
    std::size_t i = 0;
    for (int y = 0; y < average.height(); ++y) {
        for (int x = 0; x < average.width(); ++x, i += 3)
            average.setPixel(x, y, qRgb(int(std::lround(sums[i] / copies)), int(std::lround(sums[i + 1] / copies)),
                                        int(std::lround(sums[i + 2] / copies))));
    }
    return average;
}

struct Tally {
    int right = 0;
    int hidden = 0;
    int exact = 0;
    int values = 0;

    void add(const BlurAttack::Reading& reading)
    {
        right += reading.right;
        hidden += reading.hidden;
        exact += reading.exact ? 1 : 0;
        ++values;
    }
    double share() const { return hidden ? double(right) / hidden : 0; }
};

// Attacks every scene's picture and tallies the readings by kind, printing them.
std::map<Kind, Tally> attackAll(const char* what, const std::function<QImage(const BlurAttack::Scene&, const QImage&)>& picture)
{
    const std::vector<BlurAttack::Scene> all = scenes();
    std::vector<BlurAttack::Reading> readings(all.size());
    runInParallel(QThread::idealThreadCount(), qsizetype(all.size()), [&](qsizetype i) {
        const BlurAttack::Scene& scene = all[std::size_t(i)];
        readings[std::size_t(i)] = BlurAttack::attack(picture(scene, BlurAttack::draw(scene, scene.value)), scene, beamWidth);
    });
    std::map<Kind, Tally> tallies;
    for (std::size_t i = 0; i < all.size(); ++i)
        tallies[all[i].kind].add(readings[i]);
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
    const auto tallies = attackAll("squares of their own means", [](const BlurAttack::Scene& scene, const QImage& screen) {
        return throughPng(BlurAttack::withSquareMeans(screen, scene));
    });
    Tally numbers;
    for (const Kind kind : {Kind::phone, Kind::card, Kind::amount}) {
        numbers.right += tallies.at(kind).right;
        numbers.hidden += tallies.at(kind).hidden;
        numbers.exact += tallies.at(kind).exact;
        numbers.values += tallies.at(kind).values;
    }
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
        std::function<QImage(const BlurAttack::Scene&, const QImage&)> picture;
    };
    const Way ways[] = {
        {"the exported mosaic", exported},
        {"mean of 4 exports", [](const BlurAttack::Scene& scene, const QImage& screen) { return averageOfExports(scene, screen, 4); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const auto tallies = attackAll(way.name, way.picture);
        Tally digits;
        for (const auto& [kind, tally] : tallies) {
            const int alphabet = int(BlurAttack::alphabet(kind).size());
            EXPECT_LE(tally.share(), ceilingOverChance(alphabet, tally.hidden)) << qPrintable(BlurAttack::name(kind));
            EXPECT_EQ(tally.exact, 0) << qPrintable(BlurAttack::name(kind));
            if (kind != Kind::email) {
                digits.right += tally.right;
                digits.hidden += tally.hidden;
            }
        }
        EXPECT_LE(digits.share(), ceilingOverChance(10, digits.hidden));
    }
}
