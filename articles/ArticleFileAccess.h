#pragma once

#include <QString>

// Whether a path can serve as an article file, checked before any work depends on it. Only regular files count:
// a pipe or a device would block a read until someone writes to it, or swallow a save.
namespace ArticleFileAccess {

// Why `path` cannot be read as an article file; empty when it can.
QString readProblem(const QString& path);

// Why a file cannot be written at `path` (a new file, or an existing one replaced whole); empty when it can.
// Nothing is left behind by the check.
QString writeProblem(const QString& path);

} // namespace ArticleFileAccess
