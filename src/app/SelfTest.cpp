/*
 * Runs one generated picture through pixelation, sensitive-text detection and export, and prints
 * the outcome in Ukrainian. The pixelated copy and the detected regions both come from the
 * untouched picture; the regions and the fixed marks then become annotations for the exporter. A
 * reading failure does not stop the run: the export goes on with the fixed marks alone. A failed
 * export or write is printed but does not change the exit status.
 */
#include "app/SelfTest.h"

#include "annotate/Annotation.h"
#include "annotate/Renderer.h"
#include "editor/ReadingFailureText.h"
#include "ui/SystemColors.h"
#include "io/PngWriter.h"
#include "redact/AutoRedact.h"

#include <QColorSpace>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

#include <array>
#include <cstdio>

namespace SelfTest {

namespace {

constexpr int sampleWidth = 900;
constexpr int sampleHeight = 420;
// Drawn at one pixel per point, as a screen at 100 %.
constexpr double sampleUnit = 1;
constexpr double blockSize = 14;
constexpr double exportUnit = 2;

// Flushed line by line, because the C library holds output back in blocks when it goes to a pipe
// or a file.
void printLine(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

QImage sampleImage()
{
    const std::array<QString, 5> lines{
        QStringLiteral("Акаунт: 123-456-7890"),
        QStringLiteral("Менеджер: olena@ukr.net"),
        QStringLiteral("Бюджет за місяць: 12 500 грн"),
        QStringLiteral("Кампанія: Пошук — Бренд"),
        QStringLiteral("Телефон: +38 067 123 45 67"),
    };
    QImage image(sampleWidth, sampleHeight, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    image.fill(Qt::white);

    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(34);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Each line's box has its top-left corner at (40, 30 + 72 i).
    const double ascent = QFontMetricsF(font).ascent();
    // drawText takes the baseline, so the ascent is added to the wanted top. The third line (i =
    // 2) has its top at 30 + 72 · 2 = 174.
    for (std::size_t i = 0; i < lines.size(); ++i)
        painter.drawText(QPointF(40, 30 + 72 * double(i) + ascent), lines[i]);
    return image;
}

// The marks of the sample, drawn over the blurred regions.
void appendFixedMarks(QList<Annotation>& items)
{
    // Covers the fourth line, whose top is at 30 + 72 · 3 = 246: the band runs from 240 to 292.
    items.append({Annotation::Highlight{QRectF(36, 240, 470, 52), SystemColors::yellow}});
    items.append({Annotation::Rect{QRectF(600, 40, 260, 140), SystemColors::red, 6}});
    items.append({Annotation::Arrow{QPointF(820, 360), QPointF(560, 270), SystemColors::red, 6}});
    items.append({Annotation::Text{QStringLiteral("Перевірити!"), QPointF(620, 80), SystemColors::blue, 40}});
}

}

int run(const QString& output)
{
    const QImage image = sampleImage();
    if (image.isNull())
        return 0;
    const Mosaic pixelated = Renderer::pixelate(image, blockSize);
    const AutoRedact::Result detected = AutoRedact::detect(image, sampleUnit);
    const auto* failure = std::get_if<ReadingFailure>(&detected);
    // The failure is tested first because std::get throws when the variant holds the other
    // alternative.
    const QList<QRectF> regions = failure ? QList<QRectF>() : std::get<QList<QRectF>>(detected);
    if (failure)
        printLine(text(S::readingFailed, Lang::uk) + QStringLiteral(": ") + text(readingFailureText(*failure), Lang::uk));
    else
        printLine(QStringLiteral("Авто-розмиття знайшло фрагментів: %1").arg(regions.size()));

    // The blurs go in first, which puts the fixed marks after them in the list.
    QList<Annotation> items;
    for (const QRectF& region : regions)
        items.append({Annotation::Blur{region}});
    appendFixedMarks(items);

    const std::optional<QImage> exported = Renderer::exportImage(image, pixelated, items, exportUnit);
    // A file that was not written must not be reported as saved.
    if (!exported || !PngWriter::write(*exported, output).ok())
        printLine(QStringLiteral("Помилка експорту"));
    else
        printLine(QStringLiteral("Збережено: ") + output);
    return failure ? 1 : 0;
}

}
