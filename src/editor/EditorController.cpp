#include "editor/EditorController.h"

#include "ui/Alert.h"
#include "ui/SystemColors.h"
#include "io/Clipboard.h"
#include "io/ImageLoader.h"
#include "io/PngWriter.h"
#include "io/WriteResult.h"
#include "settings/Storage.h"
#include "editor/CanvasView.h"
#include "editor/EditorToolbar.h"
#include "editor/EditorWindow.h"
#include "editor/UnwaitedWork.h"
#include "editor/ReadingFailureText.h"
#include "ui/SegmentedControl.h"
#include "redact/AutoRedact.h"
#include "settings/Localization.h"
#include "settings/Settings.h"
#include "settings/TokenStore.h"
#include "settingswindow/SettingsWindow.h"
#include "ui/Toast.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QAbstractButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// In the order their images finished loading. The pointers own nothing: a controller is removed in
// windowWillClose before it is deleted.
QList<EditorController*> editors;

// The height counts for the canvas alone: contentSize adds the toolbar to it.
constexpr QSize minimumWindowSize(1080, 320);
// Stands in for the usable area when there is no primary screen.
constexpr QSize screenlessFrame(1440, 900);
// Twice the canvas's padding.
constexpr double canvasMargins = 32;
// Far longer than any real image takes; a file that needs more is built to stall its reader.
constexpr std::chrono::seconds decodeLimit{20};

// What a window manager adds around a window: a title bar and thin borders. Known only once
// the window is mapped, so a typical frame is allowed for.
constexpr QMargins frameAllowance(4, 32, 4, 4);

// The screen a picture came from: the one showing its middle, by its offset in device pixels
// (Qt keeps a screen's top-left corner in those on X11); for a picture that says nothing of
// where it lay, a full-screen shot, the screen under the pointer.
const QScreen* screenOf(const QImage& image)
{
    if (!image.offset().isNull()) {
        const QPoint middle = image.offset() + QPoint(image.width() / 2, image.height() / 2);
        for (const QScreen* screen : QGuiApplication::screens()) {
            const QRect geometry = screen->geometry();
            if (QRect(geometry.topLeft(), geometry.size() * screen->devicePixelRatio()).contains(middle))
                return screen;
        }
    }
    if (const QScreen* underPointer = QGuiApplication::screenAt(QCursor::pos()))
        return underPointer;
    return QGuiApplication::primaryScreen();
}

// The usable area of the screen the editor opens on. A Wayland compositor puts a new window on
// the output it chooses (the one in use), which the window learns only once it is shown there:
// so the size asked for there is one that fits every screen.
std::optional<QRect> visibleFrame(const QImage& image)
{
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        const QScreen* primary = QGuiApplication::primaryScreen();
        if (!primary)
            return std::nullopt;
        QRect area = primary->availableGeometry();
        for (const QScreen* screen : QGuiApplication::screens())
            area.setSize(area.size().boundedTo(screen->availableGeometry().size()));
        return area;
    }
    const QScreen* screen = screenOf(image);
    return screen ? std::optional<QRect>(screen->availableGeometry()) : std::nullopt;
}

// Why a file gave no image, in the interface language.
QString describe(const LoadFailure& failure)
{
    switch (failure.reason) {
    case LoadFailure::Reason::unreadable:
        return WriteResult::failed(failure.systemError).reason();
    case LoadFailure::Reason::notRegularFile:
        return L(S::openNotRegular);
    case LoadFailure::Reason::notImage:
        break;
    case LoadFailure::Reason::tooLarge:
        return L(S::openTooLarge);
    case LoadFailure::Reason::tooSlow:
        return L(S::openTooSlow);
    }
    return L(S::openNotImage);
}

}

void EditorController::open(const QUrl& url, bool deleteAfterLoad)
{
    open(url, deleteAfterLoad, nullptr);
}

