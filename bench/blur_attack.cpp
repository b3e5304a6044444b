// How much of blurred text the re-render attack reads back, widely: five fonts, 12, 14 and 16
// px, 1× and 2×, light and dark, phones, cards, amounts and e-mails, against what the program
// used to show (squares of their own means), its mosaic, and the mean of several exports of one
// screenshot with fresh shades. The suite runs a small part of this; the figures are here.
//
//   bench_blur_attack [--values N] [--beam WIDTH] [--copies K] [--seed S]
#include "support/BlurAttack.h"

#include <QApplication>

#include <array>
#include <cstdio>
#include <map>

using BlurAttack::Kind;

namespace {

// Each flag of the usage line fills one field. With the defaults there are 5 families × 3 sizes ×
// 2 scales × 2 shades = 60 styles, and 4 kinds × 4 values on each makes 960 scenes.
struct Options {
    int values = 4; // of each kind on each style
    int beam = 32;
    int copies = 8;
    quint32 seed = 1;
};

// Reads flag and value in pairs, starting after the program's name. A last flag without a value is
// ignored, an unknown flag is passed over together with its value, and text that is no number
// becomes 0 through toInt.
Options parse(const QStringList& arguments)
{
    Options options;
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        const int value = arguments[i + 1].toInt();
        if (arguments[i] == QLatin1String("--values"))
            options.values = value;
        else if (arguments[i] == QLatin1String("--beam"))
            options.beam = value;
        else if (arguments[i] == QLatin1String("--copies"))
            options.copies = value;
        else if (arguments[i] == QLatin1String("--seed"))
            options.seed = quint32(value);
    }
    return options;
}

// Sums readings over a group. `right` and `hidden` count characters, while `exact`, `top3` and
// `values` count whole readings, so the two kinds of percentage need different denominators.
struct Tally {
    int right = 0;
    int hidden = 0;
    int exact = 0;
    int top3 = 0;
    int values = 0;

    void add(const BlurAttack::Reading& reading)
    {
        right += reading.right;
        hidden += reading.hidden;
        exact += reading.exact ? 1 : 0;
        top3 += reading.inTop3 ? 1 : 0;
        ++values;
    }
};

void print(const char* group, const Tally& tally)
{
    // The floor of 1 keeps a group without readings from dividing by zero: it prints 0.0 %.
    // Multiplying by 100.0 first makes the division a floating one, so 30 right of 120 hidden
    // gives 25.0 %.
    std::printf("  %-14s characters %5d / %5d = %5.1f %%   exactly %4d / %4d = %5.1f %%   among the best three %5.1f %%\n",
                group, tally.right, tally.hidden, 100.0 * tally.right / std::max(1, tally.hidden), tally.exact,
                tally.values, 100.0 * tally.exact / std::max(1, tally.values), 100.0 * tally.top3 / std::max(1, tally.values));
}

}

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to be set before
    // it; the bench then needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Options options = parse(app.arguments());

    std::vector<BlurAttack::Style> styles;
    for (const char* family : {"DejaVu Sans", "Liberation Sans", "Noto Sans", "Roboto", "Open Sans"}) {
        for (const int size : {12, 14, 16})
            for (const int scale : {1, 2})
                for (const bool dark : {false, true})
                    styles.push_back({family, size, scale, dark});
        // Runs once per family, after its twelve styles are added, so back() is that family's last
        // style: 16 px, 2×, dark.
        if (BlurAttack::resolvedFamily(styles.back()) != QLatin1String(family))
            std::printf("missing font %s: its lines are drawn in a fallback\n", family);
    }
    // One seeded generator goes through every makeScene call in loop order. The scenes are made
    // once, before the ways are compared, so each way is attacked on the same values.
    QRandomGenerator random(options.seed);
    std::vector<BlurAttack::Scene> scenes;
    for (const BlurAttack::Style& style : styles)
        for (const Kind kind : {Kind::phone, Kind::card, Kind::amount, Kind::email})
            for (int value = 0; value < options.values; ++value)
                scenes.push_back(BlurAttack::makeScene(kind, style, random));
    std::printf("%zu values, beam %d; chance is 10.0 %% of digits, 3.8 %% of letters\n", scenes.size(), options.beam);

    const std::string meanOf = "mean of " + std::to_string(options.copies) + " exports";
    // Each way turns a scene into the picture that is attacked. The lambda holds `options` by
    // reference, which is fine because both live until main returns.
    const std::pair<std::string, std::function<QImage(const BlurAttack::Scene&)>> ways[] = {
        {"squares of their own means", BlurAttack::exportedWithSquareMeans},
        {"the exported mosaic", BlurAttack::exported},
        {meanOf, [&](const BlurAttack::Scene& scene) { return BlurAttack::meanOfExports(scene, options.copies); }},
    };
    for (const auto& [name, picture] : ways) {
        const std::vector<BlurAttack::Reading> readings = BlurAttack::attackEach(scenes, picture, options.beam);
        std::map<QString, Tally> byKind;
        std::map<int, Tally> numbersByScale;
        Tally numbers;
        // readings[i] is taken as the answer to scenes[i]; the kind and scale it is filed under
        // come from the scene.
        for (std::size_t i = 0; i < scenes.size(); ++i) {
            byKind[BlurAttack::name(scenes[i].kind)].add(readings[i]);
            // E-mails hold letters as well, with a different chance level, so they stay out of the
            // figures for numbers.
            if (scenes[i].kind != Kind::email) {
                numbers.add(readings[i]);
                numbersByScale[scenes[i].style.scale].add(readings[i]);
            }
        }
        std::printf("%s\n", name.c_str());
        // The kinds are listed by hand to keep this order, since the map would sort them by name.
        // A kind without scenes gets an empty tally from operator[].
        for (const Kind kind : {Kind::phone, Kind::card, Kind::amount, Kind::email})
            print(qPrintable(BlurAttack::name(kind)), byKind[BlurAttack::name(kind)]);
        print("all numbers", numbers);
        for (const auto& [scale, tally] : numbersByScale)
            print(("numbers at " + std::to_string(scale) + "x").c_str(), tally);
        // Shows the figures of one way before the next attack begins, even when the output goes to
        // a file or a pipe.
        std::fflush(stdout);
    }
    return 0;
}
