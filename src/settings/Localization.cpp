/*
 * Turns a string key into interface text in Ukrainian, English or Russian. The texts live in one
 * constant table indexed by the key's number, and compile-time checks hold the table and the
 * enumeration in step, so a lookup needs neither a search nor a missing-key path. L() asks
 * Settings for the current language and passes it to text(), which picks the row and then the
 * column. Settings in turn relies on rawValue() and langFromRaw() here to store the language and
 * read it back, so the two files call each other and the raw codes are part of the settings'
 * stored format.
 */
#include "settings/Localization.h"

#include "settings/Settings.h"

#include <iterator>

namespace {

// One row of the table: a key and its text in three languages. The members are plain pointers to
// string literals, which lets the whole table be a compile-time constant that the checks below can
// walk. A new language needs a member here, a text in each row, a test in
// everyRowAtItsKeyWithThreeTexts() and a case in the switches of rawValue(), nativeName() and
// text(), besides its place in allLangs().
struct Texts {
    // Serves only the build check: text() finds the row by position and doesn't compare this
    // member at run time.
    S key;
    // The order en, uk, ru is the order in which each row gives its texts, and differs from the
    // order of Lang (uk, en, ru). The members are therefore chosen by name in text(), never by the
    // number of the language. Swapping two of these members would swap two languages throughout
    // the interface, and the build would still pass.
    const char* en;
    const char* uk;
    // The last member is the one left null when a row has too few texts. Neighbouring literals
    // without a comma between them join into one, which the long rows use on purpose; a comma
    // forgotten between two languages would join those as well, leave this pointer null and so
    // stop the build.
    const char* ru;
};

// One row per key, in the order of S: text() finds a key's row by its position, so each row
// names its key and the build checks that it stands where that key points.
constexpr Texts table[] = {
    {S::appTooltip, "Tavelin — screenshots", "Tavelin — скріншоти", "Tavelin — скриншоты"},
    {S::menuArea, "Capture area or window", "Знімок області або вікна", "Снимок области или окна"},
    {S::menuFull, "Capture full screen", "Знімок усього екрана", "Снимок всего экрана"},
    {S::menuOpen, "Open image…", "Відкрити зображення…", "Открыть изображение…"},
    {S::menuFolder, "Screenshots folder", "Папка зі знімками", "Папка со снимками"},
    {S::menuSettings, "Settings…", "Налаштування…", "Настройки…"},
    {S::menuQuit, "Quit Tavelin", "Вийти з Tavelin", "Выйти из Tavelin"},
    {S::openFailed, "Couldn’t open the image", "Не вдалося відкрити зображення", "Не удалось открыть изображение"},
    {S::toolArrow, "Arrow", "Стрілка", "Стрелка"},
    {S::toolRect, "Box", "Рамка", "Рамка"},
    {S::toolText, "Text", "Текст", "Текст"},
    {S::toolHighlight, "Highlight", "Маркер", "Маркер"},
    {S::toolBlur, "Blur", "Розмиття", "Размытие"},
    {S::textPlaceholder, "Text…", "Текст…", "Текст…"},
    {S::autoBlur, "Auto blur", "Авто-розмиття", "Авторазмытие"},
    {S::searching, "Searching…", "Шукаю…", "Ищу…"},
    {S::autoBlurTip, "Find and blur emails, account IDs, phone numbers, amounts",
     "Знайти й розмити email, ID акаунтів, телефони, суми",
     "Найти и размыть email, ID аккаунтов, телефоны, суммы"},
    {S::nothingTitle, "No sensitive data found", "Чутливих даних не знайдено", "Чувствительных данных не найдено"},
    {S::nothingText, "Looks for emails, Google Ads account IDs, phone numbers, amounts and long numbers. Blur "
     "anything else manually with the Blur tool (B).",
     "Шукаю email, ID акаунтів Google Ads, телефони, суми та довгі номери. Решту можна розмити "
     "вручну інструментом «Розмиття» (B).",
     "Ищу email, ID аккаунтов Google Ads, телефоны, суммы и длинные номера. Остальное можно "
     "размыть вручную инструментом «Размытие» (B)."},
    {S::undoTip, "Undo (%@)", "Скасувати (%@)", "Отменить (%@)"},
    {S::colorTip, "Color", "Колір", "Цвет"},
    {S::copy, "Copy", "Копіювати", "Копировать"},
    {S::copyTip, "Copy to clipboard and close (%@)", "Скопіювати в буфер і закрити (%@)",
     "Скопировать в буфер и закрыть (%@)"},
    {S::save, "Save", "Зберегти", "Сохранить"},
    {S::saveTip, "Save to the screenshots folder, copy and close (%@)",
     "Зберегти в папку знімків, скопіювати і закрити (%@)",
     "Сохранить в папку снимков, скопировать и закрыть (%@)"},
    {S::filePrefix, "Screenshot", "Знімок", "Снимок"},
    {S::settingsTitle, "Tavelin Settings", "Налаштування Tavelin", "Настройки Tavelin"},
    {S::language, "Language:", "Мова інтерфейсу:", "Язык интерфейса:"},
    {S::areaShortcut, "Capture area:", "Знімок області:", "Снимок области:"},
    {S::fullShortcut, "Capture screen:", "Знімок екрана:", "Снимок экрана:"},
    {S::pressShortcut, "Press shortcut…", "Натисніть комбінацію…", "Нажмите комбинацию…"},
    {S::shortcutHint, "Click a button and press a new shortcut. It must include Ctrl, Alt or Super. Esc cancels.",
     "Натисніть на кнопку й введіть нову комбінацію. Вона має містити Ctrl, Alt або Super. Esc "
     "скасовує.",
     "Нажмите на кнопку и введите новую комбинацию. Она должна содержать Ctrl, Alt или Super. Esc "
     "отменяет."},
    {S::saveFolder, "Save folder:", "Папка збереження:", "Папка сохранения:"},
    {S::change, "Change…", "Змінити…", "Изменить…"},
    {S::resetDefaults, "Reset shortcuts and folder", "Скинути клавіші й папку", "Сбросить клавиши и папку"},
    {S::hotkeyTaken, "%@ is already used by the system or another app — pick another one.",
     "Комбінація %@ уже зайнята системою або іншою програмою — оберіть іншу.",
     "Комбинация %@ уже занята системой или другой программой — выберите другую."},
    {S::hotkeyDuplicate, "This shortcut is already assigned to another action.", "Ця комбінація вже призначена іншій дії.",
     "Эта комбинация уже назначена другому действию."},
    {S::link, "Link", "Посилання", "Ссылка"},
    {S::linkTip, "Upload to the server and copy the link (%@)",
     "Завантажити на сервер і скопіювати посилання (%@)",
     "Загрузить на сервер и скопировать ссылку (%@)"},
    {S::uploading, "Uploading…", "Завантажую…", "Загружаю…"},
    {S::linkCopied, "Link copied", "Посилання скопійовано", "Ссылка скопирована"},
    {S::shareServer, "Link server:", "Сервер посилань:", "Сервер ссылок:"},
    {S::shareToken, "Access key:", "Ключ доступу:", "Ключ доступа:"},
    {S::shareHint, "The screenshot is uploaded to your server and the link is copied. Screenshots are kept as "
     "long as the server is configured to.",
     "Знімок завантажується на ваш сервер, посилання копіюється в буфер. Знімки зберігаються "
     "стільки днів, скільки задано на сервері.",
     "Снимок загружается на ваш сервер, ссылка копируется в буфер. Снимки хранятся столько дней, "
     "сколько задано на сервере."},
    {S::shareNotConfigured, "To get links, enter the server and access key in Tavelin settings.",
     "Щоб отримувати посилання, вкажіть сервер і ключ доступу в налаштуваннях Tavelin.",
     "Чтобы получать ссылки, укажите сервер и ключ доступа в настройках Tavelin."},
    {S::uploadFailed, "Couldn’t upload the screenshot: %@", "Не вдалося завантажити знімок: %@",
     "Не удалось загрузить снимок: %@"},
    {S::wrongKey, "the server rejected the access key. Check the key in settings (without “TAVELIN_TOKEN=” or "
     "spaces).",
     "сервер не прийняв ключ доступу. Перевірте ключ у налаштуваннях (без «TAVELIN_TOKEN=» і "
     "пробілів).",
     "сервер не принял ключ доступа. Проверьте ключ в настройках (без «TAVELIN_TOKEN=» и "
     "пробелов)."},
    {S::captureFailedTitle, "Couldn’t take the screenshot", "Не вдалося зробити знімок", "Не удалось сделать снимок"},
    {S::capturePortalRefused, "The desktop’s screenshot service (xdg-desktop-portal) refused to take the screenshot.",
     "Служба знімків стільниці (xdg-desktop-portal) відмовилася зробити знімок.",
     "Служба снимков рабочего стола (xdg-desktop-portal) отказалась сделать снимок."},
    {S::hotkeysByPortal, "The desktop holds the shortcuts for Tavelin and may ask you to confirm them.",
     "Комбінації для Tavelin тримає стільниця; вона може попросити їх підтвердити.",
     "Комбинации для Tavelin держит рабочий стол; он может попросить их подтвердить."},
    {S::hotkeysByCommands, "This desktop lets no program take shortcuts. Bind these commands to keys in the desktop’s "
     "keyboard settings:",
     "Ця стільниця не дає програмам перехоплювати комбінації. Призначте клавіші цим командам у "
     "налаштуваннях клавіатури стільниці:",
     "Этот рабочий стол не даёт программам перехватывать комбинации. Назначьте клавиши этим "
     "командам в настройках клавиатуры рабочего стола:"},
    {S::saveFailed, "The screenshot wasn’t saved to %@.", "Знімок не збережено в %@.", "Снимок не сохранён в %@."},
    {S::badServerAddress, "the link server address must start with https:// or http://",
     "адреса сервера посилань має починатися з https:// або http://",
     "адрес сервера ссылок должен начинаться с https:// или http://"},
    {S::answerTooLarge, "the server’s answer is too large", "відповідь сервера завелика", "ответ сервера слишком большой"},
    {S::noTray, "No system tray was found, so Tavelin shows its settings instead. Capture with the shortcuts; "
     "quit with the button in the settings window.",
     "Системний трей не знайдено, тому Tavelin показує налаштування. Робіть знімки комбінаціями "
     "клавіш; вийти можна кнопкою у вікні налаштувань.",
     "Системный трей не найден, поэтому Tavelin показывает настройки. Делайте снимки сочетаниями "
     "клавиш; выйти можно кнопкой в окне настроек."},
    {S::settingsNotSaved, "Couldn’t save the settings to %@. The previous values stay.",
     "Не вдалося зберегти налаштування у %@. Залишаються попередні значення.",
     "Не удалось сохранить настройки в %@. Остаются прежние значения."},
    {S::keyNotSaved, "Couldn’t save the access key: %@", "Не вдалося зберегти ключ доступу: %@",
     "Не удалось сохранить ключ доступа: %@"},
    {S::keyMalformed, "The access key must be one line of visible characters, without spaces.",
     "Ключ доступу має бути одним рядком видимих символів, без пробілів.",
     "Ключ доступа должен быть одной строкой видимых символов, без пробелов."},
    {S::toolsGroup, "Tools", "Інструменти", "Инструменты"},
    {S::colorRed, "Red", "Червоний", "Красный"},
    {S::colorOrange, "Orange", "Помаранчевий", "Оранжевый"},
    {S::colorYellow, "Yellow", "Жовтий", "Жёлтый"},
    {S::colorGreen, "Green", "Зелений", "Зелёный"},
    {S::colorBlue, "Blue", "Синій", "Синий"},
    {S::colorBlack, "Black", "Чорний", "Чёрный"},
    {S::canvasName, "Image", "Зображення", "Изображение"},
    {S::answerWithoutLink, "the server’s answer holds no link", "відповідь сервера не містить посилання",
     "ответ сервера не содержит ссылки"},
    {S::storedKeyMalformed, "The stored access key is malformed: it must be one line of visible characters, without "
     "spaces. Enter it again in Tavelin settings.",
     "Збережений ключ доступу пошкоджено: він має бути одним рядком видимих символів, без "
     "пробілів. Введіть його знову в налаштуваннях Tavelin.",
     "Сохранённый ключ доступа повреждён: он должен быть одной строкой видимых символов, без "
     "пробелов. Введите его снова в настройках Tavelin."},
    {S::captureToolFailedText, "The screen could not be read: the capture tool ended without delivering a picture.",
     "Не вдалося прочитати екран: програма знімків завершилася, не передавши знімка.",
     "Не удалось прочитать экран: программа снимков завершилась, не передав снимка."},
    {S::openNotRegular, "it is not a regular file", "це не звичайний файл", "это не обычный файл"},
    {S::openNotImage, "it is not an image, or it is damaged or cut short",
     "це не зображення, або воно пошкоджене чи обрізане",
     "это не изображение, или оно повреждено или обрезано"},
    {S::openTooLarge, "the image is larger than a screen shows or than free memory holds",
     "зображення більше, ніж показує екран або вміщує вільна пам’ять",
     "изображение больше, чем показывает экран или вмещает свободная память"},
    {S::openTooSlow, "reading it takes too long", "читання триває надто довго", "чтение длится слишком долго"},
    {S::keyFileMadePrivate, "Other users could read the file that holds the access key. Tavelin has made it private; "
     "consider changing the key on the server.",
     "Файл із ключем доступу могли читати інші користувачі. Tavelin зробив його приватним; "
     "варто змінити ключ на сервері.",
     "Файл с ключом доступа могли читать другие пользователи. Tavelin сделал его личным; "
     "стоит сменить ключ на сервере."},
    {S::readingFailed, "Couldn’t read the text", "Не вдалося прочитати текст", "Не удалось прочитать текст"},
    {S::readingNotInstalled, "Tavelin’s text reader (tavelin-reader) is missing or cannot start. Nothing was blurred: "
     "blur by hand with the Blur tool (B).",
     "Модуль читання тексту Tavelin (tavelin-reader) відсутній або не запускається. Нічого не "
     "розмито: розмийте вручну інструментом «Розмиття» (B).",
     "Модуль чтения текста Tavelin (tavelin-reader) отсутствует или не запускается. Ничего не "
     "размыто: размойте вручную инструментом «Размытие» (B)."},
    {S::readingNoLanguages, "Tesseract’s language data (tesseract-ocr-eng, -ukr, -rus) isn’t installed. Nothing was "
     "blurred.",
     "Мовні дані Tesseract (tesseract-ocr-eng, -ukr, -rus) не встановлено. Нічого не розмито.",
     "Языковые данные Tesseract (tesseract-ocr-eng, -ukr, -rus) не установлены. Ничего не "
     "размыто."},
    {S::readingStopped, "The text reader stopped before it finished. Nothing was blurred: try again, or blur by hand "
     "with the Blur tool (B).",
     "Читання тексту зупинилося, не завершившись. Нічого не розмито: спробуйте ще раз або "
     "розмийте вручну інструментом «Розмиття» (B).",
     "Чтение текста остановилось, не завершившись. Ничего не размыто: попробуйте ещё раз или "
     "размойте вручную инструментом «Размытие» (B)."},
    {S::readingTooSlow, "The text reader took too long and was stopped. Nothing was blurred.",
     "Читання тексту тривало задовго, і його зупинено. Нічого не розмито.",
     "Чтение текста длилось слишком долго и было остановлено. Ничего не размыто."},
    {S::hotkeysPortalFailed, "The desktop offers a shortcut service, but it did not work. Bind these commands to keys in the "
     "desktop’s keyboard settings:",
     "Стільниця пропонує службу комбінацій клавіш, але вона не спрацювала. Призначте клавіші цим "
     "командам у налаштуваннях клавіатури стільниці:",
     "Рабочий стол предлагает службу сочетаний клавиш, но она не сработала. Назначьте клавиши этим "
     "командам в настройках клавиатуры рабочего стола:"},
    {S::screenshotDenied, "Screenshot permission was denied. The desktop remembers that answer and refuses every "
     "screenshot since. Choose “Ask again”: at the next capture the desktop asks once more, and "
     "you can allow it.",
     "Дозвіл на знімки екрана відхилено. Стільниця запам’ятала цю відповідь і відтоді відмовляє в "
     "кожному знімку. Виберіть «Запитати знову»: під час наступного знімка стільниця запитає ще раз, "
     "і ви зможете дозволити.",
     "Разрешение на снимки экрана отклонено. Рабочий стол запомнил этот ответ и с тех пор отказывает "
     "в каждом снимке. Выберите «Спросить снова»: при следующем снимке рабочий стол спросит ещё раз, "
     "и вы сможете разрешить."},
    {S::askAgain, "Ask again", "Запитати знову", "Спросить снова"},
    {S::captureScreenUnreadable, "The screen could not be read: the X server did not hand over its picture, or gave it in a colour "
     "depth Tavelin cannot read.",
     "Не вдалося прочитати екран: X-сервер не передав його зображення або передав його в глибині "
     "кольору, яку Tavelin не читає.",
     "Не удалось прочитать экран: X-сервер не передал его изображение или передал его в глубине "
     "цвета, которую Tavelin не читает."},
    {S::captureNoPortal, "No screenshot service was found. In a Wayland session the desktop’s screenshot service "
     "(xdg-desktop-portal) takes the picture: install it with your desktop’s part "
     "(xdg-desktop-portal-gnome, -kde or -wlr).",
     "Службу знімків не знайдено. У сеансі Wayland знімок робить служба знімків стільниці "
     "(xdg-desktop-portal): установіть її разом із модулем вашої стільниці "
     "(xdg-desktop-portal-gnome, -kde або -wlr).",
     "Служба снимков не найдена. В сеансе Wayland снимок делает служба снимков рабочего стола "
     "(xdg-desktop-portal): установите её вместе с модулем вашего рабочего стола "
     "(xdg-desktop-portal-gnome, -kde или -wlr)."},
    {S::captureTimedOut, "The desktop’s screenshot service (xdg-desktop-portal) did not answer in time. Try again.",
     "Служба знімків стільниці (xdg-desktop-portal) не відповіла вчасно. Спробуйте ще раз.",
     "Служба снимков рабочего стола (xdg-desktop-portal) не ответила вовремя. Попробуйте ещё раз."},
};

// The array takes its length from the rows written, so this compares real rows with the 85 keys.
// Were the array declared with a fixed length, a forgotten row would go unnoticed here, because
// the compiler would fill the end with a zeroed one. The count alone can't tell a repeated key
// from a missing one: a row written twice in place of another still gives 85. The position check
// that follows catches that.
static_assert(std::size(table) == stringKeyCount, "every key of S needs its row, and only its row");

// Walks the table during the build and reports whether text() may index it blindly. Being
// constexpr, it costs nothing at run time when used in the static_assert. It looks at positions
// and null pointers only, not at wording: an empty literal passes, and so does a translation that
// has lost its "%@", in which case L() with an argument would silently drop the argument in that
// one language.
constexpr bool everyRowAtItsKeyWithThreeTexts()
{
    for (size_t position = 0; position < std::size(table); ++position) {
        const Texts& row = table[position];
        // The position is turned into the key that belongs there and compared with the key the row
        // names. Example: copy is key 21 and copyTip is key 22; with their rows swapped, position
        // 21 holds copyTip while the cast gives copy, so the build stops. A row with only two
        // texts is caught by its null third pointer.
        if (row.key != static_cast<S>(position) || !row.en || !row.uk || !row.ru)
            return false;
    }
    return true;
}
// Together with the count above, this proves that keys 0 to 84 each have exactly one row, at the
// index equal to their number. text() depends on it: with one row out of place, it would show
// another key's words without any error.
static_assert(everyRowAtItsKeyWithThreeTexts(), "the rows stand in the order of S, each with its three texts");

// The marker L() looks for. It is two characters long, and its size is what the replacement
// removes, so a different marker needs a change here and in the table's texts but not in L().
const QString placeholder = QStringLiteral("%@");

}