void EditorController::open(const QUrl& url, bool deleteAfterLoad, std::shared_ptr<const FileHandle> opened)
{
    // Reading waits on the disk and decoding a hostile file can take long: both happen on a
    // worker while the interface goes on, and whichever comes first, the image or the limit,
    // settles the open.
    auto settled = std::make_shared<bool>(false);
    const auto finish = [url, deleteAfterLoad, settled](const LoadResult& loaded) {
        if (*settled)
            return;
        *settled = true;
        if (const auto* failure = std::get_if<LoadFailure>(&loaded)) {
            const QString name = QDir::toNativeSeparators(url.toDisplayString(QUrl::PreferLocalFile));
            QMessageBox* alert = Alert::create(QMessageBox::Warning, L(S::openFailed),
                                               name + QStringLiteral(": ") + describe(*failure));
            // Modal for the whole application, but not waited for: nothing follows it.
            alert->setWindowModality(Qt::ApplicationModal);
            alert->setAttribute(Qt::WA_DeleteOnClose);
            alert->show();
            return;
        }
        const auto& image = std::get<LoadedImage>(loaded);
        if (deleteAfterLoad)
            QFile::remove(url.toLocalFile());
        auto* editor = new EditorController(image);
        editors.append(editor);
        editor->show();
    };
    QTimer::singleShot(decodeLimit, qApp, [finish] { finish(LoadFailure{LoadFailure::Reason::tooSlow}); });
    // A file on a share that hangs keeps its read waiting past any deadline.
    UnwaitedWork::run([url, opened = std::move(opened), finish]() -> std::function<void()> {
        const QDeadlineTimer deadline(decodeLimit);
        LoadResult loaded = opened ? ImageLoader::load(*opened, deadline) : ImageLoader::load(url, deadline);
        return [finish, loaded = std::move(loaded)] { finish(loaded); };
    });
}

const QList<EditorController*>& EditorController::openEditors()
{
    return editors;
}

// The toolbar is built from this list and colorChanged looks its index up in it, so the order here
// is the order of the colour control.
const QList<QColor>& EditorController::colors()
{
    static const QList<QColor> palette{SystemColors::red, SystemColors::orange, SystemColors::yellow,
                                       SystemColors::green, SystemColors::blue, Qt::black};
    return palette;
}

QStringList EditorController::colorNames()
{
    QStringList names;
    for (const S name : {S::colorRed, S::colorOrange, S::colorYellow, S::colorGreen, S::colorBlue, S::colorBlack})
        names << L(name);
    return names;
}

// Nine tenths of the frame, less margins and toolbar, is the room for the image, which is shrunk
// to it but not enlarged. On a 1920 × 1040 area an image of 3000 × 500 points may be 1696 wide, a
// scale of 0.565: the content is 1728 wide, and its height of 283 + 32 = 315 is raised to 320
// before the toolbar is added.
QSize EditorController::contentSize(const QSizeF& imagePoints, const std::optional<QRect>& visibleFrame)
{
    const QSizeF frame = visibleFrame ? QSizeF(visibleFrame->size()) : QSizeF(screenlessFrame);
    const double availableWidth = 0.9 * frame.width() - canvasMargins;
    const double availableHeight = 0.9 * frame.height() - EditorToolbar::barHeight - canvasMargins;
    const double scale = std::min(availableHeight / imagePoints.height(),
                                  std::min(availableWidth / imagePoints.width(), 1.0));
    const double width = std::max(imagePoints.width() * scale + canvasMargins, double(minimumWindowSize.width()));
    const double height = std::max(imagePoints.height() * scale + canvasMargins, double(minimumWindowSize.height()))
        + EditorToolbar::barHeight;
    return QSize(qRound(width), qRound(height));
}

