#pragma once
// The language of the windows: Qt's own texts (the buttons of message and input boxes, the file and
// print dialogs, its error messages) in Brazilian Portuguese, and pt-BR as the default locale,
// whatever the machine's locale. The module and the host stand-in each install it for themselves.
#include <QString>

namespace korvo {

// Loads Qt's "qtbase_pt_BR" translation (from Qt's translations folder) into the running application
// once; later calls do nothing. False, with a line on standard error, when the file is missing: the
// dialogs then stay in English.
bool InstalaTraducoesQt();
// Takes the translation back out (before the code that installed it is unloaded).
void RemoveTraducoesQt();
// The folder the translation is read from.
QString DiretorioTraducoesQt();

} // namespace korvo
