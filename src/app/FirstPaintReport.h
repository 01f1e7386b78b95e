#pragma once

// For timing a start from outside (bench/app/fresh_start.sh): when the environment variable
// ZELMARA_REPORT_FIRST_PAINT is set, the program writes one line to standard error as soon as the
// window's article browser has been painted for the first time,
//     zelmara: first article painted at <seconds on the system's monotonic clock>
// and otherwise behaves as always.

class QWidget;

void reportFirstPaintWhenAsked(QWidget* window);