// Centres the window with its frame, then returns the rectangle inside the frame, which is what
// setGeometry takes. In a 1920 × 1040 area at (0, 0), content of 1728 × 364 has a frame of 1736 ×
// 400 at (92, 320), so the content goes to (96, 352). The minimum is cut to the same room, or it
// would push the window back over the screen's edge.
EditorController::Placement EditorController::place(const QSize& content, const QSize& minimum, const QRect& area)
{
    const QSize room = area.size().shrunkBy(frameAllowance);
    const QSize size = content.boundedTo(room);
    const QSize frame = size.grownBy(frameAllowance);
    const QPoint frameTopLeft(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
    return {QRect(frameTopLeft + QPoint(frameAllowance.left(), frameAllowance.top()), size), minimum.boundedTo(room)};
}

EditorController::EditorController(const LoadedImage& loaded)
    : m_window(std::make_unique<EditorWindow>())
    , m_canvas(new CanvasView(m_document, loaded.image, loaded.unit))
    , m_toolbar(new EditorToolbar(colors(), colorNames()))
    , m_dotsPerMetre(loaded.dotsPerMetre)
{
    m_window->setEditor(this);
    auto* column = new QVBoxLayout(m_window.get());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_toolbar);
    column->addWidget(m_canvas, 1);

    // Longer tool titles (Ukrainian, Russian) can need a wider toolbar than the usual minimum.
    const QSize minimum = minimumWindowSize.expandedTo(column->minimumSize());
    const std::optional<QRect> area = visibleFrame(loaded.image);
    const QSize content = contentSize(QSizeF(loaded.image.size()) / loaded.unit, area).expandedTo(minimum);
    if (area) {
        const Placement placement = place(content, minimum, *area);
        m_window->setMinimumSize(placement.minimum);
        m_window->setGeometry(placement.geometry);
    } else {
        m_window->setMinimumSize(minimum);
        m_window->resize(content);
    }

    showToolAndColor();
    connect(m_toolbar->toolControl(), &SegmentedControl::selectionChanged, this, &EditorController::toolChanged);
    connect(m_toolbar->colorControl(), &SegmentedControl::selectionChanged, this, &EditorController::colorChanged);
    for (const EditorCommand& command : EditorCommands::all()) {
        const auto* action = std::get_if<EditorAction>(&command.target);
        if (QAbstractButton* button = action ? m_toolbar->button(*action) : nullptr)
            connect(button, &QAbstractButton::clicked, this, [this, command] { perform(command); });
    }
}

// Defined here, where EditorWindow is a complete type, as deleting it through the unique_ptr
// requires.
EditorController::~EditorController() = default;

void EditorController::show()
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    m_canvas->setFocus(Qt::ActiveWindowFocusReason);
}

void EditorController::select(Tool tool)
{
    m_canvas->setTool(tool);
    showToolAndColor();
}

void EditorController::showToolAndColor()
{
    m_toolbar->toolControl()->setSelectedIndex(rawValue(m_document.tool()));
    m_toolbar->colorControl()->setSelectedIndex(int(colors().indexOf(m_document.color())));
}

void EditorController::perform(const EditorCommand& command)
{
    if (const Tool* tool = std::get_if<Tool>(&command.target)) {
        select(*tool);
        return;
    }
    perform(std::get<EditorAction>(command.target));
}

void EditorController::perform(EditorAction action)
{
    switch (action) {
    case EditorAction::autoBlur: autoBlur(); break;
    case EditorAction::undo: m_canvas->undo(); break;
    case EditorAction::link: shareLink(); break;
    case EditorAction::copy: copyImage(); break;
    case EditorAction::save: save(); break;
    case EditorAction::close: m_window->close(); break;
    }
}

void EditorController::returnFocusToCanvas()
{
    // A click leaves the focus where it was (toolbar controls take it from Tab only); Tab out
    // of a text field has committed it already.
    if (!m_toolbar->isAncestorOf(QApplication::focusWidget()))
        m_canvas->setFocus(Qt::OtherFocusReason);
}

void EditorController::toolChanged(int index)
{
    m_canvas->setTool(toolFromRaw(index).value_or(Tool::arrow));
    returnFocusToCanvas();
}

void EditorController::colorChanged(int index)
{
    m_document.setColor(colors().value(std::max(index, 0)));
    // Taking the focus from an open text field commits it, in the colour just chosen.
    returnFocusToCanvas();
}

std::optional<QImage> EditorController::exportImage() const
{
    std::optional<QImage> image = m_canvas->exportImage();
    if (image) {
        image->setDotsPerMeterX(m_dotsPerMetre);
        image->setDotsPerMeterY(m_dotsPerMetre);
    }
    return image;
}

void EditorController::copyImage()
{
    const std::optional<QImage> image = exportImage();
    if (!image)
        return;
    Clipboard::put(*image);
    m_window->close();
}

