#pragma once

#include "settings/NamedEnumerator.h"

#include <QList>
#include <QString>
#include <optional>

// The interface languages. The language is only ever what the settings say, never the
// system's locale.
enum class Lang { uk, en, ru };

QString rawValue(Lang lang);
// Exact, case-sensitive match of a raw value; anything else is no language.
std::optional<Lang> langFromRaw(const QString& raw);
QString nativeName(Lang lang);
// uk, en, ru: the order of the language pop-up and of the settings snapshots.
const QList<Lang>& allLangs();

// Keys of the string table, in the order of its rows.
enum class S {
    appTooltip,
    menuArea,
    menuFull,
    menuOpen,
    menuFolder,
    menuSettings,
    menuQuit,
    openFailed,
    toolArrow,
    toolRect,
    toolText,
    toolHighlight,
    toolBlur,
    textPlaceholder,
    autoBlur,
    searching,
    autoBlurTip,
    nothingTitle,
    nothingText,
    undoTip,
    colorTip,
    copy,
    copyTip,
    save,
    saveTip,
    filePrefix,
    settingsTitle,
    language,
    areaShortcut,
    fullShortcut,
    pressShortcut,
    shortcutHint,
    saveFolder,
    change,
    resetDefaults,
    hotkeyTaken,
    hotkeyDuplicate,
    link,
    linkTip,
    uploading,
    linkCopied,
    shareServer,
    shareToken,
    shareHint,
    shareNotConfigured,
    uploadFailed,
    wrongKey,
    captureFailedTitle,
    capturePortalRefused,
    hotkeysByPortal,
    hotkeysByCommands,
    saveFailed,
    badServerAddress,
    answerTooLarge,
    noTray,
    settingsNotSaved,
    keyNotSaved,
    keyMalformed,
    // What screen readers call the editor's parts that show no text of their own.
    toolsGroup,
    colorRed,
    colorOrange,
    colorYellow,
    colorGreen,
    colorBlue,
    colorBlack,
    canvasName,
    answerWithoutLink,
    storedKeyMalformed,
    captureToolFailedText,
    openNotRegular,
    openNotImage,
    openTooLarge,
    openTooSlow,
    keyFileMadePrivate,
    readingFailed,
    readingNotInstalled,
    readingNoLanguages,
    readingStopped,
    readingTooSlow,
    hotkeysPortalFailed,
    screenshotDenied,
    askAgain,
    captureScreenUnreadable,
    captureNoPortal,
    captureTimedOut,
};
inline constexpr int stringKeyCount = 85;
// The number of keys. A key added anywhere in S, at its end too, stops the build until it is
// counted here, and then until its row stands in the table.
static_assert(namesAnEnumerator<static_cast<S>(stringKeyCount - 1)>() &&
                  !namesAnEnumerator<static_cast<S>(stringKeyCount)>(),
              "stringKeyCount is the number of keys in S");

// The text of `key` in `lang`.
QString text(S key, Lang lang);
// The text of `key` in the language the settings hold right now (read on every call).
QString L(S key);
// For the texts with a "%@" placeholder (the toolbar's tips that name their key, and the
// messages that name a shortcut, a reason or a path): the placeholder replaced by `argument`,
// taken literally.
QString L(S key, const QString& argument);
