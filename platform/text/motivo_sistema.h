#pragma once
// Why the operating system refused a file, a folder, a device or a program, told in Portuguese
// whatever the machine's language: every reason the module shows comes from here, never from
// strerror or Qt's errorString, which speak the C locale's English.
#include <QString>

class QFileDevice;
class QProcess;

namespace korvo {

// The reason of an errno value: "arquivo ou pasta inexistente", "permissão negada", "não há espaço
// livre no disco"...; a number without a reason of its own is told by its number.
QString MotivoSistema(int erro);

// The reason of a failed call of a file (QFile, QSaveFile): erro is errno as the call left it (set
// errno to 0 before the call); without one, the kind of error the file records.
QString MotivoArquivo(const QFileDevice& arquivo, int erro);

// The reason of a program that could not be run or did not finish, from the kind of error it records.
QString MotivoProcesso(const QProcess& processo);

} // namespace korvo
