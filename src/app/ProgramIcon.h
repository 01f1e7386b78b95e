#pragma once

// The program's icon in every size it is packaged in, from its own resources, so a window shows it
// wherever the program runs from, installed or not.

#include <QIcon>

QIcon programIcon();
