#pragma once

#include "io/FileHandle.h"

#include "annotate/Tool.h"
#include "editor/EditorCommands.h"
#include "editor/EditorDocument.h"
#include "io/ImageLoader.h"
#include "redact/AutoRedact.h"
#include "share/Share.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>

class CanvasView;
class EditorToolbar;
class EditorWindow;
class QMessageBox;

// One editor: its window with the toolbar and the canvas, and what the toolbar does: save,
// copy, link, auto-blur. Every open editor is kept alive by openEditors() until its window
// closes; late results of an upload or a search for a closed editor are dropped.
class EditorController : public QObject {
    Q_OBJECT
public:
    // Opens the image at `url` in a new editor, deleting the file once read when
    // `deleteAfterLoad`; a file that cannot be opened is reported and left as it is. Returns at
    // once: the file is read on a worker, and the editor or the alert appears when it is done.
    static void open(const QUrl& url, bool deleteAfterLoad);
    // The same for a file already open, `url` its name: read through `opened`, never reopened.
    static void open(const QUrl& url, bool deleteAfterLoad, std::shared_ptr<const FileHandle> opened);
    static const QList<EditorController*>& openEditors();
    // Red, orange, yellow, green, blue, black: the colour segments in order.
    static const QList<QColor>& colors();
    // Their names in the current language, in the same order.
    static QStringList colorNames();
    // The window's content size for an image of `imagePoints` (pixels ÷ unit) on a screen
    // whose free area is `visibleFrame` (none: no screen).
    static QSize contentSize(const QSizeF& imagePoints, const std::optional<QRect>& visibleFrame);

    // Where a window of `content` size and `minimum` size goes on a screen whose free area is
    // `area`: both sizes shrunk, the minimum below its usual value if it must, until the window
    // with its frame fits; the frame centred in the area. The window's inner geometry.
    struct Placement {
        QRect geometry;
        QSize minimum;
    };
    static Placement place(const QSize& content, const QSize& minimum, const QRect& area);

    // An editor for `loaded`, on the screen it was captured on (none said: the pointer's).
    explicit EditorController(const LoadedImage& loaded);
    ~EditorController() override;

    // Centres the window, brings it to the front and gives the canvas the keys.
    void show();
    void select(Tool tool);
    // Runs a command of the toolbar or the keyboard map.
    void perform(const EditorCommand& command);
    void perform(EditorAction action);

    void autoBlur();
    void shareLink();
    void copyImage();
    void save();
    void windowWillClose();

    const EditorDocument& document() const { return m_document; }
    EditorWindow& window() const { return *m_window; }
    CanvasView& canvas() const { return *m_canvas; }
    EditorToolbar& toolbar() const { return *m_toolbar; }

private:
    // After a pick on the toolbar. A pick by keyboard leaves the focus there, for the next Tab.
    void returnFocusToCanvas();
    // The toolbar shows the document's tool and colour; it holds neither.
    void showToolAndColor();
    void toolChanged(int index);
    void colorChanged(int index);
    // The edited image, carrying the resolution of the file it came from.
    std::optional<QImage> exportImage() const;
    void finishUpload(const Share::Result& result);
    void finishAutoBlur(const AutoRedact::Result& result);
    // A window-modal alert on this editor's window.
    QMessageBox* showSheet(const QString& text, const QString& informativeText = QString(), bool isWarning = true);

    // Outlives the window and the canvas in it, which edit it.
    EditorDocument m_document;
    std::unique_ptr<EditorWindow> m_window;
    CanvasView* m_canvas;
    EditorToolbar* m_toolbar;
    int m_dotsPerMetre;
};
