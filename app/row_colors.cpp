#include "app/row_colors.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kReadableContrast = 4.5;
// Placeholder text is meant to be dimmer than typed text; below this it is
// hard to find at all.
constexpr double kPlaceholderContrast = 3.0;

struct TShift {
  int Red, Green, Blue;
};

// How far each row state moves from the base colour: darker under a light
// palette, lighter under a dark one. The light shifts from white give the
// program's classic row colours exactly.
TShift LightShift(TRowState state, bool even) {
  switch (state) {
    case TRowState::Unreadable: return even ? TShift{0, 0x17, 0} : TShift{0, 0x22, 0};
    case TRowState::NoChosenTag: return even ? TShift{0, 0x1E, 0x1E} : TShift{0, 0x2A, 0x2A};
    case TRowState::Normal: break;
  }
  return even ? TShift{0, 0, 0} : TShift{7, 7, 7};
}

TShift DarkShift(TRowState state, bool even) {
  int extra = even ? 0 : 0x0C;
  switch (state) {
    case TRowState::Unreadable: return {0x30 + extra, 0, 0x38 + extra};
    case TRowState::NoChosenTag: return {0x40 + extra, 0x06, 0x06};
    case TRowState::Normal: break;
  }
  return {extra, extra, extra};
}

int Channel(int value) { return std::clamp(value, 0, 255); }

double Linear(int channel) {
  double c = channel / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c) {
  return 0.2126 * Linear(c.red()) + 0.7152 * Linear(c.green()) + 0.0722 * Linear(c.blue());
}

// A colour with its alpha, painted over the opaque colour below.
QColor Over(const QColor& colour, const QColor& below) {
  const double a = colour.alphaF();
  auto mix = [a](int top, int bottom) { return Channel(static_cast<int>(std::lround(top * a + bottom * (1 - a)))); };
  return QColor(mix(colour.red(), below.red()), mix(colour.green(), below.green()), mix(colour.blue(), below.blue()));
}

}  // namespace

bool IsDarkPalette(const QPalette& palette) { return palette.color(QPalette::Base).lightness() < 128; }

double ContrastRatio(const QColor& a, const QColor& b) {
  double la = Luminance(a);
  double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TRowColors RowColors(const QPalette& palette, TRowState state, bool even_row) {
  QColor base = palette.color(QPalette::Base);
  bool dark = IsDarkPalette(palette);
  TShift shift = dark ? DarkShift(state, even_row) : LightShift(state, even_row);
  int sign = dark ? 1 : -1;
  QColor background(Channel(base.red() + sign * shift.Red), Channel(base.green() + sign * shift.Green),
                    Channel(base.blue() + sign * shift.Blue));
  QColor text = palette.color(QPalette::Text);
  if (ContrastRatio(text, background) < kReadableContrast)
    text = ContrastRatio(Qt::black, background) >= ContrastRatio(Qt::white, background) ? QColor(Qt::black) : QColor(Qt::white);
  return {background, text};
}

QColor ViewerGradientStart(const QPalette& palette) { return palette.color(QPalette::Base); }

// A warm tint at the right: the classic pale yellow from white, a dim amber
// on a dark base.
QColor ViewerGradientEnd(const QPalette& palette) {
  QColor base = palette.color(QPalette::Base);
  if (IsDarkPalette(palette))
    return QColor(Channel(base.red() + 0x30), Channel(base.green() + 0x26), Channel(base.blue() + 0x06));
  return QColor(Channel(base.red() - 0x03), Channel(base.green() - 0x14), Channel(base.blue() - 0x49));
}

// A palette that sets only a dark base and light text keeps the light
// theme's placeholder, dim black, which all but vanishes on the dark base;
// the text colour half-way to the base reads there.
QColor PlaceholderColor(const QPalette& palette) {
  const QColor base = palette.color(QPalette::Base);
  const QColor placeholder = Over(palette.color(QPalette::PlaceholderText), base);
  if (ContrastRatio(placeholder, base) >= kPlaceholderContrast) return placeholder;
  QColor half = palette.color(QPalette::Text);
  half.setAlphaF(0.5);
  return Over(half, base);
}
