#pragma once
// Windows-1252, the code page of every bank file and printer file: one byte per character.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace korvo {

// One byte per UTF-16 unit of Texto, so the byte count always equals Texto.size() and a fixed-width
// record keeps its width. A character outside Windows-1252 becomes "?" (each half of a surrogate pair
// too). The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the
// control characters U+0081 and so on, both ways, so that any byte read is written back unchanged.
QByteArray toCp1252(const QString& Texto);
// The same bytes appended to Destino.
void appendCp1252(QByteArray& Destino, QStringView Texto);
QString fromCp1252(QByteArrayView Bytes);
inline QString fromCp1252(const QByteArray& Bytes) { return fromCp1252(QByteArrayView(Bytes)); }
// The UTF-16 unit of one byte.
char16_t cp1252Char(unsigned char byte);

// The records encoded one after another, each ended by CR LF (the last one too).
QByteArray cp1252Records(const QStringList& Registros);

} // namespace korvo