void EditorController::save()
{
    const std::optional<QImage> image = exportImage();
    if (!image)
        return;
    const QByteArray png = PngWriter::encode(*image);
    const std::variant<QUrl, QString> saved = Storage::saveNew(png);
    if (const QString* reason = std::get_if<QString>(&saved)) {
        // What happened and where in the user's language; the system's own words after it.
        showSheet(L(S::saveFailed, QDir::toNativeSeparators(Storage::folder().toLocalFile())), *reason);
        return;
    }
    Clipboard::put(*image, png);
    m_window->close();
}

void EditorController::shareLink()
{
    QAbstractButton* linkButton = m_toolbar->button(EditorAction::link);
    if (!linkButton->isEnabled())
        return;
    if (!Settings::shareConfigured()) {
        const bool malformed = TokenStore::lastFinding() == TokenStore::Finding::malformed;
        connect(showSheet(L(malformed ? S::storedKeyMalformed : S::shareNotConfigured)), &QMessageBox::finished, this,
                [] { SettingsWindowController::shared().show(); });
        return;
    }
    const std::optional<QImage> image = exportImage();
    if (!image)
        return;
    const QByteArray png = PngWriter::encode(*image);
    if (png.isEmpty())
        return;
    linkButton->setEnabled(false);
    linkButton->setText(L(S::uploading));
    Share::upload(png, Settings::shareServer(), Settings::shareToken(),
                  [editor = QPointer<EditorController>(this)](const Share::Result& result) {
                      if (editor)
                          editor->finishUpload(result);
                  });
}

void EditorController::finishUpload(const Share::Result& result)
{
    if (const auto* link = std::get_if<QString>(&result)) {
        QGuiApplication::clipboard()->setText(*link);
        m_window->close();
        Toast::show(L(S::linkCopied), *link);
        return;
    }
    QAbstractButton* linkButton = m_toolbar->button(EditorAction::link);
    // Makes another try possible, as shareLink does nothing while the button is disabled.
    linkButton->setEnabled(true);
    linkButton->setText(L(S::link));
    showSheet(L(S::uploadFailed, Share::errorDescription(std::get<Share::Error>(result))));
}

void EditorController::autoBlur()
{
    QAbstractButton* autoButton = m_toolbar->button(EditorAction::autoBlur);
    autoButton->setEnabled(false);
    autoButton->setText(L(S::searching));
    AutoRedact::detectAsync(m_canvas->base(), m_canvas->unit(), [editor = QPointer<EditorController>(this)](AutoRedact::Result result) {
        if (editor)
            editor->finishAutoBlur(result);
    });
}

void EditorController::finishAutoBlur(const AutoRedact::Result& result)
{
    QAbstractButton* autoButton = m_toolbar->button(EditorAction::autoBlur);
    autoButton->setEnabled(true);
    autoButton->setText(L(S::autoBlur));
    if (const auto* failure = std::get_if<ReadingFailure>(&result)) {
        showSheet(L(S::readingFailed), L(readingFailureText(*failure)));
        return;
    }
    const auto& regions = std::get<QList<QRectF>>(result);
    if (regions.isEmpty()) {
        showSheet(L(S::nothingTitle), L(S::nothingText), false);
        return;
    }
    QList<Annotation> items = m_document.items();
    for (const QRectF& region : regions)
        items.append({Annotation::Blur{region}});
    m_canvas->apply(items);
}

void EditorController::windowWillClose()
{
    // Taken out of the list at once, so openEditors() no longer names it, but deleted later: a
    // command that closes the window, such as finishUpload, may still be running in this object,
    // which also owns the window.
    editors.removeAll(this);
    deleteLater();
}

// Returns while the message is still open, so a caller can connect to its finished signal. The box
// deletes itself when closed, so the pointer must not be kept beyond that.
QMessageBox* EditorController::showSheet(const QString& text, const QString& informativeText, bool isWarning)
{
    QMessageBox* alert = Alert::create(isWarning ? QMessageBox::Warning : QMessageBox::Information, text,
                                       informativeText, m_window.get());
    alert->setWindowModality(Qt::WindowModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
    return alert;
}
