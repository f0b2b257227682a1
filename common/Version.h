#pragma once

#include <QString>

// The program's version, from the project's version in CMake.
QString programVersion();
