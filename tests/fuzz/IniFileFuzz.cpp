// Qel.ini as any editor may have left it: reading keys of the sections the
// program uses and of names taken from the file itself, then writing one
// key into it and reading it back.
#include "core/IniFile.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::InitEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString file = fuzz::WriteScratchFile(bytes);
    // A section and key name from the file's first line, as a hostile file
    // would choose them.
    const QList<QByteArray> head = bytes.left(64).split('\n').first().split('=');
    const QString section = QString::fromLatin1(head.value(0)).trimmed();
    const QString key = QString::fromLatin1(head.value(1)).trimmed();
    for (const QString& s : {QStringLiteral("Qel"), section})
        for (const QString& k : {QStringLiteral("CommType"), QStringLiteral("Country"), key})
            ReadIni(s, k, file);
    if (!section.isEmpty() && !key.isEmpty()) {
        WriteIni(section, key, QStringLiteral("value"), file);
        ReadIni(section, key, file);
    }
    return 0;
}
