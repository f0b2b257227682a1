/*
 * Returns RAVIK_VERSION, which must be a string literal for QStringLiteral.
 */
#include "Version.h"

QString programVersion() {
    return QStringLiteral(RAVIK_VERSION);
}
