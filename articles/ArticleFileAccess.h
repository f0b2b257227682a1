#pragma once

#include <QString>

// Whether a path can take an article file, checked before any work depends on it (reading: common/RegularFile).
// Only regular files count: a pipe or a device would block a write until someone reads it, or swallow a save.
namespace ArticleFileAccess {

// Why a file cannot be written at `path` (a new file, or an existing one replaced whole); empty when it can.
// Nothing is left behind by the check.
QString writeProblem(const QString& path);

} // namespace ArticleFileAccess
