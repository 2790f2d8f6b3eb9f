#pragma once

// Colours of the tracklist rows and the viewer panel, derived from the
// palette so that they follow a light or a dark theme. Under a light palette
// with a white base they are the program's long-standing colours: white and
// light grey rows, pink for rows without the chosen tag, violet for rows that
// could not be read. Under a dark palette they are dark tints of the same
// hues. The text colour is the palette's, unless it would be hard to read on
// the row (contrast below 4.5:1), then black or white.

#include <QColor>
#include <QPalette>

enum class TRowState { Normal, NoChosenTag, Unreadable };

struct TRowColors {
  QColor Background;
  QColor Text;
};

bool IsDarkPalette(const QPalette& palette);
TRowColors RowColors(const QPalette& palette, TRowState state, bool even_row);
// The contrast ratio of two colours as the web's accessibility rules define
// it: 1 (same) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);
// The two ends of the viewer panel's left-to-right gradient.
QColor ViewerGradientStart(const QPalette& palette);
QColor ViewerGradientEnd(const QPalette& palette);
// The colour of a text field's placeholder as painted on the palette's base
// (opaque): the palette's own, unless it is too faint to read there (below
// 3:1).
QColor PlaceholderColor(const QPalette& palette);