// The code under which a language is stored in the settings. Changing one of these strings orphans
// the values already saved: langFromRaw() would no longer know them, and Settings::language()
// would fall back to Ukrainian. The switch has no default, so that a compiler with switch warnings
// on can point out a language that was added without a code.
QString rawValue(Lang lang)
{
    switch (lang) {
    case Lang::uk:
        return QStringLiteral("uk");
    case Lang::en:
        return QStringLiteral("en");
    case Lang::ru:
        return QStringLiteral("ru");
    }
    // Reached only by a number cast to Lang that is none of its enumerators. The null string it
    // gives equals no code.
    return {};
}

// The inverse of rawValue(), made by trying each language's code in turn instead of keeping a
// second list of strings, so the two directions can't drift apart.
std::optional<Lang> langFromRaw(const QString& raw)
{
    // Only languages listed in allLangs() can be found. One that has a code but is missing from
    // that list could be saved, yet would be read back as unknown.
    for (Lang lang : allLangs()) {
        if (rawValue(lang) == raw)
            return lang;
    }
    // Empty text ends here too, as no language has an empty code. That is how a setting that was
    // never written reaches the default in Settings::language().
    return std::nullopt;
}

// Each language is named in its own words, whatever the interface language is, so a user facing an
// interface they can't read can still find theirs. That is why these names aren't rows of the
// table.
QString nativeName(Lang lang)
{
    switch (lang) {
    case Lang::uk:
        return QStringLiteral("Українська");
    case Lang::en:
        return QStringLiteral("English");
    case Lang::ru:
        return QStringLiteral("Русский");
    }
    return {};
}

