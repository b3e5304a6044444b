#pragma once

// Qt's own texts (file dialogs, the menus of text fields, network errors) in the interface
// language: Qt's translations for Ukrainian and Russian are installed in the application and
// swapped whenever the language setting changes. English needs none.
namespace QtTranslations {

// Installs the translation for the current language and follows later changes. Needs the
// application object; further calls only install again.
void follow();

}
