// The options file: parse any bytes, read the stored options from what was parsed,
// and check that writing the tree out and reading it back gives the same file again.
#include "settings/RegistryFile.h"
#include "settings/StoredOptions.h"

#include <QByteArray>
#include <QStringList>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const tovi::ParsedRegistryFile parsed = tovi::parseRegistryFile(bytes);
    QStringList notes;
    tovi::readStoredOptions(parsed.tree, &notes);

    const QByteArray written = tovi::writeRegistryFile(parsed.tree);
    if (written.size() > tovi::maxRegistryFileSize)
        return 0; // rewriting may grow a file past what is read back
    const tovi::ParsedRegistryFile again = tovi::parseRegistryFile(written);
    if (again.damaged() || tovi::writeRegistryFile(again.tree) != written)
        __builtin_trap();
    return 0;
}
