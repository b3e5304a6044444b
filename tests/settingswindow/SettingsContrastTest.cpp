#include "settings/Localization.h"
#include "settings/Settings.h"
#include "settingswindow/SettingsWindow.h"
#include "support/RenderedContrast.h"
#include "ui/Contrast.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

using namespace RenderedContrast;

// Every text of the window reads in each theme: titles, the small hints, the red warning, the
// example address in the empty server field.
class SettingsContrast : public ::testing::TestWithParam<Theme> {
protected:
    void SetUp() override
    {
        QApplication::setPalette(GetParam().palette);
        // A window made in another theme is told of this one; show() builds its content anew.
        if (QWidget* window = controller.window())
            window->setPalette(GetParam().palette);
        Settings::setLanguage(Lang::en);
        Settings::setShareServer(QString());
    }

    void TearDown() override
    {
        controller.window()->close();
        controller.window()->setPalette(QPalette());
        QApplication::setPalette(lightTheme());
    }

    SettingsWindowController& controller = SettingsWindowController::shared();
};

TEST_P(SettingsContrast, EveryTextReads)
{
    controller.show();
    auto* token = controller.window()->findChild<QLineEdit*>(QStringLiteral("tokenField"));
    ASSERT_TRUE(token);
    token->setText(QStringLiteral("two words"));
    emit token->editingFinished();

    const QWidget& window = *controller.window();
    const QImage shown = windowPicture(window);
    int measured = 0;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        EXPECT_GE(inkRatio(shown, placeIn(*label, window)), Contrast::text) << label->text().toStdString();
        ++measured;
    }
    // Language, the two shortcuts, their hint, the folder with its title, server, key, their
    // hint, and the warning.
    EXPECT_GE(measured, 10);
    const auto* server = window.findChild<QLineEdit*>(QStringLiteral("serverField"));
    ASSERT_TRUE(server && server->text().isEmpty());
    EXPECT_GE(inkRatio(shown, placeIn(*server, window).adjusted(4, 4, -4, -4)), Contrast::text);

    token->clear();
    emit token->editingFinished();
}

INSTANTIATE_TEST_SUITE_P(Themes, SettingsContrast, ::testing::ValuesIn(themes()),
                         [](const ::testing::TestParamInfo<Theme>& info) { return std::string(info.param.name); });

}