const QList<Lang>& allLangs()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers that hold on to it. Being local to the function, it is also ready for
    // calls made while other files' globals are still being set up.
    static const QList<Lang> langs{Lang::uk, Lang::en, Lang::ru};
    return langs;
}

// Independent of the settings, unlike L(), so it can give a text in a language other than the
// current one. Each call decodes the literal into a new string, which the caller may change
// without touching the table.
QString text(S key, Lang lang)
{
    // The key's number is the index: S::copy is 21 and takes the 22nd row. There is no range check
    // at run time, so the key must be a real enumerator; the build checks vouch for those and for
    // nothing else.
    const Texts& row = table[static_cast<size_t>(key)];
    switch (lang) {
    case Lang::uk:
        // The literals hold UTF-8 and most of them have characters outside ASCII, even the English
        // ones with their "…" and "’", so the decoding is spelled out.
        return QString::fromUtf8(row.uk);
    case Lang::en:
        return QString::fromUtf8(row.en);
    case Lang::ru:
        return QString::fromUtf8(row.ru);
    }
    return {};
}

// The language is looked up anew each time, so a changed setting shows in the next call. Strings
// handed out earlier keep their old language, and whoever displays them has to ask again.
QString L(S key)
{
    return text(key, Settings::language());
}

// Replaces the first placeholder only. Example: undoTip in English is "Undo (%@)"; with "Ctrl+Z"
// the placeholder is found at 6, two characters are taken out and the result is "Undo (Ctrl+Z)".
// The inserted text isn't searched again, so a path that itself contains "%@" or a percent sign
// comes through unchanged.
QString L(S key, const QString& argument)
{
    QString result = L(key);
    const qsizetype at = result.indexOf(placeholder);
    // A text without the placeholder gives -1 and is returned as it stands, with the argument left
    // out.
    if (at >= 0)
        result.replace(at, placeholder.size(), argument);
    return result;
}
